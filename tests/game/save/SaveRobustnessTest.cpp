// Damaged saves: truncated, garbled and type-swapped files never crash the loader; a file that
// is not a run loads nothing, everything else loads clamped into a playable run, and an
// unreadable file is copied aside before any later save can replace it.
#include <cmath>
#include <random>

#include "engine/core/Log.hpp"
#include "game/save/SaveFixture.hpp"

using eng::Dictionary;
using eng::Variant;
using namespace savetest;

namespace {

// What every loaded run must satisfy, whatever the file held.
void expect_sound_state(game::RunState& r) {
    EXPECT_GE(r.max_lives, 1);
    EXPECT_GE(r.lives, 0);
    EXPECT_LE(r.lives, r.max_lives);
    for (int v : {r.gold, r.diamonds, r.get_persisted_gold(), r.get_current_battle_start_gold(),
                  r.next_battle_start_gold_bonus}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 9999);
    }
    EXPECT_GE(r.world, 1);
    ASSERT_FALSE(r.unlocked_stages.empty());
    for (size_t i = 0; i < r.unlocked_stages.size(); ++i) {
        EXPECT_GT(r.unlocked_stages[i], 0);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(r.unlocked_stages[i], r.unlocked_stages[j]);
    }
    for (int v : {r.nodes_done, r.total_kills, r.last_battle_diamonds_gained, r.current_node_lives_lost})
        EXPECT_GE(v, 0);
    EXPECT_TRUE(std::isfinite(r.current_battle_replay_diamond_fraction));
    EXPECT_GE(r.current_battle_replay_diamond_fraction, 0.0);
    EXPECT_LE(r.current_battle_replay_diamond_fraction, 1.0);
    for (const auto& [k, v] : r.tower_upgrades) {
        EXPECT_TRUE(k.is_string() && !k.as_string().empty());
        ASSERT_TRUE(v.is_dict());
        EXPECT_EQ(v.as_dict().size(), 5u);
        for (const auto& [m, f] : v.as_dict()) {
            EXPECT_TRUE(f.is_float()) << m.to_text();
            EXPECT_TRUE(std::isfinite(f.as_float()) && f.as_float() > 0.0) << m.to_text();
        }
    }
    for (const auto& [k, v] : r.tower_upgrade_levels) {
        std::string key = k.as_string();
        size_t colon = key.find(':');
        EXPECT_TRUE(colon != std::string::npos && colon > 0 && colon + 1 < key.size()) << key;
        EXPECT_TRUE(v.is_int() && v.as_int() >= 0) << key;
    }
    for (const auto& [k, v] : r.node_stars) {
        EXPECT_TRUE(k.is_int() && k.as_int() >= 0);
        EXPECT_TRUE(v.is_int() && v.as_int() >= 0 && v.as_int() <= 3);
    }
    for (size_t i = 0; i < r.debug_unlocked_towers_override.size(); ++i) {
        EXPECT_FALSE(r.debug_unlocked_towers_override[i].empty());
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(r.debug_unlocked_towers_override[i], r.debug_unlocked_towers_override[j]);
    }
    // A done tutorial is never shown again.
    EXPECT_FALSE(r.tutorial_completed && r.is_first_play);
    EXPECT_FALSE(r.battle_tutorial_completed && r.is_first_battle);
    EXPECT_FALSE(r.reward_tutorial_completed && r.is_first_reward);
    EXPECT_FALSE(r.shop_tutorial_completed && r.is_first_shop);

    // The run goes on: the usual calls work over whatever was loaded.
    r.refresh_map_availability();
    (void)r.get_total_stars();
    (void)r.get_current_battle_number();
    (void)r.get_unlocked_towers();
    (void)r.get_battle_start_gold_floor();
}

// Applying what was loaded a second time changes nothing: loading leaves nothing to clamp.
void expect_normalised(game::RunState& r) {
    Dictionary once = r._build_save_payload();
    r._apply_save_payload(once);
    EXPECT_EQ(eng::notation::write(Variant(r._build_save_payload())), eng::notation::write(Variant(once)));
}

}  // namespace

