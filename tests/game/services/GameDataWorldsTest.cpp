// Worlds and battle schedules: layouts, battlefield pictures, mages offered, element bonuses.
#include <gtest/gtest.h>

#include "ServiceTreeFixture.hpp"

namespace game {
namespace {

// Checks how GameData turns a world number, a battle number and an element pairing into layouts,
// pictures, towers and damage factors. The world is resolved first, and a number without a record
// uses world 1, so schedules and bonuses for such worlds are world 1's as well. The battle number
// then selects from that world's schedule, and the element and enemy type select a factor. The
// expected values come from the real constants file, so editing the world table means editing
// these cases.
class WorldLookups : public testing::ServiceTreeFixture {
protected:
    void SetUp() override {
        ServiceTreeFixture::SetUp();
        start_services();
    }
    const GameData& gd() const { return *game_data_; }
};

const char* kField1 = "assets/piso nivel/campo batalla.png";
const char* kField2 = "assets/piso nivel/campo de batalla numero 2.png";
const StringList kSix = {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};

TEST_F(WorldLookups, WorldRecordsAndFallbackToWorldOne) {
    EXPECT_EQ(gd().get_world_data(1).get("name").as_string(), "Tierra del Fuego");
    EXPECT_EQ(gd().get_world_data(2).get("name").as_string(), "Tierras Heladas");
    EXPECT_EQ(gd().get_world_data(2).get("theme_color").as_color(), eng::Color::from_hex("4B8FD8"));
    EXPECT_EQ(gd().get_world_data(1).get("map_texture").as_string(), "assets/mapa/mapa stage 1.png");
    EXPECT_EQ(gd().get_world_data(2).get("boss_enemy_type").as_string(), "dorazuv");
    // The record is the table's own, not a copy.
    EXPECT_EQ(&gd().get_world_data(3), &gd().get_world_data(1));
    // Comparing addresses shows that unknown and negative numbers reach the very record of world
    // 1, not an equal one.
    EXPECT_EQ(&gd().get_world_data(-1), &gd().get_world_data(1));
}

// The reached unlock with the highest battle number decides. World 1 has steps at battles 1 and 4,
// so battle 3 still gives the classic layout and battle 4 switches to the dual route.
TEST_F(WorldLookups, LayoutScheduleByBattleNumber) {
    struct Case {
        int world, battle;
        const char* layout;
        const char* texture;
        bool reached;  // a reached unlock carries its "battle" key
    } cases[] = {
        {1, 1, "world1_classic", kField1, true},     {1, 3, "world1_classic", kField1, true},
        {1, 4, "world1_dual_route", kField2, true},  {1, 12, "world1_dual_route", kField2, true},
        {1, 0, "world1_classic", kField1, false},    {2, 0, "world1_classic", kField2, false},
        {2, 2, "world1_classic", kField1, true},     {2, 5, "world1_dual_route", kField2, true},
        {3, 4, "world1_dual_route", kField2, true},
    };
    for (const Case& c : cases) {
        // Before the first step the world's own layout and picture apply. World 2 shows the
        // difference: battle 0 uses the second picture, while battle 2 has reached the step at 1
        // and uses the first.
        eng::Dictionary info = gd().get_battle_layout_info(c.world, c.battle);
        EXPECT_EQ(info.get("layout").as_string(), c.layout) << c.world << "/" << c.battle;
        EXPECT_EQ(info.get("texture").as_string(), c.texture) << c.world << "/" << c.battle;
        EXPECT_EQ(info.has("battle"), c.reached) << c.world << "/" << c.battle;
        // The two narrow lookups have to agree with the full record for every case.
        EXPECT_EQ(gd().get_battle_layout_id(c.world, c.battle), c.layout);
        EXPECT_EQ(gd().get_battle_texture_path(c.world, c.battle), c.texture);
    }
    // With no step reached, the result holds just the layout and the texture.
    EXPECT_EQ(gd().get_battle_layout_info(1, 0).size(), 2u);
}

// Each answer is the full set on offer, not the newcomers alone: battle 2 in world 1 gives cannon
// and flamethrower. Battles below 1 still offer something. World 9 at battle 2 gives world 1's two
// towers, where world 2 already offers all six.
TEST_F(WorldLookups, MagesOfferedByBattleNumberLastReachedWins) {
    struct Case {
        int world, battle;
        StringList towers;
    } cases[] = {
        {1, -2, {"cannon"}},
        {1, 0, {"cannon"}},
        {1, 1, {"cannon"}},
        {1, 2, {"cannon", "flamethrower"}},
        {1, 3, {"cannon", "flamethrower", "glacier"}},
        {1, 4, kSix},
        {1, 12, kSix},
        {2, 0, kSix},
        {2, 1, kSix},
        {9, 2, {"cannon", "flamethrower"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gd().get_unlocked_towers_for_battle(c.world, c.battle), c.towers) << c.world << "/" << c.battle;
}

// A factor is looked up under a key such as "ice_vs_fire", and a pairing the world doesn't list
// gives 1.0. Light against earth is therefore 1.15 in world 2 but 1.0 in world 1. An enemy type
// that isn't named in a key gets no bonus.
TEST_F(WorldLookups, ElementBonusKeyedByEnemyTypeNotFamily) {
    struct Case {
        int world;
        const char* element;
        const char* type;
        double factor;
    } cases[] = {
        {1, "ice", "fire", 1.35},   {1, "ice", "red_orc", 1.0},     {1, "ice", "dorazuv", 1.0},
        {1, "light", "earth", 1.0}, {2, "light", "earth", 1.15},    {2, "light", "centauro", 1.0},
        {2, "ice", "fire", 1.35},   {1, "", "fire", 1.0},           {2, "", "earth", 1.0},
        {4, "ice", "fire", 1.35},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(gd().get_world_damage_multiplier(c.world, c.element, c.type), c.factor)
            << c.world << " " << c.element << "_vs_" << c.type;
        // ElementData is built on the same GameData and has to give the same factor, so callers
        // may ask either service.
        EXPECT_DOUBLE_EQ(element_data_->get_world_damage_multiplier(c.world, c.element, c.type), c.factor);
    }
    EXPECT_TRUE(gd().get_world_data(1).get("element_bonus").has("ice_vs_fire"));
}

}  // namespace
}  // namespace game
