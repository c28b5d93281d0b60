// Run lifecycle, gold, diamonds, lives, relics and tower upgrades.
#include <cmath>
#include <functional>

#include "RunStateTestSupport.hpp"

using rstest::RunStateFixture;
using Strings = std::vector<std::string>;

namespace {

// Dirties every run field and every piece of permanent progress.
void dirty_everything(game::RunState& rs) {
    rs.lives = 3;
    rs.max_lives = 26;
    // Gold goes through the writer because a plain assignment would leave the committed value
    // behind, and restore_gold_if_needed would later undo it.
    rs._write_gold(777);
    rs._write_diamonds(55);
    rs.current_battle_start_gold = 420;
    rs.world = 2;
    rs.unlocked_stages = {1, 2};
    rs.pending_stage_unlock_notice = "x";
    rs.nodes_done = 6;
    rs.total_kills = 90;
    // Does two things with different lifetimes: it stores the relic, which ends with the run, and
    // raises the flamethrower's damage factor to 1.4, which outlasts it.
    rs.add_relic("fire_gem");
    // Permanent progress: level 1 of "cannon:damage" and a damage factor of 1.2, both looked for
    // again after new_run.
    rs.grant_tower_upgrade("cannon", "damage", 1.2, 1.0);
    rs.last_battle_diamonds_gained = 4;
    rs.next_battle_start_gold_bonus = 35;
    rs.phoenix_used = true;
    rs.map_data = eng::Dictionary{{"nodes", rstest::make_stage_nodes()}};
    rs.node_cache.set(4, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}});
    rs.current_node_id = 4;
    rs.node_stars.set(4, 2);
    rs.current_node_lives_lost = 2;
    rs.current_node_replay = true;
    rs.current_battle_replay_diamond_fraction = 0.6;
    rs.debug_unlocked_towers_override = {"archer"};
    // Each tutorial mark is a pair of flags with opposite values, so both are turned over
    // together.
    rs.tutorial_completed = true, rs.is_first_play = false;
    rs.shop_tutorial_completed = true, rs.is_first_shop = false;
}

// Shared by the tests of the start values, of new_run and of reset_all_progress. It covers just
// the fields that all three leave alike; diamonds, upgrades and tutorial marks are left to the
// callers because new_run keeps them and a reset erases them. A run field added later needs a line
// both here and in dirty_everything, or a value left over from the old run goes unnoticed.
void expect_fresh_run_fields(const game::RunState& rs) {
    EXPECT_EQ(rs.lives, 20);
    EXPECT_EQ(rs.max_lives, 20);
    EXPECT_EQ(rs.gold, 100);
    // The committed copy is checked beside the visible one, since the two can differ.
    EXPECT_EQ(rs.get_persisted_gold(), 100);
    EXPECT_EQ(rs.current_battle_start_gold, 100);
    EXPECT_EQ(rs.world, 1);
    EXPECT_EQ(rs.unlocked_stages, std::vector<int>{1});
    EXPECT_EQ(rs.pending_stage_unlock_notice, "");
    EXPECT_EQ(rs.nodes_done, 0);
    EXPECT_EQ(rs.total_kills, 0);
    EXPECT_TRUE(rs.relics.empty());
    EXPECT_EQ(rs.last_battle_diamonds_gained, 0);
    EXPECT_EQ(rs.next_battle_start_gold_bonus, 0);
    EXPECT_FALSE(rs.phoenix_used);
    EXPECT_TRUE(rs.map_data.empty());
    EXPECT_TRUE(rs.node_cache.empty());
    // No current node is -1, because 0 is a valid node id.
    EXPECT_EQ(rs.current_node_id, -1);
    EXPECT_TRUE(rs.node_stars.empty());
    EXPECT_EQ(rs.current_node_lives_lost, 0);
    EXPECT_FALSE(rs.current_node_replay);
    EXPECT_EQ(rs.current_battle_replay_diamond_fraction, 0.0);
    EXPECT_TRUE(rs.debug_unlocked_towers_override.empty());
}

}  // namespace

