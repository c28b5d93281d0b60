// Mage stats, target choice, firing, multishot, execute and world bonuses, the freeze seal,
// the fire clock and the states the boss puts on mages.
#include <gtest/gtest.h>

#include <cmath>

#include "MageTestSupport.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/ui/UiClasses.hpp"
#include "game/entities/EntityClasses.hpp"
#include "engine/ui/Area2D.hpp"
#include "game/services/GameData.hpp"

namespace game::testing {
namespace {

using Mode = Tower::TargetMode;

// Adds nothing to MageFixture. It gives these tests their own suite name, and the two
// parameterised fixtures below derive from it to reach the same helpers.
class TowerTest : public MageFixture {};

// The upgrade is applied before the mage is placed because setup is where dmg is taken. The three
// factors are damage, rate and range, so damage becomes 3.2 x 1.2 = 3.84 while the rate stays at
// 1.32.
TEST_F(TowerTest, SetupTakesEffectiveStatsAndJoinsGroup) {
    run_state->apply_upgrade("cannon", 1.2, 1.0, 1.5);
    Tower* t = mage_at("cannon", {400, 400});
    EXPECT_TRUE(t->is_in_group("towers"));
    EXPECT_NEAR(t->dmg, 3.2 * 1.2, 1e-9);
    EXPECT_NEAR(t->rate, 1.32, 1e-9);
    EXPECT_NEAR(t->range_cells, 3.6 * 1.5, 1e-9);
    EXPECT_EQ(t->target_mode, Mode::WEAKEST);
    EXPECT_EQ(t->element, "");
    ASSERT_FALSE(t->range_area->shapes.empty());
    // The range area is sized in pixels from the upgraded range: 3.6 x 1.5 = 5.4 cells, at 68 px a
    // cell, gives 367.2 px.
    EXPECT_NEAR(t->range_area->shapes.front().radius, 3.6 * 1.5 * 68.0, 1e-9);
    // The wait is the inverse of the rate, about 0.758 s between cannon shots. The timing tests
    // below rely on this figure.
    EXPECT_NEAR(t->fire_timer.wait_time, 1.0 / 1.32, 1e-12);
    // Muzzle: the table offset (12, -22) x 2.4.
    EXPECT_NEAR(t->bullet_spawn->position.x, 28.8, 1e-9);
    EXPECT_NEAR(t->bullet_spawn->position.y, -52.8, 1e-9);

    Tower* prism = mage_at("prism", {600, 400});
    EXPECT_EQ(prism->target_mode, Mode::STRONGEST);
    EXPECT_EQ(prism->element, "light");
}

// An id without a table entry still gives a usable node, but with zero damage and a timer that was
// never started, so three seconds beside an enemy launch nothing.
TEST_F(TowerTest, UnknownTowerNeverFires) {
    Tower* t = mage_at("no_such_mage", {400, 400});
    enemy_at({420, 400});
    EXPECT_EQ(t->dmg, 0.0);
    EXPECT_FALSE(t->fire_timer.running);
    step(3.0);
    EXPECT_TRUE(live_bullets().empty());
}

// Reach is 3.6 x 68 = 244.8 px. An enemy exactly on that distance counts and one 0.01 px further
// does not. The dying enemy is left out although it stands only 10 px away.
TEST_F(TowerTest, RangeIncludesTheEdgeAndSkipsDyingEnemies) {
    Tower* t = mage_at("cannon", {0, 0});
    const double reach = 3.6 * 68.0;
    Enemy* edge = enemy_at({reach, 0});
    Enemy* out = enemy_at({reach + 0.01, 0});
    Enemy* dying = enemy_at({10, 0});
    dying->_is_dying = true;
    auto in = t->_get_targets_in_range();
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0], edge);
    // The list passed in names enemies to leave out. With the only valid target excluded, nothing
    // remains.
    EXPECT_TRUE(t->_get_targets_in_range({edge}).empty());
    (void)out;
}

// Each row: mode, two enemies (hp ratio, hp, position x, next point x), which one wins.
struct PriorityCase {
    const char* name;
    Mode mode;
    // The ratio is hp divided by max hp and is stored beside hp, so the test can derive max hp: 50
    // at ratio 0.50 means a maximum of 100.
    double ratio_a, hp_a, x_a, next_a;
    double ratio_b, hp_b, x_b, next_b;
    // Either 'a' or 'b'. The test reads anything other than 'a' as b.
    char winner;
};

