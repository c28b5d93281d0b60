// The run save file: its layout, a save-then-load over a second launch that brings back every
// field with its type, the defaults and clamps of loading, and the tutorial merge.
#include <functional>
#include <regex>

#include "engine/core/Log.hpp"
#include "game/save/SaveFixture.hpp"

using eng::Dictionary;
using eng::Variant;
using namespace savetest;

namespace {
// The id doubles as the array index, as in the stage map. The result refers into the run's own
// map_data, so it must not outlive a later load or restart.
const Dictionary& node_of(const game::RunState& rs, int id) {
    return rs.map_data.get_array("nodes").at(static_cast<size_t>(id)).as_dict();
}
}  // namespace

// Names are compared as ordered lists, so a field that is added, dropped or moved in the file
// fails here until payload_keys() is changed to match.
TEST_F(SaveFixture, FileHasTheSectionsKeysAndPayloadInOrder) {
    play_a_rich_run();
    ASSERT_TRUE(rs->save_progress());
    eng::ConfigFile f = read_save();
    EXPECT_EQ(f.get_sections(), (std::vector<std::string>{"run", "meta"}));
    EXPECT_EQ(f.get_section_keys("run"), (std::vector<std::string>{"save_version", "payload"}));
    EXPECT_EQ(f.get_section_keys("meta"),
              (std::vector<std::string>{"saved_at", "trigger", "platform", "save_path"}));
    EXPECT_EQ(f.get_value("run", "save_version"), Variant(1));
    EXPECT_EQ(f.get_value("meta", "trigger"), Variant("manual"));
    EXPECT_EQ(f.get_value("meta", "platform"), Variant(eng::OS::get_name()));
    EXPECT_EQ(f.get_value("meta", "save_path"), Variant("user://saves/current_run.cfg"));
    // regex_match must cover the whole text, so a time zone suffix or fractions of a second would
    // fail.
    EXPECT_TRUE(std::regex_match(f.get_value("meta", "saved_at").as_string(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));

    // The keys are gathered in the order the loaded record yields them, which is why this also
    // checks the written order and not just the set of names.
    std::vector<std::string> keys;
    const Variant payload = f.get_value("run", "payload");
    for (const Variant& k : payload.as_dict().keys()) keys.push_back(k.as_string());
    EXPECT_EQ(keys, payload_keys());
    EXPECT_EQ(rs->get_save_storage_path(), save_file());
    EXPECT_EQ(rs->get_save_log_path(), log_file());
}

TEST_F(SaveFixture, SaveThenLoadOnASecondLaunchBringsBackEveryField) {
    play_a_rich_run();
    ASSERT_TRUE(rs->save_progress("manual_button"));
    const Dictionary before = rs->_build_save_payload();
    const int gold = rs->gold, persisted = rs->_persisted_gold;
    // The rich run writes gold directly, so the two amounts differ. If they were equal, a load
    // that mixed up the two fields would go unnoticed.
    ASSERT_NE(gold, persisted);

    restart();
    ASSERT_TRUE(rs->has_saved_progress());
    // Start-up alone does not bring the run back: the save exists, yet the diamonds stay at 0
    // until load_progress is called.
    EXPECT_EQ(rs->diamonds, 0);
    ASSERT_TRUE(rs->load_progress());
    const Dictionary after = rs->_build_save_payload();
    // Text first for a readable diff; == then also checks every type (1 != 1.0).
    EXPECT_EQ(eng::notation::write_pretty(Variant(after)), eng::notation::write_pretty(Variant(before)));
    EXPECT_TRUE(after == before);

    EXPECT_EQ(rs->gold, gold);
    EXPECT_EQ(rs->get_persisted_gold(), persisted);
    EXPECT_EQ(rs->diamonds, 321);
    EXPECT_EQ(rs->max_lives, 23);  // iron_will, not applied a second time
    EXPECT_EQ(rs->relics.size(), 2u);
    // The rich run grants upgrades to glacier and cannon only, so this multiplier does not come
    // from an upgrade of the flamethrower.
    EXPECT_DOUBLE_EQ(rs->get_tower_dmg_mul("flamethrower"), 1.4);
    EXPECT_EQ(rs->get_tower_upgrade_level("glacier:slow"), 1);
    EXPECT_EQ(rs->unlocked_stages, (std::vector<int>{1, 2}));
    // Node 4 was entered but never completed, so it is still the current node after loading.
    EXPECT_EQ(rs->current_node_id, 4);
    EXPECT_TRUE(rs->phoenix_used);
    EXPECT_TRUE(rs->battle_tutorial_completed);
    EXPECT_FALSE(rs->is_first_battle);

    // Node ids come back as integer keys; points, sizes and colours keep their types.
    for (const auto& [k, v] : rs->node_cache) EXPECT_TRUE(k.is_int()) << k.to_text();
    for (const auto& [k, v] : rs->node_stars) EXPECT_TRUE(k.is_int()) << k.to_text();
    // Two lives were lost in node 0, which leaves it two stars; node 1 was won without a loss and
    // has three.
    EXPECT_EQ(rs->node_stars.get(Variant(0), Variant()), Variant(2));
    EXPECT_EQ(rs->node_stars.get(Variant(1), Variant()), Variant(3));
    const Dictionary& n5 = node_of(*rs, 5);
    // The stage map places a node at x = 100 * id and y = 500, so node 5 is at (500, 500).
    EXPECT_EQ(n5.get("map_pos_px", Variant()), Variant(eng::Vector2(500, 500)));
    EXPECT_EQ(n5.get("marker_color", Variant()), Variant(eng::Color(1, 1, 1, 1)));
    EXPECT_EQ(n5.get("node_size_px", Variant()), Variant(64.0));
    EXPECT_EQ(n5.get("id", Variant()), Variant(5));
    EXPECT_EQ(n5.get("connections", Variant()), Variant(eng::varr(6)));
}

// The restart clears the log before connecting the signals, so the list holds only what loading
// emits. Gold is the directly written 77, and lives are the maximum of 23 less the one lost in
// node 4. The order is part of the check: run_started comes last, when listeners have already
// received the three amounts.
TEST_F(SaveFixture, LoadingEmitsGoldDiamondsLivesThenRunStarted) {
    play_a_rich_run();
    ASSERT_TRUE(rs->save_progress());
    restart();
    ASSERT_TRUE(rs->load_progress());
    EXPECT_EQ(events, (std::vector<std::string>{"gold:77", "diamonds:321", "lives:22", "run_started"}));
}

TEST_F(SaveFixture, NothingToLoadChangesNothing) {
    rs->add_diamonds(5);
    // Adding the diamonds has already logged an event, so the log is emptied to leave only what a
    // failed load might emit.
    events.clear();
    EXPECT_FALSE(rs->has_saved_progress());
    EXPECT_FALSE(rs->load_progress());
    EXPECT_EQ(rs->diamonds, 5);
    EXPECT_TRUE(events.empty());

    // Each text is a valid value but not a record, and such a payload is refused as a whole. An
    // empty record is different: "{}" loads and gives the defaults, as the "stages missing" case
    // below shows.
    for (const char* payload : {"5", "\"texto\"", "[1, 2]", "null", "Vector2(1, 2)"}) {
        write_payload_text(payload);
        EXPECT_FALSE(rs->load_progress()) << payload;
        EXPECT_EQ(rs->diamonds, 5);
        EXPECT_TRUE(events.empty()) << payload;
    }
}

// One save per case, loaded by a fresh launch; `check` looks at the loaded state.
struct LoadCase {
    const char* name;
    // Holds only the keys the case is about; every other field takes its default on loading.
    const char* payload;
    std::function<void(game::RunState&)> check;
};

TEST_F(SaveFixture, LoadAppliesTheDefaultsAndClamps) {
    const LoadCase cases[] = {
        {"max lives 0 gives 1, lives clamped", "{ \"max_lives\": 0, \"lives\": 5 }",
         [](game::RunState& r) {
             // The maximum is raised from 0 to 1 first, and the 5 lives are then cut to that
             // corrected maximum. Clamping lives against the raw value would give 0.
             EXPECT_EQ(r.max_lives, 1);
             EXPECT_EQ(r.lives, 1);
         }},
        {"negative lives", "{ \"max_lives\": 10, \"lives\": -3 }", [](game::RunState& r) { EXPECT_EQ(r.lives, 0); }},
        {"lives default to the loaded maximum", "{ \"max_lives\": 12 }",
         [](game::RunState& r) { EXPECT_EQ(r.lives, 12); }},
        {"stages [0, 2, 2]", "{ \"unlocked_stages\": [0, 2, 2] }",
         [](game::RunState& r) { EXPECT_EQ(r.unlocked_stages, std::vector<int>{2}); }},
        {"stages []", "{ \"unlocked_stages\": [] }",
         [](game::RunState& r) { EXPECT_EQ(r.unlocked_stages, std::vector<int>{1}); }},
        {"stages missing", "{}", [](game::RunState& r) { EXPECT_EQ(r.unlocked_stages, std::vector<int>{1}); }},
        {"stages order kept", "{ \"unlocked_stages\": [3, -1, 1, 3] }",
         [](game::RunState& r) { EXPECT_EQ(r.unlocked_stages, (std::vector<int>{3, 1})); }},
        {"older kind names merge into the current ones",
         "{ \"tower_upgrade_levels\": { \"glacier:special_b\": 3, \"glacier:slow\": 1, \"a:b:c\": 4, "
         "\"nocolon\": 2, \"cannon:rate\": 2, \"archer:crit\": -5, \":damage\": 1, \"lancer:pierce\": 2 } }",
         [](game::RunState& r) {
             // special_b counts as slow, so glacier gets 3 + 1 = 4. crit becomes damage with -5
             // raised to 0, and pierce becomes double_hit. "a:b:c", "nocolon" and ":damage" are
             // not a tower and a kind joined by one colon, so they are dropped. Comparing text
             // also checks the order and the number types.
             Dictionary want{{"glacier:slow", 4}, {"cannon:rate", 2}, {"archer:damage", 0}, {"lancer:double_hit", 2}};
             EXPECT_EQ(Variant(r.tower_upgrade_levels).to_text(), Variant(want).to_text());
         }},
        {"no star records: done nodes count three",
         "{ \"node_cache\": { 4: { \"entered\": true, \"completed\": true, \"type\": \"combat\" }, "
         "3: { \"entered\": true, \"completed\": true, \"type\": \"shop\" } } }",
         [](game::RunState& r) {
             // Without star records, a completed combat node is credited with the full three
             // stars. The completed shop gets none, so the total is 3 and not 6.
             EXPECT_EQ(r.get_node_stars(4), 3);
             EXPECT_EQ(r.get_node_stars(3), 0);
             EXPECT_EQ(r.get_total_stars(), 3);
         }},
        {"star keys to integers, values 0..3",
         "{ \"node_stars\": { \"3\": 2, 5: 7, -1: 2, 4.0: -1, \"x\": 3, 6: \"2\" } }",
         [](game::RunState& r) {
             // The text key "3" and the float key 4.0 become the integers 3 and 4, while -1 and
             // "x" name no node and are dropped. Values are held to the range: 7 becomes 3 and -1
             // becomes 0, and the text "2" is read as a number.
             Dictionary want{{3, 2}, {5, 3}, {4, 0}, {6, 2}};
             EXPECT_EQ(Variant(r.node_stars).to_text(), Variant(want).to_text());
         }},
        {"gold clamped; persisted and start gold default to it", "{ \"gold\": 12000 }",
         [](game::RunState& r) {
             // The 12000 is cut to 9999 before it serves as the default for the two missing
             // amounts, so none of the three goes over the limit.
             EXPECT_EQ(r.gold, 9999);
             EXPECT_EQ(r.get_persisted_gold(), 9999);
             EXPECT_EQ(r.get_current_battle_start_gold(), 9999);
         }},
        {"start gold defaults to the persisted gold", "{ \"gold\": 50, \"persisted_gold\": -4 }",
         [](game::RunState& r) {
             // The defaults form a chain from gold to persisted gold to start gold. Here -4 is
             // raised to 0, and the missing start gold takes that 0 and not the 50 from gold.
             EXPECT_EQ(r.gold, 50);
             EXPECT_EQ(r.get_persisted_gold(), 0);
             EXPECT_EQ(r.get_current_battle_start_gold(), 0);
         }},
        {"missing diamonds keep those in memory", "{ \"gold\": 10 }",
         [](game::RunState& r) { EXPECT_EQ(r.diamonds, 40); }},
        {"diamonds clamped", "{ \"diamonds\": 123456 }", [](game::RunState& r) { EXPECT_EQ(r.diamonds, 9999); }},
        {"bundles: five floats, other keys dropped, bad values 1.0",
         "{ \"tower_upgrades\": { \"cannon\": { \"dmg_mul\": 2, \"extra\": 5, \"rate_mul\": nan, "
         "\"range_mul\": -1.0, \"speed_mul\": \"x\" }, \"\": { \"dmg_mul\": 3.0 }, \"glacier\": 7 } }",
         [](game::RunState& r) {
             // The neutral bundle, in which each factor is 1.0. It stands in for an entry that is
             // no record at all, such as the 7 stored for glacier.
             Dictionary one{{"dmg_mul", 1.0}, {"rate_mul", 1.0}, {"range_mul", 1.0}, {"speed_mul", 1.0},
                            {"status_mul", 1.0}};
             // For cannon only dmg_mul is usable, and its integer 2 becomes the float 2.0. The
             // nan, the negative and the text each fall back to 1.0, the absent status_mul is
             // filled in, and "extra" is dropped. The entry with an empty tower name disappears
             // altogether.
             Dictionary cannon = one;
             cannon.set("dmg_mul", 2.0);
             Dictionary want{{"cannon", cannon}, {"glacier", one}};
             EXPECT_EQ(Variant(r.tower_upgrades).to_text(), Variant(want).to_text());
         }},
        {"replay fraction kept within one diamond",
         "{ \"current_battle_replay_diamond_fraction\": 1e300, \"current_node_replay\": true }",
         [](game::RunState& r) { EXPECT_DOUBLE_EQ(r.current_battle_replay_diamond_fraction, 1.0); }},
        {"negative replay fraction", "{ \"current_battle_replay_diamond_fraction\": -0.5 }",
         [](game::RunState& r) { EXPECT_DOUBLE_EQ(r.current_battle_replay_diamond_fraction, 0.0); }},
        {"tower override: strings, no empties, no repeats",
         "{ \"debug_unlocked_towers_override\": [\"cannon\", \"\", \"cannon\", 5, null] }",
         [](game::RunState& r) {
             // The number 5 is turned into text and kept, while null, the empty text and the
             // second "cannon" are left out. The first appearance decides the order.
             EXPECT_EQ(r.debug_unlocked_towers_override, (game::StringList{"cannon", "5"}));
         }},
        {"counters at least 0, world at least 1",
         "{ \"world\": 0, \"nodes_done\": -4, \"total_kills\": -1, \"last_battle_diamonds_gained\": -2, "
         "\"next_battle_start_gold_bonus\": -9, \"current_node_lives_lost\": -3 }",
         [](game::RunState& r) {
             // The world starts at 1, so its lower limit differs from that of the counters below,
             // which may be 0.
             EXPECT_EQ(r.world, 1);
             EXPECT_EQ(r.nodes_done, 0);
             EXPECT_EQ(r.total_kills, 0);
             EXPECT_EQ(r.last_battle_diamonds_gained, 0);
             EXPECT_EQ(r.next_battle_start_gold_bonus, 0);
             EXPECT_EQ(r.current_node_lives_lost, 0);
         }},
        {"non-records give empty records",
         "{ \"map_data\": [1], \"node_cache\": \"x\", \"relics\": { \"id\": \"phoenix\" }, \"node_stars\": 3 }",
         [](game::RunState& r) {
             // A field of the wrong shape does not fail the load, unlike a payload that is not a
             // record: it only comes back empty. This includes relics, where a record stands in
             // place of the expected list.
             EXPECT_TRUE(r.map_data.empty());
             EXPECT_TRUE(r.node_cache.empty());
             EXPECT_TRUE(r.relics.empty());
             EXPECT_TRUE(r.node_stars.empty());
             // The payload names no current node, and -1 is the value for none; 0 would mean the
             // first node of the map.
             EXPECT_EQ(r.current_node_id, -1);
         }},
        {"world held to the worlds that exist", "{ \"world\": 99 }", [](game::RunState& r) { EXPECT_EQ(r.world, 2); }},
        {"existing world kept", "{ \"world\": 2 }", [](game::RunState& r) { EXPECT_EQ(r.world, 2); }},
        {"upgrade levels held to 0..15, merged ones too",
         "{ \"tower_upgrade_levels\": { \"cannon:damage\": 40, \"glacier:special_b\": 9, \"glacier:slow\": 9, "
         "\"prism:range\": 15 } }",
         [](game::RunState& r) {
             // The limit applies after merging: the two glacier entries add up to 9 + 9 = 18 and
             // end at 15, though each alone is within range. A level of exactly 15 is kept.
             Dictionary want{{"cannon:damage", 15}, {"glacier:slow", 15}, {"prism:range", 15}};
             EXPECT_EQ(Variant(r.tower_upgrade_levels).to_text(), Variant(want).to_text());
             EXPECT_FALSE(r.buy_tower_upgrade("cannon", "damage", 0, 1.2, 1.0));  // at the limit
         }},
        {"keys the payload does not list are ignored", "{ \"gold\": 40, \"cheat\": 99999, \"diamonds\": 3 }",
         [](game::RunState& r) {
             EXPECT_EQ(r.gold, 40);
             EXPECT_EQ(r.diamonds, 3);
         }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets new services, so no value loaded by the case before can pass for a
        // default.
        restart();
        // Gives the memory an amount that is neither 0 nor in any payload. The case without a
        // diamonds key relies on it to tell kept diamonds from reset ones.
        rs->add_diamonds(40);
        write_payload_text(c.payload);
        ASSERT_TRUE(rs->load_progress());
        c.check(*rs);
    }
}

TEST_F(SaveFixture, LoadedMapIsRefreshedAndPlayable) {
    rs->mark_first_play_completed();
    rs->map_data = eng::Dictionary{{"nodes", rstest::make_stage_nodes()}};
    rs->refresh_map_availability();
    rs->enter_node(0, "combat");
    rs->complete_node(0);
    ASSERT_TRUE(rs->save_progress());
    // The file's flags say node 1 is closed; the completed node 0 opens it on load.
    Dictionary payload = read_payload();
    // A reference into the local payload, so the edits below change what write_payload stores. The
    // running game's map is not touched.
    Variant& nodes = payload["map_data"].dict_mut()["nodes"];
    nodes.array_mut()[1].dict_mut().set("available", false);
    nodes.array_mut()[1].dict_mut().set("locked", true);
    write_payload(payload);

    restart();
    ASSERT_TRUE(rs->load_progress());
    // Node 0 connects to node 1 and is recorded as completed, so refreshing the map on load
    // overrules the two flags edited into the file.
    EXPECT_TRUE(node_of(*rs, 1).get_bool("available"));
    EXPECT_FALSE(node_of(*rs, 1).get_bool("locked"));
    rs->enter_node(1, "combat");
    // One battle is already won, so the one entered now is the second. The count therefore carries
    // over the load.
    EXPECT_EQ(rs->get_current_battle_number(), 2);
}

// ---------------------------------------------------------------- tutorial merge

struct MergeCase {
    const char* name;
    const char* settings;  // tutorial.cfg text, nullptr for none
    const char* payload;
    // In every case the two expected values are opposites: loading must never leave the pair in
    // disagreement, even when the save holds both as false.
    bool completed, first;  // first-play tutorial after loading
};

// A finished tutorial wins over a pending one. It counts as finished when the settings file says
// so, when the save says so, or when the save has is_first_play as false, with or without a
// completion flag. Only when none of these holds does it stay pending.
TEST_F(SaveFixture, TutorialFlagsMergeTheSettingsFileWithTheSave) {
    const MergeCase cases[] = {
        {"done in the settings file stays done", "[tutorial]\ntutorial_completed = true\n",
         "{ \"tutorial_completed\": false, \"is_first_play\": true }", true, false},
        {"done in the save completes it", nullptr, "{ \"tutorial_completed\": true, \"is_first_play\": false }", true,
         false},
        {"pending in both", nullptr, "{ \"tutorial_completed\": false, \"is_first_play\": true }", false, true},
        {"older save: first-time flag only gives the completion flag", nullptr, "{ \"is_first_play\": false }",
         true, false},
        {"older save: nothing at all", nullptr, "{}", false, true},
        {"older save over a done settings file", "[tutorial]\ntutorial_completed = true\n",
         "{ \"is_first_play\": true }", true, false},
        {"both flags false, as an older version saved them back", nullptr,
         "{ \"tutorial_completed\": false, \"is_first_play\": false }", true, false},
        {"unreadable settings file counts as pending", "[tutorial\ntutorial_completed = true\n",
         "{ \"is_first_play\": true }", false, true},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        tree.reset();
        // Loading in the case before wrote this file again, so it is removed; otherwise a case
        // with no settings text would inherit those flags.
        fs::remove(tutorial_file());
        if (c.settings) write_text(tutorial_file(), c.settings);
        // The settings file is read at start-up, so it must be in place before this call. The run
        // save can be written afterwards, because it is read only by load_progress.
        restart();
        write_payload_text(c.payload);
        ASSERT_TRUE(rs->load_progress());
        EXPECT_EQ(rs->tutorial_completed, c.completed);
        EXPECT_EQ(rs->is_first_play, c.first);
        // The other tutorials took no part and stay pending.
        EXPECT_FALSE(rs->shop_tutorial_completed);
        EXPECT_TRUE(rs->is_first_shop);
        // Loading writes the merged flags back to the settings file.
        eng::ConfigFile t;
        // Reading the file from disk, and not the flags in memory, shows that the load itself
        // wrote the result: nothing else in the loop saves after the restart.
        ASSERT_EQ(t.load(tutorial_file()), eng::Error::OK);
        EXPECT_EQ(t.get_value("tutorial", "tutorial_completed"), Variant(c.completed));
        EXPECT_EQ(t.get_value("tutorial", "is_first_play"), Variant(c.first));
    }
}

// Each mark call writes the file at once, so the layout can be read back with no save of the run.
// All eight keys are present, including those of tutorials that are still pending.
TEST_F(SaveFixture, TutorialSettingsFileLayoutAndStartUpRead) {
    rs->mark_first_battle_completed();
    rs->mark_first_shop_completed();
    eng::ConfigFile t;
    ASSERT_EQ(t.load(tutorial_file()), eng::Error::OK);
    EXPECT_EQ(t.get_sections(), std::vector<std::string>{"tutorial"});
    EXPECT_EQ(t.get_section_keys("tutorial"),
              (std::vector<std::string>{"tutorial_completed", "is_first_play", "battle_tutorial_completed",
                                        "is_first_battle", "reward_tutorial_completed", "is_first_reward",
                                        "shop_tutorial_completed", "is_first_shop"}));
    EXPECT_EQ(t.get_value("tutorial", "battle_tutorial_completed"), Variant(true));
    EXPECT_EQ(t.get_value("tutorial", "is_first_battle"), Variant(false));
    EXPECT_EQ(t.get_value("tutorial", "is_first_play"), Variant(true));

    // Only the completion flags are read; each first-time flag is their opposite.
    tree.reset();
    // The text contradicts itself on purpose. is_first_battle is true beside a finished battle
    // tutorial and must come out false. is_first_play is false with no completion flag and must
    // come out true, whereas the same lone flag in a run save counts as finished.
    write_text(tutorial_file(), "[tutorial]\nbattle_tutorial_completed = true\nis_first_battle = true\n"
                                "is_first_play = false\nreward_tutorial_completed = 1\n");
    restart();
    EXPECT_TRUE(rs->battle_tutorial_completed);
    EXPECT_FALSE(rs->is_first_battle);
    EXPECT_FALSE(rs->tutorial_completed);
    EXPECT_TRUE(rs->is_first_play);
    EXPECT_TRUE(rs->reward_tutorial_completed);  // a number reads as a bool
    EXPECT_FALSE(rs->shop_tutorial_completed);

    // A full reset rewrites the file with every tutorial pending.
    rs->reset_all_progress();
    // The file is loaded again because the reset must reach the disk; otherwise the next start
    // would read the finished tutorials back.
    ASSERT_EQ(t.load(tutorial_file()), eng::Error::OK);
    EXPECT_EQ(t.get_value("tutorial", "battle_tutorial_completed"), Variant(false));
    EXPECT_EQ(t.get_value("tutorial", "is_first_battle"), Variant(true));
}

// The next tutorial mark or loaded save rewrites the tutorial settings file from the flags in
// memory: a file that could not be read as it was is copied first, numbered as the save's copies.
TEST_F(SaveFixture, DamagedTutorialSettingsAreCopiedBeforeTheyAreRewritten) {
    const std::string whole = "[tutorial]\ntutorial_completed = true\nis_first_play = false\n"
                              "battle_tutorial_completed = true\nis_first_battle = false\n"
                              "reward_tutorial_completed = false\nis_first_reward = true\n"
                              "shop_tutorial_completed = false\nis_first_shop = true\n";
    struct Case {
        const char* name;
        std::string text;
        // Also tells which kind of damage is expected: a file that does not parse at all, or one
        // that parses but has some flags replaced by defaults.
        const char* prefix;  // null: no copy
        bool first_play_done;
    };
    // The unreadable file loses its finished tutorial, so first_play_done is false there. In the
    // two defaulted cases the good lines are still used and it stays true. The last case appends a
    // second shop flag holding text to the otherwise whole file, and that one line is enough to
    // call for a copy.
    const Case cases[] = {
        {"whole", whole, nullptr, true},
        {"unreadable", "[tutorial\ntutorial_completed = true\n", game::RunState::UNREADABLE_TUTORIAL_COPY_PREFIX,
         false},
        {"half its lines lost", "[tutorial]\ntutorial_completed = true\nbattle_tutorial_completed = true\n",
         game::RunState::DEFAULTED_TUTORIAL_COPY_PREFIX, true},
        {"a flag of another type", whole + "shop_tutorial_completed = \"si\"\n",
         game::RunState::DEFAULTED_TUTORIAL_COPY_PREFIX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.reset();
        // Removes the whole folder and not only the file, because copies from the case before
        // would otherwise be counted and would shift the numbering away from 1.
        fs::remove_all(user_dir_ + "/settings");
        write_text(tutorial_file(), c.text);
        // Must exist before the restart, since the copy is made and logged while the services
        // start.
        eng::LogCapture log;
        restart();
        EXPECT_EQ(rs->tutorial_completed, c.first_play_done);
        const std::vector<std::string> copies =
            c.prefix ? rs->kept_save_copies(c.prefix) : std::vector<std::string>{};
        // Compares addresses, which works because c.prefix is set from these same constants. For
        // the whole file the prefix is null, so neither kind of copy may exist.
        for (const char* p : {game::RunState::UNREADABLE_TUTORIAL_COPY_PREFIX,
                              game::RunState::DEFAULTED_TUTORIAL_COPY_PREFIX})
            if (p != c.prefix) EXPECT_TRUE(rs->kept_save_copies(p).empty()) << p;
        if (!c.prefix) continue;
        // Stops the test when there is no copy, since the lines below read copies[0].
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0], tutorial_file() + (c.prefix == game::RunState::DEFAULTED_TUTORIAL_COPY_PREFIX
                                                    ? ".defaulted.1"
                                                    : ".unreadable.1"));
        EXPECT_EQ(read_text(copies[0]), c.text);
        EXPECT_TRUE(log.contains(copies[0]));

        // The rewrite replaces the file; the copy stays, and the file now reads whole.
        rs->mark_first_shop_completed();
        EXPECT_NE(read_text(tutorial_file()), c.text);
        restart();
        EXPECT_TRUE(rs->shop_tutorial_completed);
        // The rewritten file is complete, so this second start makes no further copy and the list
        // is the same as before.
        EXPECT_EQ(rs->kept_save_copies(c.prefix), copies);
        EXPECT_EQ(read_text(copies[0]), c.text);
    }
}

// A plain file occupies the folder's name, so the folder cannot be created. The save reports this
// by returning false, and marking a tutorial carries on regardless.
TEST_F(SaveFixture, TutorialSettingsFolderThatCannotBeMadeFailsQuietly) {
    write_text(user_dir_ + "/settings", "a file where the folder should be");
    EXPECT_FALSE(rs->save_tutorial_settings());
    rs->mark_first_reward_completed();  // still marks in memory
    EXPECT_TRUE(rs->reward_tutorial_completed);
}

// The first round turns the older lone flag into a full pair on disk; the second loads and saves
// that pair again. Had the missing completion flag been stored simply as false, the finished
// tutorial could come back as pending on a later launch.
TEST_F(SaveFixture, OlderFirstTimeFlagSurvivesLaterSaves) {
    write_payload_text("{ \"diamonds\": 4, \"is_first_play\": false }");
    ASSERT_TRUE(rs->load_progress());
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        ASSERT_TRUE(rs->save_progress());
        // Saved back as a consistent pair, in the save and in the settings file.
        Dictionary saved = read_payload();
        EXPECT_EQ(saved.get(Variant("tutorial_completed"), Variant()), Variant(true));
        EXPECT_EQ(saved.get(Variant("is_first_play"), Variant()), Variant(false));
        EXPECT_NE(read_text(tutorial_file()).find("tutorial_completed = true"), std::string::npos);
        restart();
        ASSERT_TRUE(rs->load_progress());
        EXPECT_FALSE(rs->is_first_play);
        EXPECT_TRUE(rs->tutorial_completed);
        EXPECT_EQ(rs->diamonds, 4);
    }
}