TEST_F(RunStateFixture, StartValuesAreAFreshRunWithNothingInProgress) {
    expect_fresh_run_fields(*rs);
    EXPECT_EQ(rs->diamonds, 0);
    EXPECT_TRUE(rs->tower_upgrades.empty());
    EXPECT_TRUE(rs->tower_upgrade_levels.empty());
    EXPECT_FALSE(rs->has_active_run());
    EXPECT_FALSE(rs->can_resume_run());
    rs->saved_file = true;
    // A saved file is enough to offer resuming, even though nothing is in progress in memory.
    EXPECT_TRUE(rs->can_resume_run());
}

TEST_F(RunStateFixture, NewRunClearsTheRunAndKeepsPermanentProgress) {
    dirty_everything(*rs);
    // Dirtying the state sends signals of its own; they are dropped so that the exact list below
    // holds new_run's alone.
    events.clear();
    rs->new_run();

    expect_fresh_run_fields(*rs);
    // The new run's save replaces the old one at once, instead of deleting it.
    EXPECT_EQ(rs->save_clears, 0);
    EXPECT_EQ(rs->saves, Strings{"new_run"});
    EXPECT_EQ(rs->diamonds, 55);
    EXPECT_EQ(rs->get_tower_upgrade_level("cannon:damage"), 1);
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("cannon"), 1.2);
    // Relic bonuses live in the same bundles and outlast the run; the relic itself does not.
    EXPECT_FALSE(rs->has_relic("fire_gem"));
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("flamethrower"), 1.4);
    EXPECT_TRUE(rs->tutorial_completed);
    EXPECT_FALSE(rs->is_first_play);
    EXPECT_TRUE(rs->shop_tutorial_completed);
    // The order is part of the check: listeners hear the gold first, then the start of the run,
    // then the lives.
    EXPECT_EQ(events, (Strings{"gold:100", "run_started", "lives:20"}));
    // Diamonds alone count as something worth resuming.
    EXPECT_TRUE(rs->has_active_run());
}

TEST_F(RunStateFixture, ResetAllProgressErasesEverythingAndAnnouncesEachValue) {
    dirty_everything(*rs);
    events.clear();
    rs->reset_all_progress();

    expect_fresh_run_fields(*rs);
    EXPECT_EQ(rs->diamonds, 0);
    EXPECT_TRUE(rs->tower_upgrades.empty());
    EXPECT_TRUE(rs->tower_upgrade_levels.empty());
    // With the bundles gone the relic's 1.4 is gone as well, and a tower without a bundle falls
    // back to 1.0.
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("flamethrower"), 1.0);
    EXPECT_FALSE(rs->tutorial_completed);
    EXPECT_TRUE(rs->is_first_play);
    EXPECT_FALSE(rs->shop_tutorial_completed);
    EXPECT_TRUE(rs->is_first_shop);
    EXPECT_FALSE(rs->battle_tutorial_completed);
    EXPECT_TRUE(rs->is_first_battle);
    EXPECT_FALSE(rs->reward_tutorial_completed);
    EXPECT_TRUE(rs->is_first_reward);
    // Unlike new_run, a full reset deletes the saved run, and it writes the cleared progression
    // once.
    EXPECT_EQ(rs->save_clears, 1);
    EXPECT_EQ(rs->progression_writes, 1);
    EXPECT_FALSE(rs->has_active_run());
    // Gold and diamonds are announced twice, before and after the lives. The whole list is
    // compared, so leaving out a repeat or changing the order fails here.
    EXPECT_EQ(events, (Strings{"gold:100", "diamonds:0", "lives:20", "gold:100", "diamonds:0"}));
}

