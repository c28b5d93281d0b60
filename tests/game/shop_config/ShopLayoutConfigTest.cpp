// The six-panel shop layout resource: field order, defaults, and its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "game/shop/ShopLayoutConfig.hpp"
#include "support/TestFiles.hpp"

namespace {

using eng::Color;
using eng::Variant;
using eng::Vector2;
using game::ShopLayoutConfig;
using FieldType = ShopLayoutConfig::FieldType;

// The order written out long-hand, independently of the generator.
std::vector<std::string> expected_order() {
    // The colour stands alone; the names after it come in position and size pairs.
    std::vector<std::string> n = {"background_color"};
    for (const char* s : {"background", "topbar", "grid", "back_button"}) {
        n.push_back(std::string(s) + "_position");
        n.push_back(std::string(s) + "_size");
    }
    // The content group breaks the pattern with an offset and a scale.
    n.insert(n.end(), {"content_group_offset", "content_group_scale", "diamonds_position", "diamonds_size"});
    for (const char* p : {"01", "02", "03", "04", "05", "06"}) {
        n.push_back(std::string("panel") + p + "_position");
        n.push_back(std::string("panel") + p + "_size");
    }
    for (const char* c : {"dark", "fire", "ice", "light", "archer", "lancer"}) {
        n.push_back(std::string(c) + "_card_art_position");
        n.push_back(std::string(c) + "_card_art_size");
    }
    // Walks panels outside and upgrades inside, so panel01_upgrade1 is followed by
    // panel01_upgrade2, not panel02_upgrade1. One call adds 6 x 4 x 2 = 48 names.
    auto group = [&](const std::string& piece) {
        for (const char* p : {"01", "02", "03", "04", "05", "06"})
            for (const char* r : {"1", "2", "3", "4"}) {
                const std::string stem = std::string("panel") + p + "_upgrade" + r + "_" + piece;
                n.push_back(stem + "_position");
                n.push_back(stem + "_size");
            }
    };
    group("stars");
    // This single field sits between the stars and icon groups, so the groups can't be folded into
    // one loop over the pieces.
    n.push_back("panel06_stars_group_y_offset");
    group("icon");
    group("plus");
    n.insert(n.end(), {"plus_icon_offsets", "plus_icon_sizes"});
    group("cost");
    n.insert(n.end(), {"grid_columns", "grid_h_separation", "grid_v_separation"});
    return n;
}

// Checks the order against the hand-built list, then samples defaults from each family of fields
// rather than all of them.
TEST(ShopLayoutConfig, ListsEveryFieldInOrderWithItsDefault) {
    const auto names = ShopLayoutConfig::field_names();
    EXPECT_EQ(names, expected_order());
    // 37 names before the groups, 4 x 48 = 192 in them, and 6 single ones among and after them:
    // 235.
    EXPECT_EQ(names.size(), 235u);

    const ShopLayoutConfig c;
    struct Case {
        const char* name;
        Variant value;
    };
    // The sampled figures pin the spacing. Panels step by 244, so panel06 starts at 5 x 244 =
    // 1220. Upgrade rows step by 34, so the fourth row of stars is at 97 + 3 x 34 = 199. Stars
    // keep x = 52 in panel01 and panel05 alike, as places inside a panel don't carry the panel's
    // own offset.
    const Case cases[] = {
        {"background_color", Color::from_rgba8(0x10, 0x13, 0x21)},
        {"background_position", Vector2(0, 0)},
        {"background_size", Vector2(1536, 1024)},
        {"topbar_position", Vector2(40, 22)},
        {"topbar_size", Vector2(1456, 240)},
        {"grid_position", Vector2(40, 108)},
        {"grid_size", Vector2(1456, 794)},
        {"back_button_position", Vector2(648, 944)},
        {"back_button_size", Vector2(240, 46)},
        {"content_group_offset", Vector2(0, 0)},
        {"content_group_scale", Vector2(1, 1)},
        {"diamonds_position", Vector2(1112, 18)},
        {"diamonds_size", Vector2(210, 60)},
        {"panel01_position", Vector2(0, 0)},
        {"panel02_position", Vector2(244, 0)},
        {"panel04_position", Vector2(732, 0)},
        {"panel06_position", Vector2(1220, 0)},
        {"panel03_size", Vector2(232, 250)},
        {"lancer_card_art_position", Vector2(0, 0)},
        {"ice_card_art_size", Vector2(232, 250)},
        {"panel01_upgrade1_stars_position", Vector2(52, 97)},
        {"panel05_upgrade4_stars_position", Vector2(52, 199)},
        {"panel02_upgrade3_stars_size", Vector2(118, 30)},
        {"panel06_upgrade2_icon_position", Vector2(14, 130)},
        {"panel01_upgrade3_icon_position", Vector2(14, 164)},
        {"panel04_upgrade1_icon_size", Vector2(36, 28)},
        {"panel03_upgrade4_plus_position", Vector2(182, 196)},
        {"panel03_upgrade2_plus_size", Vector2(30, 30)},
        {"panel03_upgrade2_cost_position", Vector2(144, 131)},
        {"panel06_upgrade4_cost_size", Vector2(38, 29)},
        {"panel06_stars_group_y_offset", 0.0},
        {"plus_icon_offsets", eng::Dictionary()},
        {"plus_icon_sizes", eng::Dictionary()},
        {"grid_columns", 6},
        {"grid_h_separation", 12},
        {"grid_v_separation", 12},
    };
    for (const Case& k : cases) EXPECT_EQ(c.get(k.name), k.value) << k.name;
    // An unknown name reads as nil rather than as some default.
    EXPECT_TRUE(c.get("panel07_position").is_nil());

    // Six panels and five gaps fit the grid's width, as six columns 12 apart.
    const double row = 5 * ShopLayoutConfig::PANEL_PITCH + ShopLayoutConfig::DEFAULT_PANEL_SIZE.x;
    // 5 x 244 + 232 = 1452, which leaves 4 of the grid's 1456.
    EXPECT_EQ(row, 1452);
    EXPECT_LE(row, c.get_vector2("grid_size").x);
}

// Separates two outcomes: a value of the wrong type is refused and the old one stays, while a
// whole number out of range is clamped and still reported as taken.
TEST(ShopLayoutConfig, SetChecksTypesAndKeepsWholeNumbersInRange) {
    ShopLayoutConfig c;
    struct Case {
        const char* name;
        Variant value;
        bool taken;
        Variant stored;
    };
    // Columns clamp to 1..8 and separations to 0..80. The types are not symmetric: a real 4.0 is
    // refused for a whole-number field, but a whole 3 is widened to 3.0 for a real one.
    const Case cases[] = {
        {"grid_columns", 9, true, 8},
        {"grid_columns", 0, true, 1},
        {"grid_h_separation", 81, true, 80},
        {"grid_v_separation", -3, true, 0},
        {"grid_columns", 4.0, false, 6},
        {"panel06_stars_group_y_offset", 3, true, 3.0},
        {"panel06_stars_group_y_offset", "up", false, 0.0},
        {"topbar_size", Color(1, 1, 1, 1), false, Vector2(1456, 240)},
        {"background_color", Vector2(1, 2), false, Color::from_rgba8(0x10, 0x13, 0x21)},
        {"plus_icon_sizes", eng::Array(), false, eng::Dictionary()},
        {"nothing_here", 1, false, Variant()},
    };
    for (const Case& k : cases) {
        // A new object for each case, so a refused value is compared with the default and not with
        // what an earlier case stored.
        ShopLayoutConfig fresh;
        EXPECT_EQ(fresh.set(k.name, k.value), k.taken) << k.name;
        EXPECT_EQ(fresh.get(k.name), k.stored) << k.name;
    }
}

// Gives each test its own temporary user and data folders, with a copy of the layout file, so
// saving, rewriting or deleting it leaves the source data alone.
class ShopLayoutConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("shop-layout");
        ASSERT_FALSE(root_.empty());
        std::filesystem::create_directories(root_ + "/data");
        testfiles::copy_game_data(root_ + "/data", {"resources/shop/shop_layout_config.cfg"});
        // From here resource paths resolve inside the temporary folder; path() depends on this.
        eng::OS::init_for_tests(root_ + "/user", root_ + "/data");
    }
    void TearDown() override {
        // The paths are reset before the folder goes, so they don't point into a deleted place.
        eng::OS::init_for_tests("", "");
        std::filesystem::remove_all(root_);
    }
    std::string path() const { return eng::OS::globalize_path(ShopLayoutConfig::RESOURCE_PATH); }
    std::string root_;
};

