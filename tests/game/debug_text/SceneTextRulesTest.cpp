// Finding node blocks and writing property lines in scene text: the root save of the screen
// editors and the variants of the result, reward, boss bar and shop editors.
#include <gtest/gtest.h>

#include <filesystem>

#include "DataFolderFixture.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Control.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/SceneBlockRules.hpp"
#include "game/debug/text/SceneVariantRules.hpp"

using eng::Variant;
using game::DataFileWriter;
using game::RootPropertySettings;
using game::SceneBlockRules;
using game::SceneVariantRules;
using game::ScreenRectEditorUtils;
using game::TextEditReport;
using U = ScreenRectEditorUtils;

namespace {
// A root with a script line, one rectangle and an empty line before its child. The script line
// decides where missing properties go and the empty line where the block ends, so changing this
// text shifts the expected results of several tests.
const std::string kShop =
    "[node name=\"Shop\" type=\"Control\"]\n"
    "script = \"res://ShopScreen\"\n"
    "top_bar_rect = Rect2(0, 0, 10, 10)\n"
    "\n"
    "[node name=\"ShopTitle\" type=\"Label\" parent=\".\"]\n"
    "text = \"x\"\n";
}  // namespace

TEST(SceneRootBlock, RangeEndsBeforeTheLineFeedOfTheNextHeader) {
    // The pair holds the start of the block and the position just past its end; a first value of
    // -1 means the root was not found.
    auto r = U::find_scene_root_block_range(kShop, "Shop");
    EXPECT_EQ(r.first, 0);
    // Two line feeds stand between the last property and the next header. The one closing the
    // property line is inside the range, and the second is where the range ends.
    EXPECT_EQ(kShop.substr(r.second, 2), "\n[");
    EXPECT_EQ(kShop.substr(0, r.second).back(), '\n');  // the empty line's own feed is inside
    // The closing quote is part of the search: "Sho" and "ShopX" are other nodes.
    EXPECT_EQ(U::find_scene_root_block_range(kShop, "Sho").first, -1);
    EXPECT_EQ(U::find_scene_root_block_range("[node name=\"ShopX\" type=\"Control\"]\n", "Shop").first, -1);
    // A header quoted in a comment is not a header.
    EXPECT_EQ(U::find_scene_root_block_range("# [node name=\"Shop\"]\n", "Shop").first, -1);
}

TEST(SceneRootBlock, AnySectionHeaderEndsTheRoot) {
    const std::string text =
        "[node name=\"Root\" type=\"Control\"]\n"
        "a = 1\n"
        "[connection signal=\"pressed\" from=\".\"]\n"
        "b = 2\n";
    auto r = U::find_scene_root_block_range(text, "Root");
    // With no empty line before the next header, the feed that closes "a = 1" is itself the end of
    // the range. The block then has no final feed, and an insertion has to supply the line break.
    EXPECT_EQ(text.substr(0, r.second), "[node name=\"Root\" type=\"Control\"]\na = 1");
    // A missing property goes into the root, not after the section that follows it.
    std::string out = U::replace_scene_root_property(text, "Root", "c", "3");
    EXPECT_EQ(out, "[node name=\"Root\" type=\"Control\"]\na = 1\nc = 3\n[connection signal=\"pressed\" from=\".\"]\nb = 2\n");
    // "b" is not in the root's block: it is inserted there, the section's line stays.
    out = U::replace_scene_root_property(text, "Root", "b", "9");
    // The search for the property stops at the end of the root's block. Searching the whole text
    // would find "b = 2" in the connection section and overwrite that instead.
    EXPECT_NE(out.find("a = 1\nb = 9\n[connection"), std::string::npos);
    EXPECT_NE(out.find("\nb = 2\n"), std::string::npos);
}

