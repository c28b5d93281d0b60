// Enemy statuses: durations, stacking, the thermal shock, the freeze's rules and the burn spread.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EnemyTestSupport.hpp"

namespace game::testing {
namespace {

constexpr const char* PLAIN = "walker";

class EnemyStatusTest : public BattlefieldFixture {
protected:
    // An enemy that stands still (speed 0) far from everyone else.
    Enemy* standing(const std::string& type = PLAIN, double hp = 1000, eng::Vector2 at = {0, 0}) {
        return spawn(type, hp, 0, {at, at + eng::Vector2(500, 0)});
    }
    static double dur(const StatusEffect& s) { return Enemy::status_value(s, "duration"); }
};

TEST_F(EnemyStatusTest, StackingKeepsTheStrongerValues) {
    Enemy* e = standing();
    e->apply_burn(4, 3, "flamethrower");
    e->apply_burn(2, 5);
    EXPECT_DOUBLE_EQ(Enemy::status_value(e->burn, "dps"), 4);
    EXPECT_DOUBLE_EQ(dur(e->burn), 5);
    EXPECT_EQ(e->burn.get("source").as_string(), "flamethrower");  // an empty source keeps the old
    e->apply_burn(1, 1, "lancer");
    EXPECT_EQ(e->burn.get("source").as_string(), "lancer");

    e->apply_chill(0.5, 1);
    e->apply_chill(0.8, 3);
    EXPECT_DOUBLE_EQ(Enemy::status_value(e->chill, "factor"), 0.5);
    EXPECT_DOUBLE_EQ(dur(e->chill), 3);

    e->apply_exposed(2, 1.1);
    e->apply_exposed(1, 1.18);
    EXPECT_DOUBLE_EQ(Enemy::status_value(e->exposed, "multiplier"), 1.18);
    EXPECT_DOUBLE_EQ(dur(e->exposed), 2);

    // A new freeze replaces the old one in place, even a longer one.
    e->apply_frozen(3);
    e->apply_frozen(1.5);
    EXPECT_DOUBLE_EQ(dur(e->frozen), 1.5);
}

TEST_F(EnemyStatusTest, StatusesRunOutAfterTheirDurations) {
    Enemy* e = standing();
    e->apply_chill(0.5, 0.5);
    e->apply_exposed(1.0, 1.2);
    e->apply_frozen(1.5);  // removes the chill at once
    EXPECT_FALSE(e->has_chill());
    e->apply_chill(0.4, 0.5);  // ignored on ice
    EXPECT_FALSE(e->has_chill());
    step(0.95);
    EXPECT_TRUE(e->has_exposed());
    step(0.1);
    EXPECT_FALSE(e->has_exposed());
    EXPECT_TRUE(e->is_frozen());
    step(0.5);
    EXPECT_FALSE(e->is_frozen());
    EXPECT_TRUE(e->frozen.empty());
    e->apply_chill(0.4, 0.5);  // thawed: chills take again
    EXPECT_TRUE(e->has_chill());
    step(0.55);
    EXPECT_FALSE(e->has_chill());
}

TEST_F(EnemyStatusTest, BurnDealsItsDpsTimesItsDuration) {
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        Enemy* e = standing(PLAIN, 1000);
        e->apply_burn(6, 2.0);
        step(2.0 + 2 * dt, dt);
        EXPECT_FALSE(e->has_burn());
        EXPECT_NEAR(1000 - e->hp, 12.0, 6 * dt + 1e-9) << "dt " << dt;
        e->queue_free();
        frame();
    }
}

TEST_F(EnemyStatusTest, ThermalShockFromEitherSide) {
    struct Row {
        const char* name;
        bool burn_first;
    } rows[] = {{"burning hit on a chilled enemy", false}, {"chilling hit on a burning enemy", true}};
    for (const Row& r : rows) {
        Enemy* e = standing(PLAIN, 1000);
        if (r.burn_first) {
            e->apply_burn(3, 4);
            e->apply_chill(0.5, 2, 10);
        } else {
            e->apply_chill(0.5, 2);
            e->apply_burn(3, 4, "flamethrower", 10);
        }
        EXPECT_FALSE(e->has_burn()) << r.name;
        EXPECT_FALSE(e->has_chill()) << r.name;
        EXPECT_DOUBLE_EQ(e->hp, 1000 - 25) << r.name;
        EXPECT_EQ(e->_burn_spread_tick, 0.0);
        e->queue_free();
        frame();
    }
    // Without trigger damage the two live side by side.
    Enemy* e = standing(PLAIN, 1000);
    e->apply_chill(0.5, 2);
    e->apply_burn(3, 4);
    EXPECT_TRUE(e->has_burn());
    EXPECT_TRUE(e->has_chill());
    EXPECT_DOUBLE_EQ(e->hp, 1000);
    // On ice a chilling hit does nothing at all, not even a shock.
    e->apply_frozen(1);
    e->apply_chill(0.5, 2, 10);
    EXPECT_TRUE(e->has_burn());
    EXPECT_DOUBLE_EQ(e->hp, 1000);
}

TEST_F(EnemyStatusTest, ThermalShockIsNeverAWeaknessHitButExposureRaisesIt) {
    Enemy* golem = standing("earth", 1000);  // weak to fire
    double full = golem->hp;
    golem->apply_exposed(5, 1.18);
    golem->apply_chill(0.5, 2);
    golem->apply_burn(3, 4, "flamethrower", 10);
    EXPECT_NEAR(full - golem->hp, 25 * 1.18, 1e-9);
    ASSERT_EQ(numbers().size(), 1u);
    EXPECT_FALSE(numbers()[0]->is_crit());
}

TEST_F(EnemyStatusTest, FrozenEnemyBurnsAndTakesDamageButIsNotPushed) {
    Enemy* e = spawn(PLAIN, 100, 60, {{0, 0}, {100, 0}, {200, 0}});
    step(2.0);
    e->apply_frozen(2);
    e->apply_burn(10, 1);
    e->apply_exposed(1, 1.5);
    EXPECT_TRUE(e->has_exposed());
    eng::Vector2 p = e->position;
    e->apply_pushback(18);
    EXPECT_EQ(e->position, p);
    step(0.5);
    EXPECT_NEAR(100 - e->hp, 10 * 0.5 * 1.5, 0.3);
    EXPECT_EQ(e->position, p);
}

TEST_F(EnemyStatusTest, BurnSpreadsToOtherTypesNearbyOnlyOnItsClock) {
    Enemy* ifrit = standing("fire", 1000, {100, 100});
    Enemy* other_ifrit = standing("fire", 1000, {120, 100});
    Enemy* golem = standing("earth", 1000, {100, 141});   // 41 px away
    Enemy* far_golem = standing("earth", 1000, {100, 143});  // 43 px away
    golem->apply_chill(0.5, 5);
    ifrit->apply_burn(8, 3, "flamethrower");
    step(0.70);
    EXPECT_FALSE(golem->has_burn());
    step(0.10);  // the spread clock has passed 0.75 s
    EXPECT_FALSE(other_ifrit->has_burn());  // its own kind never catches it
    EXPECT_FALSE(far_golem->has_burn());
    ASSERT_TRUE(golem->has_burn());
    EXPECT_DOUBLE_EQ(Enemy::status_value(golem->burn, "dps"), 8 * 0.35);
    EXPECT_NEAR(dur(golem->burn), 1.25, 4.0 / 60 + 1e-9);
    EXPECT_EQ(golem->burn.get("source").as_string(), "flamethrower");
    EXPECT_TRUE(golem->has_chill());  // a spread burn sets off no shock
    // The spread burn lives 1.25 s; taken out of reach so the next spread cannot renew it.
    golem->position = {2000, 2000};
    step(1.3);
    EXPECT_FALSE(golem->has_burn());
}

TEST_F(EnemyStatusTest, ArrivedEnemiesAreLeftOutOfTheSpread) {
    Enemy* leaker = spawn("earth", 1000, 0, {{10, 0}});  // arrives on its first frame
    Enemy* ifrit = standing("fire", 1000, {0, 0});
    ifrit->apply_burn(8, 3);
    ifrit->_burn_spread_tick = 0.74;  // spreads in the same frame, after the leak
    frame();
    EXPECT_TRUE(leaker->_has_reached_end);
    EXPECT_EQ(ifrit->_burn_spread_tick, 0.0);
    EXPECT_FALSE(leaker->has_burn());
}

TEST_F(EnemyStatusTest, KilledByItsBurnTickCountsNothingElseDown) {
    Enemy* e = standing(PLAIN, 1.0);
    e->apply_burn(120, 5);  // 2 hp a frame at 60 fps
    e->apply_exposed(3, 1.0);
    e->apply_frozen(2);
    int deaths = 0;
    e->died.connect([&](Enemy*) { ++deaths; });
    frame();
    EXPECT_TRUE(e->_is_dying);
    EXPECT_EQ(e->current_state, Enemy::State::DEAD);
    // Death removes every status.
    EXPECT_FALSE(e->has_burn());
    EXPECT_FALSE(e->has_exposed());
    EXPECT_TRUE(e->frozen.empty());
    // Statuses handed to a dying enemy are stored but never run down.
    e->apply_exposed(1, 1.1);
    step(0.03);
    EXPECT_DOUBLE_EQ(dur(e->exposed), 1.0);
    step(0.05);
    EXPECT_EQ(deaths, 1);
}

TEST_F(EnemyStatusTest, BadNumbersAreIgnored) {
    Enemy* e = standing(PLAIN, 100);
    double nan = std::nan("");
    e->apply_burn(nan, 3);
    e->apply_chill(0.5, std::numeric_limits<double>::infinity());
    e->apply_frozen(nan);
    e->apply_exposed(1, nan);
    EXPECT_FALSE(e->has_burn());
    EXPECT_FALSE(e->has_chill());
    EXPECT_TRUE(e->frozen.empty());
    EXPECT_FALSE(e->has_exposed());
    e->take_damage(nan);
    e->take_damage(-50);
    EXPECT_DOUBLE_EQ(e->hp, 100);
    eng::Vector2 p = e->position;
    e->apply_pushback(nan);
    EXPECT_EQ(e->position, p);

    // Out-of-range factors: a chill never speeds up or reverses, an exposure never heals.
    e->apply_chill(-0.5, 1);
    EXPECT_DOUBLE_EQ(Enemy::status_value(e->chill, "factor"), 0.0);
    e->chill.clear();
    e->apply_chill(1.7, 1);
    EXPECT_DOUBLE_EQ(Enemy::status_value(e->chill, "factor"), 1.0);
    e->apply_exposed(1, -2.0);
    e->take_damage(10);
    EXPECT_DOUBLE_EQ(e->hp, 100);
}

}  // namespace
}  // namespace game::testing
