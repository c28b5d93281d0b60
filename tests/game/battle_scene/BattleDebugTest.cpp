// Command-line battle arguments and the debug battle seeding of the run.
#include <gtest/gtest.h>

#include <fstream>

#include "BattleSceneFixture.hpp"
#include "game/services/BattleDebugBootstrap.hpp"

using battle_test::BattleSceneFixture;
using game::BattleDebugBootstrap;
using game::CombatScene;

// A later argument overrides an earlier one, but only if it is usable: after "--speed=3",
// "--speed=oops" leaves 3.0 in place. The battle number behaves differently, since 0 and "abc"
// still count as given and become battle 1.
TEST(BattleDebugArgs, ParsedInOrderWithBounds) {
    // An empty optional means the argument set nothing, which the parser keeps apart from a value
    // that was given and corrected.
    struct Case {
        std::vector<std::string> args;
        std::optional<int> battle;
        std::optional<double> speed;
        bool auto_start;
    };
    // Speed text must be a number to its end, so "2x" is refused, and 0.1 is the lowest factor
    // accepted. The auto-start switch counts only as the bare word; "--auto-start=yes" does not
    // set it.
    const Case cases[] = {
        {{"--battle-test=4"}, 4, std::nullopt, false},
        {{"--battle-test=0"}, 1, std::nullopt, false},
        {{"--battle-test=abc"}, 1, std::nullopt, false},
        {{"--battle-test=3", "--battle-test=7"}, 7, std::nullopt, false},
        // A factor that is not a number or below 0.1 keeps the default speed.
        {{"--speed=0"}, std::nullopt, std::nullopt, false},
        {{"--speed=0.05"}, std::nullopt, std::nullopt, false},
        {{"--speed=fast"}, std::nullopt, std::nullopt, false},
        {{"--speed=2x"}, std::nullopt, std::nullopt, false},
        {{"--speed="}, std::nullopt, std::nullopt, false},
        {{"--speed=0.1"}, std::nullopt, 0.1, false},
        {{"--speed=3", "--speed=oops"}, std::nullopt, 3.0, false},
        {{"--speed=2.5", "--auto-start"}, std::nullopt, 2.5, true},
        {{"--auto-start=yes", "--other"}, std::nullopt, std::nullopt, false},
        {{}, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const game::BattleDebugArgs a = CombatScene::parse_debug_args(c.args);
        EXPECT_EQ(a.battle_test, c.battle) << c.args.size();
        EXPECT_EQ(a.speed, c.speed);
        EXPECT_EQ(a.auto_start.has_value(), c.auto_start);
    }
    EXPECT_EQ(CombatScene::parse_debug_args({"--focus-enemy=fire_imp"}).focus_enemy, std::string("fire_imp"));
}

TEST_F(BattleSceneFixture, SeedingCompletesEarlierBattlesAndEntersTheChosenOne) {
    start();
    EXPECT_EQ(BattleDebugBootstrap::get_total_battle_count(), 12);
    struct Case {
        int battle;
        int node;
        int done;
    };
    // Node ids are not battle numbers: battle 5 is node 6 with four battles done. Numbers outside
    // 1 to 12 are clamped, so 0 acts as 1 and 99 becomes battle 12, node 13, with eleven done. The
    // 0 after the 5 also shows that seeding again drops the earlier progress.
    for (const Case& c : {Case{5, 6, 4}, Case{0, 0, 0}, Case{1, 0, 0}, Case{99, 13, 11}}) {
        const eng::Dictionary node = BattleDebugBootstrap::seed_run_for_battle(run_state_, c.battle, 1);
        EXPECT_EQ(node.get("id", eng::Variant()).as_int(), c.node) << c.battle;
        EXPECT_EQ(run_state_->current_node_id, c.node);
        EXPECT_EQ(run_state_->nodes_done, c.done);
        EXPECT_EQ(run_state_->lives, run_state_->max_lives);
        const eng::Array& nodes = run_state_->map_data.get_array("nodes");
        EXPECT_EQ(nodes.size(), 12u);
        // Counted from the node table itself, so the nodes_done counter and the per-node marks
        // must agree.
        int completed = 0;
        for (const eng::Variant& n : nodes)
            if (run_state_->is_node_completed(n.as_dict().get("id", eng::Variant()).as_int32())) ++completed;
        EXPECT_EQ(completed, c.done);
    }
    // Battle 5's earlier battles are the nodes 0, 1, 4 and 5.
    BattleDebugBootstrap::seed_run_for_battle(run_state_, 5, 1);
    for (int id : {0, 1, 4, 5}) EXPECT_TRUE(run_state_->is_node_completed(id)) << id;
    // The chosen battle itself stays open; only those before it are completed.
    EXPECT_FALSE(run_state_->is_node_completed(6));

    BattleDebugBootstrap::seed_full_grimoire_debug(run_state_);
    EXPECT_EQ(run_state_->gold, 1000);
    EXPECT_EQ(run_state_->get_unlocked_towers().size(), 6u);
}

TEST_F(BattleSceneFixture, NodeTableWithoutBattlesSeedsNodeZero) {
    // A readable table whose only node is a shop (a missing table gives the built-in one).
    std::ofstream(data_dir_ + "/constants/MapManager.consts", std::ios::trunc)
        << "const NODE_SPECS: Array = [\n\t{ \"id\": 3, \"type\": \"shop\", \"connections\": [] },\n]\n";
    start();
    // With no battle in the table the count is still 1 and any number leads to node 0, even though
    // the table's only node has id 3.
    EXPECT_EQ(BattleDebugBootstrap::get_total_battle_count(), 1);
    EXPECT_EQ(BattleDebugBootstrap::get_battle_node_for_number(5).id, 0);
}

TEST_F(BattleSceneFixture, BattleTestArgumentSeedsTheSceneItOpens) {
    // The battle nodes begin 0, 1, 4, 5, so battle 4 is node 5, and the node must lead back to
    // number 4.
    start({"--battle-test=4"});
    EXPECT_EQ(run_state_->current_node_id, 5);
    EXPECT_EQ(run_state_->get_current_battle_number(), 4);
    // From battle 4 on all six mages are offered.
    for (const std::string& id : game::HUD::GRIMOIRE_BASE_CARD_IDS()) EXPECT_FALSE(hud_->shop_button(id)->is_disabled()) << id;
}