// Each row gives a text, the property to write and the whole expected result; the value written is
// the same in all rows. Comparing the full text also shows that nothing around the property moved.
TEST(SceneRootProperty, ReplaceAndInsertTable) {
    const struct {
        const char* name;
        std::string text;
        const char* prop;
        std::string expected;
    } cases[] = {
        {"replaces only the value part", kShop, "top_bar_rect",
         "[node name=\"Shop\" type=\"Control\"]\nscript = \"res://ShopScreen\"\ntop_bar_rect = Rect2(1, 2, 3, 4)\n\n"
         "[node name=\"ShopTitle\" type=\"Label\" parent=\".\"]\ntext = \"x\"\n"},
        {"missing goes under script", kShop, "cards_rect",
         "[node name=\"Shop\" type=\"Control\"]\nscript = \"res://ShopScreen\"\ncards_rect = Rect2(1, 2, 3, 4)\n"
         "top_bar_rect = Rect2(0, 0, 10, 10)\n\n[node name=\"ShopTitle\" type=\"Label\" parent=\".\"]\ntext = \"x\"\n"},
        {"without script, at the end before the empty line",
         "[node name=\"M\" type=\"Main\"]\na = 1\n\n[node name=\"C\" type=\"Control\" parent=\".\"]\n", "p",
         "[node name=\"M\" type=\"Main\"]\na = 1\np = Rect2(1, 2, 3, 4)\n\n[node name=\"C\" type=\"Control\" parent=\".\"]\n"},
        {"without an empty line, after the last line (not before it)",
         "[node name=\"M\" type=\"Main\"]\na = 1\nb = 2\n[node name=\"C\" type=\"Control\" parent=\".\"]\n", "p",
         "[node name=\"M\" type=\"Main\"]\na = 1\nb = 2\np = Rect2(1, 2, 3, 4)\n[node name=\"C\" type=\"Control\" parent=\".\"]\n"},
        {"root alone without final line feed", "[node name=\"M\" type=\"Main\"]\na = 1", "p",
         "[node name=\"M\" type=\"Main\"]\na = 1\np = Rect2(1, 2, 3, 4)"},
        {"a longer name is another property",
         "[node name=\"M\" type=\"Main\"]\nxsize = 1\nsize_hint = 2\n", "size",
         "[node name=\"M\" type=\"Main\"]\nxsize = 1\nsize_hint = 2\nsize = Rect2(1, 2, 3, 4)\n"},
        {"a value over several lines is replaced whole",
         "[node name=\"M\" type=\"Main\"]\np = [1,\n  2]\nq = 1\n", "p",
         "[node name=\"M\" type=\"Main\"]\np = Rect2(1, 2, 3, 4)\nq = 1\n"},
        {"a comment before the next header stays with it",
         "[node name=\"M\" type=\"Main\"]\na = 1\n\n# the panel\n[node name=\"C\" type=\"Control\" parent=\".\"]\n", "p",
         "[node name=\"M\" type=\"Main\"]\na = 1\np = Rect2(1, 2, 3, 4)\n\n# the panel\n[node name=\"C\" type=\"Control\" parent=\".\"]\n"},
        {"no such root: unchanged", kShop, "x", kShop},
    };
    for (const auto& c : cases) {
        // The root's name comes from the row itself: "Nope" for the row with that exact label,
        // "Shop" if the text starts with the Shop header, otherwise "M". A new row has to use one
        // of these roots, and renaming the last row changes what it tests.
        std::string root = std::string(c.name) == std::string("no such root: unchanged") ? "Nope"
                           : c.text.rfind("[node name=\"Shop\"", 0) == 0 ? "Shop" : "M";
        EXPECT_EQ(U::replace_scene_root_property(c.text, root, c.prop, "Rect2(1, 2, 3, 4)"), c.expected) << c.name;
    }
}

// Each missing property goes directly under the script line, so a later one pushes the earlier
// ones down.
TEST(SceneRootProperty, SeveralMissingUnderScriptStandInReverseOrder) {
    std::string t = kShop;
    t = U::replace_scene_root_property(t, "Shop", "first", "1");
    t = U::replace_scene_root_property(t, "Shop", "second", "2");
    EXPECT_NE(t.find("script = \"res://ShopScreen\"\nsecond = 2\nfirst = 1\ntop_bar_rect"), std::string::npos);
}

TEST(SceneRootProperty, CrLfFileKeepsItsLineEndings) {
    std::string crlf = "[node name=\"M\" type=\"Main\"]\r\na = 1\r\n\r\n[node name=\"C\" type=\"Control\" parent=\".\"]\r\nb = 2\r\n";
    // The rule adds a line without any carriage return of its own, yet the result has CR LF on it
    // too. The line holding just CR LF still counts as empty, so z goes in before it.
    auto report = DataFileWriter::apply(crlf, [](std::string& t, TextEditReport&) {
        t = U::replace_scene_root_property(t, "M", "a", "5");
        // Works on the text the first replacement returned; starting again from the old text would
        // lose a = 5.
        t = U::replace_scene_root_property(t, "M", "z", "\"x\"");
    });
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(crlf, "[node name=\"M\" type=\"Main\"]\r\na = 5\r\nz = \"x\"\r\n\r\n[node name=\"C\" type=\"Control\" parent=\".\"]\r\nb = 2\r\n");
    // Working straight on CR LF text, the carriage return stays on the replaced line too.
    std::string raw = "[node name=\"M\" type=\"Main\"]\r\na = 1\r\n";
    // This call does not go through apply(), so the replacement itself must leave the carriage
    // return out of the value it replaces.
    EXPECT_EQ(U::replace_scene_root_property(raw, "M", "a", "2"), "[node name=\"M\" type=\"Main\"]\r\na = 2\r\n");
}

