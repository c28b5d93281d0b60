// Every rule over copies of the real data files: rewriting with the values the game reads gives
// the same values back (the same bytes where the rule writes the file's own number format), and
// a changed value is what the game reads after a reload.
#include <gtest/gtest.h>

#include "DataFolderFixture.hpp"
#include "engine/core/ConfigFile.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/scene/SceneFile.hpp"
#include "game/combat/BattleHudLayout.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/GameDataEntryRules.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/debug/text/HudLayoutText.hpp"
#include "game/debug/text/NodeSpecsText.hpp"
#include "game/debug/text/SceneVariantRules.hpp"

using eng::ConstantsFile;
using eng::Variant;
using eng::Vector2;
using game::DataFileWriter;
using game::GeometryBlocks;
using game::PointList;
using game::PointRows;
using game::TextEditReport;

namespace {
const char* kCombat = "constants/CombatManager.consts";
const char* kCombatRes = "res://constants/CombatManager.consts";

// Keeps the order of the array, since a route or a row is known by position alone. An empty array
// gives an empty list.
PointList to_points(const Variant& v) {
    PointList out;
    for (const auto& p : v.as_array()) out.push_back(p.as_vector2());
    return out;
}
// The outer index is the row and the inner one the place in that row; rows may differ in length.
// The edit of one cell further down relies on this order.
PointRows to_rows(const Variant& v) {
    PointRows out;
    for (const auto& r : v.as_array()) out.push_back(to_points(r));
    return out;
}

// The tests share one order of calls: copy the file in, keep its text if bytes are compared, read
// the values through the engine, rewrite, then compare the text or read the values again.
class RoundTrip : public DataFolderFixture {
protected:
    // Leaves the name fields of the grid at their defaults, which stand for the four BUILD_
    // constants read here. A grid for other constants has to set its names as well, as stage4 does
    // below.
    GeometryBlocks::BuildGrid read_grid(ConstantsFile& f) {
        GeometryBlocks::BuildGrid g;
        g.centres = to_rows(f.get_value("BUILD_TILE_ROWS_PX"));
        g.placements = to_rows(f.get_value("BUILD_PLACEMENT_ROWS_PX"));
        g.cell_size = f.get_value("BUILD_CELL_SIZE_PX").as_vector2();
        g.offset = f.get_value("BUILD_PLACEMENT_OFFSET_PX").as_vector2();
        return g;
    }
    DataFileWriter::Result rewrite(const std::string& rel, const DataFileWriter::Rules& rules) {
        return DataFileWriter::rewrite("res://" + rel, rules);
    }
};
}  // namespace

