// Battle numbering, gold and diamond amounts of a battle, and the towers offered.
#include "RunStateTestSupport.hpp"

using rstest::RunStateFixture;
using Strings = std::vector<std::string>;

namespace {
// Map node of each battle number (1..12) on the stage map.
constexpr int BATTLE_NODE[13] = {-1, 0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
}  // namespace

// The number comes from the node's place among the map's battles, not from progress, so battle 12
// can be asked for before any win. Other ids get the completed count plus one: 1 at first, and 4
// after three wins.
TEST_F(RunStateFixture, BattleNumbersFollowTheMapOrder) {
    use_stage_map();
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(rs->get_battle_number_for_node(BATTLE_NODE[n]), n) << n;
    // A non-battle node or an unknown id: the next battle by count.
    EXPECT_EQ(rs->get_battle_number_for_node(2), 1);
    EXPECT_EQ(rs->get_battle_number_for_node(77), 1);
    for (int id : {0, 1, 4}) play_and_win(id);
    EXPECT_EQ(rs->get_completed_battle_count(), 3);
    EXPECT_EQ(rs->get_battle_number_for_node(3), 4);
}

TEST_F(RunStateFixture, CurrentBattleNumberWithoutAMapCountsCompletedBattles) {
    EXPECT_EQ(rs->get_current_battle_number(), 1);
    rs->node_cache.set(30, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}});
    rs->node_cache.set(31, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "elite"}});
    rs->node_cache.set(32, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "event"}});
    rs->node_cache.set(33, eng::Dictionary{{"entered", true}, {"completed", false}, {"type", "combat"}});
    // Nodes 30 and 31 are completed battles. The event is not a battle and node 33 is not
    // finished, so the next battle is 2 + 1 = 3.
    EXPECT_EQ(rs->get_current_battle_number(), 3);
    // Entering an off-map battle uses the cached type and the completed count.
    rs->enter_node(40, "boss");
    // The entered boss is not completed and does not count itself, so the number stays 3 and the
    // start gold is that battle's 120.
    EXPECT_EQ(rs->get_current_battle_number(), 3);
    EXPECT_EQ(rs->gold, 120);
}

TEST_F(RunStateFixture, ReplayedBattleKeepsItsMapNumber) {
    use_stage_map();
    for (int id : {0, 1, 4, 5, 6}) play_and_win(id);
    // With no current node the number is the next battle: five wins make it 6.
    rs->current_node_id = -1;
    EXPECT_EQ(rs->get_current_battle_number(), 6);
    rs->enter_node(1, "combat");
    EXPECT_TRUE(rs->current_node_replay);
    EXPECT_EQ(rs->get_current_battle_number(), 2);
    // Once done (flag cleared) a completed current node counts as "next battle".
    rs->complete_node(1);
    // Completion leaves node 1 as the current node but clears the replay flag, and without the
    // flag its map number 2 no longer applies.
    EXPECT_EQ(rs->get_current_battle_number(), 6);
}

// The returned pointer leads into the map data itself, so a change made through it is seen by
// later readers of the map. It is null until a node has been entered.
TEST_F(RunStateFixture, CurrentNodeIsTheMapsOwnRecord) {
    use_stage_map();
    EXPECT_EQ(rs->get_current_node(), nullptr);
    rs->enter_node(5, "combat");
    eng::Dictionary* n = rs->get_current_node();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->get("id").as_int(), 5);
    n->set("label", "changed");
    EXPECT_EQ(node(5).get("label").as_string(), "changed");
}

TEST_F(RunStateFixture, StartGoldFloorTable) {
    // Battles 1 to 3 rise from 80 in steps of 20. Battle 4 jumps to 340, and the steps of 20 go on
    // from there, past the last battle on the map: 13 gives 340 + 9 x 20 = 520.
    const int floors[13] = {0, 80, 100, 120, 340, 360, 380, 400, 420, 440, 460, 480, 500};
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(rs->get_battle_start_gold_floor_for_battle(n), floors[n]) << n;
    EXPECT_EQ(rs->get_battle_start_gold_floor_for_battle(0), 80);
    EXPECT_EQ(rs->get_battle_start_gold_floor_for_battle(-7), 80);
    EXPECT_EQ(rs->get_battle_start_gold_floor_for_battle(13), 520);
    // At this battle number the steps of 20 add up to more than a 32-bit int can hold, so the sum
    // must not overflow before it is capped at 9999.
    EXPECT_EQ(rs->get_battle_start_gold_floor_for_battle(1 << 30), 9999);
    // The cannon's price is the lowest floor.
    data->TOWERS()["cannon"].dict_mut().set("cost", 95);
    // A price of 95 lifts battle 1 from 80 to 95, so the first tower can still be bought. Battle 2
    // is above it at 100 and does not move. Without a price the floor falls back to 80.
    EXPECT_EQ(rs->get_battle_start_gold_floor_for_battle(1), 95);
    EXPECT_EQ(rs->get_battle_start_gold_floor_for_battle(2), 100);
    data->TOWERS()["cannon"].dict_mut().erase("cost");
    EXPECT_EQ(rs->get_battle_start_gold_floor_for_battle(1), 80);
}

