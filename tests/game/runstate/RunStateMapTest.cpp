// Entering and completing map nodes, stars, node availability and stages.
#include "RunStateTestSupport.hpp"

using rstest::RunStateFixture;
using Strings = std::vector<std::string>;

// Battle numbers on the stage map: ids 0, 1, 4..11 are battles 1..10, 12 (elite) 11, 13 (boss) 12.
TEST_F(RunStateFixture, EnteringEachBattleOfTheMapSetsItsStartGold) {
    use_stage_map();
    struct Case {
        int node, battle, gold;
    };
    const Case cases[] = {{0, 1, 80},   {1, 2, 100},  {4, 3, 120},  {5, 4, 340},   {6, 5, 360},   {7, 6, 380},
                          {8, 7, 400},  {9, 8, 420},  {10, 9, 440}, {11, 10, 460}, {12, 11, 480}, {13, 12, 500}};
    // A new run has 100 gold committed, so the first entry announces gold:100 before it sets
    // battle 1's 80. Later entries go back to the start gold of the battle before, because
    // completing a node leaves the committed amount as it was.
    int previous = 100;  // committed gold before each entry
    for (const Case& c : cases) {
        // Starting from 4 lives makes the refill to 20 show both in the field and in the event
        // list.
        rs->lives = 4;
        rs->gold = 9000;  // written directly: must not leak into the battle
        events.clear();
        rs->enter_node(c.node, type_of(c.node));
        EXPECT_EQ(rs->get_current_battle_number(), c.battle) << "node " << c.node;
        EXPECT_EQ(rs->gold, c.gold) << "node " << c.node;
        EXPECT_EQ(rs->current_battle_start_gold, c.gold);
        // The start gold is committed too, so the next entry falls back to this amount and not to
        // the 9000 written straight into the field.
        EXPECT_EQ(rs->get_persisted_gold(), c.gold);
        EXPECT_EQ(rs->lives, 20);
        EXPECT_EQ(events, (Strings{"gold:" + std::to_string(previous), "lives:20", "gold:" + std::to_string(c.gold)}));
        previous = c.gold;
        rs->complete_node(c.node);
    }
}

// The start gold replaces the purse instead of topping it up. Battle 1 leaves 80, adding 23
// commits 103, and battle 2 still begins with its own 100.
TEST_F(RunStateFixture, EnteringABattleRestoresGoldRefillsLivesAndAnnouncesInOrder) {
    use_stage_map();
    play_and_win(0);
    rs->add_gold(23);  // committed: 103
    rs->gold = 5000;   // a direct write
    rs->lives = 7;
    rs->last_battle_diamonds_gained = 6;
    events.clear();
    rs->enter_node(1, "combat");
    // Gold goes back to the committed value first, then lives, then the battle's start gold.
    EXPECT_EQ(events, (Strings{"gold:103", "lives:20", "gold:100"}));
    EXPECT_EQ(rs->last_battle_diamonds_gained, 0);
    EXPECT_EQ(rs->current_node_id, 1);
    // Entry writes the node's record at once, with completed still false, so a battle that was
    // begun can be told from one that was won.
    ASSERT_TRUE(rs->node_cache.has(1));
    EXPECT_EQ(rs->node_cache.get(1).get("type").as_string(), "combat");
    EXPECT_FALSE(rs->node_cache.get(1).get("completed").as_bool());
    EXPECT_TRUE(rs->node_cache.get(1).get("entered").as_bool());
}

// The start gold is the battle's floor plus the pending bonus: 100 + 35 = 135 for battle 2. Entry
// sets the bonus back to 0, which is why the replay further down gets the bare 100.
TEST_F(RunStateFixture, PendingBonusIsAddedOnceAndAReplayUsesTheFloor) {
    use_stage_map();
    play_and_win(0);
    rs->add_next_battle_start_gold_bonus(35);
    rs->enter_node(1, "combat");  // battle 2
    EXPECT_EQ(rs->gold, 135);
    EXPECT_EQ(rs->current_battle_start_gold, 135);
    EXPECT_EQ(rs->next_battle_start_gold_bonus, 0);
    // The replay flag depends on the node being completed before entry, so a first visit leaves it
    // false.
    EXPECT_FALSE(rs->current_node_replay);
    rs->complete_node(1);

    rs->enter_node(1, "combat");  // a replay keeps its number on the map
    EXPECT_TRUE(rs->current_node_replay);
    EXPECT_EQ(rs->get_current_battle_number(), 2);
    EXPECT_EQ(rs->gold, 100);
}

