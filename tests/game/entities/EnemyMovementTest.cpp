// Enemy walking: the route, the leak and its hold, the golem's pace, push-back, the route swap,
// the depth order and the paused clock.
#include <gtest/gtest.h>

#include "EnemyTestSupport.hpp"

namespace game::testing {
namespace {

// A type the enemy table lacks: every factor 1.0, so distances are plain speed x time.
constexpr const char* PLAIN = "walker";

class EnemyMovementTest : public BattlefieldFixture {};

TEST_F(EnemyMovementTest, WalksAThreePointRouteLeaksOnceAndIsFreedAfterTheHold) {
    // 99 px then 59 px at 100 px/s (5/3 px a frame): the corner is reached on frame 60, where the
    // rest of the step is dropped, and the end on frame 96.
    Enemy* e = spawn(PLAIN, 30, 100, {{0, 0}, {99, 0}, {99, 59}}, 2);
    eng::NodeRef<Enemy> ref(e);
    EXPECT_EQ(e->position, eng::Vector2(0, 0));
    EXPECT_EQ(e->path_index, 1);
    EXPECT_EQ(e->get_route_index(), 2);
    EXPECT_EQ(e->current_state, Enemy::State::WALK);

    int leaks = 0, deaths = 0, leak_frame = -1;
    int frame_no = 0;
    e->reached_end.connect([&](Enemy* who) {
        EXPECT_EQ(who, ref.get());
        ++leaks;
        leak_frame = frame_no;
        // Already out of the group when the controller hears of it.
        EXPECT_FALSE(who->is_in_group(Enemy::GROUP));
    });
    e->died.connect([&](Enemy*) { ++deaths; });

    for (frame_no = 1; frame_no <= 59; ++frame_no) frame();
    EXPECT_EQ(e->path_index, 1);
    frame();
    ++frame_no;
    EXPECT_EQ(e->position, eng::Vector2(99, 0));
    EXPECT_EQ(e->path_index, 2);
    for (; frame_no <= 200 && leaks == 0; ++frame_no) frame();
    ASSERT_EQ(leaks, 1);
    EXPECT_EQ(leak_frame, 96);
    EXPECT_EQ(e->position, eng::Vector2(99, 59));
    EXPECT_EQ(e->current_state, Enemy::State::ATTACK);
    int gold_before = run_state->gold;

    // Freed 0.18 s after the leak: 10 frames still there, gone on the 11th (10.8 frames).
    for (int i = 0; i < 10; ++i) {
        frame();
        ASSERT_TRUE(alive(ref)) << "frame " << i;
    }
    frame();
    EXPECT_FALSE(alive(ref));
    EXPECT_EQ(leaks, 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(run_state->gold, gold_before);
}

TEST_F(EnemyMovementTest, ArrivedEnemyTakesNoDamageAndPaysNothing) {
    Enemy* e = spawn(PLAIN, 30, 600, {{0, 0}, {5, 0}});
    frame();
    ASSERT_TRUE(e->_has_reached_end);
    int gold = run_state->gold;
    e->take_damage(1000);
    EXPECT_EQ(e->hp, 30);
    EXPECT_FALSE(e->_is_dying);
    EXPECT_EQ(run_state->gold, gold);
    EXPECT_TRUE(numbers().empty());
}

TEST_F(EnemyMovementTest, DegenerateRoutesArriveOnTheFirstFrame) {
    for (const std::vector<eng::Vector2>& route : {std::vector<eng::Vector2>{}, std::vector<eng::Vector2>{{40, 30}}}) {
        Enemy* e = spawn(PLAIN, 10, 80, route);
        int leaks = 0;
        e->reached_end.connect([&](Enemy*) { ++leaks; });
        if (!route.empty()) {
            EXPECT_EQ(e->position, route.front());
        }
        frame();
        EXPECT_EQ(leaks, 1) << route.size() << " points";
        frame();
        EXPECT_EQ(leaks, 1);
    }
}

TEST_F(EnemyMovementTest, StopsOnAPointWithStepToSpare) {
    Enemy* e = spawn(PLAIN, 10, 60, {{0, 0}, {0.5, 0}, {10, 0}});
    frame();  // step 1 px: reaches (0.5, 0) and drops the rest
    EXPECT_EQ(e->position, eng::Vector2(0.5, 0));
    EXPECT_EQ(e->path_index, 2);
    frame();
    EXPECT_NEAR(e->position.x, 1.5, 1e-12);
}

TEST_F(EnemyMovementTest, GolemCorrectsItsPaceAgainstTheGameSpeed) {
    // The golem's table speed factor is 0.7; its base speed is what the pace is measured in.
    struct Row {
        double scale, per_real_second;  // multiples of base_speed per real second
    } rows[] = {{1.0, 2.0}, {2.0, 2.5}, {3.0, 3.0}, {0.5, 1.0}};
    for (const Row& r : rows) {
        tree_->set_time_scale(r.scale);
        Enemy* golem = spawn("earth", 10, 20, {{0, 0}, {100000, 0}});
        Enemy* plain = spawn(PLAIN, 10, golem->base_speed, {{0, 500}, {100000, 500}});
        EXPECT_NEAR(golem->base_speed, 14.0, 1e-12);
        step(1.0);
        EXPECT_NEAR(golem->position.x, golem->base_speed * r.per_real_second, 1e-6) << "scale " << r.scale;
        EXPECT_NEAR(plain->position.x, plain->base_speed * r.scale, 1e-6) << "scale " << r.scale;
        golem->queue_free();
        plain->queue_free();
        frame();
    }
    // Other earth-family types walk like everyone else.
    tree_->set_time_scale(1.0);
    Enemy* centaur = spawn("centauro", 10, 50, {{0, 0}, {100000, 0}});
    EXPECT_DOUBLE_EQ(centaur->get_golem_factor(), 1.0);
}

TEST_F(EnemyMovementTest, ChillSlowsAndFreezeStops) {
    Enemy* e = spawn(PLAIN, 10, 60, {{0, 0}, {1000, 0}});
    e->apply_chill(0.5, 10);
    step(1.0);
    EXPECT_NEAR(e->position.x, 30.0, 1e-9);
    e->apply_frozen(0.5);
    EXPECT_FALSE(e->has_chill());
    frame();
    EXPECT_EQ(e->current_state, Enemy::State::FROZEN);
    step(0.4);
    EXPECT_NEAR(e->position.x, 30.0, 1e-9);
    EXPECT_TRUE(e->is_frozen());
    step(0.1);
    EXPECT_FALSE(e->is_frozen());
    // The freeze took the chill with it: full speed afterwards.
    double x = e->position.x;
    step(1.0);
    EXPECT_NEAR(e->position.x - x, 60.0, 1e-9);
    EXPECT_EQ(e->current_state, Enemy::State::WALK);
}

TEST_F(EnemyMovementTest, PushBackMovesTowardsTheLastPassedPoint) {
    Enemy* e = spawn(PLAIN, 10, 60, {{0, 0}, {100, 0}, {100, 100}});
    e->position = {100, 5};  // just passed the corner by 5 px
    e->path_index = 2;
    e->apply_pushback(18.0);
    EXPECT_NEAR(e->position.x, 100.0, 1e-12);
    EXPECT_NEAR(e->position.y, -13.0, 1e-12);  // carried 13 px behind the point
    EXPECT_EQ(e->path_index, 2);
    frame();
    EXPECT_GT(e->position.y, -13.0);  // walks forward again
    EXPECT_NEAR(e->move_direction.y, 1.0, 1e-12);

    // Standing on the point: no direction, nothing happens.
    e->position = {100, 0};
    e->apply_pushback(18.0);
    EXPECT_EQ(e->position, eng::Vector2(100, 0));

    // Not while frozen, not before the first point is passed.
    e->position = {100, 40};
    e->apply_frozen(2.0);
    e->apply_pushback(18.0);
    EXPECT_EQ(e->position, eng::Vector2(100, 40));
    e->frozen.clear();
    e->path_index = 0;
    e->apply_pushback(18.0);
    EXPECT_EQ(e->position, eng::Vector2(100, 40));
}

TEST_F(EnemyMovementTest, NothingMovesOrCountsDownWhileTheTimeScaleIsZero) {
    Enemy* a = spawn(PLAIN, 100, 60, {{0, 0}, {1000, 0}});
    Enemy* b = spawn("earth", 100, 60, {{0, 200}, {1000, 200}});
    step(0.5);
    a->apply_burn(4, 2.0);
    a->apply_chill(0.5, 1.0);
    b->apply_frozen(1.0);
    b->apply_exposed(1.5, 1.2);
    eng::Vector2 pa = a->position, pb = b->position;
    double hp = a->hp;
    tree_->set_time_scale(0.0);
    step(3.0);
    EXPECT_EQ(a->position, pa);
    EXPECT_EQ(b->position, pb);
    EXPECT_EQ(a->hp, hp);
    EXPECT_DOUBLE_EQ(Enemy::status_value(a->burn, "duration"), 2.0);
    EXPECT_DOUBLE_EQ(Enemy::status_value(a->chill, "duration"), 1.0);
    EXPECT_DOUBLE_EQ(Enemy::status_value(b->frozen, "duration"), 1.0);
    EXPECT_DOUBLE_EQ(Enemy::status_value(b->exposed, "duration"), 1.5);
    EXPECT_TRUE(numbers().empty());  // a paused burn deals nothing, so shows nothing
    tree_->set_time_scale(1.0);
    frame();
    EXPECT_GT(a->position.x, pa.x);
    EXPECT_LT(a->hp, hp);
}

TEST_F(EnemyMovementTest, DeathAndLeakHoldsWaitForTheTreePause) {
    Enemy* e = spawn(PLAIN, 10, 600, {{0, 0}, {5, 0}});
    eng::NodeRef<Enemy> ref(e);
    frame();
    ASSERT_TRUE(e->_has_reached_end);
    tree_->set_paused(true);
    step(1.0);
    EXPECT_TRUE(alive(ref));
    tree_->set_paused(false);
    step(0.2);
    EXPECT_FALSE(alive(ref));
}

TEST_F(EnemyMovementTest, RouteSwapKeepsOrResetsProgress) {
    Enemy* e = spawn(PLAIN, 10, 60, {{0, 0}, {100, 0}, {200, 0}, {300, 0}}, 0);
    e->position = {150, 0};
    e->path_index = 3;
    e->set_debug_path({}, true, 4);  // an empty list changes nothing
    EXPECT_EQ(e->path_points.size(), 4u);
    EXPECT_EQ(e->route_index, 0);

    e->set_debug_path({{0, 10}, {300, 10}}, true, 1);
    EXPECT_EQ(e->position, eng::Vector2(150, 0));  // stays where it stands
    EXPECT_EQ(e->path_index, 1);                   // held within [1, 1]
    EXPECT_EQ(e->route_index, 1);
    e->set_debug_path({{0, 20}, {50, 20}, {300, 20}}, false);
    EXPECT_EQ(e->position, eng::Vector2(0, 20));
    EXPECT_EQ(e->path_index, 1);
    EXPECT_EQ(e->route_index, 1);  // -1 keeps it
    EXPECT_EQ(e->get_z_index(), 200);

    // Keeping progress on a one-point route: the next step counts as arrival.
    int leaks = 0;
    e->reached_end.connect([&](Enemy*) { ++leaks; });
    e->set_debug_path({{500, 500}}, true);
    EXPECT_EQ(e->path_index, 1);
    frame();
    EXPECT_EQ(leaks, 1);
}

TEST_F(EnemyMovementTest, DepthFollowsTheHeightOnScreen) {
    Enemy* e = spawn(PLAIN, 10, 60, {{0, 123.46}, {0, 1000}});
    EXPECT_EQ(e->get_z_index(), 1235);  // nearest integer of y x 10
    enemies->position = {0, 10};          // global y counts, not local
    e->sync_depth_sort();
    EXPECT_EQ(e->get_z_index(), 1335);
    frame();
    EXPECT_EQ(e->get_z_index(), int(std::lround((e->position.y + 10) * 10)) - 10);  // sorted before the step
}

}  // namespace
}  // namespace game::testing