// Battles 1 to 3 pay half the base, and later ones pay all of it, or one and a half times for
// passive gold. Fractions are dropped: base 7 in battle 5 gives 10 passive gold, not 10.5. A
// positive base pays at least 1, and zero or less pays nothing.
TEST_F(RunStateFixture, BattleGoldDoublesFromBattleFour) {
    use_stage_map();
    struct Case {
        int battle;
        int64_t base;
        int gold, passive;
    };
    const Case cases[] = {
        {1, 1, 1, 1},   {1, 0, 0, 0},   {1, -5, 0, 0},  {1, 4, 2, 2},    {3, 4, 2, 2},
        {4, 4, 4, 6},   {12, 4, 4, 6},  {4, 1, 1, 1},   {1, 22, 11, 11}, {5, 7, 7, 10},
    };
    for (const Case& c : cases) {
        // Battles are entered out of order and none is completed. Entry does not check
        // availability, so each case can pick its battle freely.
        rs->enter_node(BATTLE_NODE[c.battle], type_of(BATTLE_NODE[c.battle]));
        EXPECT_EQ(rs->get_battle_gold_reward(c.base), c.gold) << "battle " << c.battle << " base " << c.base;
        EXPECT_EQ(rs->get_battle_passive_gold_reward(c.base), c.passive)
            << "battle " << c.battle << " base " << c.base;
    }
}

TEST_F(RunStateFixture, WaveAndVictoryGoldFromTheirBases) {
    use_stage_map();
    rs->enter_node(0, "combat");
    // Wave gold: 22 + 6 x wave index + enemies / 5.
    EXPECT_EQ(rs->get_battle_gold_reward(22 + 6 * 0 + 8 / 5), 11);
    EXPECT_EQ(rs->get_battle_gold_reward(22 + 6 * 2 + 12 / 5), 18);
    // Victory gold: 30 + 8 x nodes done.
    EXPECT_EQ(rs->get_battle_gold_reward(30 + 8 * rs->nodes_done), 15);
    rs->nodes_done = 3;
    rs->enter_node(5, "combat");  // battle 4
    // Battle 4 pays the full base: 30 + 8 x 3 = 54.
    EXPECT_EQ(rs->get_battle_gold_reward(30 + 8 * rs->nodes_done), 54);
    EXPECT_EQ(rs->get_battle_gold_reward(22 + 6 * 1 + 10 / 5), 30);
}

// An earth kill in battle 1 pays 1, or 3 with the gold_mine relic. An empty enemy id is paid like
// fire, not like earth. The amount depends on both the battle number and the nodes done, so each
// case sets the two separately.
TEST_F(RunStateFixture, KillGoldByProgressRelicAndFamily) {
    use_stage_map();
    struct Case {
        int battle, nodes_done;
        bool gold_mine;
        const char* enemy;
        int gold;
    };
    const Case cases[] = {
        {1, 0, false, "fire", 2},     {1, 0, false, "earth", 1},    {1, 0, false, "centauro", 1},
        {1, 0, false, "", 2},         {1, 0, true, "red_orc", 4},   {1, 0, true, "earth", 3},
        {5, 4, false, "red_orc", 7},  {5, 4, false, "earth", 6},    {5, 4, true, "fire", 10},
        {3, 3, false, "fire", 3},
    };
    for (const Case& c : cases) {
        // The relic from an earlier case has to go, or its extra gold would be paid in the cases
        // after it.
        rs->relics.clear();
        if (c.gold_mine) rs->add_relic("gold_mine");
        rs->enter_node(BATTLE_NODE[c.battle], "combat");
        rs->nodes_done = c.nodes_done;
        EXPECT_EQ(rs->gold_for_kill(c.enemy), c.gold)
            << "battle " << c.battle << " nodes " << c.nodes_done << " mine " << c.gold_mine << " " << c.enemy;
        EXPECT_EQ(rs->gold_for_kill(c.enemy, 7), c.gold);  // the wave does not matter
    }
}

