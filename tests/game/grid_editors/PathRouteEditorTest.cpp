// The path route editor over a copy of data/: its export text, the load rule's rounding, the
// tile order, picks and hovers, and a save that the next battle reads.
#include "GridEditorFixture.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/grids/BuildGridModel.hpp"
#include "game/debug/grids/PathRouteEditor.hpp"
#include "game/debug/text/SourceNotation.hpp"

namespace grid_editors_test {

using eng::Vector2;
using game::PathRouteEditor;

namespace {

// The block of one constant, from its declaration to its closing line.
std::string block_of(const std::string& text, const std::string& opening, const std::string& close) {
    // Takes the first match of `opening`, then the first later line that starts with `close`. The
    // result is empty if either is not found.
    const size_t a = text.find(opening);
    if (a == std::string::npos) return {};
    const size_t b = text.find("\n" + close, a);
    // b is the newline before the closer, so the length runs to the closer's last character. In "x
    // = [\n1\n]\n" a is 0 and b is 7, which gives 9 characters: up to and including "]", without
    // the newline after it.
    return b == std::string::npos ? std::string() : text.substr(a, b + 1 + close.size() - a);
}

// Small enough to check by hand: waypoint 1 has fractions for the rounding, the tiles are listed
// out of row order, and tile (0, 0) sits close under waypoint 1 so that one press can touch both.
const char* kSmallPath = R"(const WAYPOINT_PX: Array[Vector2] = [
	Vector2(100.0, 100.0),
	Vector2(400.4, 100.5),
	Vector2(400.0, 600.0),
]

const PATH_CELL_CENTERS_PX = {
	Vector2(1, 0): Vector2(700.0, 300.0),
	Vector2(0, 1): Vector2(900.0, 700.0),
	Vector2(0, 0): Vector2(400.0, 112.0),
}
)";

}  // namespace

// Each test gets its editor from open(), either on the constants as copied or on a text of its
// own, and then drives it by routed mouse events or by calling its pointer methods directly.
class PathRouteEditorTest : public GridEditorFixture {
protected:
    PathRouteEditor* open(const std::string& consts = "") {
        // The file is replaced before the scene opens, because the editor takes its route and
        // tiles from it while loading. Without an argument the copied constants stay as they are.
        if (!consts.empty()) write_consts("CombatManager", consts);
        auto* e = open_editor<PathRouteEditor>(PathRouteEditor::SCENE_PATH);
        // An ASSERT can't be used in a function that returns a value, so this only records the
        // failure and the tests check the pointer again themselves.
        EXPECT_NE(e, nullptr);
        return e;
    }
};

TEST_F(PathRouteEditorTest, ShippedRouteAndTilesGiveA51LineExport) {
    PathRouteEditor* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->waypoints().size(), 38u);
    EXPECT_EQ(e->path_cells().size(), 8u);
    const std::string text = e->build_export_text();
    // Each block has an opening and a closing line around its entries: 38 + 2 and 8 + 2. The last
    // line has no newline, and a trailing one would raise the count to 52.
    EXPECT_EQ(line_count(text), 51);  // 40 for the route, one empty line, 10 for the tiles
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(e->selected_text(), "Waypoint: 0\nPosicion: (876, 108)\n\nWaypoints: 38\nTiles de ruta: 8");
    EXPECT_EQ(e->status_text(), PathRouteEditor::READY_MESSAGE);
    // A tile key is set from the start, even though the panel text describes waypoint 0.
    EXPECT_EQ(e->selected_cell_key(), (PathRouteEditor::CellKey{0, 0}));
}