class TargetModeTest : public TowerTest, public ::testing::WithParamInterface<PriorityCase> {};

// Each row runs twice with the same two enemies, once with a first in the group and once with b
// first. A rule that merely kept the first or last of two tied enemies would pass one run and fail
// the other.
TEST_P(TargetModeTest, ChoosesByKeysWithMargins) {
    const PriorityCase& c = GetParam();
    Tower* t = mage_at("cannon", {100, 100});
    // Fifty cells are 3400 px, so range cannot exclude an enemy in these rows and only the mode's
    // keys decide.
    t->range_cells = 50.0;
    t->target_mode = c.mode;
    Enemy* a = enemy_at({c.x_a, 100}, 100.0, "earth", {c.next_a, 100});
    // Overwrites the maximum that enemy_at set equal to hp. In the strongest_ratio row this gives
    // a 900 / 0.9 = 1000, so a is wounded, while b is at full health with only 10 hp.
    a->max_hp = c.hp_a / c.ratio_a;
    a->hp = c.hp_a;
    Enemy* b = enemy_at({c.x_b, 100}, 100.0, "earth", {c.next_b, 100});
    b->max_hp = c.hp_b / c.ratio_b;
    b->hp = c.hp_b;
    EXPECT_EQ(t->_pick_target(), c.winner == 'a' ? a : b) << c.name;
    // The order of the group does not decide it.
    Enemy* a2 = enemy_at({c.x_a, 100}, 100.0, "earth", {c.next_a, 100});
    a2->max_hp = a->max_hp;
    a2->hp = a->hp;
    // The first enemy stays in the tree but is no longer found through the group. Its copy a2
    // joined after b, so the group now lists b before it.
    a->remove_from_group("enemies");
    EXPECT_EQ(t->_pick_target(), c.winner == 'a' ? a2 : b) << c.name << " (swapped order)";
}

// Progress in these rows is 10000 minus the distance to the next point: from x 200, a next point
// at 900 gives 9300 and one at 700 gives 9500. In weakest_tie the ratios differ by only 0.005, so
// 9500 wins for b. In weakest_clear they differ by 0.10, so a wins despite its lower progress. The
// last argument turns each row's name into the test name, so names must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Modes, TargetModeTest,
    ::testing::Values(
        // Weakest: ratios 0.50 and 0.505 tie; b is further along (nearer its next point).
        PriorityCase{"weakest_tie", Mode::WEAKEST, 0.50, 50, 200, 900, 0.505, 50.5, 200, 700, 'b'},
        PriorityCase{"weakest_clear", Mode::WEAKEST, 0.40, 40, 200, 900, 0.50, 50, 200, 700, 'a'},
        // Strongest at full health: more absolute hp wins, then progress.
        PriorityCase{"strongest_abs_hp", Mode::STRONGEST, 1.0, 120, 200, 900, 1.0, 80, 200, 700, 'a'},
        PriorityCase{"strongest_progress", Mode::STRONGEST, 1.0, 80, 200, 900, 1.0, 80.005, 200, 700, 'b'},
        PriorityCase{"strongest_ratio", Mode::STRONGEST, 0.9, 900, 200, 900, 1.0, 10, 200, 700, 'b'},
        // First: progress within 0.01 ties, then the higher hp ratio (no margin).
        PriorityCase{"first_progress", Mode::FIRST, 0.2, 20, 200, 700, 0.9, 90, 200, 900, 'a'},
        PriorityCase{"first_tie", Mode::FIRST, 0.2, 20, 200, 700, 0.21, 21, 200.005, 700, 'b'},
        // Closest: squared distances 100^2 and 100.004^2 differ by < 1, so progress decides.
        PriorityCase{"closest_tie", Mode::CLOSEST, 1.0, 10, 200, 900, 1.0, 10, 200.004, 700, 'b'},
        PriorityCase{"closest_clear", Mode::CLOSEST, 1.0, 10, 150, 900, 1.0, 10, 200, 700, 'a'}),
    [](const auto& info) { return std::string(info.param.name); });

