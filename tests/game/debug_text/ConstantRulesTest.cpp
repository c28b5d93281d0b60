// The block, line, insertion and route rules of the geometry and node-table editors, with the
// export texts they save.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ConstantsFile.hpp"
#include "game/debug/text/ConstantBlockRules.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/debug/text/NodeSpecsText.hpp"

using eng::Vector2;
using game::ConstantBlockRules;
using game::GeometryBlocks;
using game::PointList;
using game::TextEditReport;

namespace {
// The tests give constant declarations as text to the editing rules and compare the whole result,
// so damage to neighbouring lines shows up too. The rules edit a string in place and record what
// they could not find or were not given in a TextEditReport. Export functions build the same
// blocks from values, and several results are parsed again with ConstantsFile to show that they
// read back. The small helpers count lines, including a last one without a newline, and make lists
// of distinct points.
int line_count(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')) + 1; }

// Neighbouring points differ in both coordinates, so a swapped or lost point changes the text:
// points(3) gives (100, 200), (101, 200.5) and (102, 201).
PointList points(int n, double x0 = 100) {
    PointList p;
    for (int i = 0; i < n; ++i) p.push_back({x0 + i, 200.0 + i * 0.5});
    return p;
}
}  // namespace

TEST(ConstantBlockRule, QuotedAndCommentedBracketsDoNotEndTheBlock) {
    // The label holds both bracket kinds and an escaped quote. A scan that missed the escape would
    // end the text there and take the next bracket as the end of the block.
    std::string t =
        "const NODE_SPECS: Array = [\n"
        "\t{ \"label\": \"Jefe ] final } \\\" ]\" }, # a ] in a comment\n"
        "]\n"
        "const AFTER: int = 1\n";
    TextEditReport rep;
    // The replacement carries its own opening and closing bracket. What follows the old closing
    // bracket, here the newline and AFTER, is kept.
    ASSERT_TRUE(ConstantBlockRules::replace_block(t, "const NODE_SPECS: Array = [", '[', ']', "const NODE_SPECS: Array = [\n]",
                                                  "NODE_SPECS", rep));
    EXPECT_EQ(t, "const NODE_SPECS: Array = [\n]\nconst AFTER: int = 1\n");
}

TEST(ConstantBlockRule, NotFoundCasesLeaveTheTextAlone) {
    // In the third case the inner list closes but the outer one does not, so depth has to be
    // counted. In the fourth an open quote swallows the rest of the text, brackets included.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no opening", "const OTHER = [\n]\n"},
        {"only in a comment", "# const ROWS = [\n]\n"},
        {"never closes", "const ROWS = [\n\t[\n\t\tVector2(1, 2)\n\t],\nconst NEXT = 1\n"},
        {"a text that never closes", "const ROWS = [\n\t\"]\n]\n"},
    };
    for (const auto& c : cases) {
        // The rule edits its argument, so each case works on a copy and is compared with the
        // original afterwards.
        std::string t = c.text;
        TextEditReport rep;
        EXPECT_FALSE(ConstantBlockRules::replace_block(t, "const ROWS = [", '[', ']', "X", "ROWS", rep)) << c.name;
        EXPECT_EQ(t, c.text) << c.name;
        // The report uses the name handed in by the caller, not the searched declaration.
        EXPECT_EQ(rep.missing(), std::vector<std::string>{"ROWS"}) << c.name;
    }
}

TEST(ConstantLineRule, SkipsCommentLinesAndReplacesTheRestOfTheLine) {
    std::string t =
        "# const BUILD_CELL_SIZE_PX: Vector2 = Vector2(1, 1) was the old size\n"
        "const BUILD_CELL_SIZE_PX: Vector2 = Vector2(81.0, 70.0) # tuned\n";
    TextEditReport rep;
    // The whole rest of the line is replaced, so the trailing comment goes with the old value. The
    // commented declaration above it must survive as it was.
    ASSERT_TRUE(ConstantBlockRules::replace_line(t, "const BUILD_CELL_SIZE_PX:", "const BUILD_CELL_SIZE_PX: Vector2 = Vector2(9.0, 9.0)",
                                                 "BUILD_CELL_SIZE_PX", rep));
    EXPECT_EQ(t,
              "# const BUILD_CELL_SIZE_PX: Vector2 = Vector2(1, 1) was the old size\n"
              "const BUILD_CELL_SIZE_PX: Vector2 = Vector2(9.0, 9.0)\n");
    // The longer name ends in the searched one. Including the word const in the key keeps the two
    // apart.
    std::string none = "const STAGE4_BUILD_CELL_SIZE_PX: Vector2 = Vector2(1.0, 1.0)\n";
    EXPECT_FALSE(ConstantBlockRules::replace_line(none, "const BUILD_CELL_SIZE_PX:", "x", "BUILD_CELL_SIZE_PX", rep));
}