TEST_F(RunStateFixture, HasActiveRunSeesAnyPieceOfARun) {
    // Each entry touches a single field, and as lightly as it can: an empty node list, node id 0
    // or an empty cache record is already enough to count as a run.
    const std::vector<std::function<void(game::RunState&)>> pieces = {
        [](game::RunState& r) { r.map_data.set("nodes", eng::Array{}); },
        [](game::RunState& r) { r.current_node_id = 0; },
        [](game::RunState& r) { r.nodes_done = 1; },
        [](game::RunState& r) { r.total_kills = 1; },
        [](game::RunState& r) { r.diamonds = 1; },
        [](game::RunState& r) { r.relics.push_back("gold_bag"); },
        [](game::RunState& r) { r.node_cache.set(3, eng::Dictionary{}); },
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Resets between entries so that one piece cannot hide the absence of another; the
        // assertion after it proves the starting point is empty.
        rs->reset_all_progress();
        ASSERT_FALSE(rs->has_active_run());
        pieces[i](*rs);
        EXPECT_TRUE(rs->has_active_run()) << "piece " << i;
    }
}

// ---------------------------------------------------------------- gold and diamonds

TEST_F(RunStateFixture, GoldStaysInRangeAndEveryWriteIsAnnouncedAndCommitted) {
    struct Case {
        int start;
        int64_t add;
        int expect;
    };
    // Gold is held between 0 and 9999: 100 - 500 gives 0, and 9990 + 50 = 10040 gives 9999. The
    // two huge amounts do not fit in an int, so the sum has to be made in 64 bits and limited
    // before it is narrowed.
    const Case cases[] = {{100, -500, 0}, {100, 0, 100}, {100, 25, 125}, {9990, 50, 9999},
                          {0, -1, 0},     {50, INT64_MAX / 2, 9999}, {9999, INT64_MIN / 2, 0}};
    for (const Case& c : cases) {
        rs->_write_gold(c.start);
        // Drops the signal of the starting write, so the list below counts add_gold alone.
        events.clear();
        rs->add_gold(c.add);
        EXPECT_EQ(rs->gold, c.expect) << c.start << " + " << c.add;
        EXPECT_EQ(rs->get_persisted_gold(), c.expect);
        // Exactly one signal per call, also when the amount is 0 and the value does not change.
        EXPECT_EQ(events, Strings{"gold:" + std::to_string(c.expect)});
    }
}

TEST_F(RunStateFixture, SpendingGoldNeedsEnoughAndChangesNothingOtherwise) {
    rs->_write_gold(100);
    events.clear();
    // One coin short: refused, with neither the gold nor the listeners touched. The exact amount
    // is accepted just below.
    EXPECT_FALSE(rs->spend_gold(101));
    EXPECT_EQ(rs->gold, 100);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(rs->spend_gold(100));
    EXPECT_EQ(rs->gold, 0);
    EXPECT_EQ(rs->get_persisted_gold(), 0);
    EXPECT_TRUE(rs->spend_gold(0));  // a free purchase still writes once
    EXPECT_EQ(events, (Strings{"gold:0", "gold:0"}));
    // A negative price never pays the player.
    EXPECT_FALSE(rs->spend_gold(-50));
    EXPECT_EQ(rs->gold, 0);
}

TEST_F(RunStateFixture, GoldWrittenDirectlyIsPutBackToTheCommittedValue) {
    rs->add_gold(40);  // 140 committed
    rs->gold = 5000;   // a developer tool
    events.clear();
    rs->restore_gold_if_needed();
    EXPECT_EQ(rs->gold, 140);
    EXPECT_EQ(events, Strings{"gold:140"});
    events.clear();
    rs->restore_gold_if_needed();  // nothing to restore: no write
    EXPECT_TRUE(events.empty());

    rs->current_battle_start_gold = 360;
    // Leaves 40 of the 140, so the 360 expected below can only come from the value noted at the
    // start of the battle.
    rs->spend_gold(100);
    rs->restore_current_battle_start_gold();
    EXPECT_EQ(rs->gold, 360);
    // The restored amount is committed too; otherwise restore_gold_if_needed would take it back.
    EXPECT_EQ(rs->get_persisted_gold(), 360);
}