// Progress is the path index x 10000 minus the distance to the next point. At index 1 with 300 px
// to go it is 9700. Past the last point nothing is subtracted, so index 2 gives exactly 20000.
TEST_F(TowerTest, ProgressCountsPointsThenNearnessToTheNextPoint) {
    Enemy* e = enemy_at({100, 0}, 100, "earth", {400, 0});
    EXPECT_NEAR(Tower::_get_target_progress(e), 10000.0 - 300.0, 1e-9);
    e->path_index = 2;  // route done: no next point
    EXPECT_NEAR(Tower::_get_target_progress(e), 20000.0, 1e-9);
}

// The chill filter comes before the health priority. The enemy with 5 hp would win on health, but
// it is already chilled, so the only unchilled enemy is chosen. Once all three are chilled the
// filter has nobody to prefer, and the 5 hp enemy wins.
TEST_F(TowerTest, GlacierPrefersUnchilledEnemies) {
    Tower* g = mage_at("glacier", {100, 100});
    Enemy* chilled_weak = enemy_at({150, 100}, 100);
    chilled_weak->hp = 5;
    chilled_weak->apply_chill(0.5, 5.0);
    Enemy* fresh_healthy = enemy_at({160, 100}, 100);
    Enemy* chilled_other = enemy_at({170, 100}, 100);
    chilled_other->apply_chill(0.5, 5.0);
    EXPECT_EQ(g->_pick_target(), fresh_healthy);
    fresh_healthy->apply_chill(0.5, 5.0);
    EXPECT_EQ(g->_pick_target(), chilled_weak);  // all chilled: all are candidates
}

// Each row: tower id, multishot level, enemies in range, projectiles expected from one shot.
struct MultishotCase {
    const char* tower;
    int level;
    int enemies;
    size_t projectiles;
};

class MultishotTest : public TowerTest, public ::testing::WithParamInterface<MultishotCase> {};

// Calls _fire directly, without the timer, so exactly one shot is examined. Extra projectiles must
// go to different enemies; spare ones are not doubled up on a target that already has one.
TEST_P(MultishotTest, LaunchesOneProjectilePerDistinctEnemy) {
    const MultishotCase& c = GetParam();
    set_level(c.tower, "multishot", c.level);
    Tower* t = mage_at(c.tower, {100, 100});
    std::vector<Enemy*> es;
    for (int i = 0; i < c.enemies; ++i) es.push_back(enemy_at({150.0 + 10.0 * i, 100}));
    Enemy* main = t->_pick_target();
    ASSERT_NE(main, nullptr);
    t->_fire(main);
    auto bs = live_bullets();
    ASSERT_EQ(bs.size(), c.projectiles);
    std::vector<Enemy*> hit;
    for (Bullet* b : bs) {
        EXPECT_EQ(std::count(hit.begin(), hit.end(), b->target.get()), 0) << "one enemy got two projectiles";
        hit.push_back(b->target.get());
        EXPECT_EQ(b->source_tower.get(), t);
        EXPECT_EQ(b->get_parent(), bullets);
    }
    // The main target gets the first projectile, and the extra targets follow it.
    EXPECT_EQ(bs.front()->target.get(), main);
}

// The expected count is one plus the extra targets, limited by the enemies present. Archer level 5
// allows three extras, so four enemies draw 4 projectiles but two enemies draw only 2. At level 15
// the cap holds archer at 4 and prism at 3.
INSTANTIATE_TEST_SUITE_P(Levels, MultishotTest,
                         ::testing::Values(MultishotCase{"archer", 0, 4, 1}, MultishotCase{"archer", 1, 4, 2},
                                           MultishotCase{"archer", 3, 4, 3}, MultishotCase{"archer", 5, 2, 2},
                                           MultishotCase{"archer", 5, 4, 4}, MultishotCase{"archer", 15, 6, 4},
                                           MultishotCase{"prism", 2, 5, 2}, MultishotCase{"prism", 15, 5, 3}));

