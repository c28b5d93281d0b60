// The build grid editor over a copy of data/: its export text, drags with their grab offsets,
// the cell menu's add and remove rules, the numeric fields, the panel, and saves that change only
// what was edited, refuse what was never read and feed the next battle.
#include <set>
#include <sstream>
#include <vector>

#include "GridEditorFixture.hpp"
#include "engine/core/SystemClipboard.hpp"
#include "engine/ui/MenuButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/grids/BuildGridEditor.hpp"
#include "game/debug/text/SourceNotation.hpp"

namespace grid_editors_test {

using eng::Vector2;
using game::BuildGridEditor;
using game::GridCell;

namespace {

// Two rows of three and two cells; placement rows that disagree with centre + offset.
const char* kSmallGrid = R"(# a small grid
const WAYPOINT_PX: Array[Vector2] = [
	Vector2(0.0, 520.0),
	Vector2(1536.0, 520.0),
]

const BUILD_TILE_ROWS_PX = [
	[
		Vector2(400.0, 300.0),
		Vector2(500.0, 300.0),
		Vector2(600.0, 300.0)
	],
	[
		Vector2(400.0, 400.0),
		Vector2(500.0, 400.0)
	],
]

const BUILD_PLACEMENT_ROWS_PX = [
	[
		Vector2(1.0, 1.0),
		Vector2(2.0, 2.0),
		Vector2(3.0, 3.0)
	],
	[
		Vector2(4.0, 4.0),
		Vector2(5.0, 5.0)
	],
]

const BUILD_CELL_SIZE_PX: Vector2 = Vector2(80.0, 70.0)

const BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(0.0, 20.0) # stand point
)";

// Splits a text so that two files can be compared by line index. The line breaks are dropped, so a
// change in the final one goes unseen.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) out.push_back(l);
    return out;
}

}  // namespace

class BuildGridEditorTest : public GridEditorFixture {
protected:
    // The text has to be on disk before the editor opens, because the editor reads it while
    // loading. An empty argument keeps the copied data file.
    BuildGridEditor* open(const std::string& consts = "") {
        if (!consts.empty()) write_consts("CombatManager", consts);
        auto* e = open_editor<BuildGridEditor>(BuildGridEditor::SCENE_PATH);
        EXPECT_NE(e, nullptr);
        return e;
    }
    // A GridCell is column first, then row, both counted from 1, while the stored rows are indexed
    // row first from 0: cell {2, 1} is build_rows[0][1]. Mixing up the two orders is the easiest
    // mistake to make in these tests.
    Vector2 centre_on_screen(BuildGridEditor* e, GridCell c) { return e->design_to_screen(e->model().centre(c)); }
    Vector2 mage_on_screen(BuildGridEditor* e, GridCell c) { return e->design_to_screen(e->model().placement(c)); }
    eng::Button* save_button(BuildGridEditor* e) { return button(e, "UI/SidePanel/Margin/VBox/ButtonRow/SaveButton"); }
};

TEST_F(BuildGridEditorTest, ShippedGridLoadsWithCellOneOneSelectedAndItsExportFollowsTheRowsRule) {
    BuildGridEditor* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->model().selected, (GridCell{1, 1}));
    EXPECT_EQ(e->status_text(), "Listo. Edita, guarda o copia las constantes.");
    EXPECT_TRUE(e->is_save_enabled());
    // Eight rows of 9, 9, 9, 9, 4, 3, 3, 3 cells: two blocks of 2 + 2 x 8 + 49 = 67 lines, the
    // two point lines and three empty lines between the four parts.
    const std::string text = e->build_export_text();
    // Two blocks of 67 lines, two point lines and three empty lines: 134 + 2 + 3 = 139.
    EXPECT_EQ(line_count(text), 139);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(e->export_box_text(), text);
    tap(button(e, "UI/SidePanel/Margin/VBox/ButtonRow/CopyButton"));
    // The box on the panel, the clipboard and build_export_text() must all hold the same text.
    EXPECT_EQ(eng::SystemClipboard::get_text(), text);
    EXPECT_EQ(e->status_text(), "Constantes copiadas al portapapeles.");
    EXPECT_EQ(e->model().placement_offset, Vector2(-2, 19));
    EXPECT_EQ(e->model().cell_size, Vector2(81, 70));
    // The mage point is the centre plus the offset: (466 - 2, 312 + 19) = (464, 331).
    EXPECT_NE(e->selected_text().find("Celda seleccionada: 1,1\nCentro: (466, 312)\nPunto mago: (464, 331)"),
              std::string::npos);
}