TEST(RouteLineRule, RewritesBetweenDeclarationAndClosingLine) {
    const std::string decl = "const STAGE4_ROUTE_A_WAYPOINT_PX: Array[Vector2] = [";
    std::string t = "# head\n" + decl + "\n\tVector2(1.0, 2.0), Vector2(3.0, 4.0),\n]\nconst X = 1\n";
    TextEditReport rep;
    // The declaration and the closing line stay, and each given string becomes one line between
    // them.
    ASSERT_TRUE(ConstantBlockRules::replace_route_lines(t, decl, {"\ta,", "\tb,"}, "Ruta A", rep));
    EXPECT_EQ(t, "# head\n" + decl + "\n\ta,\n\tb,\n]\nconst X = 1\n");

    // A "]" that is not alone on its line does not close: the rule must not run into the next
    // constant and take its lines.
    const std::string unclosed = decl + "\n\tVector2(1.0, 2.0)]\nconst STAGE4_ROUTE_B_WAYPOINT_PX: Array[Vector2] = [\n]\n";
    std::string u = unclosed;
    TextEditReport miss;
    // The first bracket standing alone belongs to ROUTE_B. Accepting it would delete that
    // constant's declaration, so the rule has to give up before reaching it.
    EXPECT_FALSE(ConstantBlockRules::replace_route_lines(u, decl, {"\ta,"}, "Ruta A", miss));
    EXPECT_EQ(u, unclosed);
    EXPECT_EQ(miss.missing(), std::vector<std::string>{"Ruta A"});
}

TEST(GeometryExport, LineCountsOfTheFourEditors) {
    GeometryBlocks::BuildGrid g;
    // Rows of unequal length, 3 and 2 points, so that a count based on the first row alone would
    // be wrong.
    g.centres = game::PointRows{points(3), points(2, 300)};
    g.placements = g.centres;
    g.cell_size = Vector2(81, 70);
    g.offset = Vector2(-2, 19);
    std::string grid = GeometryBlocks::build_grid_export(g);
    // Two row blocks of 11 lines make 22, which leaves 5 for the single-line constants and the
    // separating blank lines.
    EXPECT_EQ(line_count(grid), 27);
    // Two lines for the outer brackets, 2 + 3 for the first row and 2 + 2 for the second make 11.
    EXPECT_EQ(line_count(GeometryBlocks::rows_block("R", *g.centres)), 11);
    EXPECT_NE(grid.back(), '\n');

    GeometryBlocks::PathRoute r;
    r.waypoints = points(38);
    r.cells = game::PathCells{};
    for (int i = 0; i < 8; ++i) r.cells->push_back({{i, 0}, Vector2(10.0 * i, 5)});
    std::string path = GeometryBlocks::path_route_export(r);
    // The 38 waypoints with their opening and closing lines take 40, leaving 11 for the eight
    // tiles, their brackets and a blank line.
    EXPECT_EQ(line_count(path), 51);

    std::string boss = GeometryBlocks::boss_routes_export({points(10), points(10), points(9)});
    ASSERT_EQ(boss.back(), '\n');
    // This export ends in a newline, which line_count would count as one more line, so it is cut
    // off first. Blocks of 12, 12 and 11 lines with two blank lines between them make 37.
    EXPECT_EQ(line_count(boss.substr(0, boss.size() - 1)), 37);
    EXPECT_EQ(boss.find("BOSS_NORTH") < boss.find("BOSS_WEST") && boss.find("BOSS_WEST") < boss.find("BOSS_EAST"), true);

    GeometryBlocks::BossPads pads{points(24), Vector2(0, 12)};
    std::string p = GeometryBlocks::boss_pads_export(pads);
    // 24 points and two bracket lines make 26; a blank line and the offset bring it to 28.
    EXPECT_EQ(line_count(p), 28);
    // Takes the text after the last newline, which proves both that the offset comes last and that
    // no newline follows it.
    EXPECT_EQ(p.substr(p.rfind('\n') + 1), "const BOSS_BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(0.0, 12.0)");
}