TEST_F(RoundTrip, CombatManagerBlocksComeBackByteForByte) {
    copy(kCombat);
    // Has to be read before the rewrite, because get() afterwards returns the new text.
    const std::string before = get(kCombat);
    ConstantsFile& f = ConstantsFile::get(kCombatRes);
    ASSERT_TRUE(f.issues().empty());
    GeometryBlocks::BuildGrid grid = read_grid(f);
    GeometryBlocks::PathRoute route;
    route.waypoints = to_points(f.get_value("WAYPOINT_PX"));
    // The loop below pushes through the arrow, so cells needs a value first, even an empty one.
    route.cells = game::PathCells{};
    // The Variant gets a name so that it lives as long as the loop: a range-for does not keep a
    // temporary alive in the middle of a chained call.
    const Variant cells = f.get_value("PATH_CELL_CENTERS_PX");
    // The key holds the cell's coordinates as a Vector2 and becomes a pair of whole numbers; the
    // value is the cell's centre and keeps its fraction.
    for (const auto& [k, v] : cells.as_dict())
        route.cells->push_back({{(long long)k.as_vector2().x, (long long)k.as_vector2().y}, v.as_vector2()});
    // The two sizes are those of the data file. They catch a conversion that drops points, and
    // need updating when the route in the data gets longer or shorter.
    ASSERT_EQ(route.waypoints->size(), 38u);
    ASSERT_EQ(route.cells->size(), 8u);
    const std::string path_export = GeometryBlocks::path_route_export(route);
    EXPECT_EQ(std::count(path_export.begin(), path_export.end(), '\n'), 50);  // 51 lines
    // The list carries no names, so position tells the routes apart: A first, then B.
    std::vector<PointList> dual = {to_points(f.get_value("STAGE4_ROUTE_A_WAYPOINT_PX")),
                                   to_points(f.get_value("STAGE4_ROUTE_B_WAYPOINT_PX"))};

    // All the rules run in one rewrite on the same text, so each one has to find its block in what
    // the rules before it left.
    auto r = rewrite(kCombat, [&](std::string& t, TextEditReport& rep) {
        GeometryBlocks::save_build_grid(t, grid, rep);
        GeometryBlocks::save_path_route(t, route, rep);
        GeometryBlocks::save_dual_routes(t, dual, rep);
        // The waypoints already handed over inside route go in once more through the single-route
        // rule; the byte comparison at the end covers both ways of writing them.
        GeometryBlocks::save_route(t, "WAYPOINT_PX", *route.waypoints, rep);
        // Without these four names the grid would keep its default ones, and the stage 4 values
        // would land in the BUILD_ constants saved first.
        GeometryBlocks::BuildGrid stage4;
        stage4.tile_rows_name = "STAGE4_BUILD_TILE_ROWS_PX";
        stage4.placement_rows_name = "STAGE4_BUILD_PLACEMENT_ROWS_PX";
        stage4.cell_size_name = "STAGE4_BUILD_CELL_SIZE_PX";
        stage4.offset_name = "STAGE4_BUILD_PLACEMENT_OFFSET_PX";
        stage4.centres = to_rows(f.get_value("STAGE4_BUILD_TILE_ROWS_PX"));
        stage4.placements = to_rows(f.get_value("STAGE4_BUILD_PLACEMENT_ROWS_PX"));
        stage4.cell_size = f.get_value("STAGE4_BUILD_CELL_SIZE_PX").as_vector2();
        stage4.offset = f.get_value("STAGE4_BUILD_PLACEMENT_OFFSET_PX").as_vector2();
        GeometryBlocks::save_build_grid(t, stage4, rep);
    });
    // Comes before the byte comparison for a reason: a rewrite that failed and wrote nothing would
    // also leave the text equal to before.
    ASSERT_TRUE(r.ok()) << r.report.message("CombatManager");
    EXPECT_EQ(get(kCombat), before);
}