TEST_F(RunStateFixture, NonBattleNodesKeepTheGoldAndLivesThePlayerBrings) {
    use_stage_map();
    rs->_write_gold(57);
    rs->lives = 9;
    // Clearing after the setup leaves the list open to nothing but what enter_node itself
    // announces; a non-battle entry must announce neither gold nor lives.
    events.clear();
    rs->enter_node(3, "shop");
    EXPECT_EQ(rs->gold, 57);
    EXPECT_EQ(rs->lives, 9);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(rs->current_node_id, 3);
    EXPECT_FALSE(rs->current_node_replay);
}

// complete_node must do nothing for a shop: no count, no stars and no completed mark. Otherwise
// the node would close like a finished event and the player could not come back to buy.
TEST_F(RunStateFixture, ShopsAreNeverCompleted) {
    use_stage_map();
    rs->enter_node(3, "shop");
    rs->complete_node(3);
    EXPECT_EQ(rs->nodes_done, 0);
    EXPECT_TRUE(rs->node_stars.empty());
    EXPECT_FALSE(rs->is_node_completed(3));
    EXPECT_TRUE(available(3));
    EXPECT_FALSE(locked(3));
    EXPECT_FALSE(visited(3));
}

TEST_F(RunStateFixture, LostBattleStaysEnteredAndOpen) {
    use_stage_map();
    rs->enter_node(0, "combat");
    // Entry gives 20 lives, so losing 20 leaves zero, and complete_node reads a battle with no
    // lives left as lost. The node stays open for another try and its successor stays shut.
    rs->lose_lives(20);
    rs->complete_node(0);
    EXPECT_FALSE(rs->is_node_completed(0));
    EXPECT_EQ(rs->nodes_done, 0);
    EXPECT_FALSE(rs->node_stars.has(0));
    EXPECT_TRUE(available(0));
    EXPECT_FALSE(available(1));
}

// No life lost gives three stars, one or two lost give two, and three or more give one. Losing 19
// of 20 still counts as a win, with one star.
TEST_F(RunStateFixture, StarsFollowLivesLostAndKeepTheBest) {
    use_stage_map();
    struct Case {
        int lost;
        int stars;
    };
    const Case cases[] = {{0, 3}, {1, 2}, {2, 2}, {3, 1}, {19, 1}};
    int node = 0;
    for (const Case& c : cases) {
        // Each case has a node of its own, because a repeated node keeps its best result and would
        // hide a lower one.
        int id = std::vector<int>{0, 1, 4, 5, 6}[node++];
        rs->enter_node(id, "combat");
        rs->lose_lives(c.lost);
        rs->complete_node(id);
        EXPECT_EQ(rs->get_node_stars(id), c.stars) << c.lost << " lives lost";
    }
    EXPECT_EQ(rs->get_total_stars(), 3 + 2 + 2 + 1 + 1);
}

