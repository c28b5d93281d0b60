// Mage kinds: a new tower-table entry alone makes a mage that fires; the table's own mages keep
// their rules through their kind records, shared by the mage and its projectiles.
#include <gtest/gtest.h>

#include "MageTestSupport.hpp"
#include "game/services/GameData.hpp"
#include "game/services/MageKind.hpp"

namespace game::testing {
namespace {

class MageKindTest : public MageFixture {};

TEST_F(MageKindTest, AnEntryAloneMakesAMageThatFires) {
    game_data_->TOWERS().set("ballista", eng::Dictionary{{"name", "Balista"},
                                                         {"cost", 50},
                                                         {"element", "ice"},
                                                         {"range", 4.0},
                                                         {"rate", 2.0},
                                                         {"dmg", 6.0},
                                                         {"bullet_speed", 500},
                                                         {"bullet_radius", 4},
                                                         {"effect", "chill"},
                                                         {"status_duration", 2.0},
                                                         {"status_power", 0.5}});
    Enemy* target = enemy_at({300, 400}, 100.0, "fire");  // weak to ice
    Tower* mage = mage_at("ballista", {150, 400});
    EXPECT_EQ(mage->kind().id, "ballista");
    EXPECT_EQ(mage->kind().firing, MageKind::Firing::PROJECTILE);
    EXPECT_NEAR(mage->fire_timer.wait_time, 0.5, 1e-12);

    step(0.5 + FRAME);
    const std::vector<Bullet*> shots = live_bullets();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->source_tower_id, "ballista");
    EXPECT_EQ(&shots[0]->kind(), &mage->kind());
    EXPECT_DOUBLE_EQ(shots[0]->speed, 500.0);

    step(0.25);
    // One hit: 6 x the world's ice bonus against the fire type at launch, x 1.5 for the weakness
    // when taken, then the table's chill.
    const double launched = 6.0 * element_data_->get_world_damage_multiplier(1, "ice", "fire");
    EXPECT_NEAR(mage->get_total_damage_dealt(), launched, 1e-9);
    EXPECT_NEAR(target->hp, 100.0 - launched * 1.5, 1e-9);
    EXPECT_TRUE(target->has_chill());
}

TEST_F(MageKindTest, EveryTableIdHasItsRecordFromTheLoad) {
    const MageKindRef cannon = game_data_->get_mage_kind("cannon");
    EXPECT_EQ(cannon, game_data_->get_mage_kind("cannon"));
    for (const auto& [id, entry] : game_data_->TOWERS()) EXPECT_EQ(game_data_->get_mage_kind(id.as_string())->id, id.as_string());
    // What sets the table's mages apart now lives in the records.
    EXPECT_TRUE(cannon->execute);
    EXPECT_EQ(game_data_->get_mage_kind("freeze")->firing, MageKind::Firing::FREEZE_SEAL);
    EXPECT_EQ(game_data_->get_mage_kind("prism")->multishot_cap, 2);
    EXPECT_TRUE(game_data_->get_mage_kind("lancer")->second_hit);
    EXPECT_EQ(game_data_->get_mage_kind("void_t")->on_hit, MageKind::OnHit::EXPOSE);
    // An id that no kind describes is a plain projectile mage.
    const MageKindRef plain = game_data_->get_mage_kind("ballista");
    EXPECT_FALSE(plain->execute || plain->second_hit || plain->prefers_unchilled || plain->aims);
    EXPECT_EQ(plain->on_hit, MageKind::OnHit::NONE);
    EXPECT_TRUE(plain->projectile_style.empty());
}

}  // namespace
}  // namespace game::testing