TEST(GeometryExport, BlockShapesReadBackAsTheirValues) {
    GeometryBlocks::BuildGrid g;
    g.centres = game::PointRows{{{466, 312}, {563.5, 312}}, {{463, 386}}};
    g.placements = game::PointRows{{{1, 2}, {3, 4}}, {{5, 6}}};
    g.cell_size = Vector2(81, 70);
    g.offset = Vector2(2.5, 19);
    eng::ConstantsFile f;
    // Parsing proves that the export is valid constant syntax, which a comparison of text alone
    // would not show.
    ASSERT_EQ(f.parse(GeometryBlocks::build_grid_export(g)), eng::Error::OK);
    const eng::Variant rows = f.get_value("BUILD_TILE_ROWS_PX");
    // Second point of the first row: its half pixel must survive writing and reading.
    EXPECT_EQ(rows.as_array()[0].as_array()[1].as_vector2(), Vector2(563.5, 312));
    EXPECT_EQ(f.get_value("BUILD_PLACEMENT_OFFSET_PX").as_vector2(), Vector2(2.5, 19));

    // The tiles are given out of order as (1, 0), (0, 1), (0, 0), so the sorted output cannot be a
    // copy of the input order.
    GeometryBlocks::PathRoute r{PointList{{1, 2}}, game::PathCells{{{1, 0}, {1, 1}}, {{0, 1}, {2, 2}}, {{0, 0}, {3, 3}}}};
    std::string path = GeometryBlocks::path_route_export(r);
    // Tiles by row, then column.
    EXPECT_LT(path.find("Vector2(0, 0):"), path.find("Vector2(1, 0):"));
    EXPECT_LT(path.find("Vector2(1, 0):"), path.find("Vector2(0, 1):"));
    ASSERT_EQ(f.parse(path), eng::Error::OK);
    const eng::Variant cells = f.get_value("PATH_CELL_CENTERS_PX");
    // Tiles are keyed by a Vector2 of column and row, so a lookup needs the same type of key.
    EXPECT_EQ(cells.get(eng::Variant(Vector2(0, 1))).as_vector2(), Vector2(2, 2));
    // An empty list still gives a complete declaration, with the closing bracket on its own line.
    EXPECT_EQ(GeometryBlocks::point_list_block("WAYPOINT_PX", {}), "const WAYPOINT_PX: Array[Vector2] = [\n]");
}

TEST(BuildGridSave, PlacementRowsInsertedOnceAboveTheCellSize) {
    // The text has no placement rows and declares the cell size twice, which shows where the new
    // block goes and which declaration is changed.
    const std::string text =
        "const BUILD_TILE_ROWS_PX = [\n\t[\n\t\tVector2(1.0, 1.0)\n\t],\n]\n\n"
        "const BUILD_CELL_SIZE_PX: Vector2 = Vector2(81.0, 70.0)\n"
        "const BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(0.0, 0.0)\n"
        "const BUILD_CELL_SIZE_PX: Vector2 = Vector2(1.0, 1.0)\n";
    GeometryBlocks::BuildGrid g;
    g.centres = game::PointRows{{{10, 20}}};
    // Different from the centres, so that writing one list in place of the other would be noticed.
    g.placements = game::PointRows{{{12, 40}}};
    g.cell_size = Vector2(80, 70);
    g.offset = Vector2(2, 20);
    std::string t = text;
    TextEditReport rep;
    GeometryBlocks::save_build_grid(t, g, rep);
    ASSERT_TRUE(rep.ok());
    const std::string placements = GeometryBlocks::rows_block("BUILD_PLACEMENT_ROWS_PX", *g.placements);
    // The new block stands above the first cell size, and that line alone takes the new value. The
    // second declaration keeps 1.0, 1.0.
    EXPECT_EQ(t, GeometryBlocks::rows_block("BUILD_TILE_ROWS_PX", *g.centres) + "\n\n" + placements + "\n" +
                     "const BUILD_CELL_SIZE_PX: Vector2 = Vector2(80.0, 70.0)\n"
                     "const BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(2.0, 20.0)\n"
                     "const BUILD_CELL_SIZE_PX: Vector2 = Vector2(1.0, 1.0)\n");
    // A second save finds the inserted block and replaces it.
    std::string again = t;
    GeometryBlocks::save_build_grid(again, g, rep);
    // Saving twice must give the same text; inserting again would add another copy at each save.
    EXPECT_EQ(again, t);
}