// All four enemies have a maximum of 100, so their ratios are 0.90, 0.20, 0.50 and 0.70. Three
// projectiles go to the weakest in rising order, 20, 50 and 70, and the enemy with 90 gets none.
TEST_F(TowerTest, ExtraTargetsFollowThePriority) {
    set_level("archer", "multishot", 3);  // two extra targets
    Tower* t = mage_at("archer", {100, 100});
    const double hp[] = {90, 20, 50, 70};
    std::vector<Enemy*> es;
    for (size_t i = 0; i < std::size(hp); ++i) {
        es.push_back(enemy_at({150.0 + 10.0 * i, 100}));
        es.back()->hp = hp[i];
    }
    t->_fire(t->_pick_target());
    auto bs = live_bullets();
    ASSERT_EQ(bs.size(), 3u);
    EXPECT_EQ(bs[0]->target.get(), es[1]);
    EXPECT_EQ(bs[1]->target.get(), es[2]);
    EXPECT_EQ(bs[2]->target.get(), es[3]);
}

// The helper has already called setup once, so this second call would connect the tap handler
// again if setup did not guard against it. One touch must lower the count from 5 to 4; a doubled
// handler would leave 3.
TEST_F(TowerTest, SetupTwiceCountsEachTapOnce) {
    Tower* t = mage_at("cannon", {100, 100});
    t->setup("cannon", CellId(1, 1));
    t->apply_stone_prison(15.0, 5);
    eng::InputEvent press;
    press.type = eng::InputType::Touch;
    press.pressed = true;
    t->click_area->input_event.emit(press);
    EXPECT_EQ(t->_stone_prison_clicks_remaining, 4);
}

// The levels change after the mages are placed, so the getters must read them live instead of
// keeping a value from setup. Extra targets grow by one on each odd level until the cap of 3 for
// archer and 2 for prism. The double hit chance grows by 0.1 a level and stops at 0.5.
TEST_F(TowerTest, UpgradeLevelRules) {
    Tower* a = mage_at("archer", {100, 100});
    Tower* p = mage_at("prism", {200, 100});
    Tower* l = mage_at("lancer", {300, 100});
    const int levels[] = {0, 1, 2, 3, 4, 5, 15};
    const int archer[] = {0, 1, 1, 2, 2, 3, 3};
    const int prism[] = {0, 1, 1, 2, 2, 2, 2};
    const double chance[] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.5};
    for (size_t i = 0; i < std::size(levels); ++i) {
        set_level("archer", "multishot", levels[i]);
        set_level("prism", "multishot", levels[i]);
        set_level("lancer", "double_hit", levels[i]);
        EXPECT_EQ(a->get_multishot_extra_targets(), archer[i]) << levels[i];
        EXPECT_EQ(p->get_multishot_extra_targets(), prism[i]) << levels[i];
        EXPECT_NEAR(l->get_double_hit_chance(), chance[i], 1e-12) << levels[i];
    }
}

TEST_F(TowerTest, CannonExecuteBonusIsDecidedAtLaunch) {
    Tower* t = mage_at("cannon", {100, 100});
    Enemy* e = enemy_at({150, 100}, 100);
    struct Row {
        double hp;
        bool exposed;
        double mult;
    } rows[] = {{36, false, 1.0}, {35, false, 1.35}, {35, true, 2.0}, {10, true, 2.0}, {36, true, 1.0}};
    for (const Row& r : rows) {
        e->hp = r.hp;
        // Removes the exposure left by the previous row, which would otherwise double the damage
        // of an unexposed one.
        e->exposed.clear();
        if (r.exposed) e->apply_exposed(0.1, 1.18);
        t->_fire(e);
        auto bs = live_bullets();
        ASSERT_FALSE(bs.empty());
        // Earlier projectiles are still in the container because no frame runs between shots, so
        // the newest one is at the back.
        EXPECT_NEAR(bs.back()->damage, 3.2 * r.mult, 1e-9) << r.hp << " " << r.exposed;
    }
    // The bonus rides with the projectile even after the exposure ends.
    e->hp = 30;
    e->exposed.clear();
    e->apply_exposed(0.05, 1.18);
    t->_fire(e);
    Bullet* b = live_bullets().back();
    e->exposed.clear();
    EXPECT_NEAR(b->damage, 6.4, 1e-9);
}

