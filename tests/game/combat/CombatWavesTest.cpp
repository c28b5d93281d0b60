// Wave generation and route balance of the battle controller, checked against hand-worked
// numbers of the tuning rules.
#include <gtest/gtest.h>

#include "CombatTestFixture.hpp"

namespace {

using combat_test::CombatFixture;
using Strings = std::vector<std::string>;

// Each test places the run before a chosen battle, lets the controller build its waves and
// compares them with numbers worked out by hand. generate() resets the factors, sets the layout,
// makes the waves and balances the routes in that order, and the tests then read the resulting
// dictionaries from cm_->rounds. Later tests call the factor setters directly to check limits and
// recalculation. The tolerance here suits expected values written with up to four decimals.
constexpr double kEps = 1e-4;

// One expected wave. A negative field means that the value is not checked by this row.
struct WaveRow {
    double hp;
    int count;
    double speed;
    double interval;
    int leak;
};

class CombatWaves : public CombatFixture {
protected:
    void expect_waves(const std::vector<WaveRow>& rows) {
        // The assertion ends this helper when the sizes differ, so the loop does not index missing
        // waves. The calling test itself goes on.
        ASSERT_EQ(cm_->rounds.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("wave " + std::to_string(i));
            if (rows[i].hp >= 0) {
                EXPECT_NEAR(wave_f(i, "hp"), rows[i].hp, kEps);
            }
            if (rows[i].count >= 0) {
                EXPECT_EQ(wave_i(i, "count"), rows[i].count);
            }
            if (rows[i].speed >= 0) {
                EXPECT_NEAR(wave_f(i, "speed"), rows[i].speed, kEps);
            }
            if (rows[i].interval >= 0) {
                EXPECT_NEAR(wave_f(i, "spawn_interval"), rows[i].interval, kEps);
            }
            if (rows[i].leak >= 0) {
                EXPECT_EQ(wave_i(i, "leak_damage"), rows[i].leak);
            }
        }
    }
};

TEST_F(CombatWaves, FirstBattleOfTheFirstWorldIsEased) {
    generate("combat", 1, 0);
    // Health follows 9.2 * (1 + 0.32 * i): wave 1 gives 9.2 * 1.32 = 12.144. Speed grows by 4 per
    // wave and the spawn interval shrinks by 0.06.
    expect_waves({{9.2, 4, 39.6, 1.22, 1}, {12.144, 6, 43.6, 1.16, 1}, {15.088, 8, 47.6, 1.1, 1}});
    // Battle 1 unlocks the golem only.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(wave_list(i, "enemy_types"), Strings{"earth"});
        EXPECT_EQ(wave_list(i, "elements"), Strings{"earth"});
    }
}

TEST_F(CombatWaves, BattleFourGetsTheStageFourRelief) {
    generate("combat", 4, 3);
    // Health grows with 1 + 0.32 * i + 0.05 * depth. At depth 3 the factors are 1.15, 1.47 and
    // 1.79, so wave 1 is 30.3479 * 1.47 / 1.15 = 38.7925. The intervals are skipped here and
    // checked below.
    expect_waves({{30.3479, 11, 65.0256, -1, 1}, {38.7925, 13, 69.8256, -1, 1}, {47.2371, 15, 74.6256, -1, 1}});
    // 1.22 - 0.024 - 0.045 at wave 0, then 0.06 less per wave.
    EXPECT_NEAR(wave_f(0, "spawn_interval"), 1.151, kEps);
    EXPECT_NEAR(wave_f(2, "spawn_interval"), 1.031, kEps);
}

TEST_F(CombatWaves, EliteBattleElevenRunsAtSeventyPercentSpeed) {
    generate("elite", 11, 10);
    EXPECT_NEAR(cm_->enemy_speed_multiplier, 0.7, 1e-12);
    // The speed factor also scales the growth per wave: 4.8 * 0.7 = 3.36, the step between
    // neighbouring speeds. Health is left out of these rows.
    expect_waves({{-1, 41, 131.936, 0.99, 1},
                  {-1, 46, 135.296, 0.93, 1},
                  {-1, 52, 138.656, 0.87, 1},
                  {-1, 57, 142.016, 0.81, 2}});
    // The last wave draws from every unlocked type.
    EXPECT_EQ(wave_list(3, "enemy_types"), (Strings{"earth", "red_orc", "fire", "centauro"}));
}