// Three runs over one node: 2 lives lost gives two stars, a clean replay raises them to three, and
// a replay with 5 lost is worth one star but leaves the three in place. nodes_done counts the node
// once, at its first completion.
TEST_F(RunStateFixture, ReplaysOnlyRaiseStarsAndCountOnce) {
    use_stage_map();
    rs->enter_node(0, "combat");
    rs->lose_lives(2);
    rs->complete_node(0);
    EXPECT_EQ(rs->get_node_stars(0), 2);
    EXPECT_EQ(rs->nodes_done, 1);

    rs->enter_node(0, "combat");
    // The loss counter restarts at entry. If the 2 lives from the first run carried over, a clean
    // replay could not reach three stars.
    EXPECT_EQ(rs->current_node_lives_lost, 0);
    rs->complete_node(0);
    EXPECT_EQ(rs->get_node_stars(0), 3);

    rs->enter_node(0, "combat");
    rs->lose_lives(5);
    rs->complete_node(0);
    EXPECT_EQ(rs->get_node_stars(0), 3);
    EXPECT_EQ(rs->nodes_done, 1);
    EXPECT_TRUE(available(0));  // done battles stay open for replay
    EXPECT_TRUE(visited(0));
    // Completion ends the replay, so code that asks whether a replay is running has to ask before
    // complete_node.
    EXPECT_FALSE(rs->current_node_replay);
    EXPECT_EQ(rs->current_node_id, 0);  // completing does not clear the current node
}

// Events are rated on the same scale as battles, so 3 lives lost leaves one star. Unlike a battle,
// a finished event cannot be entered again from the map.
TEST_F(RunStateFixture, LivesLostInAnEventLowerItsStars) {
    use_stage_map();
    rs->enter_node(2, "event");
    rs->lose_lives(3);
    rs->complete_node(2);
    EXPECT_EQ(rs->get_node_stars(2), 1);
    EXPECT_FALSE(available(2));  // done, not a battle: closed but not locked
    EXPECT_FALSE(locked(2));
}

TEST_F(RunStateFixture, NodesDoneWithoutStarRecordsCountThree) {
    use_stage_map();
    // An older save: completed nodes, no stars.
    rs->node_cache.set(2, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "event"}});
    rs->node_cache.set(3, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "shop"}});
    // A negative id and a value that is not a dictionary must both be skipped without upsetting
    // the total.
    rs->node_cache.set(-1, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}});
    rs->node_cache.set(7, "not a record");
    eng::Array& nodes = rs->map_data["nodes"].array_mut();
    nodes[5].dict_mut().set("visited", true);  // a visited map node without a cache entry
    nodes[3].dict_mut().set("visited", true);  // shops never count
    // A stored zero is treated like a missing record: node 9 is completed, so it still counts
    // three.
    rs->node_stars.set(9, 0);
    rs->node_cache.set(9, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}});

    EXPECT_EQ(rs->get_node_stars(2), 3);
    EXPECT_EQ(rs->get_node_stars(5), 3);
    EXPECT_EQ(rs->get_node_stars(9), 3);
    EXPECT_EQ(rs->get_node_stars(3), 0);
    // Nodes 2, 5 and 9 give 3 + 3 + 3 = 9. The shop, the negative id and the text entry add
    // nothing.
    EXPECT_EQ(rs->get_total_stars(), 9);
}

// Running out of lives means defeat in battles, not in events: the node is completed all the same.
// It then reads as three stars, although losing 3 lives in the same event gives one.
TEST_F(RunStateFixture, NonBattleCompletedAtZeroLivesEndsWithThreeStars) {
    use_stage_map();
    rs->enter_node(2, "event");
    rs->lose_lives(20);
    rs->complete_node(2);
    EXPECT_TRUE(rs->is_node_completed(2));
    EXPECT_EQ(rs->get_node_stars(2), 3);
}

// No map is loaded here and node 40 was never entered, so there is nowhere to take a type from.
// Completion still creates a record and counts the node, with an empty string as its type.
TEST_F(RunStateFixture, UnknownNodesCompleteWithAnEmptyType) {
    rs->complete_node(40);
    EXPECT_TRUE(rs->is_node_completed(40));
    EXPECT_EQ(rs->node_cache.get(40).get("type").as_string(), "");
    EXPECT_EQ(rs->nodes_done, 1);
    EXPECT_EQ(rs->get_node_stars(40), 3);
}

// ---------------------------------------------------------------- availability