// Progress that is saved the moment it is made: a process lost right after a new run's start or
// a won battle resumes with it and with every diamond.
TEST_F(SaveFixture, ALostProcessResumesWithTheNewRunAndTheWonBattle) {
    rs->add_diamonds(120);
    rs->grant_tower_upgrade("cannon", "damage", 1.2, 1.0);
    ASSERT_TRUE(rs->save_progress());
    // No save follows this call, so what the restart finds must have been written by new_run
    // itself. The new run begins with 100 gold and no nodes done, but keeps the diamonds and the
    // bought upgrade level.
    rs->new_run();
    restart();  // killed: no autosave ran
    ASSERT_TRUE(rs->load_progress());
    EXPECT_EQ(rs->diamonds, 120);
    EXPECT_EQ(rs->get_tower_upgrade_level("cannon:damage"), 1);
    EXPECT_EQ(rs->gold, 100);
    EXPECT_EQ(rs->nodes_done, 0);

    rs->mark_first_play_completed();
    rs->map_data = eng::Dictionary{{"nodes", rstest::make_stage_nodes()}};
    rs->refresh_map_availability();
    rs->enter_node(0, "combat");
    // The award comes before complete_node, whose save is the last one written, as the
    // node_complete trigger below confirms. That file therefore already holds the diamonds of the
    // battle.
    rs->award_battle_completion_diamonds("combat");
    rs->complete_node(0);
    const int diamonds = rs->diamonds;
    // Makes sure the battle paid something; with no gain, the comparison after the restart could
    // not show that the award was saved.
    EXPECT_GT(diamonds, 120);
    restart();
    ASSERT_TRUE(rs->load_progress());
    EXPECT_EQ(saved_trigger(), "node_complete");
    EXPECT_TRUE(rs->is_node_completed(0));
    EXPECT_EQ(rs->nodes_done, 1);
    EXPECT_EQ(rs->diamonds, diamonds);
    EXPECT_TRUE(node_of(*rs, 1).get("available", Variant()).as_bool());
}