// In world 1 glacier gets x 1.35 against fire enemies and no bonus against earth. The projectile
// already carries the result, 2.6 x 1.35 = 3.51, before it hits anything.
TEST_F(TowerTest, WorldElementBonusIsAppliedAtLaunch) {
    run_state->world = 1;
    Tower* g = mage_at("glacier", {100, 100});
    Enemy* ifrit = enemy_at({150, 100}, 100, "fire");
    Enemy* golem = enemy_at({150, 100}, 100, "earth");
    EXPECT_NEAR(g->_get_target_damage_multiplier(ifrit), 1.35, 1e-9);
    EXPECT_NEAR(g->_get_target_damage_multiplier(golem), 1.0, 1e-9);
    g->_fire(ifrit);
    EXPECT_NEAR(live_bullets().back()->damage, 2.6 * 1.35, 1e-9);
}

TEST_F(TowerTest, ProjectileCarriesFreshStatsButSetupDamage) {
    Tower* t = mage_at("flamethrower", {100, 100});
    Enemy* e = enemy_at({150, 100});
    // Applied after placement on purpose. Damage stays at the 5.8 taken at setup, although the
    // upgrade doubles it, while projectile speed (400 x 1.5 = 600) and burn strength (0.42 x 1.2 =
    // 0.504) are read at launch.
    run_state->apply_upgrade("flamethrower", 2.0, 1.0, 1.0, 1.5, 1.2);
    t->_fire(e);
    Bullet* b = live_bullets().back();
    EXPECT_NEAR(b->damage, 5.8, 1e-9);  // dmg fixed at setup
    EXPECT_NEAR(b->speed, 400 * 1.5, 1e-9);
    EXPECT_NEAR(b->radius, 4.0, 1e-9);
    EXPECT_EQ(b->effect, "burn");
    EXPECT_EQ(b->tower_element, "fire");
    EXPECT_NEAR(b->status_duration, 3.0, 1e-9);
    EXPECT_NEAR(b->status_power, 0.42 * 1.2, 1e-9);  // a stronger burn
    EXPECT_EQ(b->source_tower_id, "flamethrower");
    // The flight starts at the muzzle, not at the mage's stand point.
    EXPECT_EQ(b->get_global_position(), t->bullet_spawn->get_global_position());
}

// A chill's power is the share of speed kept, so a stronger upgrade divides it. Two upgrades give
// 0.48 / 1.44 = 0.333. Five would give 0.48 / 2.48832 = 0.193, which is below the floor, so 0.2 is
// used from there on.
TEST_F(TowerTest, SlowUpgradeMakesTheGlacierChillStronger) {
    // Level -> share of speed a chilled enemy keeps.
    const double expected[] = {0.48, 0.4, 0.48 / 1.44, 0.48 / 1.728, 0.48 / 2.0736, 0.2, 0.2};
    for (int level = 0; level <= 6; ++level) {
        // Upgrade factors multiply up in the run state, so each round starts from an empty set and
        // applies exactly `level` of them.
        run_state->tower_upgrades = eng::Dictionary{};
        for (int i = 0; i < level; ++i) run_state->apply_upgrade("glacier", 1.0, 1.0, 1.0, 1.0, 1.2);
        Tower* g = mage_at("glacier", {100, 100});
        Enemy* e = enemy_at({150, 100}, 1000);
        g->_fire(e);
        Bullet* b = live_bullets().back();
        EXPECT_NEAR(b->status_power, expected[level], 1e-9) << level;
        if (level > 0) {
            EXPECT_LT(b->status_power, 0.48);
        }
        // Hits by hand instead of waiting for the flight, to check that the enemy receives the
        // same factor the projectile carries.
        b->_hit(e);
        EXPECT_NEAR(Enemy::status_value(e->chill, "factor", -1), expected[level], 1e-9) << level;
    }
}

TEST_F(TowerTest, FirstShotComesOneIntervalAfterPlacementAndNothingWhilePaused) {
    Tower* t = mage_at("archer", {100, 100});
    enemy_at({200, 100}, 1000);
    const double interval = 1.0 / 1.72;
    // The interval is about 0.581 s, rounded up to whole frames. The small subtraction keeps a
    // floating-point excess from adding a frame when the interval is an exact number of frames.
    const int frames_to_shot = int(std::ceil(interval / FRAME - 1e-6));
    for (int i = 0; i < frames_to_shot - 1; ++i) frame();
    EXPECT_TRUE(live_bullets().empty());
    // At time scale 0 the countdown must stand still. The pause falls one frame before the shot,
    // so any time counted during these 5 s would fire it early.
    tree_->set_time_scale(0.0);
    step(5.0);
    EXPECT_TRUE(live_bullets().empty());
    tree_->set_time_scale(1.0);
    frame();
    EXPECT_EQ(live_bullets().size(), 1u);
    EXPECT_TRUE(t->focus_target.valid());
}