TEST_F(RunStateFixture, FirstPlayOpensOnlyTheTutorialNode) {
    // Passing false keeps the run in its first play. In that state even node 0 and the shop are
    // locked, though both are open on a normal fresh map.
    use_stage_map(false);
    for (int id = 0; id < 14; ++id) {
        EXPECT_EQ(available(id), id == 2) << id;
        EXPECT_EQ(locked(id), id != 2) << id;
    }
    EXPECT_FALSE(visited(3));

    // The map finishes its tutorial: gold, the mark, then completes node 2.
    rs->mark_first_play_completed();
    EXPECT_TRUE(rs->tutorial_completed);
    EXPECT_FALSE(rs->is_first_play);
    EXPECT_EQ(rs->progression_writes, 1);
    EXPECT_TRUE(available(0));
    EXPECT_FALSE(locked(0));
    EXPECT_TRUE(available(3));  // the starts_available shop
    EXPECT_FALSE(locked(3));
    // Ending the first play returns node 2 to the ordinary rules, and its one incoming link comes
    // from a node that is not done yet.
    EXPECT_FALSE(available(2));  // only node 8 links to it
    for (int id : {1, 4, 5, 10, 11, 12, 13}) EXPECT_FALSE(available(id)) << id;

    // The current node is set by hand and enter_node is skipped, so completion has to cope with a
    // node that has no entry record.
    rs->current_node_id = 2;
    rs->complete_node(2);
    EXPECT_TRUE(visited(2));
    EXPECT_FALSE(locked(2));
    EXPECT_TRUE(available(10));  // 2 connects to 10
    EXPECT_FALSE(available(11));  // 11 requires 10
}

TEST_F(RunStateFixture, ConnectionsOpenTheNextNodes) {
    use_stage_map();
    EXPECT_TRUE(available(0));
    EXPECT_FALSE(available(1));
    play_and_win(0);
    EXPECT_TRUE(available(1));
    EXPECT_FALSE(locked(1));
    EXPECT_TRUE(available(0));  // replayable
    // Winning node 8 opens the event at 2 as well as node 9. Node 10 stays locked because node 2,
    // which links to it, is open but not done.
    for (int id : {1, 4, 5, 6, 7, 8}) play_and_win(id);
    EXPECT_TRUE(available(2));
    EXPECT_TRUE(available(9));
    EXPECT_TRUE(locked(10));
}

// A node with a requires list opens when all the listed nodes are done, and a link from a finished
// neighbour is not enough. The loop leaves out 12, so 13 has one of its two conditions met until
// the last win.
TEST_F(RunStateFixture, RequiresReplacesTheConnectionRule) {
    use_stage_map();
    for (int id : {0, 1, 4, 5, 6, 7, 8, 9, 10, 11}) play_and_win(id);
    // 13 needs 11 and 12; 11 links to 13 but does not open it alone.
    EXPECT_TRUE(available(12));
    EXPECT_FALSE(available(13));
    EXPECT_TRUE(locked(13));
    play_and_win(12);
    EXPECT_TRUE(available(13));
    EXPECT_FALSE(locked(13));
}

TEST_F(RunStateFixture, ShopsStayOpenAndUncompletedAfterARefresh) {
    use_stage_map();
    // The shop is marked as done in both places that hold this state, the cache record and the map
    // node. The refresh has to undo both, or the two would disagree.
    rs->node_cache.set(3, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "shop"}});
    eng::Array& nodes = rs->map_data["nodes"].array_mut();
    nodes[3].dict_mut().set("visited", true);
    rs->refresh_map_availability();
    EXPECT_TRUE(available(3));
    EXPECT_FALSE(visited(3));
    EXPECT_FALSE(rs->is_node_completed(3));
}

// Star records are filled in from the node cache, which needs no map: completed node 4 gets its
// three. The refresh must neither create a node list nor replace a value of the wrong type.
TEST_F(RunStateFixture, RefreshWithoutAMapOnlyBackfillsStars) {
    rs->node_cache.set(4, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}});
    rs->refresh_map_availability();
    EXPECT_EQ(rs->node_stars.get(4).as_int(), 3);
    EXPECT_TRUE(rs->map_data.empty());
    rs->map_data.set("nodes", "broken");
    rs->refresh_map_availability();  // not a list: left alone
    EXPECT_EQ(rs->map_data.get("nodes").as_string(), "broken");
}