TEST_F(PathRouteEditorTest, DraggedWaypointIsSavedWithTheLoadRoundingAndTheBattleUsesIt) {
    PathRouteEditor* e = open();
    ASSERT_NE(e, nullptr);
    // Read before the save overwrites the file, as the reference for the comparisons below.
    const std::string before = read_consts("CombatManager");
    // Waypoints are kept in design pixels while the mouse works in screen pixels, hence the
    // conversion here and back again for the expected value.
    const Vector2 w5 = e->design_to_screen(e->waypoints()[5]);
    // The press is off the waypoint's centre by (4, -3), and that grab offset is kept. The pointer
    // travels (34 - 4, 17 + 3) = (30, 20), so the waypoint ends at w5 + (30, 20) and not under the
    // pointer.
    drag(w5 + Vector2(4, -3), w5 + Vector2(34, 17));
    const Vector2 expected = game::BuildGridModel::round(e->screen_to_design(w5 + Vector2(30, 20)));
    EXPECT_EQ(e->waypoints()[5], expected);
    EXPECT_EQ(e->selected_type(), PathRouteEditor::Kind::Waypoint);
    EXPECT_EQ(e->selected_waypoint(), 5);

    tap(button(e, "UI/SidePanel/Margin/VBox/ButtonRow/SaveButton"));
    EXPECT_EQ(e->status_text(), "Cambios guardados en CombatManager.");
    const std::string after = read_consts("CombatManager");
    // Fractional waypoints come back whole: the load rule rounds them (941.5 -> 942, 233.2 -> 233).
    const std::string route = block_of(after, "const WAYPOINT_PX", "]");
    EXPECT_NE(route.find("\tVector2(942.0, 233.0),\n"), std::string::npos);
    EXPECT_NE(route.find("\t" + game::SourceNotation::point(expected) + ",\n"), std::string::npos);
    // The tiles were whole already, so their block and everything after the route stay.
    EXPECT_EQ(block_of(after, "const PATH_CELL_CENTERS_PX", "}"), block_of(before, "const PATH_CELL_CENTERS_PX", "}"));
    // Compares from the tile constant to the end of the file, which also covers whatever follows
    // the tile block; the next check does the same for the text before the route.
    EXPECT_EQ(after.substr(after.find("const PATH_CELL_CENTERS_PX")),
              before.substr(before.find("const PATH_CELL_CENTERS_PX")));
    EXPECT_EQ(after.substr(0, after.find("const WAYPOINT_PX")), before.substr(0, before.find("const WAYPOINT_PX")));

    const game::BattleLayoutData layout = game::CombatManager::get_layout_data(game::CombatManager::LAYOUT_CLASSIC);
    // Has to stop the test on failure, since the optional is dereferenced right after.
    ASSERT_TRUE(layout.routes_px.has_value());
    EXPECT_EQ((*layout.routes_px)[0][5], expected);
    // Waypoint 2 was never dragged. It shows that the battle also gets the rounded values of
    // points the user left alone.
    EXPECT_EQ((*layout.routes_px)[0][2], Vector2(942, 233));
}

TEST_F(PathRouteEditorTest, TilesAreWrittenByRowThenColumnAndTheFirstOfThatOrderIsSelected) {
    PathRouteEditor* e = open(kSmallPath);
    ASSERT_NE(e, nullptr);
    // The constants list (1, 0) first, so this selection follows the sorted order and not the
    // order in the file.
    EXPECT_EQ(e->selected_cell_key(), (PathRouteEditor::CellKey{0, 0}));
    // 400.4 goes down to 400 and the half in 100.5 goes up to 101.
    EXPECT_EQ(e->waypoints()[1], Vector2(400, 101));
    const std::string text = e->build_export_text();
    // The colon limits each search to a tile's key. Keys are (column, row), so sorting by row
    // first gives (0, 0), (1, 0), (0, 1); sorting by column first would put (0, 1) before (1, 0).
    const size_t a = text.find("Vector2(0, 0):"), b = text.find("Vector2(1, 0):"), c = text.find("Vector2(0, 1):");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    e->save();
    EXPECT_NE(read_consts("CombatManager").find("\tVector2(0, 0): Vector2(400.0, 112.0),\n\tVector2(1, 0)"),
              std::string::npos);
}