class SaveRobustness : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        play_a_rich_run();
        ASSERT_TRUE(rs->save_progress());
        good_ = read_text(save_file());
        good_payload_ = read_payload();
        eng::set_log_sink([](eng::LogLevel, const std::string&) {});  // parse errors by the hundred
    }
    void TearDown() override {
        eng::set_log_sink(nullptr);
        SaveFixture::TearDown();
    }
    // Loads `text` as the save file; the state must be sound whatever the outcome.
    bool load_text(const std::string& text) {
        write_text(save_file(), text);
        bool ok = rs->load_progress().loaded();
        expect_sound_state(*rs);
        return ok;
    }
    std::string good_;
    Dictionary good_payload_;
};

TEST_F(SaveRobustness, TruncatedFilesNeverCrash) {
    int loaded = 0, refused = 0;
    for (size_t cut = 0; cut < good_.size(); cut += 1 + cut / 200) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        if (::testing::Test::HasFailure()) break;
        (load_text(good_.substr(0, cut)) ? loaded : refused)++;
    }
    EXPECT_GT(refused, 0);  // cut inside the payload: a parse error
    EXPECT_GT(loaded, 0);   // cut after it: loads
}

TEST_F(SaveRobustness, GarbledFilesNeverCrash) {
    std::mt19937 rng(20261231);
    const std::string junk = "{}[]\",:=\n#\\0123456789.-eEnulltruefalseVector2(Color(";
    for (int round = 0; round < 2000 && !::testing::Test::HasFailure(); ++round) {
        std::string text = good_;
        int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            size_t at = rng() % text.size();
            switch (rng() % 4) {
                case 0: text[at] = static_cast<char>(rng() % 256); break;
                case 1: text.insert(at, 1, junk[rng() % junk.size()]); break;
                case 2: text.erase(at, 1 + rng() % 8); break;
                case 3: text[at] = junk[rng() % junk.size()]; break;
            }
            if (text.empty()) text = "[";
        }
        SCOPED_TRACE("round " + std::to_string(round));
        load_text(text);
    }
}