// Ties the file to the defaults in code: changing a default in only one of them fails here, with
// the field's name.
TEST_F(ShopLayoutConfigFile, ShippedFileHoldsTheDefaults) {
    auto shipped = ShopLayoutConfig::load();
    ASSERT_TRUE(shipped);
    const ShopLayoutConfig defaults;
    for (const std::string& name : ShopLayoutConfig::field_names())
        EXPECT_EQ(shipped->get(name), defaults.get(name)) << name;
}

TEST_F(ShopLayoutConfigFile, EveryFieldRoundTripsAndAReloadReadsTheFileAfresh) {
    // A distinct value for every field.
    ShopLayoutConfig edited;
    // Counts fields from 1 and goes into the vector values, so two vector fields swapped on the
    // way through the file would be noticed.
    int i = 0;
    for (const auto& f : ShopLayoutConfig::FIELDS()) {
        ++i;
        switch (f.type) {
            // These fractions, like the -7.25 below, are exact in binary, so the comparison after
            // the reload can be exact.
            case FieldType::Color: edited.set(f.name, Color(0.25, 0.5, 0.125, 0.75)); break;
            case FieldType::Vector2: edited.set(f.name, Vector2(i + 0.5, -i)); break;
            case FieldType::Real: edited.set(f.name, -7.25); break;
            // Gives 1 to 5, inside the range of every whole-number field, so nothing is clamped,
            // and never the defaults 6 or 12.
            case FieldType::Int: edited.set(f.name, i % 5 + 1); break;
            // Mixes a text key with a whole-number key and a vector with a string, so the file has
            // to keep the types of both keys and values.
            case FieldType::Map: {
                eng::Dictionary d;
                d.set("dark", Vector2(i, 2));
                d.set(3, "tres");
                edited.set(f.name, d);
                break;
            }
        }
    }
    ASSERT_EQ(edited.save(), eng::Error::OK);
    auto back = ShopLayoutConfig::load();
    ASSERT_TRUE(back);
    for (const std::string& name : ShopLayoutConfig::field_names()) {
        EXPECT_EQ(back->get(name), edited.get(name)) << name;
        // Without this, a load that ignored the file and returned defaults could pass for any
        // field whose edited value happened to equal its default.
        EXPECT_NE(back->get(name), ShopLayoutConfig().get(name)) << name;
    }
    // The file lists its fields in order, nothing left behind by the atomic write.
    const std::string text = testfiles::read_text(path());
    size_t at = 0;
    for (const std::string& name : ShopLayoutConfig::field_names()) {
        // The newline and the " = " make the match a whole key at the start of a line. Searching
        // from the last hit makes a name out of order fail.
        const size_t found = text.find("\n" + name + " = ", at);
        ASSERT_NE(found, std::string::npos) << name;
        // One past the found newline, so the same line can't match again while the next line's
        // newline is still ahead.
        at = found + 1;
    }
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path()).parent_path()))
        EXPECT_EQ(entry.path().filename(), "shop_layout_config.cfg");

    // Each load reads the file as it is now.
    testfiles::write_text(path(), "[shop_layout_config]\ngrid_columns = 3\n");
    auto fresh = ShopLayoutConfig::load();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->get("grid_columns"), Variant(3));
}