TEST_F(RunStateFixture, NextBattleBonusIgnoresNonPositiveAmountsAndCaps) {
    rs->add_next_battle_start_gold_bonus(0);
    rs->add_next_battle_start_gold_bonus(-10);
    EXPECT_EQ(rs->get_next_battle_start_gold_bonus(), 0);
    rs->add_next_battle_start_gold_bonus(35);
    EXPECT_EQ(rs->get_next_battle_start_gold_bonus(), 35);
    rs->add_next_battle_start_gold_bonus(9990);
    // 35 + 9990 = 10025 is held at 9999, the same limit as gold itself.
    EXPECT_EQ(rs->get_next_battle_start_gold_bonus(), 9999);
}

TEST_F(RunStateFixture, DiamondsStayInRangeWithASignalOnEveryWrite) {
    rs->add_diamonds(0);
    rs->add_diamonds(-5);
    EXPECT_TRUE(events.empty());  // ignored, not written
    rs->add_diamonds(9000);
    // 9000 + 5000 = 14000 is held at 9999.
    rs->add_diamonds(5000);
    EXPECT_EQ(rs->diamonds, 9999);
    rs->add_diamonds(1);  // already full: still a write
    // More than the cap can never be paid, and the refusal leaves the full amount in place for the
    // next line.
    EXPECT_FALSE(rs->spend_diamonds(10000));
    EXPECT_TRUE(rs->spend_diamonds(9999));
    EXPECT_FALSE(rs->spend_diamonds(-3));
    EXPECT_EQ(rs->diamonds, 0);
    // Four signals for eight calls: three positive additions and one successful purchase. The two
    // ignored additions and the two refused purchases send nothing.
    EXPECT_EQ(events, (Strings{"diamonds:9000", "diamonds:9999", "diamonds:9999", "diamonds:0"}));
}

// ---------------------------------------------------------------- lives

TEST_F(RunStateFixture, LivesLostCountInFullOnlyWhileANodeIsCurrent) {
    rs->lives = 1;
    // No node is current yet, so the lives fall to 0 but the loss is not counted for a node.
    rs->lose_lives(3);
    EXPECT_EQ(rs->lives, 0);
    EXPECT_EQ(rs->current_node_lives_lost, 0);

    rs->current_node_id = 5;
    rs->lives = 1;
    rs->lose_lives(3);
    EXPECT_EQ(rs->lives, 0);
    // Counts the 3 lives asked for and not the single one that was left, so the count can exceed
    // what the player had.
    EXPECT_EQ(rs->current_node_lives_lost, 3);
    EXPECT_FALSE(rs->did_survive_current_battle());
    rs->lose_lives(0);
    EXPECT_EQ(rs->current_node_lives_lost, 3);
    // The call with 0 changes nothing but still announces the lives, hence three entries.
    EXPECT_EQ(events, (Strings{"lives:0", "lives:0", "lives:0"}));
}

TEST_F(RunStateFixture, AddedLivesNeverPassTheMaximum) {
    rs->lives = 18;
    rs->add_lives(5);
    // 18 + 5 = 23 is held at the maximum of 20.
    EXPECT_EQ(rs->lives, 20);
    rs->add_lives(0);
    EXPECT_EQ(events, (Strings{"lives:20", "lives:20"}));
    EXPECT_TRUE(rs->did_survive_current_battle());
}

// ---------------------------------------------------------------- relics