TEST_F(RoundTrip, AChangedCellIsWhatTheGameReadsAfterAReload) {
    copy(kCombat);
    ConstantsFile& f = ConstantsFile::get(kCombatRes);
    GeometryBlocks::BuildGrid grid = read_grid(f);
    (*grid.centres)[1][2] = Vector2(700, 401);
    // The half pixel shows that fractions survive the save: cut to a whole number, the width would
    // read back as 80.
    grid.cell_size = Vector2(80.5, 70);
    ASSERT_TRUE(rewrite(kCombat, [&](std::string& t, TextEditReport& rep) { GeometryBlocks::save_build_grid(t, grid, rep); }).ok());
    // f still refers to the constants loaded before the save; after the reload the same reference
    // gives the values now on disk.
    ASSERT_EQ(f.reload(), eng::Error::OK);
    const Variant rows = f.get_value("BUILD_TILE_ROWS_PX");
    EXPECT_EQ(rows.as_array()[1].as_array()[2].as_vector2(), Vector2(700, 401));
    EXPECT_EQ(f.get_value("BUILD_CELL_SIZE_PX").as_vector2(), Vector2(80.5, 70));
    // A separate object parsed from the source tree, which the rewrite of the copy does not touch.
    // It stands for the old values, which f no longer has after its reload.
    ConstantsFile original;
    original.parse(testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/" + kCombat));
    EXPECT_EQ(f.get_value("STAGE4_BUILD_TILE_ROWS_PX"), original.get_value("STAGE4_BUILD_TILE_ROWS_PX"));
    EXPECT_EQ(f.get_value("BUILD_PLACEMENT_OFFSET_PX"), original.get_value("BUILD_PLACEMENT_OFFSET_PX"));
}

TEST_F(RoundTrip, NodeSpecsComeBackByteForByte) {
    copy("constants/MapManager.consts");
    const std::string before = get("constants/MapManager.consts");
    ConstantsFile& f = ConstantsFile::get(game::NodeSpecsText::CONSTANTS_PATH);
    const Variant specs = f.get_value("NODE_SPECS");
    eng::Array nodes = specs.as_array();
    // Guards the byte comparison below and the access to nodes[0].
    ASSERT_EQ(nodes.size(), 14u);
    ASSERT_TRUE(rewrite("constants/MapManager.consts", [&](std::string& t, TextEditReport& rep) {
                    game::NodeSpecsText::save(t, nodes, rep);
                }).ok());
    EXPECT_EQ(get("constants/MapManager.consts"), before);

    eng::Dictionary n0 = nodes[0].as_dict();
    n0.set(Variant("map_pos_px"), Variant(Vector2(561, 690)));
    // The label holds quotes and a closing bracket. A search for the end of the array that counted
    // brackets inside strings would stop in the middle of this entry.
    n0.set(Variant("label"), Variant("Inicio \"]\""));
    // The edited entry is stored back explicitly, so the save does not depend on n0 sharing its
    // data with the array.
    nodes[0] = Variant(n0);
    ASSERT_TRUE(rewrite("constants/MapManager.consts", [&](std::string& t, TextEditReport& rep) {
                    game::NodeSpecsText::save(t, nodes, rep);
                }).ok());
    // The label with a quoted bracket does not break the next save either.
    ASSERT_TRUE(rewrite("constants/MapManager.consts", [&](std::string& t, TextEditReport& rep) {
                    game::NodeSpecsText::save(t, nodes, rep);
                }).ok());
    ASSERT_EQ(f.reload(), eng::Error::OK);
    // back refers into this Variant, so it needs a name that outlives the checks.
    const Variant back_specs = f.get_value("NODE_SPECS");
    const eng::Array& back = back_specs.as_array();
    ASSERT_EQ(back.size(), 14u);
    EXPECT_EQ(back[0].as_dict().get(Variant("map_pos_px")).as_vector2(), Vector2(561, 690));
    EXPECT_EQ(back[0].as_dict().get(Variant("label")).as_string(), "Inicio \"]\"");
    // A constant beside the specs must still be there: an array end found in the wrong place could
    // swallow its neighbours.
    EXPECT_TRUE(f.has("NODE_COLORS"));
}

TEST_F(RoundTrip, EnemyAndTowerEntriesReadBackEqual) {
    copy("constants/GameData.consts");
    ConstantsFile& f = ConstantsFile::get(game::GameDataEntryRules::CONSTANTS_PATH);
    const Variant enemies_v = f.get_value("ENEMY_TYPES"), towers_v = f.get_value("TOWERS");
    // The old tables stay in locals of their own, because after the reload f answers with the
    // rewritten ones.
    const eng::Dictionary enemies = enemies_v.as_dict(), towers = towers_v.as_dict();
    // Gives the neutral value for a key the entry lacks: offset (0, 0) or scale (1, 1), as passed
    // by the caller.
    auto vec = [](const eng::Dictionary& d, const char* k, Vector2 def) {
        return d.has(Variant(k)) ? d.get(Variant(k)).as_vector2() : def;
    };
    auto real = [](const eng::Dictionary& d, const char* k, double def) {
        return d.has(Variant(k)) ? d.get(Variant(k)).as_float() : def;
    };
    auto r = rewrite("constants/GameData.consts", [&](std::string& t, TextEditReport& rep) {
        for (const auto& [id, e] : enemies) {
            const eng::Dictionary d = e.as_dict();
            game::EnemyLookValues l;
            l.sprite_offset = vec(d, "sprite_offset", {0, 0});
            l.sprite_scale = vec(d, "sprite_scale", {1, 1});
            l.shadow_offset = vec(d, "shadow_offset", {0, 0});
            l.shadow_scale = vec(d, "shadow_scale", {1, 1});
            l.fire_overlay_offset = vec(d, "fire_overlay_offset", {0, 0});
            l.fire_overlay_scale = vec(d, "fire_overlay_scale", {1, 1});
            game::GameDataEntryRules::set_enemy_look(t, id.as_string(), l, rep);
        }
        for (const auto& [id, e] : towers) {
            const eng::Dictionary d = e.as_dict();
            // The four numbers go by position: ground anchor x and y, then the x and y bias. Only
            // the ground y has a default other than zero, so a tower without any of these keys is
            // saved with 0, 18, 0, 0.
            game::GameDataEntryRules::set_tower_anchor(
                t, id.as_string(),
                {real(d, "ground_anchor_x", 0), real(d, "ground_anchor_y", 18), real(d, "anchor_x_bias", 0),
                 real(d, "anchor_y_bias", 0)},
                rep);
        }
    });
    ASSERT_TRUE(r.ok()) << r.report.message("GameData");
    ASSERT_EQ(f.reload(), eng::Error::OK);
    const Variant enemies2_v = f.get_value("ENEMY_TYPES"), towers2_v = f.get_value("TOWERS");
    const eng::Dictionary& enemies2 = enemies2_v.as_dict();
    const eng::Dictionary& towers2 = towers2_v.as_dict();
    ASSERT_EQ(enemies2.size(), enemies.size());
    for (const auto& [id, e] : enemies) {
        // a is a copy and b a reference to the new entry. The loop walks the old keys, so keys the
        // save added to an enemy are no failure, but a lost or changed one is.
        const eng::Dictionary a = e.as_dict(), &b = enemies2.get_dict(id);
        for (const auto& [k, v] : a) {
            if (v.is_vector2()) {
                // The tolerance leaves room for three decimals: 0.12345 written as 0.123 is
                // 0.00045 off and passes.
                EXPECT_NEAR(b.get(k).as_vector2().x, v.as_vector2().x, 0.0005) << id.as_string() << k.as_string();
                EXPECT_NEAR(b.get(k).as_vector2().y, v.as_vector2().y, 0.0005) << id.as_string() << k.as_string();
            } else {
                EXPECT_EQ(b.get(k), v) << id.as_string() << " " << k.as_string();
            }
        }
    }
    for (const auto& [id, e] : towers) {
        const eng::Dictionary a = e.as_dict(), &b = towers2.get_dict(id);
        // The save writes all four anchor keys, so each one missing before adds one. A tower with
        // 9 keys that had just ground_anchor_y must come back with 9 + 1 + 0 + 1 + 1 = 12, which
        // rules out other added keys.
        EXPECT_EQ(a.size() + (a.has(Variant("ground_anchor_x")) ? 0 : 1) + (a.has(Variant("ground_anchor_y")) ? 0 : 1) +
                      (a.has(Variant("anchor_x_bias")) ? 0 : 1) + (a.has(Variant("anchor_y_bias")) ? 0 : 1),
                  b.size())
            << id.as_string();
        for (const auto& [k, v] : a) EXPECT_EQ(b.get(k), v) << id.as_string() << " " << k.as_string();
    }
    // The other tables are untouched.
    ConstantsFile original;
    original.parse(testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/constants/GameData.consts"));
    for (const char* table : {"WORLDS", "ELEMENTS", "SHOP_CHARACTER_DEFS", "RELICS"})
        EXPECT_EQ(f.get_value(table), original.get_value(table)) << table;
}

TEST_F(RoundTrip, SceneRootsComeBackByteForByte) {
    for (const char* rel : {"scenes/Main.scene", "scenes/LoadingScreen.scene", "scenes/GameOver.scene",
                            "scenes/BattleVictory.scene"})
        copy(rel);
    // The root's name is listed beside the path because it cannot be derived from it: the root of
    // Main is called Control.
    const struct {
        const char* scene;
        const char* root;
    } roots[] = {{"scenes/Main", "Control"}, {"scenes/LoadingScreen", "LoadingScreen"}};
    for (const auto& s : roots) {
        const std::string rel = std::string(s.scene) + ".scene";
        const std::string before = get(rel);
        game::RootPropertySettings settings;
        // Only Rect2 properties enter the settings. The other lines are not handed to the save,
        // and the byte comparison shows they stay as they were.
        for (const auto& [k, v] : eng::SceneFile::read_root_properties(s.scene))
            if (v.is_rect2()) settings.set(k.as_string(), v);
        // With no settings the save would have nothing to write and the comparison would prove
        // nothing.
        ASSERT_FALSE(settings.order.empty());
        ASSERT_EQ(game::ScreenRectEditorUtils::save_root_properties(s.scene, s.root, settings), eng::Error::OK);
        EXPECT_EQ(get(rel), before) << rel;

        // Copied, not referenced, as set() changes the object the name comes from.
        const std::string first = settings.order.front();
        settings.set(first, Variant(eng::Rect2(1, 2, 300.5, 40)));
        ASSERT_EQ(game::ScreenRectEditorUtils::save_root_properties(s.scene, s.root, settings), eng::Error::OK);
        // No reload is asked for here, so this also needs the save to refresh the cached scene.
        EXPECT_EQ(eng::SceneFile::read_root_properties(s.scene).get(Variant(first)).as_rect2(), eng::Rect2(1, 2, 300.5, 40));
        // The old text is parsed in a fresh object, outside the cache, to get the node count from
        // before. A save that damaged a header would change the count.
        EXPECT_EQ(eng::SceneFile::get(s.scene)->nodes().size(), [&] {
            eng::SceneFile fresh;
            fresh.parse(before);
            return fresh.nodes().size();
        }());
    }
    using N = game::SceneVariantRules::ResultNotation;
    for (const char* name : {"GameOver", "BattleVictory"}) {
        const std::string rel = std::string("scenes/") + name + ".scene";
        const std::string before = get(rel);
        const eng::Dictionary props = eng::SceneFile::read_root_properties(std::string("scenes/") + name);
        game::PropertyLines lines;
        // Whole notation cuts off fractions, so the bytes match only as long as the scene files
        // hold whole numbers for these three offsets.
        for (const char* p : {"reward_title_offset_y", "rewards_offset_y", "buttons_offset_y"})
            lines.push_back({p, game::SceneVariantRules::result_value_text(N::Whole, props.get(Variant(p)))});
        // For these two scenes the root node has the same name as the file, so name serves for
        // both.
        ASSERT_TRUE(rewrite(rel, [&](std::string& t, TextEditReport& rep) {
                        game::SceneVariantRules::save_result_screen(t, name, lines, rep);
                    }).ok());
        EXPECT_EQ(get(rel), before) << rel;
    }
}

TEST_F(RoundTrip, HudLayoutComesBackByteForByteAndKeepsItsComments) {
    copy("resources/ui/battle_hud_layout.cfg");
    const std::string before = get("resources/ui/battle_hud_layout.cfg");
    auto layout = game::BattleHudLayout::load();
    ASSERT_TRUE(layout);
    ASSERT_TRUE(game::HudLayoutText::save_file(*layout).ok());
    EXPECT_EQ(get("resources/ui/battle_hud_layout.cfg"), before);
    layout->set_rect("pause", eng::Rect2(440.5, 30, 80, 26));
    ASSERT_TRUE(game::HudLayoutText::save_file(*layout).ok());
    // Loads the layout again, because the object in hand has the new rectangle whether or not it
    // reached the file.
    EXPECT_EQ(game::BattleHudLayout::load()->get_rect("pause"), eng::Rect2(440.5, 30, 80, 26));
    // Only the head of the file is compared this time, since the line of the changed rectangle
    // further down must differ.
    EXPECT_EQ(get("resources/ui/battle_hud_layout.cfg").substr(0, 100), before.substr(0, 100));
}