TEST_F(BuildGridEditorTest, SmallGridExportHas27LinesAndPlacementsFollowTheOffsetNotTheFile) {
    BuildGridEditor* e = open(kSmallGrid);
    ASSERT_NE(e, nullptr);
    const std::string text = e->build_export_text();
    // Each block has an opening and a closing line, two lines for each of the two rows and five
    // points: 2 + 4 + 5 = 11. Two blocks, two point lines and three empty lines give 22 + 2 + 3 =
    // 27.
    EXPECT_EQ(line_count(text), 27);
    // (600, 300) + (0, 20), although the file lists (3, 3) for this cell. The placement rows in
    // the file do not count while an offset can be read.
    EXPECT_EQ(e->model().placement({3, 1}), Vector2(600, 320));
    EXPECT_EQ(e->model().placement({2, 2}), Vector2(500, 420));
    // The next save writes the recomputed points over the file's stray ones.
    e->save();
    EXPECT_EQ(e->status_text(), "Cambios guardados en CombatManager.");
    const std::string saved = read_consts("CombatManager");
    // The last point of a row carries no comma, so this match also fixes the layout in which rows
    // are written.
    EXPECT_NE(saved.find("\t\tVector2(600.0, 320.0)\n\t],"), std::string::npos);
    EXPECT_EQ(saved.find("Vector2(3.0, 3.0)"), std::string::npos);
    EXPECT_NE(saved.find("const BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(0.0, 20.0)"), std::string::npos);
    // A comment outside the rewritten constants has to survive the save.
    EXPECT_NE(saved.find("# a small grid\n"), std::string::npos);
}

TEST_F(BuildGridEditorTest, DraggingACentreKeepsTheGrabOffsetAndSavesOnlyThatCellThenTheBattleUsesIt) {
    BuildGridEditor* e = open();
    ASSERT_NE(e, nullptr);
    const std::string before = read_consts("CombatManager");
    const Vector2 handle = centre_on_screen(e, {2, 1});
    const Vector2 grab = handle + Vector2(5, 3);  // off-centre but on the handle
    const Vector2 to = grab + Vector2(40, 25);
    drag(grab, to);
    // Computed from the handle and not from the grab point. If the centre jumped to the pointer,
    // the result would be off by the (5, 3) of the grab, converted to design units.
    const Vector2 expected = game::BuildGridModel::round(e->screen_to_design(handle + Vector2(40, 25)));
    EXPECT_EQ(e->model().centre({2, 1}), expected);
    EXPECT_EQ(e->model().selected, (GridCell{2, 1}));
    EXPECT_EQ(e->model().placement({2, 1}), expected + Vector2(-2, 19));

    e->save();
    EXPECT_EQ(e->status_text(), "Cambios guardados en CombatManager.");
    // The second read happens after save(), so the two lists are the file before and after it.
    // Their sizes must match before the loop may use one index for both.
    const auto a = lines_of(before), b = lines_of(read_consts("CombatManager"));
    ASSERT_EQ(a.size(), b.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) changed.push_back(i);
    ASSERT_EQ(changed.size(), 2u);  // the centre and its placement point
    // The centres come before the placement points in the file, so the first changed line is the
    // centre and the second its placement.
    EXPECT_NE(b[changed[0]].find(game::SourceNotation::point(expected)), std::string::npos);
    EXPECT_NE(b[changed[1]].find(game::SourceNotation::point(expected + Vector2(-2, 19))), std::string::npos);

    // Loads the layout through the game's own reader, which proves that the saved text is not just
    // what the editor expects but also what a battle can read.
    const game::BattleLayoutData layout = game::CombatManager::get_layout_data(game::CombatManager::LAYOUT_CLASSIC);
    ASSERT_TRUE(layout.build_tile_rows_px.has_value());
    // Cell {2, 1} again, now as row 0 and column 1.
    EXPECT_EQ((*layout.build_tile_rows_px)[0][1], expected);
    EXPECT_EQ((*layout.build_placement_rows_px)[0][1], expected + Vector2(-2, 19));
}