TEST_F(RunStateFixture, ReplayableBattlesAreCompletedBattleNodes) {
    use_stage_map();
    play_and_win(0);
    play_and_win(2);
    // Both conditions are needed. Node 2 is completed but is an event, node 1 is a battle not yet
    // won, and 99 is not on the map.
    EXPECT_TRUE(rs->is_replayable_battle_node(0));
    EXPECT_FALSE(rs->is_replayable_battle_node(2));
    EXPECT_FALSE(rs->is_replayable_battle_node(1));
    EXPECT_FALSE(rs->is_replayable_battle_node(99));
}

// ---------------------------------------------------------------- stages

TEST_F(RunStateFixture, UnlockingAStageLeavesOneNoticeAndSavesOnlyWithAMap) {
    // Stage numbers below 1 are ignored, so the list keeps just stage 1, which is open from the
    // start.
    rs->unlock_stage(0);
    rs->unlock_stage(-3);
    EXPECT_EQ(rs->unlocked_stages, std::vector<int>{1});
    rs->unlock_stage(3);
    EXPECT_EQ(rs->progression_writes, 1);
    EXPECT_TRUE(rs->saves.empty());  // no map yet

    use_stage_map();
    rs->unlock_stage(2);
    // The list stays sorted whatever the order of unlocking: 3 came first, then 2.
    EXPECT_EQ(rs->unlocked_stages, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(rs->is_stage_unlocked(2));
    EXPECT_FALSE(rs->is_stage_unlocked(4));
    EXPECT_EQ(rs->saves, Strings{"stage_unlock"});
    // There is one notice slot. Stage 3's notice was never read, so stage 2's has replaced it, and
    // reading it empties the slot.
    EXPECT_EQ(rs->consume_stage_unlock_notice(), "Nuevo camino desbloqueado: Stage 2 al norte.");
    EXPECT_EQ(rs->consume_stage_unlock_notice(), "");

    rs->unlock_stage(2);  // repeated: no notice, no write, no save
    EXPECT_EQ(rs->pending_stage_unlock_notice, "");
    EXPECT_EQ(rs->progression_writes, 2);
    EXPECT_EQ(rs->saves.size(), 1u);
}

// Gold, relics, maximum lives, unlocked stages and the debug tower override survive the advance.
// The map, node records, stars, kill count, phoenix flag and pending bonus belong to the old stage
// and are reset.
TEST_F(RunStateFixture, AdvancingToStageTwoKeepsTheRunAndClearsTheMap) {
    use_stage_map();
    rs->add_relic("iron_will");
    play_and_win(0);
    rs->lose_lives(4);
    rs->add_gold(50);  // 130 committed
    rs->total_kills = 40;
    rs->phoenix_used = true;
    rs->add_next_battle_start_gold_bonus(20);
    rs->debug_unlocked_towers_override = {"archer"};
    events.clear();
    rs->saves.clear();  // the won node saved itself

    rs->advance_to_stage(2);
    EXPECT_EQ(rs->world, 2);
    EXPECT_EQ(rs->unlocked_stages, (std::vector<int>{1, 2}));
    EXPECT_EQ(rs->consume_stage_unlock_notice(), "Nuevo camino desbloqueado: Stage 2 al norte.");
    EXPECT_EQ(rs->gold, 130);
    // The start gold is the larger of the purse and battle 1's floor of 80, so 130 stands.
    EXPECT_EQ(rs->current_battle_start_gold, 130);
    EXPECT_TRUE(rs->has_relic("iron_will"));
    EXPECT_EQ(rs->max_lives, 23);
    // Lives are refilled to the raised maximum, 20 plus 3 from the relic, after 4 were lost.
    EXPECT_EQ(rs->lives, 23);
    EXPECT_EQ(rs->current_node_id, -1);
    EXPECT_EQ(rs->nodes_done, 0);
    EXPECT_EQ(rs->total_kills, 0);
    EXPECT_FALSE(rs->phoenix_used);
    EXPECT_EQ(rs->next_battle_start_gold_bonus, 0);
    EXPECT_TRUE(rs->map_data.empty());
    EXPECT_TRUE(rs->node_cache.empty());
    EXPECT_TRUE(rs->node_stars.empty());
    EXPECT_EQ(rs->debug_unlocked_towers_override, Strings{"archer"});
    // The unlock saved while the old map still stood, then the advance itself.
    EXPECT_EQ(rs->saves, (Strings{"stage_unlock", "advance_stage_2"}));
    EXPECT_EQ(events, Strings{"lives:23"});

    // A stage below 1 is refused and the run stays where it is.
    rs->advance_to_stage(0);
    EXPECT_EQ(rs->world, 2);
}

// From 100 gold, spending 90 leaves 10. The purse keeps the 10 while the start gold is lifted to
// the floor of 80. With no map loaded the unlock does not save, so the advance is the one save.
TEST_F(RunStateFixture, AdvancingWithLittleGoldStartsFromTheFirstFloor) {
    rs->spend_gold(90);
    rs->advance_to_stage(2);
    EXPECT_EQ(rs->gold, 10);
    EXPECT_EQ(rs->current_battle_start_gold, 80);
    EXPECT_EQ(rs->saves, Strings{"advance_stage_2"});
}

// A completed node is saved at once, so a lost process keeps it; a shop or a lost battle
// completes nothing and saves nothing.
TEST_F(RunStateFixture, CompletingANodeSavesTheRunAtOnce) {
    struct Case {
        const char* name;
        int id;
        int lives_left;  // at completion
        Strings saves;
    };
    const Case cases[] = {
        {"won battle", 0, 20, {"node_complete"}},
        {"event", 2, 20, {"node_complete"}},
        {"shop", 3, 20, {}},
        {"lost battle", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases use node 0, so progress is wiped each time; otherwise the lost battle would
        // run on a node already won.
        rs->reset_all_progress();
        use_stage_map();
        // Setup may save as well, so the list is emptied just before the node is entered.
        rs->saves.clear();
        rs->enter_node(c.id, type_of(c.id));
        // Lives are set after entry because entering a battle refills them.
        rs->lives = c.lives_left;
        rs->complete_node(c.id);
        EXPECT_EQ(rs->saves, c.saves);
    }
}

TEST_F(RunStateFixture, TheMapTutorialsEndPaysCompletesItsNodeAndSavesOnce) {
    use_stage_map(false);
    // During the first play node 0 is locked. This call opens it for one tutorial step, and
    // passing false locks it again.
    rs->set_tutorial_node_open(0, true);  // the tutorial waits for a press on the base
    EXPECT_TRUE(available(0));
    EXPECT_FALSE(locked(0));
    rs->set_tutorial_node_open(0, false);
    EXPECT_FALSE(available(0));
    EXPECT_TRUE(locked(0));
    rs->saves.clear();
    rs->complete_first_play_tutorial(game::RunState::FIRST_PLAY_TUTORIAL_NODE_ID, 100);
    EXPECT_EQ(rs->gold, 200);
    EXPECT_TRUE(rs->tutorial_completed);
    EXPECT_FALSE(rs->is_first_play);
    EXPECT_TRUE(rs->is_node_completed(game::RunState::FIRST_PLAY_TUTORIAL_NODE_ID));
    EXPECT_EQ(rs->nodes_done, 1);
    // Completing a node normally saves under node_complete. Here the payment, the tutorial mark
    // and the completion share one save, so no save can hold just some of them.
    EXPECT_EQ(rs->saves, Strings{"map_tutorial_complete"});
    // Once done, the tutorial's hold on the map is gone.
    const bool before = available(0);
    // The opposite of the current state is passed, so a call that still had an effect would change
    // the answer.
    rs->set_tutorial_node_open(0, !before);
    EXPECT_EQ(available(0), before);
}