TEST(ResultScreenVariant, MissingLinesGoUnderCompleteNodeOnSecondaryInReverse) {
    std::string t =
        "[node name=\"GameOver\" type=\"PostBattleScreen\"]\n"
        "script = \"x\"\n"
        "rewards_row_x_offset = 7\n"
        "complete_node_on_secondary = false\n"
        "\n"
        "[node name=\"Backdrop\" type=\"ColorRect\" parent=\".\"]\n";
    TextEditReport rep;
    // The first property exists and is replaced where it stands. The other two go one after the
    // other under complete_node_on_secondary, not under script, so buttons_offset_y, written last,
    // ends up above rewards_offset_y.
    SceneVariantRules::save_result_screen(t, "GameOver",
                                          {{"rewards_row_x_offset", "31"}, {"rewards_offset_y", "34"}, {"buttons_offset_y", "42"}},
                                          rep);
    EXPECT_TRUE(rep.ok());
    EXPECT_EQ(t,
              "[node name=\"GameOver\" type=\"PostBattleScreen\"]\nscript = \"x\"\nrewards_row_x_offset = 31\n"
              "complete_node_on_secondary = false\nbuttons_offset_y = 42\nrewards_offset_y = 34\n\n"
              "[node name=\"Backdrop\" type=\"ColorRect\" parent=\".\"]\n");
    // A report of its own keeps this failure apart from the successful save above.
    TextEditReport missing;
    std::string other = "[node name=\"BattleVictory\" type=\"PostBattleScreen\"]\n";
    // The text has a root of another name, so nothing can be written, and the report lists the
    // name that was looked for.
    SceneVariantRules::save_result_screen(other, "GameOver", {{"a", "1"}}, missing);
    EXPECT_EQ(missing.missing(), std::vector<std::string>{"GameOver"});
}

TEST(ResultScreenVariant, OwnNotation) {
    using N = SceneVariantRules::ResultNotation;
    // The fraction is cut off toward zero: -3.9 gives -3, where rounding or flooring would give
    // -4.
    EXPECT_EQ(SceneVariantRules::result_value_text(N::Whole, Variant(-3.9)), "-3");
    // Each coordinate is cut in the same way, so -50.7 becomes -50 and 1100.2 becomes 1100.
    EXPECT_EQ(SceneVariantRules::result_value_text(N::Point, Variant(eng::Vector2(-50.7, 1100.2))), "Vector2(-50, 1100)");
    EXPECT_EQ(SceneVariantRules::result_value_text(N::TwoDecimals, Variant(1.0)), "1.00");
    // The line feed is written as a backslash and an n, which keeps the property on one line of
    // the scene file.
    EXPECT_EQ(SceneVariantRules::result_value_text(N::Text, Variant("dos\nlineas")), "\"dos\\nlineas\"");
}

TEST(RewardVariant, OnlyTheExactRootHeaderMatches) {
    // Two nodes here are called Root under the same parent and differ only in type; the rule has
    // to skip the Panel and take the Control. Neither is the root of the scene, which is
    // RewardScreen.
    const std::string base =
        "[node name=\"RewardScreen\" type=\"RewardScreen\"]\n"
        "\n"
        "[node name=\"Root\" type=\"Panel\" parent=\".\"]\n"
        "x = 1\n"
        "\n"
        "[node name=\"Root\" type=\"Control\" parent=\".\"]\n"
        "script = \"r\"\n"
        "title_text = \"a\"\n";
    std::string t = base;
    TextEditReport rep;
    SceneVariantRules::save_reward_root(t, {{"title_text", "\"b\""}, {"glow", "0.5"}}, rep);
    EXPECT_TRUE(rep.ok());
    // Everything before the matching header must be unchanged. The position found in base also
    // fits t, because the edits come after it.
    EXPECT_EQ(t.substr(0, base.find("[node name=\"Root\" type=\"Control\"")), base.substr(0, base.find("[node name=\"Root\" type=\"Control\"")));
    // title_text is replaced in place, while glow did not exist and goes under the script line.
    EXPECT_NE(t.find("script = \"r\"\nglow = 0.5\ntitle_text = \"b\"\n"), std::string::npos);

    // Name and type match but the parent is not ".", so the save has to report a miss and leave
    // the text alone.
    std::string none = "[node name=\"Root\" type=\"Control\" parent=\"X\"]\n";
    TextEditReport miss;
    SceneVariantRules::save_reward_root(none, {{"a", "1"}}, miss);
    EXPECT_FALSE(miss.ok());
    EXPECT_EQ(none, "[node name=\"Root\" type=\"Control\" parent=\"X\"]\n");
}