TEST_F(RunStateFixture, CompletionDiamondsByBattleAndType) {
    use_stage_map();
    struct Case {
        int battle;
        const char* type;
        int diamonds;
    };
    // The amounts fit 2 + (battle - 1) / 2 in whole numbers, with 2 more for an elite and 5 more
    // for a boss. Battle 10 gives 2 + 4 = 6, and the boss in battle 12 gives 2 + 5 + 5 = 12.
    const Case cases[] = {{1, "combat", 2}, {2, "combat", 2}, {3, "combat", 3},  {4, "combat", 3},
                          {5, "combat", 4}, {10, "combat", 6}, {11, "elite", 9}, {12, "boss", 12}};
    for (const Case& c : cases) {
        rs->enter_node(BATTLE_NODE[c.battle], c.type);
        EXPECT_EQ(rs->get_battle_completion_diamond_reward(c.type), c.diamonds) << c.battle;
    }
    rs->_write_diamonds(0);
    // The boss node was entered before but never completed, so this is not a replay and the full
    // 12 is paid. Entry also clears the battle's diamond count, which lets the last check read
    // this award alone.
    rs->enter_node(BATTLE_NODE[12], "boss");
    EXPECT_EQ(rs->award_battle_completion_diamonds("boss"), 12);
    EXPECT_EQ(rs->diamonds, 12);
    EXPECT_EQ(rs->last_battle_diamonds_gained, 12);
}

TEST_F(RunStateFixture, EnemyDiamondsAreOneForAnyNamedType) {
    // The function is static and sees no run state, so neither the battle nor a replay changes its
    // result.
    EXPECT_EQ(game::RunState::get_enemy_diamond_reward(""), 0);
    EXPECT_EQ(game::RunState::get_enemy_diamond_reward("earth"), 1);
    EXPECT_EQ(game::RunState::get_enemy_diamond_reward("dorazuv"), 1);
}

TEST_F(RunStateFixture, ReplayPaysAFifthOfTheDiamondsCarryingTheFraction) {
    use_stage_map();
    rs->enter_node(0, "combat");
    // On a first run the amount passes through whole, however often it is asked for.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rs->get_scaled_current_battle_diamond_reward(2), 2);
    EXPECT_EQ(rs->get_scaled_current_battle_diamond_reward(0), 0);
    rs->complete_node(0);

    rs->enter_node(0, "combat");
    ASSERT_TRUE(rs->current_node_replay);
    std::vector<int> paid;
    // Each call adds 0.2 to the carried fraction, and the fifth brings it to a whole diamond,
    // which is paid and taken off. Calling the function therefore changes state, so it must run
    // once per reward and not just to look up an amount.
    for (int i = 0; i < 10; ++i) paid.push_back(rs->get_scaled_current_battle_diamond_reward(1));
    EXPECT_EQ(paid, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // The fraction is a sum of doubles, so it is compared with a tolerance.
    EXPECT_NEAR(rs->current_battle_replay_diamond_fraction, 0.0, 1e-9);
    EXPECT_EQ(rs->get_scaled_current_battle_diamond_reward(12), 2);  // 2.4: 2 paid, 0.4 carried
    EXPECT_NEAR(rs->current_battle_replay_diamond_fraction, 0.4, 1e-9);
    EXPECT_EQ(rs->get_scaled_current_battle_diamond_reward(-4), 0);
}

// A replay reward of 2 is worth 0.4, which pays nothing and is carried. Ending the session turns
// that rest into a chance: one diamond in about 40 percent of rounds, so small rewards are not
// lost on average.
TEST_F(RunStateFixture, ReplayBonusDiamondComesWithTheCarriedChance) {
    use_stage_map();
    play_and_win(0);
    int bonuses = 0;
    const int rounds = 2000;
    for (int i = 0; i < rounds; ++i) {
        rs->enter_node(0, "combat");
        rs->_write_diamonds(0);
        rs->get_scaled_current_battle_diamond_reward(2);  // carries 0.4
        int bonus = rs->finish_current_battle_diamond_session();
        ASSERT_TRUE(bonus == 0 || bonus == 1);
        // The wallet began the round at 0 and the scaled reward paid nothing, so what it holds now
        // is the bonus.
        EXPECT_EQ(rs->diamonds, bonus);
        EXPECT_EQ(rs->last_battle_diamonds_gained, bonus);
        EXPECT_FALSE(rs->current_node_replay);
        EXPECT_EQ(rs->current_battle_replay_diamond_fraction, 0.0);
        bonuses += bonus;
    }
    // With 2000 rounds the standard deviation of the share is about 0.011, so a margin of 0.05
    // leaves chance very little room to fail the test.
    EXPECT_NEAR(bonuses / double(rounds), 0.4, 0.05);

    // Outside a replay there is never a bonus.
    rs->enter_node(1, "combat");
    // Node 1 has not been won, so this is no replay. Even a fraction of 0.9 gives no bonus, and it
    // is still cleared so that it cannot reach a later battle.
    rs->current_battle_replay_diamond_fraction = 0.9;
    EXPECT_EQ(rs->finish_current_battle_diamond_session(), 0);
    EXPECT_EQ(rs->current_battle_replay_diamond_fraction, 0.0);
}

TEST_F(RunStateFixture, SeededReplayBonusIsRepeatable) {
    use_stage_map();
    play_and_win(0);
    auto draw_sequence = [this] {
        // Ending a session clears the fraction, so the rounds differ in nothing but the random
        // draw. Setting the seed inside the lambda starts both sequences at the same point.
        rs->rng().set_seed(99);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) {
            rs->enter_node(0, "combat");
            rs->get_scaled_current_battle_diamond_reward(3);  // carries 0.6
            out.push_back(rs->finish_current_battle_diamond_session());
        }
        return out;
    };
    EXPECT_EQ(draw_sequence(), draw_sequence());
}