// The timer is not held back while there is no target. Its first timeout, at about 0.758 s, passes
// unused, and the enemy that appears at 1.0 s has to wait for the one at about 1.515 s.
TEST_F(TowerTest, TimerKeepsRunningWithNothingInRange) {
    Tower* t = mage_at("cannon", {100, 100});
    step(1.0);  // one timeout passed with nothing in range
    Enemy* e = enemy_at({150, 100}, 1000);
    EXPECT_TRUE(live_bullets().empty());
    // The next shot comes at the next timeout, not at once.
    const double left = t->fire_timer.time_left;
    EXPECT_GT(left, 0.0);
    // Half a frame less than the remaining time stops just before the timeout, so the single frame
    // that follows is the one that crosses it.
    step(left - FRAME * 0.5);
    EXPECT_TRUE(live_bullets().empty());
    frame();
    ASSERT_EQ(live_bullets().size(), 1u);
    EXPECT_EQ(live_bullets().front()->target.get(), e);
}

// One frame is far shorter than the archer's interval, so focus and facing are updated every frame
// and not only when a shot is fired. Turning left also mirrors the muzzle to a negative x.
TEST_F(TowerTest, FocusStaysBetweenShotsAndFacingIsKept) {
    Tower* t = mage_at("archer", {300, 300});
    Enemy* left = enemy_at({200, 300}, 1000);
    frame();
    EXPECT_EQ(t->focus_target.get(), left);
    EXPECT_FALSE(t->facing_right);
    EXPECT_LT(t->bullet_spawn->position.x, 0.0);
    // Leaving the group takes effect at once, while queue_free deletes the node later. The mage
    // must then drop its focus without turning back to the right.
    left->remove_from_group("enemies");
    left->queue_free();
    step(0.2);
    EXPECT_FALSE(t->focus_target.valid());
    EXPECT_FALSE(t->facing_right);  // no target: keeps its last side
}

// The enemy is 10 px across and 600 px down, an angle of about 1.55 radians, so the archer's pitch
// stops at its limit of 0.42. The cannon does not aim and keeps a pitch of 0.
TEST_F(TowerTest, DirectionalMagesClampTheirPitch) {
    Tower* a = mage_at("archer", {300, 300});
    Enemy* below = enemy_at({310, 900}, 1000);
    a->_update_target_pose(below);
    EXPECT_NEAR(a->_aim_pitch, 0.42, 1e-12);
    Tower* c = mage_at("cannon", {300, 300});
    c->_update_target_pose(below);
    EXPECT_EQ(c->_aim_pitch, 0.0);
}

TEST_F(TowerTest, NoBulletSceneReportsAndLaunchesNothing) {
    Tower* t = mage_at("cannon", {100, 100});
    Enemy* e = enemy_at({150, 100});
    t->bullet_scene = nullptr;
    t->_fire(e);
    EXPECT_TRUE(live_bullets().empty());
    // The cast flash stays at zero too, so a shot that could not be made does not look like one.
    EXPECT_EQ(t->_cast_flash, 0.0);
}

TEST_F(TowerTest, ProjectilesGoToTheSceneRootWithoutBulletContainer) {
    Tower* t = mage_at("cannon", {100, 100});
    Enemy* e = enemy_at({150, 100});
    // The projectile container is looked up by node name, so renaming its parent hides it from the
    // mage. The projectile then becomes a direct child of the scene and is not lost.
    scene_->get_node("CombatManager")->set_name("Elsewhere");
    t->_fire(e);
    size_t at_root = 0;
    for (auto& c : scene_->get_children()) at_root += dynamic_cast<Bullet*>(c.get()) != nullptr;
    EXPECT_EQ(at_root, 1u);
}