TEST_F(PathRouteEditorTest, WaypointsWinOverTilesTilesArePickedByCircleAndMissesChangeNothing) {
    PathRouteEditor* e = open(kSmallPath);
    ASSERT_NE(e, nullptr);
    // Tile (0, 0) lies 12 design pixels under waypoint 1: a press on both takes the waypoint.
    const Vector2 w1 = e->design_to_screen(e->waypoints()[1]);
    // Calls the editor directly in screen pixels, without routing. Each press is paired with a
    // release so that no drag is still open when the next one starts.
    e->pointer_press(w1 + Vector2(0, 4));
    EXPECT_EQ(e->selected_type(), PathRouteEditor::Kind::Waypoint);
    EXPECT_EQ(e->selected_waypoint(), 1);
    e->pointer_release({});

    const Vector2 tile = e->design_to_screen(Vector2(700, 300));
    // The distance is sqrt(17² + 17²) = 24.04, while 16 on each axis gives sqrt(512) = 22.63. The
    // two presses hold the pick radius between these values.
    e->pointer_press(tile + Vector2(17, 17));  // inside the square's corner, 24.04 px away
    // Still the waypoint from the first press: a miss keeps the selection and doesn't clear it.
    EXPECT_EQ(e->selected_type(), PathRouteEditor::Kind::Waypoint);
    e->pointer_release({});
    // Taken while the waypoint is still selected. The later comparison with it proves that picking
    // the tile did change the text, so the unchanged text after a miss means something.
    const std::string texts = e->selected_text();
    e->pointer_press(tile + Vector2(16, 16));  // 22.6 px: a hit
    EXPECT_EQ(e->selected_type(), PathRouteEditor::Kind::Tile);
    EXPECT_EQ(e->selected_cell_key(), (PathRouteEditor::CellKey{1, 0}));
    EXPECT_EQ(e->selected_text(), "Tile de ruta: 1,0\nCentro: (700, 300)\n\nWaypoints: 3\nTiles de ruta: 3");
    e->pointer_release({});

    // Away from every mark.
    const std::string now = e->selected_text();
    e->pointer_press(e->design_to_screen(Vector2(1200, 900)));
    EXPECT_EQ(e->selected_text(), now);
    EXPECT_NE(now, texts);
    e->pointer_release({});

    // Hover marks a waypoint and a tile each on its own.
    e->pointer_motion(w1 + Vector2(0, 4));
    // At this same point a press took only the waypoint; hovering has no such priority and reports
    // both marks.
    EXPECT_EQ(e->hovered_waypoint(), 1);
    EXPECT_EQ(e->hovered_cell_key(), (PathRouteEditor::CellKey{0, 0}));
}

TEST_F(PathRouteEditorTest, PanelReleaseBringsTheReadyMessageBackAndUnreadConstantsKeepSaveOff) {
    PathRouteEditor* e = open(kSmallPath);
    ASSERT_NE(e, nullptr);
    drag(e->header_rect().center(), e->header_rect().center() + Vector2(-300, 0));
    // The panel starts at x 1536 - 380 = 1156 and follows the whole drag of -300, to 856.
    EXPECT_EQ(e->side_panel_rect().position.x, 1536 - 380 - 300);
    EXPECT_EQ(e->status_text(), PathRouteEditor::READY_MESSAGE);

    std::string bad = kSmallPath;
    // 21 is the length of the replaced text. A Vector2 with one number can't be read, and the text
    // occurs only in the route, so the tiles stay readable and the reason names WAYPOINT_PX.
    bad.replace(bad.find("Vector2(400.0, 600.0)"), 21, "Vector2(400.0)");
    write_consts("CombatManager", bad);
    // The editor is already open, so the broken file reaches it only through a reload.
    e->reload();
    EXPECT_FALSE(e->is_save_enabled());
    EXPECT_EQ(e->save_blocked_reason(), "Guardar desactivado: no pude leer WAYPOINT_PX en CombatManager.");
    // Calling save() directly goes past the disabled button; the file must still be left as it
    // was.
    e->save();
    EXPECT_EQ(read_consts("CombatManager"), bad);
}

}  // namespace grid_editors_test