TEST_F(RunStateFixture, IronWillRaisesTheMaximumAndHealsOne) {
    rs->add_relic("iron_will");
    // The maximum rises by 3 but the current lives by 1, from 20 to 21.
    EXPECT_EQ(rs->lives, 21);
    EXPECT_EQ(rs->max_lives, 23);
    EXPECT_TRUE(rs->has_relic("iron_will"));
    ASSERT_EQ(rs->relics.size(), 1u);
    // Only the id was passed in, yet a whole record is stored, with the display name from the
    // relic table.
    const eng::Dictionary& stored = rs->relics[0].as_dict();
    EXPECT_EQ(stored.get("id").as_string(), "iron_will");
    EXPECT_EQ(stored.get("name").as_string(), "Voluntad de Hierro");
    // The effect is announced before the relic itself, so a listener to the relic signal finds the
    // lives already raised.
    EXPECT_EQ(events, (Strings{"lives:21", "relic:iron_will"}));

    rs->add_relic("iron_will");  // owned: ignored
    EXPECT_EQ(rs->max_lives, 23);
    EXPECT_EQ(rs->relics.size(), 1u);
}

TEST_F(RunStateFixture, RelicMultipliersReachExactlyTheirTowers) {
    struct Case {
        const char* relic;
        const char* tower;
        double dmg, rate;
    };
    const Case cases[] = {
        {"fire_gem", "flamethrower", 1.4, 1.0}, {"ice_shard", "glacier", 1.0, 1.3}, {"storm_eye", "gale", 1.25, 1.15},
        {"twin_shot", "cannon", 1.0, 1.5},      {"void_eye", "void_t", 1.5, 1.0},
    };
    for (const Case& c : cases) {
        // A new run would not be enough here, because relic factors stay in the bundles across
        // runs and would add to the next case.
        rs->reset_all_progress();
        rs->add_relic(c.relic);
        EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul(c.tower), c.dmg) << c.relic;
        EXPECT_DOUBLE_EQ(rs->get_tower_rate_mul(c.tower), c.rate) << c.relic;
        EXPECT_DOUBLE_EQ(rs->get_tower_range_mul(c.tower), 1.0);
        // A single bundle means that no tower besides the named one was touched.
        EXPECT_EQ(rs->tower_upgrades.size(), 1u) << c.relic;
    }
}

// "Todos los magos +20% dano": every mage of the table, the lancer and the archer included.
TEST_F(RunStateFixture, BerserkerRaisesDamageOfEveryMage) {
    rs->add_relic("berserker");
    // Guards the loop below, which would pass without checking anything if the table were empty.
    ASSERT_GE(data->TOWERS().size(), 11u);
    for (const auto& [id, def] : data->TOWERS()) EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul(id.as_string()), 1.2) << id.to_text();
    for (const char* t : {"lancer", "archer"}) EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul(t), 1.2) << t;
    EXPECT_DOUBLE_EQ(rs->get_tower_rate_mul("cannon"), 1.0);
    // The bonus is given to the ids of the table, so an id outside it keeps the neutral factor.
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("not_a_mage"), 1.0);
}

TEST_F(RunStateFixture, PhoenixAndTheGoldRelicsChangeNothingWhenAdded) {
    for (const char* id : {"phoenix", "gold_bag", "gold_mine"}) rs->add_relic(id);
    EXPECT_EQ(rs->relics.size(), 3u);
    // No bundle may appear, not even a neutral one.
    EXPECT_TRUE(rs->tower_upgrades.empty());
    EXPECT_EQ(rs->lives, 20);
    EXPECT_EQ(rs->max_lives, 20);
    EXPECT_FALSE(rs->phoenix_used);
    // The battle controller spends it once; a new run makes it usable again.
    rs->phoenix_used = true;
    rs->new_run();
    EXPECT_FALSE(rs->phoenix_used);
    EXPECT_FALSE(rs->has_relic("phoenix"));
}

