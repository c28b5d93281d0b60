// The constants file of GameData: its line layout for the developer tools, broken files,
// and reading it again after a tool rewrote it.
#include <gtest/gtest.h>

#include <regex>

#include "ServiceTreeFixture.hpp"
#include "engine/core/Log.hpp"

namespace game {
namespace {

using eng::Dictionary;

// Edits the constants and tuning files on disk and checks what GameData makes of them. A change
// made before start_services() tests the first load; one made afterwards takes effect only through
// reload_constants() or reload_tower_tuning_overrides(). Tuned values lie over the authored ones,
// which stay readable through get_tower_base_data(). Messages are counted with a LogCapture, which
// has to exist before the call it observes. The layout test reads the raw text as well, because
// the editors depend on its exact lines and not just on the parsed tables.
class ConstantsFile : public testing::ServiceTreeFixture {
protected:
    // Tabs are kept because the layout checks compare indentation. Index 0 is the first line, so
    // messages add 1.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::stringstream ss(testing::read_text(constants_path()));
        for (std::string l; std::getline(ss, l);) out.push_back(l);
        return out;
    }
    // Replaces the first match only, so the text passed in must occur first in the entry that is
    // meant. When it is not found the file stays as it was, and the assertion ends this helper but
    // not the calling test.
    void replace_in_file(const std::string& from, const std::string& to) {
        std::string text = testing::read_text(constants_path());
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        testing::write_text(constants_path(), text);
    }
};

TEST_F(ConstantsFile, LoadsEveryTableWithoutComplaint) {
    eng::LogCapture log;
    start_services();
    // front() is evaluated only when the expectation fails, and then there is at least one line to
    // show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(game_data_->ENEMY_TYPES().size(), 5u);
    EXPECT_EQ(game_data_->TOWERS().size(), 11u);
    EXPECT_EQ(game_data_->WORLDS().size(), 2u);
    EXPECT_EQ(game_data_->ENEMY_VARIANTS_BY_FAMILY().get_array("fire").size(), 2u);
    EXPECT_EQ(game_data_->reload_constants(), eng::Error::OK);
}

// The enemy and tower editors find an entry by its header line and rewrite its key lines.
TEST_F(ConstantsFile, EnemyAndTowerEntriesKeepTheToolLayout) {
    start_services();
    const std::vector<std::string> text = lines();
    // A key line is two tabs, a quoted key of lower-case letters and underscores, a colon with one
    // space, a value and a closing comma. The last key needs the comma too, and a value cannot run
    // over several lines.
    const std::regex key_line("^\t\t\"[a-z_]+\": .+,$");
    auto trimmed = [](const std::string& l) {
        size_t a = l.find_first_not_of(" \t\r"), b = l.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : l.substr(a, b - a + 1);
    };
    // For each loaded id, finds its header in the text, walks its key lines to the closing brace
    // and compares their number with the parsed entry. A failed ASSERT leaves only this lambda, so
    // the remaining entries of that table go unchecked while the next table is still visited.
    auto check_table = [&](const Dictionary& table, const char* decl, bool needs_sprite_offset) {
        for (const auto& [id, entry] : table) {
            const std::string header = "\t\"" + id.as_string() + "\": {";
            const std::string needle = "\"" + id.as_string() + "\": {";
            // The mage editor takes the first occurrence of the header text in the file, the
            // enemy editor the last line that is only the header: both must be the entry's.
            size_t h = 0;
            while (h < text.size() && text[h] != header) {
                EXPECT_EQ(text[h].find(needle), std::string::npos) << decl << " line " << h + 1;
                ++h;
            }
            ASSERT_LT(h, text.size()) << header;
            // After the real header, only a line consisting wholly of the header text is a
            // conflict, whatever its indentation. The text may still occur inside a longer line.
            for (size_t later = h + 1; later < text.size(); ++later)
                EXPECT_NE(trimmed(text[later]), needle) << decl << " line " << later + 1;
            size_t keys = 0;
            bool has_offset = false;
            size_t l = h + 1;
            // The entry ends at a closing brace indented by exactly one tab; any other line before
            // it is counted as a key line.
            for (; l < text.size() && text[l] != "\t},"; ++l) {
                EXPECT_TRUE(std::regex_match(text[l], key_line)) << decl << " line " << l + 1 << ": " << text[l];
                has_offset = has_offset || text[l].rfind("\t\t\"sprite_offset\": ", 0) == 0;
                ++keys;
            }
            ASSERT_LT(l, text.size()) << "no closing line for " << header;
            // Catches a key written twice: ten key lines with one repeated would load as nine
            // keys.
            EXPECT_EQ(keys, entry.as_dict().size()) << header;
            if (needs_sprite_offset) {
                EXPECT_TRUE(has_offset) << header;
            }
        }
    };
    check_table(game_data_->TOWERS(), "TOWERS", true);
    check_table(game_data_->ENEMY_TYPES(), "ENEMY_TYPES", true);
}

TEST_F(ConstantsFile, ReloadAfterAToolRewroteAnEntry) {
    start_services();
    // Written after the start, so the reload itself must pick up the tuning file along with the
    // changed constants.
    testing::write_text(tuning_path(), "[cannon]\nanchor_y_bias = 30.0\n");
    replace_in_file("\t\t\"anchor_x_bias\": 4.0,", "\t\t\"anchor_x_bias\": 7.5,");
    replace_in_file("\t\t\"sprite_offset\": Vector2(0.0, -9.0),", "\t\t\"sprite_offset\": Vector2(1.0, -7.0),");
    ASSERT_EQ(game_data_->reload_constants(), eng::Error::OK);
    const eng::Variant& cannon = element_data_->TOWER_TYPES().get("cannon", {});
    EXPECT_DOUBLE_EQ(cannon.get("anchor_x_bias").as_float(), 7.5);
    EXPECT_DOUBLE_EQ(cannon.get("anchor_y_bias").as_float(), 30.0);  // tuning still on top
    EXPECT_DOUBLE_EQ(game_data_->get_tower_base_data("cannon").get("anchor_x_bias").as_float(), 7.5);
    // The base data follows the rewritten file, hence 7.5 above, but never the tuning: 26.0 here
    // against 30.0 in use.
    EXPECT_DOUBLE_EQ(game_data_->get_tower_base_data("cannon").get("anchor_y_bias").as_float(), 26.0);
    EXPECT_EQ(element_data_->ENEMY_TYPES().get("red_orc", {}).get("sprite_offset").as_vector2(), eng::Vector2(1, -7));
}

// A misspelt key would silently fall back to its default: it is reported, once, at load.
TEST_F(ConstantsFile, UnknownEntryKeysAreReportedOnceAtLoad) {
    replace_in_file("\t\t\"anchor_x_bias\": 4.0,", "\t\t\"anchor_x_bias\": 4.0,\n\t\t\"anchor_x_bais\": 4.0,");
    eng::LogCapture log;
    start_services();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("TOWERS 'cannon'")) << log.lines().front();
    EXPECT_TRUE(log.contains("anchor_x_bais"));
    ASSERT_EQ(game_data_->reload_constants(), eng::Error::OK);
    // Still one line: reloading the same misspelt key does not report it again.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ConstantsFile, ABrokenDeclarationIsSkippedAndTheRestLoads) {
    // The surplus braces spoil the whole RELICS declaration, so that table ends up empty rather
    // than one relic short. The loader has to find the next declarations again for the towers,
    // products and ad settings to load.
    replace_in_file("\t\"gold_bag\": {", "\t\"gold_bag\": {{{");
    eng::LogCapture log;
    start_services();
    EXPECT_TRUE(log.contains("GameData.consts:")) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_TRUE(game_data_->RELICS().empty());
    EXPECT_EQ(game_data_->TOWERS().size(), 11u);
    EXPECT_EQ(game_data_->get_iap_product_diamond_amount("diamonds_pack_large"), 600);
    EXPECT_EQ(game_data_->get_rewarded_ad_config().get("diamonds").as_int(), 12);
}