TEST_F(BuildGridEditorTest, DraggingAGoldPointMovesEveryPlacementTogetherAndTheOffsetFields) {
    BuildGridEditor* e = open(kSmallGrid);
    ASSERT_NE(e, nullptr);
    const auto centres = e->model().build_rows;
    // Just below the gold point, clear of the blue handle 20 design pixels above it.
    const Vector2 grab = mage_on_screen(e, {2, 2}) + Vector2(0, 4);
    // The difference of two mapped points is a pure screen distance, free of the view's origin.
    // The drag adds (30, 10) to the offset (0, 20), so about (30, 30) is expected, with a
    // tolerance of one for rounding.
    drag(grab, grab + e->design_to_screen(Vector2(30, 10)) - e->design_to_screen(Vector2()));
    // Dragging a placement point changes the shared offset and must leave the centres where they
    // were.
    EXPECT_EQ(e->model().build_rows, centres);
    const Vector2 off = e->model().placement_offset;
    EXPECT_NEAR(off.x, 30, 1);
    EXPECT_NEAR(off.y, 30, 1);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= int(centres[r - 1].size()); ++c)
            EXPECT_EQ(e->model().placement({c, r}), e->model().centre({c, r}) + off);
    EXPECT_EQ(e->spin("OffsetXSpin")->get_value(), off.x);
    EXPECT_EQ(e->spin("OffsetYSpin")->get_value(), off.y);
    // Pressing a gold point also selects the cell it belongs to.
    EXPECT_EQ(e->model().selected, (GridCell{2, 2}));
}

TEST_F(BuildGridEditorTest, PressesPickHandlesFirstThenHitboxesAndADraggedCentreStopsAtTheEdge) {
    BuildGridEditor* e = open(kSmallGrid);
    ASSERT_NE(e, nullptr);
    // A press inside a hitbox but off its handles only selects.
    const eng::Rect2 box = e->hitbox_on_screen({3, 1});
    // Three pixels in from the corner is inside the hitbox but clear of the handles near its
    // middle, so the press selects without starting a drag.
    e->pointer_press(box.position + Vector2(3, 3));
    EXPECT_EQ(e->model().selected, (GridCell{3, 1}));
    EXPECT_EQ(e->drag_mode(), BuildGridEditor::DragMode::None);
    e->pointer_release(box.position);
    // Nowhere: the selection stays.
    e->pointer_press(e->design_to_screen(Vector2(1400, 900)));
    // A press on empty field does not clear the selection; the cell chosen before remains.
    EXPECT_EQ(e->model().selected, (GridCell{3, 1}));
    e->pointer_release({});
    // Past the picture's edges.
    const Vector2 h = centre_on_screen(e, {1, 2});
    // Both axes leave the picture at once, and each is clamped on its own: x stops at 0 and y at
    // 1024.
    drag(h, Vector2(-500, 3000));
    EXPECT_EQ(e->model().centre({1, 2}), Vector2(0, 1024));
}