TEST_F(RunStateFixture, RelicRecordsAreCopiedAndNamelessIdsFoundByName) {
    // The empty id forces the lookup by name; "Gema de Fuego" leads to "fire_gem", and the
    // different icon shows later which record was stored.
    eng::Dictionary rec{{"id", ""}, {"name", "Gema de Fuego"}, {"icon", "?"}};
    rs->add_relic(rec);
    EXPECT_TRUE(rs->has_relic("fire_gem"));
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("flamethrower"), 1.4);
    EXPECT_EQ(rs->relics[0].get("icon").as_string(), "?");  // the record itself, not the table's
    rs->add_relic(rec);                                      // same relic again: ignored
    rs->add_relic("fire_gem");
    EXPECT_EQ(rs->relics.size(), 1u);
    // Still 1.4: had a repeat been applied, the factor would be 1.4 * 1.4 = 1.96.
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("flamethrower"), 1.4);

    // An unknown id, a value of the wrong type and an empty record are each ignored without a
    // signal.
    rs->add_relic("no_such_relic");
    rs->add_relic(eng::Variant(42));
    rs->add_relic(eng::Dictionary{});
    EXPECT_EQ(rs->relics.size(), 1u);
    // One signal for six calls, as only the first of them added something.
    EXPECT_EQ(events, Strings{"relic:fire_gem"});

    // has_relic also accepts plain ids stored by older code.
    rs->relics.push_back("gold_mine");
    EXPECT_TRUE(rs->has_relic("gold_mine"));
}

// ---------------------------------------------------------------- tower upgrades

TEST_F(RunStateFixture, UpgradeBundlesMultiplyAndDefaultToOne) {
    // Reading a tower that has no bundle gives the neutral factor.
    EXPECT_DOUBLE_EQ(rs->get_tower_status_power_mul("glacier"), 1.0);
    rs->apply_upgrade("glacier", 1.2, 1.0, 1.0, 1.0, 1.2);
    // Both calls work on the same bundle and multiply into it: status power becomes 1.2 * 1.2 =
    // 1.44, while damage stays at 1.2 * 1.0. The arguments run damage, rate, range, speed, status.
    rs->apply_tower_upgrade("glacier", 1.0, 1.1, 1.3, 1.4, 1.2);
    game::TowerUpgradeBundle b = rs->get_tower_upgrade_bundle("glacier");
    EXPECT_DOUBLE_EQ(b.dmg_mul, 1.2);
    EXPECT_DOUBLE_EQ(b.rate_mul, 1.1);
    EXPECT_DOUBLE_EQ(b.range_mul, 1.3);
    EXPECT_DOUBLE_EQ(b.speed_mul, 1.4);
    EXPECT_DOUBLE_EQ(b.status_mul, 1.44);
    EXPECT_DOUBLE_EQ(rs->get_tower_projectile_speed_mul("glacier"), 1.4);
    EXPECT_EQ(game::RunState::get_tower_upgrade_key("lancer", "damage"), "lancer:damage");
    // A key that was never bought reads as level 0.
    EXPECT_EQ(rs->get_tower_upgrade_level("lancer:damage"), 0);
}

TEST_F(RunStateFixture, ShopPurchaseStopsAtLevelFifteenAndSpendsNothingThere) {
    rs->_write_diamonds(1000);
    // One step below the default limit of 15, so the next purchase is the last one allowed.
    rs->tower_upgrade_levels.set("cannon:damage", 14);
    EXPECT_TRUE(rs->buy_tower_upgrade("cannon", "damage", 544, 1.2, 1.0));
    // 1000 - 544 = 456.
    EXPECT_EQ(rs->diamonds, 456);
    EXPECT_EQ(rs->get_tower_upgrade_level("cannon:damage"), 15);
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("cannon"), 1.2);

    events.clear();
    // The price of 4 is well within the 456 left, so the refusal can only come from the level.
    // Diamonds, signals, level and factor must all stay as they were.
    EXPECT_FALSE(rs->buy_tower_upgrade("cannon", "damage", 4, 1.2, 1.0));
    EXPECT_EQ(rs->diamonds, 456);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(rs->get_tower_upgrade_level("cannon:damage"), 15);
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("cannon"), 1.2);

    // Granting costs nothing but obeys the same limit.
    EXPECT_FALSE(rs->grant_tower_upgrade("cannon", "damage", 1.2, 1.0));
    EXPECT_EQ(rs->get_tower_upgrade_level("cannon:damage"), 15);
}