TEST_F(CombatWaves, BossBattleEndsWithTheBossAlone) {
    generate("boss", 12, 11);
    ASSERT_EQ(cm_->rounds.size(), 5u);
    // The boss leaks 4, while the waves before it leak 1 or 2.
    const int leaks[] = {1, 1, 1, 2, 4};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(wave_i(i, "leak_damage"), leaks[i]) << "wave " << i;
    EXPECT_EQ(wave_i(4, "count"), 1);
    EXPECT_EQ(wave_list(4, "enemy_types"), Strings{"dorazuv"});
    EXPECT_EQ(wave_list(4, "elements"), Strings{"fire"});
    // The formula gives 0.727; the floor holds.
    EXPECT_NEAR(wave_f(4, "spawn_interval"), 0.78, 1e-12);
    // Boss waves grow faster per wave (0.46) than others.
    EXPECT_NEAR(wave_f(1, "hp") / wave_f(0, "hp"), (1.0 + 0.46 + 11 * 0.05) / (1.0 + 11 * 0.05), 1e-9);
    // The boss's own hint opens with the world's boss hint.
    const std::string boss_hint = game_data_->get_world_data(1).get("boss_hint", eng::Variant("")).as_string();
    // An empty world hint would let the comparison below pass without showing that the hint was
    // used.
    ASSERT_FALSE(boss_hint.empty());
    EXPECT_EQ(wave(4).get("hint", eng::Variant("")).as_string(),
              game_data_->get_enemy_hint_for_towers("dorazuv", run_state_->get_unlocked_towers(), boss_hint));
}

TEST_F(CombatWaves, SecondWorldIsNotEased) {
    generate("combat", 1, 0, 2);
    // The same battle in world 1 starts at health 9.2, count 4 and speed 39.6, so the easing
    // touches these three. The spawn intervals are equal in both worlds.
    expect_waves({{10.0, 6, 45.0, 1.22, 1}, {13.2, 8, 49.0, 1.16, 1}, {16.4, 10, 53.0, 1.1, 1}});
}

TEST_F(CombatWaves, PoolsGrowWaveByWaveAndTheLastWaveTakesAll) {
    generate("combat", 3, 2);
    EXPECT_EQ(wave_list(0, "enemy_types"), Strings{"earth"});
    EXPECT_EQ(wave_list(1, "enemy_types"), (Strings{"earth", "red_orc"}));
    // red_orc contributes the element fire. When the type fire joins in the last wave, the element
    // list stays at two entries because duplicates are dropped.
    EXPECT_EQ(wave_list(1, "elements"), (Strings{"earth", "fire"}));
    EXPECT_EQ(wave_list(2, "enemy_types"), (Strings{"earth", "red_orc", "fire"}));
    EXPECT_EQ(wave_list(2, "elements"), (Strings{"earth", "fire"}));
    // Hints: a lone base type gives its own hint; a variant in the pool is the one explained.
    const auto mages = run_state_->get_unlocked_towers();
    EXPECT_EQ(wave(0).get("hint", eng::Variant("")).as_string(),
              game_data_->get_enemy_hint_for_towers("earth", mages));
    EXPECT_EQ(wave(1).get("hint", eng::Variant("")).as_string(),
              game_data_->get_enemy_hint_for_towers("red_orc", mages));
    // Guards against both sides of the comparison above being empty.
    EXPECT_FALSE(wave(1).get("hint", eng::Variant("")).as_string().empty());
}

TEST_F(CombatWaves, SeveralBaseTypesWithoutVariantGiveNoHint) {
    EXPECT_EQ(cm_->_build_round_hint({"earth", "fire"}), "");
    // With no hint of its own to add, the function returns the given opening text unchanged.
    EXPECT_EQ(cm_->_build_round_hint({"earth", "fire"}, "Cuidado."), "Cuidado.");
    EXPECT_EQ(cm_->_build_round_hint({}), "");
}