// The battle's count is what the wallet received: the 9999 cap credits less than the amount.
TEST_F(RunStateFixture, BattleDiamondsCountWhatTheCapCredited) {
    rs->_write_diamonds(9998);
    events.clear();
    // Of the 5 diamonds one fits below the cap, so the count is 1. Zero and negative amounts
    // change nothing and announce nothing, which leaves a single event.
    rs->add_battle_diamonds(5);
    rs->add_battle_diamonds(0);
    rs->add_battle_diamonds(-2);
    EXPECT_EQ(rs->diamonds, 9999);
    EXPECT_EQ(rs->last_battle_diamonds_gained, 1);
    EXPECT_EQ(events, Strings{"diamonds:9999"});
    rs->add_battle_diamonds(3);  // nothing more fits
    EXPECT_EQ(rs->last_battle_diamonds_gained, 1);
    // Entering the next battle node clears the count.
    rs->enter_node(0, "combat");
    EXPECT_EQ(rs->last_battle_diamonds_gained, 0);
}

TEST_F(RunStateFixture, ProgressTierSteps) {
    // The steps match two thirds of nodes_done rounded up: 3 nodes give 2 and 4 give 3. The tier
    // therefore stands still at every third node.
    const int tiers[7] = {0, 1, 2, 2, 3, 4, 4};
    for (int n = 0; n < 7; ++n) {
        rs->nodes_done = n;
        EXPECT_EQ(rs->get_progress_tier(), tiers[n]) << n;
    }
}

TEST_F(RunStateFixture, OfferedTowersComeFromTheOverrideOrTheSchedule) {
    use_stage_map();
    rs->enter_node(0, "combat");
    // The schedule is asked by world and battle number, not by node id: node 5 is battle 4.
    EXPECT_EQ(rs->get_unlocked_towers(), data->get_unlocked_towers_for_battle(1, 1));
    rs->enter_node(5, "combat");
    EXPECT_EQ(rs->get_unlocked_towers(), data->get_unlocked_towers_for_battle(1, 4));

    // The override keeps the order of first appearance, drops repeats, empty names and null, and
    // turns the number 7 into text. An empty list removes the override and the schedule applies
    // again.
    rs->set_debug_unlocked_towers(eng::varr("archer", "", "lancer", "archer", 7, eng::Variant()));
    EXPECT_EQ(rs->get_unlocked_towers(), (Strings{"archer", "lancer", "7"}));
    rs->set_debug_unlocked_towers({});
    EXPECT_EQ(rs->get_unlocked_towers(), data->get_unlocked_towers_for_battle(1, 4));
}

// Developer scenes may run a RunState without the design tables.
TEST(RunStateWithoutTables, FallsBackToTheDefaultDesignValues) {
    // This test uses no fixture, so the run has no design data attached, and each lookup must fall
    // back to a built-in value or to an empty result.
    game::RunState rs;
    EXPECT_EQ(rs.get_battle_start_gold_floor_for_battle(1), 80);
    EXPECT_EQ(rs.gold_for_kill("earth"), 1);  // the id stands for its own family
    EXPECT_EQ(rs.gold_for_kill("fire"), 2);
    rs.add_relic("iron_will");  // no relic table: nothing to add
    EXPECT_TRUE(rs.relics.empty());
    // A relic passed as a dictionary brings its own record, so it can be added where an id alone
    // cannot be looked up, and its damage factor of 1.2 takes effect.
    rs.add_relic(eng::Dictionary{{"id", "berserker"}, {"name", "Berserker"}});
    EXPECT_DOUBLE_EQ(rs.get_tower_dmg_mul("cannon"), 1.2);
    EXPECT_TRUE(rs.get_unlocked_towers().empty());
    // The purchase is paid in diamonds, so the wallet is filled first. The level is stored under
    // the tower and upgrade names joined by a colon.
    rs._write_diamonds(20);
    EXPECT_TRUE(rs.buy_tower_upgrade("cannon", "damage", 4, 1.2, 1.0));
    EXPECT_EQ(rs.get_tower_upgrade_level("cannon:damage"), 1);
}