TEST_F(BuildGridEditorTest, CellMenuAddsAndRemovesCellsAndRows) {
    const char* one_row = R"(const BUILD_TILE_ROWS_PX = [
	[
		Vector2(700.0, 500.0)
	],
]
const BUILD_CELL_SIZE_PX: Vector2 = Vector2(80.0, 70.0)
const BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(0.0, 20.0)
)";
    // One case holds the starting file, the cell to press, the menu actions in order, and the rows
    // and selection expected after the last action.
    struct Case {
        const char* name;
        const char* consts;
        GridCell select;
        std::vector<int> actions;
        game::PointRows rows;
        GridCell selected;
    };
    // A lone cell has no neighbour to take a step from, so it uses 96 sideways (700 + 96 = 796,
    // 700 - 96 = 604) and 84 up or down (500 + 84 = 584, 500 - 84 = 416). Where a row has
    // neighbours, their spacing is the step: 400 + 100 lands exactly on the next cell, and both
    // points are kept, while to the left it gives 400 - 100 = 300. A cell or row inserted before
    // the selection takes over its indices, so the selection keeps its numbers and points at the
    // new one.
    const std::vector<Case> cases = {
        {"right of a lone cell", one_row, {1, 1}, {BuildGridEditor::ADD_RIGHT}, {{{700, 500}, {796, 500}}}, {2, 1}},
        {"left of a lone cell", one_row, {1, 1}, {BuildGridEditor::ADD_LEFT}, {{{604, 500}, {700, 500}}}, {1, 1}},
        {"row below a lone row", one_row, {1, 1}, {BuildGridEditor::ROW_BELOW}, {{{700, 500}}, {{700, 584}}}, {1, 2}},
        {"row above a lone row", one_row, {1, 1}, {BuildGridEditor::ROW_ABOVE}, {{{700, 416}}, {{700, 500}}}, {1, 1}},
        {"right inside a row lands on the next cell",
         kSmallGrid,
         {1, 1},
         {BuildGridEditor::ADD_RIGHT},
         {{{400, 300}, {500, 300}, {500, 300}, {600, 300}}, {{400, 400}, {500, 400}}},
         {2, 1}},
        {"left of a row's first cell steps back", kSmallGrid, {1, 2}, {BuildGridEditor::ADD_LEFT},
         {{{400, 300}, {500, 300}, {600, 300}}, {{300, 400}, {400, 400}, {500, 400}}}, {1, 2}},
        {"row between two rows starts on the next row's mean",
         kSmallGrid,
         {2, 1},
         {BuildGridEditor::ROW_BELOW},
         // mean of row 1 is (500, 300), of row 2 (450, 400): shift (-50, 100)
         {{{400, 300}, {500, 300}, {600, 300}}, {{350, 400}, {450, 400}, {550, 400}}, {{400, 400}, {500, 400}}},
         {2, 2}},
        {"removing a row's last cell removes the row",
         kSmallGrid,
         {1, 2},
         {BuildGridEditor::REMOVE, BuildGridEditor::REMOVE},
         // first removal takes (1, 2) and selects (1, 1); the second takes (1, 1)
         {{{500, 300}, {600, 300}}, {{500, 400}}},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildGridEditor* e = open(c.consts);
        ASSERT_NE(e, nullptr);
        // Select by a press inside the cell's hitbox.
        e->pointer_press(e->hitbox_on_screen(c.select).position + Vector2(2, 2));
        e->pointer_release({});
        // The menu works on the selected cell, so a press that missed would make the later checks
        // meaningless; the test stops here instead.
        ASSERT_EQ(e->model().selected, c.select);
        // Each action starts from the selection left by the one before it, so the order in the
        // list matters.
        for (int a : c.actions) e->menu_action(a);
        EXPECT_EQ(e->model().build_rows, c.rows);
        EXPECT_EQ(e->model().selected, c.selected);
        EXPECT_EQ(e->status_text(), BuildGridEditor::READY_MESSAGE);
        // Closes this round and opens a new one by hand, because each case needs its own constants
        // file. The pointer e must not be used beyond this line, and the final SetUp() is matched
        // by the framework's own TearDown().
        TearDown();
        SetUp();
    }
}