TEST_F(CombatWaves, SpeedFactorRebuildsSpeedsAndKeepsEdits) {
    generate("combat", 1, 0);
    // A hand edit that a full regeneration would overwrite; it shows that the setter rewrites
    // speeds in the existing waves.
    cm_->rounds[1].dict_mut().set("count", 99);
    // 0.01 lies below the floor and is raised to 0.05, so the first wave's speed becomes 39.6 *
    // 0.05 = 1.98.
    cm_->set_enemy_speed_multiplier(0.01);
    EXPECT_DOUBLE_EQ(cm_->enemy_speed_multiplier, 0.05);
    EXPECT_NEAR(wave_f(0, "speed"), 39.6 * 0.05, kEps);
    EXPECT_NEAR(wave_f(2, "speed"), 47.6 * 0.05, kEps);
    EXPECT_EQ(wave_i(1, "count"), 99);
    cm_->set_enemy_speed_multiplier(1.0);
    // The speed returns to 43.6 because it is derived from an unscaled value. Scaling the current
    // number would leave it at 2.18.
    EXPECT_NEAR(wave_f(1, "speed"), 43.6, kEps);

    // Without waves only the factor changes.
    cm_->rounds = eng::Array{};
    cm_->set_enemy_speed_multiplier(0.05);
    EXPECT_TRUE(cm_->rounds.empty());
}

TEST_F(CombatWaves, RouteFactorSettersClampAndIgnoreNegativeRoutes) {
    // A negative route must not even create an entry, which is why the map itself is checked.
    cm_->set_route_spawn_gap_multiplier(-1, 2.0);
    EXPECT_TRUE(cm_->route_spawn_gap_multipliers.empty());
    // The floors differ: enemy speed stops at 0.05, spawn interval and gap at 0.1.
    cm_->set_route_enemy_speed_multiplier(1, 0.0);
    cm_->set_route_spawn_interval_multiplier(2, 0.01);
    cm_->set_route_spawn_gap_multiplier(0, 0.0);
    EXPECT_DOUBLE_EQ(cm_->_get_route_enemy_speed_multiplier(1), 0.05);
    EXPECT_DOUBLE_EQ(cm_->_get_route_spawn_interval_multiplier(2), 0.1);
    EXPECT_DOUBLE_EQ(cm_->_get_route_spawn_gap_multiplier(0), 0.1);
    // A route without an entry reads as the neutral factor 1.0.
    EXPECT_DOUBLE_EQ(cm_->_get_route_enemy_speed_multiplier(0), 1.0);
    cm_->reset_wave_factors();
    EXPECT_DOUBLE_EQ(cm_->_get_route_enemy_speed_multiplier(1), 1.0);
}

TEST_F(CombatWaves, DualRouteFieldSlowsTheWestRoute) {
    struct Case {
        int battle;
        const char* layout;
        double west_speed, west_interval;
    };
    // The rows sit on the edges: the layout changes between battles 3 and 4, and the west speed
    // drops again between 7 and 8.
    const Case cases[] = {
        {3, game::CombatManager::LAYOUT_CLASSIC, 1.0, 1.0},
        {4, game::CombatManager::LAYOUT_DUAL_ROUTE, 0.84, 0.86},
        {7, game::CombatManager::LAYOUT_DUAL_ROUTE, 0.84, 0.86},
        {8, game::CombatManager::LAYOUT_DUAL_ROUTE, 0.65, 0.86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("battle " + std::to_string(c.battle));
        // generate() resets the factors on each pass, so a row does not inherit the slowdown of
        // the row before.
        generate("combat", c.battle, c.battle - 1);
        EXPECT_EQ(cm_->current_layout_id, c.layout);
        EXPECT_DOUBLE_EQ(cm_->_get_route_enemy_speed_multiplier(0), c.west_speed);
        EXPECT_DOUBLE_EQ(cm_->_get_route_spawn_interval_multiplier(0), c.west_interval);
        EXPECT_DOUBLE_EQ(cm_->_get_route_spawn_gap_multiplier(0), 1.0);
        EXPECT_DOUBLE_EQ(cm_->_get_route_enemy_speed_multiplier(1), 1.0);
        // The balance acts through the route's own factor; the factor shared by all enemies stays
        // neutral.
        EXPECT_DOUBLE_EQ(cm_->enemy_speed_multiplier, 1.0);
    }
}

TEST_F(CombatWaves, MissingNodeTypeCountsAsCombat) {
    set_battle(1, 0);
    cm_->node_data = eng::Dictionary{};
    // Called directly because the fixture's generate() would write a type into the node data.
    cm_->_generate_rounds();
    ASSERT_EQ(cm_->rounds.size(), 3u);
    EXPECT_NEAR(wave_f(0, "hp"), 9.2, kEps);
}

}  // namespace
