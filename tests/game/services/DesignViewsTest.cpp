// Typed views of tower and enemy entries: the table's values, and defaults for missing keys.
#include <gtest/gtest.h>

#include "ServiceTreeFixture.hpp"
#include "game/services/EnemyTypeDef.hpp"
#include "game/services/TowerDef.hpp"

namespace game {
namespace {

class DesignViews : public testing::ServiceTreeFixture {};

TEST_F(DesignViews, TowerDefReadsTheEntryAndDefaultsTheRest) {
    start_services();
    TowerDef flame = TowerDef::from("flamethrower", game_data_->TOWERS().get("flamethrower", {}).as_dict());
    EXPECT_EQ(flame.name, "Mago de Fuego");
    EXPECT_EQ(flame.cost, 80);
    EXPECT_DOUBLE_EQ(flame.rate, 0.792);
    EXPECT_DOUBLE_EQ(flame.bullet_speed, 400.0);
    EXPECT_EQ(flame.effect, "burn");
    EXPECT_EQ(flame.color, eng::Color::from_hex("D85A30"));
    EXPECT_EQ(flame.bullet_spawn_offset, eng::Vector2(24, -26));
    TowerDef prism = TowerDef::from("prism", game_data_->TOWERS().get("prism", {}).as_dict());
    EXPECT_EQ(prism.target_mode, 1);
    TowerDef seal = TowerDef::from("freeze", game_data_->TOWERS().get("freeze", {}).as_dict());
    EXPECT_TRUE(seal.on_path);
    EXPECT_DOUBLE_EQ(seal.freeze_duration, 3.0);

    TowerDef bare = TowerDef::from("ballista", eng::Dictionary{{"cost", "cheap"}});
    EXPECT_EQ(bare.name, "ballista");
    EXPECT_EQ(bare.cost, 0);
    EXPECT_EQ(bare.target_mode, 0);
    EXPECT_EQ(bare.bullet_spawn_offset, eng::Vector2(20, 0));
    EXPECT_DOUBLE_EQ(bare.rate, 0.0);
}

TEST_F(DesignViews, EnemyTypeDefReadsTheEntryAndDefaultsTheRest) {
    start_services();
    EnemyTypeDef orc = EnemyTypeDef::from("red_orc", game_data_->ENEMY_TYPES().get("red_orc", {}).as_dict());
    EXPECT_EQ(orc.name, "Orco Rojo");
    EXPECT_EQ(orc.family, "fire");
    EXPECT_DOUBLE_EQ(orc.speed_mul, 1.92);
    EXPECT_EQ(orc.weakness_elements,
              (std::vector<GameData::Element>{GameData::Element::OSCURIDAD, GameData::Element::HIELO}));
    EXPECT_TRUE(orc.is_weak_to(GameData::Element::HIELO));
    EXPECT_FALSE(orc.is_weak_to(GameData::Element::FUEGO));
    EXPECT_TRUE(EnemyTypeDef::from("dorazuv", game_data_->ENEMY_TYPES().get("dorazuv", {}).as_dict()).is_boss);

    EnemyTypeDef bare = EnemyTypeDef::from("slime", {});
    EXPECT_EQ(bare.name, "slime");
    EXPECT_EQ(bare.family, "slime");
    EXPECT_DOUBLE_EQ(bare.hp_mul, 1.0);
    EXPECT_TRUE(bare.weakness_elements.empty());
    EXPECT_FALSE(bare.is_weak_to(GameData::Element::NONE));
    EXPECT_EQ(GameData::element_from_member(2), GameData::Element::HIELO);
    EXPECT_EQ(GameData::element_from_member(9), GameData::Element::NONE);
    EXPECT_EQ(GameData::element_from_member("LUZ"), GameData::Element::LUZ);
}

}  // namespace
}  // namespace game