TEST_F(BuildGridEditorTest, RemovingTheOnlyCellIsRefusedAndTheMessageStays) {
    BuildGridEditor* e = open(R"(const BUILD_TILE_ROWS_PX = [
	[
		Vector2(700.0, 500.0)
	],
]
const BUILD_CELL_SIZE_PX: Vector2 = Vector2(80.0, 70.0)
const BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(0.0, 20.0)
)");
    ASSERT_NE(e, nullptr);
    e->menu_action(BuildGridEditor::REMOVE);
    // The refusal must leave the cell in place as well as show its message.
    EXPECT_EQ(e->model().cell_count(), 1);
    EXPECT_EQ(e->status_text(), BuildGridEditor::REMOVE_REFUSED_MESSAGE);
    // A hover redraws but does not sync.
    e->pointer_motion({10, 10});
    EXPECT_EQ(e->status_text(), BuildGridEditor::REMOVE_REFUSED_MESSAGE);
}

TEST_F(BuildGridEditorTest, AddedRowIsSavedAndTheNextBattleBuildsItsCells) {
    BuildGridEditor* e = open();
    ASSERT_NE(e, nullptr);
    e->pointer_press(e->hitbox_on_screen({1, 8}).position + Vector2(2, 2));
    e->pointer_release({});
    e->menu_action(BuildGridEditor::ROW_BELOW);  // last row: shifted by its step from row 7
    // Stops the test if the row was not added, since index 8 below would otherwise be out of
    // range.
    ASSERT_EQ(e->model().build_rows.size(), 9u);
    // A copy, not a reference: the removal on the next line changes this row, and the checks at
    // the end still need its original three points.
    const auto added = e->model().build_rows[8];
    e->menu_action(BuildGridEditor::REMOVE);  // then a cell of the first row goes
    e->pointer_press(e->hitbox_on_screen({1, 1}).position + Vector2(2, 2));
    e->pointer_release({});
    e->menu_action(BuildGridEditor::REMOVE);
    e->save();
    EXPECT_EQ(e->status_text(), "Cambios guardados en CombatManager.");

    const game::BattleLayoutData layout = game::CombatManager::get_layout_data(game::CombatManager::LAYOUT_CLASSIC);
    ASSERT_TRUE(layout.build_tile_rows_px.has_value());
    const auto& rows = *layout.build_tile_rows_px;
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].size(), 8u);
    EXPECT_EQ(rows[8].size(), 2u);  // the removal after the add took its first cell
    // With its first cell gone, the new row starts at what was added[1], and its second cell is
    // added[2].
    EXPECT_EQ(rows[8][0], added[1]);
    // The added cells also got placement points in the file, each one its centre plus the shipped
    // offset (-2, 19).
    EXPECT_EQ((*layout.build_placement_rows_px)[8][1], added[2] + Vector2(-2, 19));
}

TEST_F(BuildGridEditorTest, NumericFieldsRoundTheOffsetButNotTheSizeAndAFractionStaysUntilEdited) {
    std::string text = kSmallGrid;
    // 18 is the length of the text being replaced. The match is the offset's value, as no earlier
    // point in the file has this exact text.
    text.replace(text.find("Vector2(0.0, 20.0)"), 18, "Vector2(0.0, 2.5)");
    BuildGridEditor* e = open(text);
    ASSERT_NE(e, nullptr);
    // Loading keeps the fraction, and the export below writes it back unchanged. Rounding applies
    // to the placement points and, later, to an edit.
    EXPECT_EQ(e->model().placement_offset, Vector2(0, 2.5));
    EXPECT_EQ(e->model().placement({1, 1}), Vector2(400, 303));  // 302.5 rounds away from zero
    EXPECT_NE(e->build_export_text().find("const BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(0.0, 2.5)"),
              std::string::npos);
    e->spin("WidthSpin")->set_value(90.5);
    // A typed cell size keeps its half, in contrast to the offset fields.
    EXPECT_EQ(e->model().cell_size, Vector2(90.5, 70));
    EXPECT_NE(e->build_export_text().find("Vector2(90.5, 70.0)"), std::string::npos);
    e->spin("OffsetXSpin")->set_value(7);
    // Editing X stores both offset fields, so the 2.5 in Y gets rounded as well. The expected Y is
    // derived from what the field holds, so the check does not depend on how the field shows 2.5.
    const double y = game::SourceNotation::round_half_away(e->spin("OffsetYSpin")->get_value());
    EXPECT_EQ(e->model().placement_offset, Vector2(7, y));
    EXPECT_EQ(e->model().placement({2, 1}), Vector2(507, 300 + y));
}

