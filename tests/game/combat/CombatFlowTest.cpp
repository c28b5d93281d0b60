// Battle flow: setup, the wave state machine and its timings, spawning, leaks and lives,
// victory and defeat, battle gold, speed and pause.
#include <gtest/gtest.h>

#include <map>

#include "FlowFixture.hpp"

namespace {

using combat_test::FlowFixture;
using combat_test::StillBoss;
using combat_test::StillEnemy;

// Steps one controller through battles at 64 frames a second and compares its public state with
// what the flow log recorded. The usual order is setup_battle, which builds the grid and the
// waves, then set_waves for shorter ones, then start_combat and step or step_until. Setup fills
// the waves anew, so set_waves has to follow it. Tests that need a single state write current_wave
// and wave_state directly and skip the lead-up. Spawn queues are shuffled, so they are compared as
// counts by name and not in order.
std::map<std::string, int> tally(const std::vector<std::string>& v) {
    std::map<std::string, int> m;
    for (const std::string& s : v) ++m[s];
    return m;
}

class CombatFlow : public FlowFixture {};

TEST_F(CombatFlow, SetupResetsTheBattleAndEmptiesTheContainers) {
    setup_battle("combat", 1, 0);
    ASSERT_TRUE(cm_->place_tower("cannon", {1, 1}));  // before the end flags: they refuse mages
    // Every field from here on gets a value that differs from its reset value, so one that setup
    // forgets shows up below.
    cm_->is_started = cm_->is_paused = cm_->is_done = cm_->is_over = true;
    cm_->current_wave = 2;
    cm_->wave_state = "end_wait";
    cm_->gold_timer = cm_->wave_timer = cm_->spawn_timer = 3.0;
    cm_->spawn_queue = {"earth"};
    // Zero is a real route and -1 means none, so a zero left behind would count as a route already
    // chosen.
    cm_->current_wave_spawn_route = 0;
    cm_->debug_forced_spawn_route_index = 0;
    cm_->set_enemy_speed_multiplier(2.0);
    cm_->enemy_container->add_child(std::make_unique<StillEnemy>());
    cm_->collectible_container->add_child(std::make_unique<eng::Node2D>("Crystal"));

    setup_battle("elite", 1, 0);
    EXPECT_FALSE(cm_->is_started || cm_->is_paused || cm_->is_done || cm_->is_over);
    EXPECT_EQ(cm_->current_wave, -1);
    EXPECT_EQ(cm_->wave_state, "idle");
    EXPECT_EQ(cm_->gold_timer + cm_->wave_timer + cm_->spawn_timer, 0.0);
    EXPECT_TRUE(cm_->spawn_queue.empty());
    EXPECT_EQ(cm_->current_wave_spawn_route, -1);
    EXPECT_EQ(cm_->debug_forced_spawn_route_index, -1);
    EXPECT_EQ(cm_->enemy_speed_multiplier, 1.0);
    EXPECT_TRUE(cm_->grid.empty());
    EXPECT_EQ(cm_->enemy_container->get_child_count() + cm_->tower_container->get_child_count() +
                  cm_->collectible_container->get_child_count(),
              0u);
    EXPECT_EQ(cm_->enemy_container->get_z_index(), 5);
    EXPECT_EQ(cm_->tower_container->get_z_index(), 30);
    EXPECT_EQ(cm_->bullet_container->get_z_index(), game::CombatManager::BULLET_CONTAINER_Z_INDEX);
    EXPECT_EQ(cm_->collectible_container->get_z_index(), game::CombatManager::COLLECTIBLE_CONTAINER_Z_INDEX);
    // The waves of the new node type, on a fresh grid.
    EXPECT_EQ(cm_->rounds.size(), 4u);
    // The cannon stood on this cell in the battle before, so a tile carried over from the old grid
    // would refuse.
    EXPECT_TRUE(cm_->get_build_tile({1, 1})->can_build_tower());
    const game::WaveInfo info = cm_->get_wave_info();
    EXPECT_EQ(info.current, -1);
    EXPECT_EQ(info.total, 4);
    EXPECT_EQ(info.state, "idle");
}

TEST_F(CombatFlow, SpawnQueuesWeighTheVariantsFromBattleFour) {
    struct Case {
        int battle;
        int count;
        std::vector<std::string> types;
        std::map<std::string, int> expected;
    };
    // In the first case earth and fire weigh three and their variants one, a pool of 8, and the
    // ninth spawn starts the pool again with earth: 4, 1, 3, 1. In battle 3 the three types weigh
    // the same, so 17 spawns are five full rounds and two more: 6, 6, 5.
    const std::vector<Case> cases = {
        {4, 9, {"earth", "red_orc", "fire", "centauro"}, {{"earth", 4}, {"red_orc", 1}, {"fire", 3}, {"centauro", 1}}},
        {3, 17, {"earth", "red_orc", "fire"}, {{"earth", 6}, {"red_orc", 6}, {"fire", 5}}},
        // A variant without its family comes twice for each base copy's three.
        {4, 5, {"earth", "red_orc"}, {{"earth", 3}, {"red_orc", 2}}},
        {4, 0, {"earth"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("battle " + std::to_string(c.battle) + " count " + std::to_string(c.count));
        set_battle(c.battle, c.battle - 1);
        eng::Array types;
        for (const auto& t : c.types) types.emplace_back(t);
        EXPECT_EQ(tally(cm_->_build_spawn_queue(eng::Dictionary{{"enemy_types", types}, {"count", c.count}})),
                  c.expected);
    }
    // The queue order is shuffled, not the pool order.
    set_battle(3, 2);
    bool shuffled = false;
    // A fair shuffle can return the pool order by chance. Four copies each of three types have
    // 34650 distinct orders, so five tries in a row coming out unshuffled is practically ruled
    // out.
    for (int tries = 0; tries < 5 && !shuffled; ++tries) {
        auto q = cm_->_build_spawn_queue(
            eng::Dictionary{{"enemy_types", eng::varr("earth", "red_orc", "fire")}, {"count", 12}});
        shuffled = q != std::vector<std::string>{"earth", "red_orc", "fire", "earth", "red_orc", "fire",
                                                 "earth", "red_orc", "fire", "earth", "red_orc", "fire"};
    }
    EXPECT_TRUE(shuffled);
    // Without enemy_types the elements are the pool; an empty pool queues nothing.
    EXPECT_EQ(tally(cm_->_build_spawn_queue(eng::Dictionary{{"elements", eng::varr("fire")}, {"count", 2}})),
              (std::map<std::string, int>{{"fire", 2}}));
    EXPECT_TRUE(cm_->_build_spawn_queue(eng::Dictionary{{"enemy_types", eng::Array{}}, {"count", 6}}).empty());
    EXPECT_TRUE(cm_->_build_spawn_queue(eng::Dictionary{{"count", 6}}).empty());
}

TEST_F(CombatFlow, WavesRunBannerCountdownSpawningAndEndWait) {
    setup_battle("combat", 1, 0);
    set_waves({{1, "earth"}, {1, "earth"}});
    cm_->start_combat();
    EXPECT_TRUE(cm_->is_started);
    EXPECT_EQ(cm_->wave_state, "banner");
    ASSERT_EQ(log_.started.size(), 1u);
    EXPECT_EQ(log_.started[0], std::make_pair(0, 2));

    // The banner lasts 1.5 s, which is 96 frames. Both sides of the limit are checked, so a change
    // of one frame is noticed.
    step(95);  // 1.484 s
    EXPECT_EQ(cm_->wave_state, "banner");
    step(1);  // 1.5 s
    EXPECT_EQ(cm_->wave_state, "countdown");
    EXPECT_EQ(cm_->wave_timer, 0.0);  // the excess is dropped
    // The countdown takes 3 s, or 192 frames. It comes out exact because its timer started from
    // zero.
    step(191);
    EXPECT_EQ(cm_->wave_state, "countdown");
    step(1);
    EXPECT_EQ(cm_->wave_state, "running");
    EXPECT_EQ(cm_->spawn_queue.size(), 1u);
    EXPECT_EQ(cm_->current_wave_spawn_route, 0);

    // The first spawn waits one interval (1.22 s = 78.08 frames).
    step(78);
    EXPECT_TRUE(enemies().empty());
    // The 79th frame is the first to pass 78.08, so the enemy appears here.
    step(1);
    ASSERT_EQ(enemies().size(), 1u);
    EXPECT_TRUE(enemies()[0]->is_in_group("enemies"));
    EXPECT_EQ(cm_->wave_state, "running");
    kill_all();  // freed at the end of that frame
    step();
    EXPECT_EQ(cm_->wave_state, "end_wait");
    EXPECT_EQ(log_.cleared, std::vector<int>{0});

    // The wait after a wave is 2.5 s, or 160 frames, and is again checked one frame before its
    // end.
    step(159);  // 2.484 s
    EXPECT_EQ(cm_->wave_state, "end_wait");
    step(1);
    EXPECT_EQ(cm_->wave_state, "banner");
    EXPECT_EQ(cm_->current_wave, 1);
    EXPECT_EQ(log_.started.back(), std::make_pair(1, 2));
    EXPECT_EQ(cm_->get_wave_info().current, 1);
    EXPECT_EQ(cm_->get_wave_info().state, "banner");
}

TEST_F(CombatFlow, LastWaveClearedPaysWaveGoldWaitsThenWinsOnce) {
    setup_battle("combat", 1, 2);
    set_waves({{1, "earth"}});
    cm_->start_combat();
    ASSERT_TRUE(step_until([&] { return !enemies().empty(); }));
    kill_all();
    // Taken after the kill, so gold paid for the enemy itself does not mix with the gold for the
    // wave.
    const int before = run_state_->gold;
    step();
    ASSERT_EQ(cm_->wave_state, "end_wait");
    EXPECT_EQ(log_.cleared, std::vector<int>{0});
    // Wave index 0 adds nothing and 1 / 5 is 0 in whole numbers, which leaves 22. The amount goes
    // through get_battle_gold_reward, so the check follows whatever that method does to it.
    EXPECT_EQ(run_state_->gold - before, run_state_->get_battle_gold_reward(22 + 0 + 1 / 5));

    const int after_wave = run_state_->gold;
    step(159);
    EXPECT_EQ(log_.won, 0);
    step(1);
    EXPECT_EQ(log_.won, 1);
    EXPECT_TRUE(cm_->is_done);
    // Victory gold is paid when the wait ends, apart from the wave gold paid when it began. Here
    // it is 30 + 8 * 2 = 46, the 2 being the last argument of setup_battle.
    EXPECT_EQ(run_state_->gold - after_wave, run_state_->get_battle_gold_reward(30 + 8 * 2));
    // The gold clock had already run about 528 of the 640 frames that a payment takes, so 600 more
    // would bring one if it were still going.
    step(600);
    EXPECT_EQ(log_.won, 1);
    EXPECT_EQ(log_.lost, 0);
    EXPECT_EQ(run_state_->gold - after_wave, run_state_->get_battle_gold_reward(30 + 8 * 2));  // no passive gold
    EXPECT_EQ(tree_->get_time_scale(), 1.0);
}

TEST_F(CombatFlow, WaveGoldFollowsTheWaveIndexAndCount) {
    setup_battle("combat", 2, 1);
    set_waves({{1, "earth"}, {1, "earth"}, {15, "earth"}});
    // Jumps straight into the last wave. Its spawn queue is empty and no enemy is alive, so the
    // next step finds it cleared.
    cm_->is_started = true;
    cm_->current_wave = 2;
    cm_->wave_state = "running";
    const int before = run_state_->gold;
    step();
    ASSERT_EQ(cm_->wave_state, "end_wait");
    EXPECT_EQ(log_.cleared, std::vector<int>{2});
    // With 22 as the base and 15 / 5 = 3 for the enemies, the other 12 come from wave index 2.
    EXPECT_EQ(run_state_->gold - before, run_state_->get_battle_gold_reward(37));
}

TEST_F(CombatFlow, EmptySpawnPoolIsClearedLikeAnEmptyWave) {
    setup_battle("combat", 1, 0);
    set_waves({{5, "earth"}});
    // Both lists are emptied, so neither can supply a type for the five enemies the wave still
    // asks for.
    cm_->rounds[0].dict_mut().set("enemy_types", eng::Array{});
    cm_->rounds[0].dict_mut().set("elements", eng::Array{});
    cm_->start_combat();
    // The wave may be cleared almost as soon as it runs, so the condition accepts either sign.
    ASSERT_TRUE(step_until([&] { return cm_->wave_state == "running" || !log_.cleared.empty(); }));
    step();
    EXPECT_EQ(log_.cleared, std::vector<int>{0});
    EXPECT_TRUE(step_until([&] { return log_.won == 1; }, 200));
}

TEST_F(CombatFlow, MissingEnemySceneDropsTheEnemyWithAnError) {
    setup_battle("combat", 1, 0);
    set_waves({{2, "earth"}});
    cm_->enemy_scene = nullptr;
    eng::LogCapture capture;
    cm_->start_combat();
    ASSERT_TRUE(step_until([&] { return !log_.cleared.empty(); }, 2000));
    EXPECT_TRUE(capture.contains("CombatManager: enemy_scene no asignado."));
    // The queue must drain although nothing could be made, or the wave would never be cleared and
    // the battle would hang.
    EXPECT_TRUE(cm_->spawn_queue.empty());
    // A boss without a boss scene uses the enemy scene.
    use_still_enemies();
    // The first part left the battle in or past its wait, so the state is put back by hand to get
    // one more spawn.
    cm_->current_wave = 0;
    cm_->wave_state = "running";
    cm_->spawn_queue = {"dorazuv"};
    // Well over the 1.22 s interval, so a single step is enough to spawn.
    cm_->spawn_timer = 5.0;
    step();
    ASSERT_EQ(enemies().size(), 1u);
    EXPECT_EQ(enemies()[0]->enemy_type, "dorazuv");
}

TEST_F(CombatFlow, SpawnsKeepTheGapAndTheInterval) {
    setup_battle("combat", 1, 0);
    set_waves({{3, "earth"}});
    // The plain gap is 196 px, and 196 * 1.5 = 294. The enemy is placed at 290 and then at 295 to
    // test both sides of it.
    cm_->set_route_spawn_gap_multiplier(0, 1.5);  // 294 px
    cm_->start_combat();
    ASSERT_TRUE(step_until([&] { return !enemies().empty(); }));
    StillEnemy* first = enemies()[0];
    const eng::Vector2 entry = cm_->get_path_route(0).front();
    EXPECT_EQ(first->get_global_position(), entry);

    // Standing near the entry it holds the next spawn back, however long it takes.
    first->set_global_position(entry + eng::Vector2(290, 0));
    step(300);
    EXPECT_EQ(enemies().size(), 1u);
    EXPECT_GT(cm_->spawn_timer, 1.22);  // the timer keeps counting
    // Far enough: the next one comes at once, the interval having passed.
    first->set_global_position(entry + eng::Vector2(0, 295));
    step();
    EXPECT_EQ(enemies().size(), 2u);
    // The time waited beyond the interval is dropped. Were it carried over, the next enemy would
    // follow at once and not after another 79 frames.
    EXPECT_EQ(cm_->spawn_timer, 0.0);
    // A killed predecessor no longer holds the entry; the interval still does.
    enemies()[1]->kill();
    step(78);
    EXPECT_EQ(enemies().size(), 1u);
    step(1);
    EXPECT_EQ(enemies().size(), 2u);
    EXPECT_TRUE(cm_->spawn_queue.empty());
}

TEST_F(CombatFlow, EnemiesGetTheWaveValuesRouteFactorsAndGolemRelief) {
    setup_battle("combat", 4, 3);  // dual-route layout, west route slower
    set_waves({{1, "earth"}});
    cm_->rounds[0].dict_mut().set("hp", 100.0);
    cm_->rounds[0].dict_mut().set("speed", 50.0);
    // The hit points and speed come from the wave at this index, so it must be set before
    // _spawn_enemy is called directly.
    cm_->current_wave = 0;
    // The wave gives 100 hit points and speed 50. The relief leaves 70 for earth and also for
    // "Stone_GOLEM", so letter case does not matter, while fire keeps 100. Route 0 slows by a
    // factor of 0.84, which gives 42, and route 1 leaves the 50 alone.
    for (const auto& [type, route, hp, speed] : std::vector<std::tuple<std::string, int, double, double>>{
             {"earth", 0, 70.0, 42.0}, {"Stone_GOLEM", 1, 70.0, 50.0}, {"fire", 1, 100.0, 50.0}}) {
        SCOPED_TRACE(type);
        auto* e = dynamic_cast<StillEnemy*>(cm_->_spawn_enemy(type, route));
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e->setup_hp, hp, 1e-9);
        EXPECT_NEAR(e->setup_speed, speed, 1e-9);
        EXPECT_EQ(e->setup_route, route);
        EXPECT_EQ(e->setup_points, cm_->get_path_route(route));
    }
    // Below battle 4 the golem keeps its hit points.
    setup_battle("combat", 3, 2);
    set_waves({{1, "earth"}});
    cm_->rounds[0].dict_mut().set("hp", 100.0);
    cm_->current_wave = 0;
    EXPECT_NEAR(dynamic_cast<StillEnemy*>(cm_->_spawn_enemy("earth", 0))->setup_hp, 100.0, 1e-9);
}

TEST_F(CombatFlow, SpawnRoutesAreDrawnPerWaveOrForced) {
    setup_battle("combat", 4, 3);
    ASSERT_EQ(cm_->path_routes.size(), 2u);
    std::map<int, int> seen;
    for (int i = 0; i < 200; ++i) ++seen[cm_->_choose_wave_spawn_route()];
    // Even draws give about 100 for each route with a spread of about 7, so falling to 60 is far
    // beyond chance.
    EXPECT_GT(seen[0], 60);
    EXPECT_GT(seen[1], 60);

    // Two routes have the indices 0 and 1. An index outside them is stored as -1, meaning not
    // forced, and not kept as given.
    cm_->set_debug_forced_spawn_route(2);
    EXPECT_EQ(cm_->debug_forced_spawn_route_index, -1);
    cm_->set_debug_forced_spawn_route(-3);
    EXPECT_EQ(cm_->debug_forced_spawn_route_index, -1);
    cm_->set_debug_forced_spawn_route(1);
    EXPECT_EQ(cm_->debug_forced_spawn_route_index, 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cm_->_choose_wave_spawn_route(), 1);
    cm_->current_wave_spawn_route = 0;
    // The forced route wins even over a route already drawn for the running wave.
    EXPECT_EQ(cm_->_usable_spawn_route(), 1);

    // A single route is always route 0; no route gives none.
    setup_battle("combat", 1, 0);
    // Route 1 was forced above, but setup has cleared that, so the single route is chosen.
    EXPECT_EQ(cm_->_choose_wave_spawn_route(), 0);
    cm_->path_routes.clear();
    EXPECT_EQ(cm_->_choose_wave_spawn_route(), -1);
    EXPECT_EQ(cm_->_usable_spawn_route(), -1);
}

TEST_F(CombatFlow, LeaksTakeTheWaveDamageAndPhoenixSavesOnce) {
    setup_battle("combat", 1, 0);
    // The third number is the lives one leak costs, so the steps below go down by two.
    set_waves({{1, "earth", 2}});
    run_state_->relics.emplace_back(eng::Dictionary{{"id", "phoenix"}});
    run_state_->max_lives = 20;
    run_state_->lives = 3;
    cm_->current_wave = 0;
    // Spawns and leaks in one go without stepping a frame, so the lives must already be changed
    // when leak() returns.
    auto leak = [&] { dynamic_cast<StillEnemy*>(cm_->_spawn_enemy("earth", 0))->leak(); };

    leak();
    EXPECT_EQ(run_state_->lives, 1);
    EXPECT_EQ(log_.leaked, std::vector<int>{2});
    leak();  // down to 0: the phoenix gives 5 back
    EXPECT_EQ(run_state_->lives, 5);
    EXPECT_TRUE(run_state_->phoenix_used);
    EXPECT_EQ(log_.lost, 0);
    leak();
    leak();
    leak();  // 5 -> 3 -> 1 -> 0: lost
    EXPECT_EQ(run_state_->lives, 0);
    EXPECT_EQ(log_.lost, 1);
    EXPECT_TRUE(cm_->is_over);
    leak();  // after the defeat nothing changes
    EXPECT_EQ(log_.lost, 1);
    // Two leaks before the phoenix was spent and three after make five. The one after the defeat
    // is not reported.
    EXPECT_EQ(log_.leaked.size(), 5u);

    // The phoenix respects the maximum; leak damage outside the waves is 1.
    setup_battle("combat", 1, 0);
    run_state_->phoenix_used = false;
    run_state_->max_lives = 3;
    run_state_->lives = 1;
    // No wave has this index, so there is no leak damage to read and the fallback of 1 applies.
    cm_->current_wave = 7;
    leak();
    // One life less one is 0, and the five given back are cut to the maximum of 3.
    EXPECT_EQ(run_state_->lives, 3);
    EXPECT_EQ(log_.leaked.back(), 1);
}

TEST_F(CombatFlow, LivesAtZeroWhenTheEndWaitEndsLoseEvenTheLastWave) {
    setup_battle("combat", 1, 0);
    set_waves({{1, "earth"}});
    cm_->start_combat();
    ASSERT_TRUE(step_until([&] { return !enemies().empty(); }));
    kill_all();
    step();
    ASSERT_EQ(cm_->wave_state, "end_wait");
    run_state_->lives = 0;  // written directly: no leak handler ran
    // These 160 frames end the wait. Lives have to be looked at before victory is declared, or
    // this last wave would count as won.
    step(160);
    EXPECT_EQ(log_.lost, 1);
    EXPECT_EQ(log_.won, 0);
    EXPECT_TRUE(cm_->is_over);
    step(300);
    EXPECT_EQ(log_.lost, 1);
}

TEST_F(CombatFlow, PauseStopsGoldTimersAndSpawning) {
    setup_battle("combat", 1, 0);
    set_waves({{3, "earth"}});
    cm_->start_combat();
    ASSERT_TRUE(step_until([&] { return cm_->wave_state == "running"; }));
    // Half a second into the wave the spawn timer is above zero but short of its interval, so a
    // timer that kept running or was reset would both show.
    step(30);
    cm_->toggle_pause();
    EXPECT_EQ(tree_->get_time_scale(), 0.0);
    const int gold = run_state_->gold;
    const double gold_timer = cm_->gold_timer, spawn_timer = cm_->spawn_timer;
    step(1280);  // 20 s: two passive payments if it ran
    EXPECT_EQ(run_state_->gold, gold);
    EXPECT_EQ(cm_->gold_timer, gold_timer);
    EXPECT_EQ(cm_->spawn_timer, spawn_timer);
    EXPECT_TRUE(enemies().empty());
    // Even a time scale restored behind its back does not run a paused battle.
    tree_->set_time_scale(1.0);
    // The zero time scale is one guard and the pause flag another. With the scale back at 1 just
    // the flag holds the battle.
    step(100);
    EXPECT_EQ(cm_->gold_timer, gold_timer);

    // Start while paused resumes where it stood; the waves do not restart.
    cm_->start_combat();
    EXPECT_FALSE(cm_->is_paused);
    EXPECT_EQ(cm_->wave_state, "running");
    EXPECT_EQ(log_.started.size(), 1u);
    step();
    // Exactly one frame is added, so the time spent paused is not caught up on resuming.
    EXPECT_NEAR(cm_->gold_timer, gold_timer + kFrame, 1e-12);
    cm_->toggle_pause();
    cm_->toggle_pause();
    EXPECT_EQ(tree_->get_time_scale(), 1.0);
}

TEST_F(CombatFlow, PassiveGoldComesEveryTenSecondsOfTheControllersClock) {
    setup_battle("combat", 1, 0);
    // Forty enemies keep the single wave going well beyond the ten seconds measured here.
    set_waves({{40, "earth"}});
    const int per_payment = run_state_->get_battle_passive_gold_reward(4);
    ASSERT_GT(per_payment, 0);
    // At normal speed this is a full 10 s, enough for one payment if the clock ran before the
    // start.
    step(640);  // not started: nothing
    EXPECT_EQ(cm_->gold_timer, 0.0);
    cm_->set_speed(2.0);
    cm_->start_combat();
    const int gold = run_state_->gold;
    // Speed 2 counts twice, once in the tree's time scale and once in the controller, so its clock
    // runs four times as fast.
    step(159);  // 2.484 s of wall clock = 9.9375 s of the controller's clock
    EXPECT_EQ(run_state_->gold, gold);
    step(1);
    EXPECT_EQ(run_state_->gold, gold + per_payment);
}

TEST_F(CombatFlow, SpeedRunsTheControllersTimersSquared) {
    setup_battle("combat", 1, 0);
    cm_->set_speed(2.0);  // before the start as well
    EXPECT_EQ(tree_->get_time_scale(), 2.0);
    cm_->start_combat();
    EXPECT_EQ(tree_->get_time_scale(), 2.0);
    // With the speed applied twice the banner passes in 1.5 / 4 = 0.375 s, which is 24 frames.
    step(23);  // 0.359 s of wall clock
    EXPECT_EQ(cm_->wave_state, "banner");
    step(1);  // 0.375 s: the banner's 1.5 s at speed 2
    EXPECT_EQ(cm_->wave_state, "countdown");

    cm_->set_speed(3.0);
    EXPECT_EQ(tree_->get_time_scale(), 3.0);
    cm_->toggle_pause();
    cm_->set_speed(1.0);  // stored, not applied while paused
    EXPECT_EQ(tree_->get_time_scale(), 0.0);
    cm_->toggle_pause();
    EXPECT_EQ(tree_->get_time_scale(), 1.0);
    // A negative speed and one that is not a number are both ignored, and the last good value of 1
    // stays.
    cm_->set_speed(-2.0);
    cm_->set_speed(std::nan(""));
    EXPECT_EQ(cm_->game_speed, 1.0);

    // Leaving the battle puts the clock back to 1.
    cm_->set_speed(3.0);
    // The battle is still running at 3x. Without this reset the next scene would inherit the fast
    // clock.
    scene_->remove_child(cm_);
    EXPECT_EQ(tree_->get_time_scale(), 1.0);
}

TEST_F(CombatFlow, StartPlaysTheMusicOfTheNodeType) {
    // Without an AudioManager the start still runs.
    setup_battle("boss", 12, 11);
    cm_->start_combat();
    EXPECT_EQ(cm_->wave_state, "banner");
    EXPECT_EQ(log_.started.at(0), std::make_pair(0, 5));
    // Once won, start does nothing.
    cm_->is_done = true;
    cm_->start_combat();
    EXPECT_EQ(log_.started.size(), 1u);
}

// Serves as the current scene and records what the controller passes on to the boss handlers. The
// health pairs are kept in order as current and maximum, so a test can check the first report
// apart from later ones.
class BossScene : public eng::Node2D, public game::BossSceneHandlers {
public:
    BossScene() : eng::Node2D("BossArena") {}
    std::vector<std::pair<double, double>> health;
    int phase_two = 0, outro = 0;
    void _on_boss_health_changed(double cur, double max) override { health.emplace_back(cur, max); }
    void _on_boss_phase_two_activated() override { ++phase_two; }
    void _on_boss_outro_completed() override { ++outro; }
};

TEST_F(CombatFlow, BossSignalsReachTheScenesHandlers) {
    auto arena = std::make_unique<BossScene>();
    BossScene* scene = arena.get();
    tree_->set_current_scene_now(std::move(arena), "scenes/BossArena");
    // cm_ now points at the controller inside this arena, because setup_battle works through it.
    // The fixture's own controller is not used from here on.
    cm_ = scene->add_child(std::make_unique<game::CombatManager>());
    cm_->enemy_scene = [] { return std::make_unique<StillEnemy>(); };
    cm_->boss_scene = [] { return std::make_unique<StillBoss>(); };
    setup_battle("boss", 12, 11);
    cm_->current_wave = 4;

    auto* boss = dynamic_cast<StillBoss*>(cm_->_spawn_enemy("dorazuv", 0));
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(scene->health.empty());  // the first call waits for the end of the frame
    // Runs the deferred first report, which carries the boss's starting values.
    tree_->flush();
    ASSERT_EQ(scene->health.size(), 1u);
    EXPECT_EQ(scene->health[0], std::make_pair(boss->hp, boss->max_hp));
    // Later signals reach the scene as they are emitted, with no flush needed.
    boss->health_changed.emit(3.0, 9.0);
    boss->phase_two_activated.emit();
    boss->boss_outro_completed.emit();
    EXPECT_EQ(scene->health.back(), std::make_pair(3.0, 9.0));
    EXPECT_EQ(scene->phase_two, 1);
    EXPECT_EQ(scene->outro, 1);
    // An ordinary type uses the enemy scene.
    EXPECT_EQ(dynamic_cast<StillBoss*>(cm_->_spawn_enemy("fire", 0)), nullptr);
}

}  // namespace