// The seal acts at its first timeout, 3 s after placement, and reaches 204 px, which is three
// cells of 68 px. The edge is included, and the enemy half a pixel beyond stays free.
TEST_F(TowerTest, FreezeSealFreezesOnceRefundsAndLeaves) {
    run_state->gold = 100;
    Tower* seal = mage_at("freeze", {500, 500});
    // The seal deletes itself after triggering, so a raw pointer would dangle. The NodeRef turns
    // null instead and lets the test see that it has gone.
    eng::NodeRef<Tower> ref(seal);
    Enemy* inside = enemy_at({500 + 204.0, 500});
    Enemy* near = enemy_at({520, 510});
    Enemy* outside = enemy_at({500 + 204.5, 500});
    step(3.0 - FRAME);
    EXPECT_FALSE(inside->is_frozen());
    EXPECT_TRUE(ref.valid());
    frame();
    EXPECT_TRUE(inside->is_frozen());
    EXPECT_TRUE(near->is_frozen());
    EXPECT_FALSE(outside->is_frozen());
    EXPECT_NEAR(Enemy::status_value(inside->frozen, "duration"), 3.0, 1e-9);
    EXPECT_EQ(run_state->gold, 116);
    EXPECT_TRUE(live_bullets().empty());
    frame();
    EXPECT_EQ(ref.get(), nullptr);
    // Longer than another full interval, so a seal that had survived would trigger again and pay
    // the 16 gold twice.
    step(4.0);
    EXPECT_EQ(run_state->gold, 116);
}

// Disabling does not stop the timer; it only makes a timeout do nothing. The beat therefore stays
// at 3, 6 and 9 s. The disable lasts from 2 s to 7 s and covers the first two, so the seal
// triggers at 9 s.
TEST_F(TowerTest, DisabledSealSwallowsTheTimeoutAndTriggersLater) {
    run_state->gold = 0;
    Tower* seal = mage_at("freeze", {500, 500});
    eng::NodeRef<Tower> ref(seal);
    Enemy* e = enemy_at({520, 500});
    step(2.0);
    seal->disable_for_duration(5.0);  // heat pulse: ends at 7 s
    step(2.0);
    EXPECT_TRUE(ref.valid());
    EXPECT_FALSE(e->is_frozen());
    step(4.0);  // 8 s: the timeout at 6 s was swallowed, the one at 9 s is still to come
    EXPECT_TRUE(ref.valid());
    step(1.0 + FRAME);
    EXPECT_TRUE(e->is_frozen());
    EXPECT_EQ(run_state->gold, 16);
}

TEST_F(TowerTest, DisabledMageFiresNothingAndWaitsForTheNextTimeout) {
    Tower* t = mage_at("cannon", {100, 100});
    // At 240 px the enemy is just inside the 244.8 px reach, so a missing shot cannot be blamed on
    // range.
    enemy_at({340, 100}, 1000);
    t->disable_for_duration(1.0);
    step(0.9);
    EXPECT_TRUE(live_bullets().empty());  // the timeout at 0.76 s was swallowed
    EXPECT_FALSE(t->focus_target.valid());
    // The clock is now at 1.4 s: the disable ended at 1.0 s, but the next timeout comes at about
    // 1.515 s. The mage already has a focus and still must not fire until the following step
    // passes that point.
    step(0.5);
    EXPECT_TRUE(live_bullets().empty());
    EXPECT_TRUE(t->focus_target.valid());  // free again: faces its target, fires at the next timeout
    step(0.2);
    EXPECT_EQ(live_bullets().size(), 1u);
}

TEST_F(TowerTest, AshAndHeatAuraChangeRateAndRangeFromTheNextCycle) {
    Tower* t = mage_at("cannon", {100, 100});
    // Runs part of the first cycle, so the remaining time of about 0.458 s can be told apart from
    // a countdown restarted at the slower rate's 1.08 s.
    step(0.3);
    const double left = t->fire_timer.time_left;
    t->apply_ash_debuff(6.0);
    EXPECT_NEAR(t->range_cells, 3.6 * 0.6, 1e-9);
    EXPECT_NEAR(t->rate, 1.32 * 0.7, 1e-9);
    EXPECT_NEAR(t->fire_timer.time_left, left, 1e-12);  // the running countdown is unchanged
    EXPECT_NEAR(t->fire_timer.wait_time, 1.0 / (1.32 * 0.7), 1e-12);
    EXPECT_NEAR(t->range_area->shapes.front().radius, 3.6 * 0.6 * 68.0, 1e-9);
    t->apply_ash_debuff(2.0);  // shorter: keeps the longer time and one pair of multipliers
    EXPECT_NEAR(t->_ash_debuff_time_left, 6.0, 1e-9);
    t->set_heat_aura_enabled(true);
    // The aura's x 1.5 and the ash's x 0.7 multiply together, giving x 1.05. When the ash runs out
    // below, the aura's factor remains alone and the range returns to 3.6 cells.
    EXPECT_NEAR(t->rate, 1.32 * 1.05, 1e-9);
    step(6.1);
    EXPECT_FALSE(t->has_ash_debuff());
    EXPECT_NEAR(t->rate, 1.32 * 1.5, 1e-9);
    EXPECT_NEAR(t->range_cells, 3.6, 1e-9);
    t->set_heat_aura_enabled(false);
    EXPECT_NEAR(t->rate, 1.32, 1e-9);
}