TEST_F(ShopLayoutConfigFile, MissingOrBadFieldsKeepTheirDefaults) {
    // One good value, one of the wrong type, one out of range and one unknown name, with all other
    // fields absent.
    testfiles::write_text(path(),
                          "[shop_layout_config]\n"
                          "topbar_size = Vector2(10, 20)\n"
                          "grid_size = \"wide\"\n"
                          "grid_h_separation = 500\n"
                          "unknown_field = 4\n");
    eng::LogCapture log;
    auto c = ShopLayoutConfig::load();
    ASSERT_TRUE(c);
    const ShopLayoutConfig defaults;
    EXPECT_EQ(c->get_vector2("topbar_size"), Vector2(10, 20));
    // Values from the file are clamped as in set: 500 becomes 80.
    EXPECT_EQ(c->get_int("grid_h_separation"), 80);
    EXPECT_EQ(c->get("grid_size"), defaults.get("grid_size"));
    // The refused value is reported by field name, so a typing slip in the file can be found.
    EXPECT_TRUE(log.contains("grid_size"));
    for (const std::string& name : ShopLayoutConfig::field_names()) {
        // Only these two took a value from the file; grid_size stays in the loop because its bad
        // value must leave the default.
        if (name == "topbar_size" || name == "grid_h_separation") continue;
        EXPECT_EQ(c->get(name), defaults.get(name)) << name;
    }

    // A missing file is no layout (quietly); a broken one is reported; neither crashes.
    std::filesystem::remove(path());
    // Drops the grid_size message, so the empty log below speaks for the missing file alone.
    log.clear();
    EXPECT_EQ(ShopLayoutConfig::load(), nullptr);
    EXPECT_TRUE(log.lines().empty());
    // load returns null when there is no file, while this variant falls back to a layout with the
    // defaults.
    EXPECT_EQ(ShopLayoutConfig::load_or_default()->get("grid_columns"), Variant(6));
    // The section header is never closed and the last key has no value, so the file can't be
    // parsed: null again, but this time with a log entry.
    testfiles::write_text(path(), "[shop_layout_config\ngrid = ");
    EXPECT_EQ(ShopLayoutConfig::load(), nullptr);
    EXPECT_TRUE(log.contains("ShopLayoutConfig"));
}

}  // namespace