TEST(ChildNodeVariant, ParentDecidesAndMissingLinesKeepTheirOrderAtTheEnd) {
    const std::string base =
        "[node name=\"BossArena\" type=\"BossArena\"]\n"
        "\n"
        "[node name=\"Label\" type=\"Label\" parent=\"Other\"]\n"
        "text = \"o\"\n"
        "\n"
        "[node name=\"Label\" type=\"Label\" parent=\"BossHUDLayer/BossHUDRoot/BossBarPanel\"]\n"
        "text = \"b\"\n"
        "offset_left = 3\n"
        "\n"
        "[node name=\"Next\" type=\"Control\" parent=\".\"]\n";
    std::string t = base;
    TextEditReport rep;
    // Turns a rectangle into anchors and edges: all four anchors are 0.0, right is 12.5 + 100 =
    // 112.5 and bottom is 4 + 20.25 = 24.25.
    auto lines = SceneVariantRules::control_layout_lines(eng::Rect2(12.5, 4, 100, 20.25));
    SceneVariantRules::save_child_lines(t, "Label", "BossHUDLayer/BossHUDRoot/BossBarPanel", lines, rep);
    EXPECT_TRUE(rep.ok());
    EXPECT_NE(t.find("parent=\"Other\"]\ntext = \"o\"\n\n"), std::string::npos);  // same name, other parent
    // offset_left was there and changes in place. The seven missing lines follow at the end of the
    // block in the order of the list, unlike the reversed order of the rules that insert under a
    // fixed line.
    EXPECT_NE(t.find("text = \"b\"\noffset_left = 12.5\nanchor_left = 0.0\nanchor_top = 0.0\nanchor_right = 0.0\n"
                     "anchor_bottom = 0.0\noffset_top = 4\noffset_right = 112.5\noffset_bottom = 24.25\n\n[node name=\"Next\""),
              std::string::npos)
        << t;
    TextEditReport miss;
    SceneVariantRules::save_child_lines(t, "Label", "Nowhere", lines, miss);
    // The miss is reported as parent and name joined by a slash, which tells nodes of the same
    // name apart.
    EXPECT_EQ(miss.missing(), std::vector<std::string>{"Nowhere/Label"});
    // Splits at the last slash and returns the name first, then the parent. A path without a slash
    // is a direct child of the root, whose parent is written ".".
    EXPECT_EQ(SceneVariantRules::split_node_path("CardsArea/Scroll/CardsGrid"),
              (std::pair<std::string, std::string>{"CardsGrid", "CardsArea/Scroll"}));
    EXPECT_EQ(SceneVariantRules::split_node_path("TopBar"), (std::pair<std::string, std::string>{"TopBar", "."}));
}

// Adds nothing to the data folder fixture but a suite name of its own.
class SaveRootProperties : public DataFolderFixture {};

TEST_F(SaveRootProperties, WritesLinesAndRefreshesTheSceneCache) {
    put("scenes/Shop.scene", kShop);
    // The cache holds the old file first.
    EXPECT_EQ(eng::SceneFile::read_root_properties("scenes/Shop").get(Variant("top_bar_rect")).as_rect2(),
              eng::Rect2(0, 0, 10, 10));
    RootPropertySettings s;
    s.set("top_bar_rect", Variant(eng::Rect2(5, 6, 7, 8.5)));
    // Missing in the file, so it lands under the script line and above top_bar_rect, although it
    // was set second.
    s.set("cards_grid_scale", Variant(0.95));
    // The scene is named without its extension here, while put() and get() take the full file
    // name.
    ASSERT_EQ(U::save_root_properties("scenes/Shop", "Shop", s), eng::Error::OK);
    EXPECT_EQ(get("scenes/Shop.scene"),
              "[node name=\"Shop\" type=\"Control\"]\nscript = \"res://ShopScreen\"\ncards_grid_scale = 0.95\n"
              "top_bar_rect = Rect2(5, 6, 7, 8.5)\n\n[node name=\"ShopTitle\" type=\"Label\" parent=\".\"]\ntext = \"x\"\n");
    // The first read of this test left the 10 by 10 rectangle in the cache, so the new values
    // appear here only if the save refreshed it.
    auto props = eng::SceneFile::read_root_properties("scenes/Shop");
    EXPECT_EQ(props.get(Variant("top_bar_rect")).as_rect2(), eng::Rect2(5, 6, 7, 8.5));
    EXPECT_DOUBLE_EQ(props.get(Variant("cards_grid_scale")).as_float(), 0.95);
}