TEST_F(TowerTest, DisableAndStonePrison) {
    Tower* t = mage_at("cannon", {100, 100});
    t->disable_for_duration(0.0);
    EXPECT_FALSE(t->is_disabled());
    // Zero clicks is raised to one, so at least one tap is always needed to break the prison.
    t->apply_stone_prison(15.0, 0);
    EXPECT_TRUE(t->has_stone_prison());
    EXPECT_EQ(t->_stone_prison_clicks_remaining, 1);
    // A shorter disable does not cut the time left: the 15 s of the prison stay, and both states
    // end together when they run out.
    t->disable_for_duration(5.0);
    EXPECT_NEAR(t->_disabled_time_left, 15.0, 1e-9);
    step(15.0 + FRAME);
    EXPECT_FALSE(t->is_disabled());
    EXPECT_FALSE(t->has_stone_prison());

    t->apply_stone_prison(15.0, 5);
    t->disable_for_duration(30.0);
    eng::InputEvent press;
    press.type = eng::InputType::MouseButton;
    press.button = eng::MouseButton::Left;
    press.pressed = true;
    // Copies the press and changes only its state, to show that letting go of the button does not
    // count as a tap. Four presses take the count from 5 to 1, and the release leaves it there.
    eng::InputEvent release = press;
    release.pressed = false;
    for (int i = 0; i < 4; ++i) t->click_area->input_event.emit(press);
    t->click_area->input_event.emit(release);
    EXPECT_EQ(t->_stone_prison_clicks_remaining, 1);
    EXPECT_TRUE(t->is_disabled());
    t->click_area->input_event.emit(press);
    EXPECT_FALSE(t->has_stone_prison());
    EXPECT_FALSE(t->is_disabled());  // the last tap ends even the longer disable
}

// Only positive amounts are added: 3.5 + 1.5 = 5.0. The negative report must not lower the total,
// and a single NaN let through would turn the whole sum into NaN.
TEST_F(TowerTest, DamageReportsAddUp) {
    Tower* t = mage_at("cannon", {100, 100});
    t->report_damage_dealt(3.5);
    t->report_damage_dealt(0.0);
    t->report_damage_dealt(-2.0);
    t->report_damage_dealt(std::nan(""));
    t->report_damage_dealt(1.5);
    EXPECT_NEAR(t->get_total_damage_dealt(), 5.0, 1e-12);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Creates both entities by class name through the registry, the way a scene file would, so a
// missing registration fails here.
TEST(MageClasses, SceneFilesCanMakeMagesAndProjectiles) {
    eng::ClassRegistry reg;
    eng::register_engine_scene_classes(reg);
    eng::register_ui_classes(reg);
    register_entity_classes(reg);
    auto mage = reg.create("Tower");
    ASSERT_TRUE(mage);
    EXPECT_EQ(reg.get_property_default("Tower", "target_mode"), eng::Variant(int64_t(0)));
    // The mode is set as a plain number that must match the enum's value, here 3 for CLOSEST.
    // Reordering TargetMode would silently change the meaning of stored numbers.
    EXPECT_EQ(reg.set_property(*mage, "target_mode", 3), eng::Error::OK);
    EXPECT_EQ(static_cast<Tower*>(mage.get())->target_mode, Tower::TargetMode::CLOSEST);
    auto bullet = reg.create("Bullet");
    ASSERT_TRUE(bullet);
    EXPECT_TRUE(reg.is_class("Bullet", "Area2D"));
}

}  // namespace
}  // namespace game::testing