TEST_F(RunStateFixture, ShopPurchaseWithoutEnoughDiamondsFails) {
    rs->_write_diamonds(6);
    // One diamond short. The check must come before any change, so neither a level nor an empty
    // bundle is left behind.
    EXPECT_FALSE(rs->buy_tower_upgrade("archer", "range", 7, 1.0, 1.0, 1.2));
    EXPECT_EQ(rs->diamonds, 6);
    EXPECT_EQ(rs->get_tower_upgrade_level("archer:range"), 0);
    EXPECT_TRUE(rs->tower_upgrades.empty());
}

TEST_F(RunStateFixture, PurchaseHonoursAGivenLevelLimit) {
    rs->_write_diamonds(20);
    rs->tower_upgrade_levels.set("prism:damage", 3);
    // The last argument replaces the default limit. At level 3 a limit of 3 refuses the purchase,
    // and a limit of 4 lets exactly one more through.
    EXPECT_FALSE(rs->buy_tower_upgrade("prism", "damage", 10, 1.2, 1.0, 1.0, 1.0, 1.0, 3));
    EXPECT_EQ(rs->diamonds, 20);
    EXPECT_TRUE(rs->buy_tower_upgrade("prism", "damage", 10, 1.2, 1.0, 1.0, 1.0, 1.0, 4));
    EXPECT_EQ(rs->diamonds, 10);
    EXPECT_EQ(rs->get_tower_upgrade_level("prism:damage"), 4);
}

TEST_F(RunStateFixture, ShopFactorsFromGameDataCompoundPerLevel) {
    eng::Dictionary slow = data->get_shop_upgrade_def("glacier", "slow");
    game::UpgradeMultipliers m = game::GameData::get_shop_upgrade_multipliers(slow);
    // Each grant multiplies the factor again, so three levels give 1.2 * 1.2 * 1.2 = 1.728 and not
    // 1 + 3 * 0.2 = 1.6.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rs->grant_tower_upgrade("glacier", "slow", m));
    EXPECT_EQ(rs->get_tower_upgrade_level("glacier:slow"), 3);
    EXPECT_NEAR(rs->get_tower_status_power_mul("glacier"), std::pow(1.2, 3), 1e-12);
    // The upgrade reaches its own stat and leaves damage neutral.
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("glacier"), 1.0);

    // This upgrade leaves the damage factor at 1.0; the purchase is recorded through its level,
    // which still rises and still costs the 7 diamonds.
    game::UpgradeMultipliers none = game::GameData::get_shop_upgrade_multipliers(
        data->get_shop_upgrade_def("lancer", "double_hit"));
    rs->_write_diamonds(7);
    EXPECT_TRUE(rs->buy_tower_upgrade("lancer", "double_hit", 7, none));
    EXPECT_EQ(rs->get_tower_upgrade_level("lancer:double_hit"), 1);
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("lancer"), 1.0);
    EXPECT_EQ(rs->diamonds, 0);
}

// ---------------------------------------------------------------- tutorial marks

TEST_F(RunStateFixture, TutorialMarksWriteOnceAndFlipBothFlags) {
    rs->mark_first_battle_completed();
    // Repeated on purpose: a mark that is already set must not be written again.
    rs->mark_first_battle_completed();
    rs->mark_first_reward_completed();
    rs->mark_first_shop_completed();
    EXPECT_TRUE(rs->battle_tutorial_completed);
    EXPECT_FALSE(rs->is_first_battle);
    EXPECT_TRUE(rs->reward_tutorial_completed);
    EXPECT_FALSE(rs->is_first_reward);
    EXPECT_TRUE(rs->shop_tutorial_completed);
    EXPECT_FALSE(rs->is_first_shop);
    // The general tutorial has its own mark, which the battle, reward and shop marks leave alone.
    EXPECT_FALSE(rs->tutorial_completed);
    // Four calls but three writes, one for each mark that really changed.
    EXPECT_EQ(rs->progression_writes, 3);
}