TEST_F(BuildGridEditorTest, SaveFailuresNameThePieceAndWriteNothing) {
    // No placement rows: inserted once above the cell size, and found again on the next save.
    {
        std::string text = kSmallGrid;
        const size_t a = text.find("const BUILD_PLACEMENT_ROWS_PX");
        // Cuts from the placement block up to the cell size constant, leaving the rest of the file
        // as it was.
        text.erase(a, text.find("const BUILD_CELL_SIZE_PX") - a);
        BuildGridEditor* e = open(text);
        ASSERT_NE(e, nullptr);
        e->save();
        EXPECT_EQ(e->status_text(), "Cambios guardados en CombatManager.");
        const std::string once = read_consts("CombatManager");
        // The new block ends directly above the cell size line, with no empty line in between.
        EXPECT_NE(once.find("\t],\n]\nconst BUILD_CELL_SIZE_PX"), std::string::npos);
        e->save();
        // A second save has to find the block it inserted and rewrite it in place; inserting it
        // again would make the file grow with each save.
        EXPECT_EQ(read_consts("CombatManager"), once);
        TearDown();
        SetUp();
    }
    // No tile-rows opening: nothing written, the name shown.
    {
        std::string text = kSmallGrid;
        // 28 is the length of the opening being replaced. The new form still declares the same
        // constant but no longer matches the opening that save() looks for.
        text.replace(text.find("const BUILD_TILE_ROWS_PX = ["), 28, "const BUILD_TILE_ROWS_PX := [");
        BuildGridEditor* e = open(text);
        ASSERT_NE(e, nullptr);
        // Loading accepts the ":=" form and finds all five cells, so Save is not blocked in
        // advance and the failure appears during the save itself.
        EXPECT_EQ(e->model().cell_count(), 5);
        e->save();
        EXPECT_EQ(e->status_text(), "No encontre BUILD_TILE_ROWS_PX en CombatManager.");
        // The other constants could still have been found, so an unchanged file shows that one
        // missing piece stops the whole write.
        EXPECT_EQ(read_consts("CombatManager"), text);
        TearDown();
        SetUp();
    }
    // A cell size that cannot be read: Save is off with the reason, the file keeps its line.
    {
        std::string text = kSmallGrid;
        text.replace(text.find("Vector2(80.0, 70.0)"), 19, "Vector2(80.0, oops)");
        BuildGridEditor* e = open(text);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->is_save_enabled());
        EXPECT_TRUE(save_button(e)->is_disabled());
        EXPECT_EQ(e->save_blocked_reason(), "Guardar desactivado: no pude leer BUILD_CELL_SIZE_PX en CombatManager.");
        // (82, 76) is the size the editor works with when the file's own cannot be read. Saving it
        // would replace the damaged line with a value nobody chose, which is why Save is off.
        EXPECT_EQ(e->model().cell_size, Vector2(82, 76));
        // Called directly, past the disabled button: the method repeats the reason in the status
        // line and writes nothing.
        e->save();
        EXPECT_EQ(e->status_text(), e->save_blocked_reason());
        EXPECT_EQ(read_consts("CombatManager"), text);
    }
}