TEST(BuildGridSave, MissingPiecesAndUnreadValuesAreFailures) {
    const std::string text = "const BUILD_CELL_SIZE_PX: Vector2 = Vector2(81.0, 70.0)\n";
    GeometryBlocks::BuildGrid g;
    g.centres = game::PointRows{{{10, 20}}};
    g.placements = g.centres;
    g.cell_size = Vector2(80, 70);
    g.offset = Vector2(2, 20);
    std::string t = text;
    TextEditReport rep;
    GeometryBlocks::save_build_grid(t, g, rep);
    // Placement rows are not reported, because the cell size line is there to insert them above.
    // The names come in the order in which the pieces are saved.
    EXPECT_EQ(rep.missing(), (std::vector<std::string>{"BUILD_TILE_ROWS_PX", "BUILD_PLACEMENT_OFFSET_PX"}));
    EXPECT_EQ(rep.message("CombatManager"), "No encontre BUILD_TILE_ROWS_PX, BUILD_PLACEMENT_OFFSET_PX en CombatManager.");

    // Rows the editor never read are not written as an empty block.
    g.centres.reset();
    TextEditReport unread;
    std::string u = "const BUILD_TILE_ROWS_PX = [\n\t[\n\t\tVector2(1.0, 1.0)\n\t],\n]\n";
    GeometryBlocks::save_build_grid(u, g, unread);
    // Unread values have their own list, apart from declarations missing in the text. This text
    // lacks other constants too, so the check looks at the unread names.
    EXPECT_EQ(unread.unread_names(), std::vector<std::string>{"BUILD_TILE_ROWS_PX"});
    EXPECT_EQ(u, "const BUILD_TILE_ROWS_PX = [\n\t[\n\t\tVector2(1.0, 1.0)\n\t],\n]\n");
}

TEST(BossRoutesSave, DeclaredCopyOfARouteStaysUntouched) {
    std::string t;
    for (const auto& n : GeometryBlocks::BOSS_ROUTE_NAMES()) t += GeometryBlocks::point_list_block(n, points(2)) + "\n\n";
    // This constant takes its value from another one by name. It has no list of its own to rewrite
    // and must keep following the north route.
    t += "const BOSS_ROUTE_PX: Array[Vector2] = BOSS_NORTH_ROUTE_PX\n";
    // Lengths 3, 1 and 0 differ from the two points in the text. The last list is present but
    // empty, so its block is written without points and not reported as unread.
    std::vector<std::optional<PointList>> routes = {points(3, 1), points(1, 2), PointList{}};
    TextEditReport rep;
    GeometryBlocks::save_boss_routes(t, routes, rep);
    ASSERT_TRUE(rep.ok());
    // The export ends in one newline, so the added one stands for the blank line before the
    // untouched declaration.
    EXPECT_EQ(t, GeometryBlocks::boss_routes_export(routes) + "\nconst BOSS_ROUTE_PX: Array[Vector2] = BOSS_NORTH_ROUTE_PX\n");
}

TEST(NodeSpecsBlock, EditorFormAndKeysWrittenOnlyWhenTheyCarrySomething) {
    eng::Array nodes;
    eng::Dictionary shop;
    shop.set(eng::Variant("id"), eng::Variant(int64_t(3)));
    shop.set(eng::Variant("type"), eng::Variant("shop"));
    // Contains a quote, a backslash and a line break, the characters that would end or break a
    // quoted text if written as they are.
    shop.set(eng::Variant("label"), eng::Variant("Tien\"da\\\nx"));
    // F7 is 247, and 247 / 255 = 0.9686, which is written with three decimals as 0.969. The opaque
    // alpha becomes 1.
    shop.set(eng::Variant("marker_color"), eng::Variant(eng::Color::from_hex("F7F7F7")));
    shop.set(eng::Variant("map_pos_px"), eng::Variant(Vector2(560, 684)));
    shop.set(eng::Variant("node_size_px"), eng::Variant(66.0));
    shop.set(eng::Variant("starts_available"), eng::Variant(true));
    shop.set(eng::Variant("requires"), eng::Variant(eng::Array{eng::Variant(int64_t(11)), eng::Variant(int64_t(12))}));
    shop.set(eng::Variant("connections"), eng::Variant(eng::Array{}));
    nodes.push_back(eng::Variant(shop));
    // Whole numbers lose their decimals in this form: 66.0 becomes 66, whereas the geometry
    // exports write 12.0. Keys follow the editor's order.
    EXPECT_EQ(game::NodeSpecsText::build_block(nodes),
              "const NODE_SPECS: Array = [\n"
              "\t{\n"
              "\t\t\"id\": 3,\n"
              "\t\t\"type\": \"shop\",\n"
              "\t\t\"label\": \"Tien\\\"da\\\\\\nx\",\n"
              "\t\t\"marker_color\": Color(0.969, 0.969, 0.969, 1),\n"
              "\t\t\"map_pos_px\": Vector2(560, 684),\n"
              "\t\t\"node_size_px\": 66,\n"
              "\t\t\"starts_available\": true,\n"
              "\t\t\"requires\": [11, 12],\n"
              "\t\t\"connections\": [],\n"
              "\t},\n"
              "]");
    // A false flag and an empty requirement list say nothing, so their keys are left out. The
    // empty connections list in the block above is written all the same.
    shop.set(eng::Variant("starts_available"), eng::Variant(false));
    shop.set(eng::Variant("requires"), eng::Variant(eng::Array{}));
    std::string block = game::NodeSpecsText::build_block(eng::Array{eng::Variant(shop)});
    EXPECT_EQ(block.find("starts_available"), std::string::npos);
    EXPECT_EQ(block.find("requires"), std::string::npos);

    // The bracket inside the label would cut the block short if quotes were ignored, leaving
    // remains behind the new text.
    std::string file = "const NODE_SPECS: Array = [\n\t{ \"label\": \"a]\" },\n]\n";
    TextEditReport rep;
    // Saving without a value reports the block as unread and must not replace it, since the next
    // save still has to find it.
    game::NodeSpecsText::save(file, std::nullopt, rep);
    EXPECT_EQ(rep.unread_names(), std::vector<std::string>{"NODE_SPECS"});
    game::NodeSpecsText::save(file, nodes, rep);
    EXPECT_EQ(file, game::NodeSpecsText::build_block(nodes) + "\n");
}