TEST_F(SaveRootProperties, FailuresWriteNothing) {
    put("scenes/Shop.scene", kShop);
    // The time is kept as well as the text: a failed save that wrote the same bytes back would
    // pass a comparison of the content alone.
    auto before = std::filesystem::last_write_time(path("scenes/Shop.scene"));
    RootPropertySettings s;
    s.set("top_bar_rect", Variant(eng::Rect2(5, 6, 7, 8)));
    // The two errors tell the cases apart: the file is there but has no such root, or the file
    // itself cannot be opened.
    EXPECT_EQ(U::save_root_properties("scenes/Shop", "Tienda", s), eng::Error::ERR_DOES_NOT_EXIST);
    EXPECT_EQ(U::save_root_properties("scenes/Missing", "Shop", s), eng::Error::ERR_FILE_CANT_OPEN);
    // A name of the order without a value is never written as an empty line.
    EXPECT_EQ(U::save_root_properties("scenes/Shop", "Shop", s, {"top_bar_rect", "unread_rect"}),
              eng::Error::ERR_DOES_NOT_EXIST);
    // This test creates neither of these files, yet the error is not the one for a file that
    // cannot be opened: the path itself is refused, for leaving the data folder or for naming
    // another one.
    EXPECT_EQ(U::save_root_properties("../outside/Shop.scene", "Shop", s), eng::Error::ERR_INVALID_PARAMETER);
    EXPECT_EQ(U::save_root_properties("user://Shop.scene", "Shop", s), eng::Error::ERR_INVALID_PARAMETER);
    EXPECT_EQ(get("scenes/Shop.scene"), kShop);
    EXPECT_EQ(std::filesystem::last_write_time(path("scenes/Shop.scene")), before);
}

TEST(PreviewPassthrough, EveryControlBelowIgnoresThePointerAlsoUnderPlainNodes) {
    auto root = std::make_unique<eng::Control>();
    // A node that is no Control stands between the root and deep, so the walk has to continue
    // through it. The tree owns the nodes, and the plain pointers stay valid as long as root does.
    auto* plain = root->add_child(std::make_unique<eng::Node>());
    auto* deep = plain->add_child(std::make_unique<eng::Control>());
    auto* button = root->add_child(std::make_unique<eng::Control>());
    // Sets a filter explicitly, so the test covers overwriting a chosen value and not just a
    // default.
    button->set_mouse_filter(eng::MouseFilter::Pass);
    U::make_preview_passthrough(root.get());
    for (eng::Control* c : {root.get(), static_cast<eng::Control*>(deep), static_cast<eng::Control*>(button)})
        EXPECT_EQ(c->get_mouse_filter(), eng::MouseFilter::Ignore);
    // A null root must be accepted and do nothing.
    U::make_preview_passthrough(nullptr);
}

TEST(SceneRootBlock, HeadersInsideTextValuesDoNotEndTheBlock) {
    // The value of note spans three lines, and its second line looks like a node header. Ending
    // the block there would hide "a = 1", and the new value would be inserted as a second property
    // instead of replacing it.
    const std::string text =
        "[node name=\"M\" type=\"Main\"]\n"
        "note = \"a\n[node name=\\\"C\\\" type=\\\"Control\\\" parent=\\\".\\\"]\nb\"\n"
        "a = 1\n"
        "\n"
        "[node name=\"C\" type=\"Control\" parent=\".\"]\n";
    std::string out = U::replace_scene_root_property(text, "M", "a", "2");
    EXPECT_NE(out.find("b\"\na = 2\n\n[node name=\"C\""), std::string::npos) << out;
    eng::SceneFile f;
    ASSERT_EQ(f.parse(out), eng::Error::OK);
    // Two nodes, M and the real C: the header inside the string is text for the parser as well, so
    // writer and reader agree on where the block ends.
    EXPECT_EQ(f.nodes().size(), 2u);
    EXPECT_EQ(f.root()->properties.get(Variant("a")).as_int(), 2);
}