TEST_F(SaveRobustness, EveryPayloadKeyOfTheWrongTypeLoadsClamped) {
    const Variant wrong[] = {Variant(),
                             Variant(true),
                             Variant(-7),
                             Variant(int64_t{1} << 62),
                             Variant(3.5),
                             Variant(std::nan("")),
                             Variant(-INFINITY),
                             Variant("texto"),
                             Variant("12"),
                             Variant(eng::Vector2(1, 2)),
                             Variant(eng::Color(1, 0, 0, 1)),
                             Variant(eng::Rect2(0, 0, 1, 1)),
                             Variant(eng::varr(1, "a", eng::varr())),
                             Variant(Dictionary{{"x", 1}, {7, "y"}})};
    for (const std::string& key : payload_keys()) {
        for (const Variant& w : wrong) {
            if (w.type() == good_payload_.get(Variant(key), Variant()).type() && !w.is_float()) continue;
            SCOPED_TRACE(key + " = " + w.to_text());
            Dictionary p = good_payload_;
            if (w.is_nil())
                p.erase(Variant(key));
            else
                p.set(Variant(key), w);
            write_payload(p);
            ASSERT_TRUE(rs->load_progress());
            expect_sound_state(*rs);
            expect_normalised(*rs);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST_F(SaveRobustness, WrongTypesInsideTheNestedRecords) {
    const char* payloads[] = {
        "{ \"map_data\": { \"nodes\": 5 } }",
        "{ \"map_data\": { \"nodes\": [1, \"x\", null, { \"id\": \"3\", \"type\": 4, \"requires\": 9 }] } }",
        "{ \"map_data\": { \"nodes\": [{ \"id\": 0, \"type\": \"combat\", \"connections\": [\"1\", 1.5, null] }] } }",
        "{ \"node_cache\": { 1: 5, \"x\": { \"completed\": \"yes\" }, 2: { \"type\": [1] } } }",
        "{ \"relics\": [1, null, \"gold_bag\", { \"id\": 5 }, [\"a\"]] }",
        "{ \"tower_upgrades\": { 5: { \"dmg_mul\": 2.0 }, \"cannon\": [1, 2], \"glacier\": { \"dmg_mul\": inf } } }",
        "{ \"tower_upgrade_levels\": { 7: 3, \"cannon:damage\": 9223372036854775807, \"cannon:speed\": \"4\", "
        "\"cannon:range\": [1] } }",
        "{ \"tower_upgrade_levels\": { \"a:x\": 2147483647, \"a:x \": 1 } }",
        "{ \"unlocked_stages\": [\"2\", 2.9, 1e300, -1e300, nan, [2], { }] }",
        "{ \"node_stars\": { 1e300: 3, nan: 2, \"-0\": 1, Vector2(1, 2): 3 } }",
        "{ \"lives\": 1e300, \"max_lives\": -1e300, \"gold\": nan, \"diamonds\": -inf, \"world\": 9223372036854775807 }",
    };
    for (const char* p : payloads) {
        SCOPED_TRACE(p);
        write_payload_text(p);
        EXPECT_TRUE(rs->load_progress());
        expect_sound_state(*rs);
        expect_normalised(*rs);
    }
}

TEST_F(SaveRobustness, NonRecordPayloadLoadsNothingAndKeepsTheRun) {
    rs->load_progress();
    const std::string before = eng::notation::write(Variant(rs->_build_save_payload()));
    for (const char* p : {"7", "\"x\"", "[]", "null", "Color(0, 0, 0, 1)"}) {
        SCOPED_TRACE(p);
        write_payload_text(p);
        EXPECT_FALSE(rs->load_progress());
        EXPECT_EQ(eng::notation::write(Variant(rs->_build_save_payload())), before);
    }
    // A whole file that is not a save at all.
    EXPECT_FALSE(load_text("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"));
    EXPECT_FALSE(load_text("[run]\npayload = {\n"));
    EXPECT_EQ(eng::notation::write(Variant(rs->_build_save_payload())), before);
}

TEST_F(SaveRobustness, UnreadableSaveIsMovedAsideAndNoLaterSaveReplacesTheCopy) {
    const std::string broken = good_.substr(0, good_.size() / 2);
    write_text(save_file(), broken);
    restart();
    eng::LogCapture log;
    game::SaveLoadOutcome out = rs->load_progress();
    EXPECT_FALSE(out);
    EXPECT_EQ(out.kind, game::SaveLoadOutcome::Kind::Unreadable);
    // The loader itself moved the file aside: nothing left to promise a run or to overwrite.
    const std::string copy = save_file() + ".unreadable.1";
    EXPECT_EQ(out.kept_copy, copy);
    EXPECT_EQ(read_text(copy), broken);
    EXPECT_FALSE(fs::exists(save_file()));
    EXPECT_FALSE(rs->has_saved_progress());
    EXPECT_TRUE(log.contains(copy));

    // Saving on purpose writes a new file; the copy stays.
    rs->add_diamonds(1);
    ASSERT_TRUE(rs->save_progress("manual_button"));
    restart();
    EXPECT_TRUE(rs->load_progress());
    EXPECT_EQ(rs->diamonds, 1);
    EXPECT_EQ(read_text(copy), broken);

    // The copy still holds the diamonds of the damaged save.
    EXPECT_NE(broken.find("\"diamonds\": 321"), std::string::npos);
}

// Each damaged save keeps its own copy with its own bytes; a handful are kept, oldest dropped
// first, and the same file loaded twice makes one copy.
TEST_F(SaveRobustness, EachUnreadableSaveKeepsItsOwnBoundedCopy) {
    const int kept = game::RunState::MAX_KEPT_SAVE_COPIES;
    std::vector<std::string> texts;
    for (int i = 0; i < kept + 3; ++i) texts.push_back("[run]\npayload = { \"diamonds\": " + std::to_string(700 + i) + ",");
    for (const std::string& t : texts) {
        write_text(save_file(), t);
        restart();
        ASSERT_EQ(rs->load_progress().kind, game::SaveLoadOutcome::Kind::Unreadable);
        if (&t == &texts[1]) {
            // Two in a row: both copies, with their original bytes.
            EXPECT_EQ(read_text(save_file() + ".unreadable.1"), texts[0]);
            EXPECT_EQ(read_text(save_file() + ".unreadable.2"), texts[1]);
        }
    }
    std::vector<std::string> copies = rs->kept_save_copies(game::RunState::UNREADABLE_SAVE_COPY_PREFIX);
    ASSERT_EQ(copies.size(), static_cast<size_t>(kept));
    for (int i = 0; i < kept; ++i) {
        const int n = static_cast<int>(texts.size()) - kept + i;  // the newest ones
        EXPECT_EQ(copies[static_cast<size_t>(i)], save_file() + ".unreadable." + std::to_string(n + 1));
        EXPECT_EQ(read_text(copies[static_cast<size_t>(i)]), texts[static_cast<size_t>(n)]);
    }

    write_text(save_file(), texts.back());
    restart();
    EXPECT_EQ(rs->load_progress().kept_copy, copies.back());
    EXPECT_EQ(rs->kept_save_copies(game::RunState::UNREADABLE_SAVE_COPY_PREFIX), copies);
}

// A save whose values have the wrong types still loads, but the next save would write the
// defaults over them: the original bytes are kept and the defaulted keys are named.
TEST_F(SaveRobustness, WrongTypedKeysLoadWithDefaultsAndKeepACopy) {
    Dictionary p = good_payload_;
    p.set("diamonds", "muchos");
    p.set("world", eng::varr(2));
    p.set("relics", 5);
    p.set("tower_upgrades", Dictionary{{"cannon", Dictionary{{"dmg_mul", "x"}}}});
    p.set("phoenix_used", "si");
    write_payload(p);
    const std::string bytes = read_text(save_file());
    restart();
    eng::LogCapture log;
    game::SaveLoadOutcome out = rs->load_progress();
    ASSERT_TRUE(out);
    EXPECT_EQ(out.defaulted_keys,
              (std::vector<std::string>{"diamonds", "world", "relics", "tower_upgrades", "phoenix_used"}));
    EXPECT_EQ(out.kept_copy, save_file() + ".defaulted.1");
    EXPECT_EQ(read_text(out.kept_copy), bytes);
    EXPECT_EQ(read_text(save_file()), bytes);  // loaded: it stays in place
    EXPECT_TRUE(log.contains("diamonds, world, relics, tower_upgrades, phoenix_used"));
    EXPECT_TRUE(log.contains(out.kept_copy));
    EXPECT_EQ(rs->world, 1);
    EXPECT_TRUE(rs->relics.empty());

    // Saved back normalised, the file loads without defaults and makes no new copy.
    ASSERT_TRUE(rs->save_progress());
    restart();
    out = rs->load_progress();
    ASSERT_TRUE(out);
    EXPECT_TRUE(out.defaulted_keys.empty());
    EXPECT_TRUE(out.kept_copy.empty());
    EXPECT_EQ(rs->kept_save_copies(game::RunState::DEFAULTED_SAVE_COPY_PREFIX).size(), 1u);
    // Missing keys (older saves) and convertible values are not defaults of a wrong type.
    write_payload_text("{ \"gold\": \"12\", \"max_lives\": 7.0, \"phoenix_used\": 1 }");
    out = rs->load_progress();
    EXPECT_TRUE(out.defaulted_keys.empty());
    EXPECT_EQ(rs->gold, 12);
}

// A save that lost half its keys but still parses: the run loads with the defaults, and the
// next save would write them over the stored values, so the original bytes are kept and the
// missing keys named. Keys that older saves lack by design are filled in without a copy.
TEST_F(SaveRobustness, MissingKeysLoadWithDefaultsAndKeepACopy) {
    Dictionary half;
    bool keep = true;
    for (const auto& [k, v] : good_payload_) {
        if (keep) half.set(k, v);
        keep = !keep;
    }
    write_payload(half);
    const std::string bytes = read_text(save_file());
    restart();
    eng::LogCapture log;
    game::SaveLoadOutcome out = rs->load_progress();
    ASSERT_TRUE(out);
    EXPECT_TRUE(out.defaulted_keys.empty());
    // Every other key was dropped; iap_ledger and pending_reward_seed are among those older
    // saves lack, so they are not named.
    const std::vector<std::string> missing = {
        "max_lives", "diamonds", "current_battle_start_gold", "unlocked_stages", "nodes_done", "relics",
        "tower_upgrade_levels", "next_battle_start_gold_bonus", "map_data", "current_node_id",
        "current_node_lives_lost", "current_battle_replay_diamond_fraction", "is_first_play", "is_first_battle",
        "is_first_reward", "is_first_shop"};
    EXPECT_EQ(out.missing_keys, missing);
    EXPECT_EQ(out.kept_copy, save_file() + ".defaulted.1");
    EXPECT_EQ(read_text(out.kept_copy), bytes);
    EXPECT_TRUE(log.contains("max_lives, diamonds, current_battle_start_gold"));
    EXPECT_TRUE(log.contains(out.kept_copy));
    EXPECT_EQ(rs->diamonds, 0);
    EXPECT_TRUE(rs->relics.empty());
    EXPECT_EQ(rs->total_kills, 42);  // what the file still held is loaded

    // The next save writes the defaults over the file; the copy keeps what it was.
    ASSERT_TRUE(rs->save_progress());
    EXPECT_NE(read_text(save_file()), bytes);
    EXPECT_EQ(read_text(out.kept_copy), bytes);
    restart();
    out = rs->load_progress();
    EXPECT_TRUE(out.missing_keys.empty());
    EXPECT_TRUE(out.kept_copy.empty());

    // An older save: without the tutorials' completion flags, the star records, the store ledger
    // and the pending reward it loads with no copy.
    Dictionary older = good_payload_;
    for (const char* k : {"tutorial_completed", "battle_tutorial_completed", "reward_tutorial_completed",
                          "shop_tutorial_completed", "node_stars", "iap_ledger", "pending_reward_node_id",
                          "pending_reward_seed"})
        older.erase(Variant(k));
    write_payload(older);
    restart();
    out = rs->load_progress();
    ASSERT_TRUE(out);
    EXPECT_TRUE(out.missing_keys.empty());
    EXPECT_TRUE(out.kept_copy.empty());
    EXPECT_EQ(rs->diamonds, 321);
    EXPECT_EQ(rs->kept_save_copies(game::RunState::DEFAULTED_SAVE_COPY_PREFIX).size(), 1u);
}

// 160 kB of "Vector2(" once overflowed the stack at every start: now it is an unreadable save.
TEST_F(SaveRobustness, DeepConstructorNestIsAnUnreadableSaveNotACrash) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "Vector2(";
    const std::string text = "[run]\nsave_version = 1\npayload = { \"diamonds\": " + deep + " }\n";
    write_text(save_file(), text);
    restart();
    EXPECT_EQ(rs->load_progress().kind, game::SaveLoadOutcome::Kind::Unreadable);
    EXPECT_EQ(read_text(save_file() + ".unreadable.1"), text);
    EXPECT_FALSE(rs->has_saved_progress());
    expect_sound_state(*rs);
}