TEST(ConstantRules, KeysInsideTextsOverSeveralLinesAreNotDeclarations) {
    const std::string decl = "const WAYPOINT_PX: Array[Vector2] = [";
    // The quoted text runs over three lines and holds a full copy of the declaration at the start
    // of a line. A search line by line, blind to open quotes, would stop at that copy.
    const std::string text = "const NOTE = \"copy of\n" + decl + "\n]\"\n" + decl + "\n\tVector2(1.0, 1.0),\n]\n";
    std::string block = text, line = text, route = text;
    TextEditReport rep;
    ASSERT_TRUE(ConstantBlockRules::replace_block(block, decl, '[', ']', decl + "\n]", "WAYPOINT_PX", rep));
    // The copy inside the quotes is unchanged and the real declaration is emptied.
    EXPECT_EQ(block, "const NOTE = \"copy of\n" + decl + "\n]\"\n" + decl + "\n]\n");
    // Goes through the route rule, so the same protection is checked for whole-line replacement
    // and not just for blocks.
    GeometryBlocks::save_route(route, "WAYPOINT_PX", {{2, 2}}, rep);
    ASSERT_TRUE(rep.ok());
    EXPECT_EQ(route, "const NOTE = \"copy of\n" + decl + "\n]\"\n" + decl + "\n\tVector2(2.0, 2.0),\n]\n");
    eng::ConstantsFile f;
    ASSERT_EQ(f.parse(route), eng::Error::OK);
    // The parser also passes over the quoted copy and reads the one new point.
    EXPECT_EQ(f.get_value("WAYPOINT_PX"), eng::Variant(eng::varr(Vector2(2, 2))));
}

TEST(ConstantRules, RouteDeclarationMustStandAloneAndLineValuesGoWhole) {
    const std::string decl = "const A: Array[Vector2] = [";
    // A point shares the line with the opening bracket. The rule keeps that line, so replacing
    // what follows would leave the old point in the list; it refuses instead.
    const std::string inline_points = decl + "Vector2(1.0, 1.0),\n]\n";
    std::string t = inline_points;
    TextEditReport rep;
    EXPECT_FALSE(ConstantBlockRules::replace_route_lines(t, decl, {"\tx,"}, "A", rep));
    EXPECT_EQ(t, inline_points);
    std::string commented = decl + " # west\n]\n";
    // A comment after the bracket holds no value, so the line still counts as standing alone, and
    // the comment is kept.
    EXPECT_TRUE(ConstantBlockRules::replace_route_lines(commented, decl, {"\tx,"}, "A", rep));
    EXPECT_EQ(commented, decl + " # west\n\tx,\n]\n");

    // The value continues on a second line. Replacing the first line alone would leave a stray
    // 2.0) behind, so the rule removes the value up to its end, along with the comment after it.
    std::string spread = "const S: Vector2 = Vector2(1.0,\n\t2.0) # old\nconst T = 1\n";
    ASSERT_TRUE(ConstantBlockRules::replace_line(spread, "const S:", "const S: Vector2 = Vector2(3.0, 4.0)", "S", rep));
    EXPECT_EQ(spread, "const S: Vector2 = Vector2(3.0, 4.0)\nconst T = 1\n");
}