TEST_F(ConstantsFile, AFailedReloadKeepsTheTablesInUse) {
    start_services();
    testing::write_text(tuning_path(), "[cannon]\nanchor_y_bias = 30.0\n");
    // Puts 30.0 in use before the constants are broken, so the failed reload has tuned values to
    // preserve.
    game_data_->reload_tower_tuning_overrides();
    replace_in_file("const TOWERS: Dictionary = {", "const TOWERS: Dictionary = {{");
    eng::LogCapture log;
    EXPECT_NE(game_data_->reload_constants(), eng::Error::OK);
    EXPECT_EQ(log.lines().size(), 2u) << "only the broken table is reported";
    EXPECT_EQ(element_data_->TOWER_TYPES().size(), 11u);
    EXPECT_EQ(game_data_->get_tower_name("cannon"), "Mago Oscuro");
    // The tuned values in use do not become the authored ones.
    EXPECT_DOUBLE_EQ(game_data_->TOWERS().get("cannon", {}).get("anchor_y_bias").as_float(), 30.0);
    // A failed reload must not take the base values from the table in use, or 30.0 would replace
    // the authored 26.0 here.
    EXPECT_DOUBLE_EQ(game_data_->get_tower_base_data("cannon").get("anchor_y_bias").as_float(), 26.0);
}

TEST_F(ConstantsFile, WithoutTheFileEveryLookupGivesItsDefault) {
    std::filesystem::remove(constants_path());
    eng::LogCapture log;
    start_services();
    EXPECT_TRUE(log.contains("GameData.consts"));
    const GameData& gd = *game_data_;
    EXPECT_EQ(gd.get_tower_name("cannon"), "cannon");
    EXPECT_EQ(gd.get_enemy_family("red_orc"), "red_orc");
    EXPECT_EQ(gd.get_unlocked_enemy_types(1, 3), (StringList{"earth"}));
    // This list does not come from the file. Enemy unlocks shrink to the golem alone, whereas
    // battle 3 of world 1 normally has three types.
    EXPECT_EQ(gd.get_unlocked_towers_for_battle(1, 3),
              (StringList{"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"}));
    EXPECT_EQ(gd.get_battle_layout_id(1, 4), "world1_classic");
    EXPECT_EQ(gd.get_battle_texture_path(1, 4), "");
    EXPECT_DOUBLE_EQ(gd.get_world_damage_multiplier(1, "ice", "fire"), 1.0);
    EXPECT_EQ(gd.get_enemy_matchup_notice("earth"), "");
    EXPECT_EQ(gd.get_iap_product_diamond_amount("diamonds_pack_small"), 0);
    EXPECT_TRUE(gd.get_world_data(1).empty());
    EXPECT_EQ(GameData::get_shop_upgrade_cost(4, 2), 16);
}

}  // namespace
}  // namespace game