TEST_F(BuildGridEditorTest, ReloadKeepsTheOffsetWhenTheFileLosesItAndThenSaveStaysOff) {
    BuildGridEditor* e = open(kSmallGrid);
    ASSERT_NE(e, nullptr);
    // An unsaved sixth cell, so that the reload can be seen to discard edits.
    e->menu_action(BuildGridEditor::ADD_RIGHT);
    ASSERT_EQ(e->model().cell_count(), 6);
    // Neither the offset nor the placement rows to derive it from.
    std::string text = kSmallGrid;
    const size_t a = text.find("const BUILD_PLACEMENT_ROWS_PX");
    text.erase(a, text.find("const BUILD_CELL_SIZE_PX") - a);
    // The offset is the last constant in this text, so erasing to the end removes nothing else.
    text.erase(text.find("const BUILD_PLACEMENT_OFFSET_PX"));
    write_consts("CombatManager", text);
    tap(button(e, "UI/SidePanel/Margin/VBox/ButtonRow/ReloadButton"));
    EXPECT_EQ(e->model().cell_count(), 5);  // the unsaved cell is gone
    // The value from the first load stays visible, but it did not come from the current file, so
    // Save is turned off rather than writing it.
    EXPECT_EQ(e->model().placement_offset, Vector2(0, 20));
    EXPECT_FALSE(e->is_save_enabled());
    EXPECT_EQ(e->save_blocked_reason(),
              "Guardar desactivado: no pude leer BUILD_PLACEMENT_OFFSET_PX en CombatManager.");
    // A tap on the disabled button must have no effect on the file.
    tap(save_button(e));
    EXPECT_EQ(read_consts("CombatManager"), text);

    // Placement rows alone give the offset again: first placement point - first centre.
    write_consts("CombatManager", std::string(kSmallGrid).erase(std::string(kSmallGrid).find("const BUILD_PLACEMENT_OFFSET_PX")));
    e->reload();
    // (1, 1) - (400, 300) = (-399, -299), taken from the first cell of each block.
    EXPECT_EQ(e->model().placement_offset, Vector2(-399, -299));
    e->save();
    // The derived offset is enough to show the grid, but a save still needs the constant's own
    // line to rewrite. Missing placement rows are inserted by a save; a missing offset is an
    // error.
    EXPECT_EQ(e->status_text(), "No encontre BUILD_PLACEMENT_OFFSET_PX en CombatManager.");
}

TEST_F(BuildGridEditorTest, PanelMovesByItsHeaderAndThePictureFollowsIt) {
    BuildGridEditor* e = open(kSmallGrid);
    ASSERT_NE(e, nullptr);
    // The panel starts at the right edge: 1536 - 360 = 1176.
    EXPECT_EQ(e->side_panel_rect(), eng::Rect2(1176, 0, 360, 964));
    // The field ends 12 pixels before the panel: 1176 - 12 = 1164.
    EXPECT_EQ(e->battle_rect().size.x, 1164);
    const GridCell before = e->model().selected;

    // A press on the panel outside its strip does nothing on the field.
    e->pointer_press(Vector2(1176 + 180, 930));
    // This point lies on the panel but well below its header, so it must neither move the panel
    // nor select a cell behind it.
    EXPECT_FALSE(e->is_panel_dragging());
    e->pointer_release({});
    EXPECT_EQ(e->model().selected, before);

    // Through input routing: the header strip reaches the surface; the panel is clamped.
    drag(Vector2(1176 + 100, 20), Vector2(-400, 20));
    // Grabbed 100 pixels into the panel and released at x = -400, it would start at -500; it is
    // held at 0 instead.
    EXPECT_EQ(e->side_panel_rect().position, Vector2(0, 0));
    EXPECT_EQ(e->status_text(), "Moviendo panel de controles.");
    EXPECT_EQ(e->battle_rect().size.x, 1536);  // the whole width, under the panel

    e->move_side_panel({100, 0});
    // With the panel at x = 100, the 12 pixel gap would leave a field of 88, but its width does
    // not go below 200.
    EXPECT_EQ(e->battle_rect().size.x, 200);
    e->move_side_panel({5000, 5000});
    // The far corner is the window less the panel's size: 1536 - 360 = 1176 and 1024 - 964 = 60.
    EXPECT_EQ(e->side_panel_rect().position, Vector2(1176, 60));
}

TEST_F(BuildGridEditorTest, TheFieldRedrawsOnlyOnEvents) {
    BuildGridEditor* e = open(kSmallGrid);
    ASSERT_NE(e, nullptr);
    const int n = e->redraw_count();
    // Half a second of idle frames. A redraw requested from the frame update would raise the count
    // here.
    for (int i = 0; i < 30; ++i) tree_->process_frame(1.0 / 60.0);
    EXPECT_EQ(e->redraw_count(), n);
    e->pointer_motion(e->hitbox_on_screen({2, 1}).center() + Vector2(0, 20));
    // Entering a cell costs exactly one redraw, even though the hover state changes as well.
    EXPECT_EQ(e->redraw_count(), n + 1);
    EXPECT_EQ(e->hovered_cell(), (GridCell{2, 1}));
}

}  // namespace grid_editors_test

namespace grid_editors_test {

TEST_F(BuildGridEditorTest, OnAShortWindowThePanelFitsAboveTheStatusBarWithItsButtons) {
    auto* e = open_editor<BuildGridEditor>(BuildGridEditor::SCENE_PATH, {1024, 768});
    ASSERT_NE(e, nullptr);
    // The panel is 1024 - 360 = 664 from the left and 768 - 40 = 728 high, so it ends where the
    // status bar begins.
    EXPECT_EQ(e->side_panel_rect(), eng::Rect2(1024 - 360, 0, 360, 768 - 40));
    // Lets the containers lay out their children before the button's rectangle is read.
    tree_->process_frame(1.0 / 60.0);
    const eng::Rect2 save = button(e, "UI/SidePanel/Margin/VBox/ButtonRow/SaveButton")->get_global_rect();
    EXPECT_LE(save.position.y + save.size.y, 728);
    // A button squeezed to zero height would pass the check above, so its height is tested too.
    EXPECT_GT(save.size.y, 0);
}

}  // namespace grid_editors_test

namespace grid_editors_test {

TEST_F(BuildGridEditorTest, WithoutItsConstantsFileTheEditorShowsNoCellsAndWritesNothing) {
    // Removed before the editor opens, so there is no earlier load whose values could remain.
    std::filesystem::remove(consts_path("CombatManager"));
    auto* e = open_editor<BuildGridEditor>(BuildGridEditor::SCENE_PATH);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->model().cell_count(), 0);
    EXPECT_EQ(e->model().selected, (GridCell{1, 1}));  // the value before any load
    EXPECT_FALSE(e->cell_menu_button()->is_disabled());
    e->menu_action(BuildGridEditor::ADD_RIGHT);
    // Selection {1, 1} names no real cell here. Adding has nothing to start from and must do
    // nothing instead of reading outside the empty rows.
    EXPECT_EQ(e->model().cell_count(), 0);
    e->menu_action(BuildGridEditor::REMOVE);
    EXPECT_EQ(e->status_text(), BuildGridEditor::REMOVE_REFUSED_MESSAGE);
    EXPECT_FALSE(e->is_save_enabled());
    e->save();
    // The save must not create the file either, as it would hold an empty grid.
    EXPECT_FALSE(std::filesystem::exists(consts_path("CombatManager")));
}

TEST_F(BuildGridEditorTest, DragsKeepWorkingWhileTheGameIsPaused) {
    auto* e = open_editor<BuildGridEditor>(BuildGridEditor::SCENE_PATH);
    ASSERT_NE(e, nullptr);
    // Paused after opening, so the load runs normally and just the dragging is tested under the
    // pause.
    tree_->set_paused(true);
    const Vector2 h = e->design_to_screen(e->model().centre({3, 2}));
    drag(h, h + Vector2(30, 0));
    EXPECT_EQ(e->model().selected, (GridCell{3, 2}));
    // (642, 392) is the cell's place in the shipped data; an equal value would mean that the press
    // selected the cell but the motion was lost.
    EXPECT_NE(e->model().centre({3, 2}), Vector2(642, 392));
}

}  // namespace grid_editors_test
