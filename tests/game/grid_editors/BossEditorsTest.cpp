// The boss route editor and the boss build-pad editor over a copy of data/: export texts of the
// shipped arena, the active route, Add and Remove of pads, the shared anchor offset, saves that
// change only what was dragged and the arena geometry read afterwards.
#include <sstream>
#include <vector>

#include "GridEditorFixture.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/grids/BossBuildGridEditor.hpp"
#include "game/debug/grids/BossRouteEditor.hpp"
#include "game/debug/grids/BuildGridModel.hpp"
#include "game/debug/text/SourceNotation.hpp"
#include "game/scenes/BossArenaGeometry.hpp"

namespace grid_editors_test {

using eng::Vector2;
using game::BossBuildGridEditor;
using game::BossRouteEditor;

namespace {

// Pairs the two texts line by line and returns the lines of b that differ, so a test can state
// exactly what a save wrote. An insertion would shift all later lines, so differing line counts
// give one marker entry instead, which matches no expected line. std::getline drops the line
// breaks, so a text with a final line break and one without it compare as equal.
std::vector<std::string> changed_lines(const std::string& a, const std::string& b) {
    std::vector<std::string> la, lb, out;
    std::stringstream sa(a), sb(b);
    for (std::string l; std::getline(sa, l);) la.push_back(l);
    for (std::string l; std::getline(sb, l);) lb.push_back(l);
    if (la.size() != lb.size()) return {"<line count changed>"};
    for (size_t i = 0; i < la.size(); ++i)
        if (la[i] != lb[i]) out.push_back(lb[i]);
    return out;
}

// Builds the smallest constants text the pad tests need: the pad block and the offset, with no
// routes. The offset is fixed at (2, 16), and an empty list gives "[" directly followed by "]",
// the same form the removal test expects to find after a save.
std::string pads_file(const std::vector<Vector2>& pads) {
    std::string t = "const BOSS_BUILD_SPOTS_PX: Array[Vector2] = [\n";
    for (const auto& p : pads) t += "\t" + game::SourceNotation::point(p) + ",\n";
    return t + "]\n\nconst BOSS_BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(2.0, 16.0)\n";
}

}  // namespace

// ---------------------------------------------------------------- routes

class BossRouteEditorTest : public GridEditorFixture {
protected:
    // A non-empty text is written before the editor opens, so that its first load already reads
    // it; an empty one leaves the copied data as it is. EXPECT_NE does not stop the caller, which
    // is why the tests assert the pointer again before using it.
    BossRouteEditor* open(const std::string& consts = "") {
        if (!consts.empty()) write_consts("BossArena", consts);
        auto* e = open_editor<BossRouteEditor>(BossRouteEditor::SCENE_PATH);
        EXPECT_NE(e, nullptr);
        return e;
    }
};

// Each route becomes one constant block, and the three blocks are joined by empty lines in the
// order north, west, east.
TEST_F(BossRouteEditorTest, ShippedRoutesGive37LinesAndALineBreak) {
    BossRouteEditor* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->route(0).size(), 10u);
    EXPECT_EQ(e->route(1).size(), 10u);
    EXPECT_EQ(e->route(2).size(), 9u);
    const std::string text = e->build_export_text();
    ASSERT_EQ(text.back(), '\n');
    // 10 + 10 + 9 points, an opening and a closing line for each of the three blocks, and two
    // empty lines between them: 29 + 6 + 2 = 37. The final line break is cut off first so that it
    // cannot count as one more line.
    EXPECT_EQ(line_count(text.substr(0, text.size() - 1)), 37);
    EXPECT_EQ(text.find("const BOSS_NORTH_ROUTE_PX"), 0u);
    EXPECT_LT(text.find("const BOSS_WEST_ROUTE_PX"), text.find("const BOSS_EAST_ROUTE_PX"));
    EXPECT_NE(text.find("]\n\nconst BOSS_WEST_ROUTE_PX"), std::string::npos);
    EXPECT_EQ(e->current_route_id(), "north");
    EXPECT_EQ(e->status_text(), BossRouteEditor::READY_MESSAGE);
    EXPECT_NE(e->info_text().find("Ruta activa: Portal Norte."), std::string::npos);
    ASSERT_NE(e->route_select(), nullptr);
    EXPECT_EQ(e->route_select()->get_item_count(), 3);
    EXPECT_EQ(e->route_select()->get_item_text(2), "Portal Este");
}

TEST_F(BossRouteEditorTest, OnlyTheActiveRouteTakesPressesAndItsSharedExitMovesAlone) {
    BossRouteEditor* e = open();
    ASSERT_NE(e, nullptr);
    // A west waypoint while north is active: nothing.
    e->pointer_press(e->design_to_screen(e->route(1)[2]));
    // -1 means that no waypoint is held. The selection also stays on 0, the waypoint chosen at
    // load.
    EXPECT_EQ(e->drag_waypoint(), -1);
    EXPECT_EQ(e->selected_waypoint(), 0);
    e->pointer_release({});

    // The common exit (768, 928), dragged on north.
    const Vector2 exit = e->design_to_screen(Vector2(768, 928));
    // All three routes end on this point, so the press could match any of them. The checks below
    // show that north's copy alone moves and that the routes hold separate points, not a shared
    // one.
    drag(exit, exit + Vector2(-40, -30));
    EXPECT_NE(e->route(0).back(), Vector2(768, 928));
    EXPECT_EQ(e->route(1).back(), Vector2(768, 928));
    EXPECT_EQ(e->route(2).back(), Vector2(768, 928));
    EXPECT_EQ(e->selected_waypoint(), 9);

    // Choosing west through the list: its waypoint 0, hover and drag cleared.
    e->pointer_press(e->design_to_screen(e->route(0)[3]));
    // The press is deliberately not released, so the route changes in the middle of a drag.
    ASSERT_EQ(e->drag_waypoint(), 3);
    e->route_select()->item_selected.emit(1);
    EXPECT_EQ(e->current_route_id(), "west");
    EXPECT_EQ(e->selected_waypoint(), 0);
    EXPECT_EQ(e->drag_waypoint(), -1);
    const Vector2 north3 = e->route(0)[3];
    // If the route change had left the old drag alive, this motion would move waypoint 3 of north,
    // the route that was being dragged.
    e->pointer_motion(Vector2(50, 50));
    EXPECT_EQ(e->route(0)[3], north3);
    e->pointer_release({});
    EXPECT_NE(e->info_text().find("Ruta activa: Portal Oeste."), std::string::npos);

    e->reload();
    EXPECT_EQ(e->current_route_id(), "north");
    EXPECT_EQ(e->route(0).back(), Vector2(768, 928));  // the unsaved drag is gone
}

TEST_F(BossRouteEditorTest, SaveRewritesTheThreeBlocksLeavesOtherConstantsAndFeedsTheArena) {
    // Another constant of the same shape is not a route block of the editor.
    std::string text = read_consts("BossArena");
    // The appended name resembles the route names and its points look like route points, so a save
    // that matched names loosely would rewrite it too.
    text += "\nconst BOSS_ROUTE_PX: Array[Vector2] = [\n\tVector2(858.0, 144.0),\n\tVector2(768.0, 928.0),\n]\n";
    BossRouteEditor* e = open(text);
    ASSERT_NE(e, nullptr);
    e->select_route(2);
    const Vector2 w = e->design_to_screen(e->route(2)[4]);
    drag(w, w + Vector2(25, 0));
    // The result is read back from the editor instead of being computed, because the 25 pixels are
    // screen pixels and the editor converts them to design coordinates.
    const Vector2 moved = e->route(2)[4];
    // (1255, 657) is where the point lies in the shipped data; a drag that missed the waypoint
    // shows up here, before the save is judged.
    EXPECT_NE(moved, Vector2(1255, 657));
    e->save();
    EXPECT_EQ(e->status_text(), "Rutas guardadas en BossArena.");
    const std::string after = read_consts("BossArena");
    // All three blocks are written again, yet one line may differ. This also needs the editor to
    // write untouched points exactly as the file had them and to keep the line count.
    EXPECT_EQ(changed_lines(text, after), std::vector<std::string>{"\t" + game::SourceNotation::point(moved) + ","});
    EXPECT_NE(after.find("const BOSS_ROUTE_PX: Array[Vector2] = [\n\tVector2(858.0, 144.0),\n\tVector2(768.0, 928.0),\n]"),
              std::string::npos);
    // Reads the saved file through the arena's own loader; route index 2 is east there as it is in
    // the editor.
    EXPECT_EQ(game::BossArenaGeometry::load().routes[2][4], moved);
}

TEST_F(BossRouteEditorTest, AMissingRouteKeepsSaveOffAndSaysWhich) {
    std::string text = read_consts("BossArena");
    // Both names have 24 characters, so the rest of the file keeps its place. The block and its
    // points stay readable and just the name is gone.
    text.replace(text.find("const BOSS_WEST_ROUTE_PX"), 24, "const BOSS_WEST_ROUTE_XX");
    BossRouteEditor* e = open(text);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->route(1).empty());
    EXPECT_EQ(e->save_blocked_reason(), "Guardar desactivado: no pude leer BOSS_WEST_ROUTE_PX en BossArena.");
    // Calls save() directly, without the button, so the block must hold inside the method as well.
    // The whole file is compared afterwards, since writing the two readable routes would already
    // be a partial save.
    e->save();
    EXPECT_EQ(read_consts("BossArena"), text);
}

// ---------------------------------------------------------------- pads

class BossPadEditorTest : public GridEditorFixture {
protected:
    BossBuildGridEditor* open(const std::string& consts = "") {
        if (!consts.empty()) write_consts("BossArena", consts);
        auto* e = open_editor<BossBuildGridEditor>(BossBuildGridEditor::SCENE_PATH);
        EXPECT_NE(e, nullptr);
        return e;
    }
    eng::Button* remove_button(BossBuildGridEditor* e) {
        return button(e, "UI/SidePanel/Margin/VBox/EditRow/RemoveButton");
    }
};

// Unlike the route editor's export, this text ends without a line break.
TEST_F(BossPadEditorTest, ShippedPadsGive28LinesWithoutAFinalLineBreak) {
    BossBuildGridEditor* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->build_spots().size(), 24u);
    const std::string text = e->build_export_text();
    // 24 pads with an opening and a closing line make 26; the empty line and the offset line bring
    // it to 28.
    EXPECT_EQ(line_count(text), 28);
    EXPECT_EQ(line_count(text.substr(0, text.find("\n\n"))), 26);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(e->placement_offset(), Vector2(2, 16));
    // The anchor is the pad plus the shared offset: (469 + 2, 308 + 16) = (471, 324).
    EXPECT_EQ(e->selected_text(),
              "Spot: 0\nPad: (469, 308)\nAnclaje torre: (471, 324)\nOffset global: (2, 16)\n\nBases: 24");
    EXPECT_EQ(e->status_text(), BossBuildGridEditor::READY_MESSAGE);
}

TEST_F(BossPadEditorTest, AddPlacesPadsAfterTheSelectionWithinTheCanvas) {
    struct Case {
        const char* name;
        std::vector<Vector2> pads;
        int select;
        std::vector<Vector2> after;
        int selected;
    };
    // An added pad goes 96 to the right of the selected one and directly after it in the list,
    // then becomes the selection. Pad 3 at x = 400 gives 496 at index 4, and the later pads move
    // up by one. From x = 1500 the sum would be 1596, which is held at the canvas width of 1536.
    // With no pad to start from, the new one lands in the middle of the canvas, (768, 512).
    const std::vector<Case> cases = {
        {"empty list", {}, 0, {{768, 512}}, 0},
        {"beside the right edge", {{1500, 300}}, 0, {{1500, 300}, {1536, 300}}, 1},
        {"after pad 3 of 6",
         {{100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}, {600, 100}},
         3,
         {{100, 100}, {200, 100}, {300, 100}, {400, 100}, {496, 100}, {500, 100}, {600, 100}},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BossBuildGridEditor* e = open(pads_file(c.pads));
        ASSERT_NE(e, nullptr);
        // An empty list has no pad to press; its selection is expected to be 0 without one.
        if (!c.pads.empty()) {
            e->pointer_press(e->design_to_screen(c.pads[size_t(c.select)]));
            e->pointer_release({});
        }
        ASSERT_EQ(e->selected_spot(), c.select);
        tap(button(e, "UI/SidePanel/Margin/VBox/EditRow/AddButton"));
        EXPECT_EQ(e->build_spots(), c.after);
        EXPECT_EQ(e->selected_spot(), c.selected);
        EXPECT_FALSE(remove_button(e)->is_disabled());
        // Runs the fixture's own pair by hand so that the next case can write other constants and
        // open a new editor. e belongs to the closed round and must not be used after this. Ending
        // on SetUp() leaves the last round open for the TearDown() that the test framework calls
        // itself.
        TearDown();
        SetUp();
    }
}

TEST_F(BossPadEditorTest, RemoveDownToNoPadsSavesAnEmptyBlockThatTheArenaReads) {
    BossBuildGridEditor* e = open(pads_file({{400, 300}, {600, 300}, {800, 300}}));
    ASSERT_NE(e, nullptr);
    e->pointer_press(e->design_to_screen({800, 300}));
    e->pointer_release({});
    e->remove_pad();  // the last pad: the new last is selected
    EXPECT_EQ(e->build_spots(), (std::vector<Vector2>{{400, 300}, {600, 300}}));
    EXPECT_EQ(e->selected_spot(), 1);
    e->remove_pad();
    // The last pad goes through the button instead of the method, which also shows that Remove is
    // still enabled with one pad left.
    tap(remove_button(e));
    EXPECT_TRUE(e->build_spots().empty());
    EXPECT_TRUE(remove_button(e)->is_disabled());
    // Without a pad the anchor reads (0, 0), not the bare offset, and the selected index stays 0.
    EXPECT_EQ(e->selected_text(), "Spot: 0\nPad: (0, 0)\nAnclaje torre: (0, 0)\nOffset global: (2, 16)\n\nBases: 0");
    e->spin("XSpin")->set_value(300);  // no pads: nothing to move
    EXPECT_TRUE(e->build_spots().empty());
    e->save();
    EXPECT_EQ(e->status_text(), "Pads y anclaje guardados en BossArena.");
    EXPECT_NE(read_consts("BossArena").find("const BOSS_BUILD_SPOTS_PX: Array[Vector2] = [\n]\n"), std::string::npos);
    // The arena must accept the empty block as a valid list with no pads in it.
    EXPECT_TRUE(game::BossArenaGeometry::load().build_spots.empty());
}

TEST_F(BossPadEditorTest, GoldPointsMoveTheSharedOffsetAndDragsLeaveTheStatusAlone) {
    BossBuildGridEditor* e = open();
    ASSERT_NE(e, nullptr);
    const auto pads = e->build_spots();
    // Copying leaves a message other than the ready text, so each later return to the ready text
    // proves that the panel was synced.
    e->copy_to_clipboard();
    const std::string copied = "Pads y anclaje del boss copiados al portapapeles.";
    ASSERT_EQ(e->status_text(), copied);
    // Pad 5's anchor, grabbed below it: its own centre lies 16 design pixels (12 px) above.
    const Vector2 grab = e->design_to_screen(e->anchor_point(5)) + Vector2(0, 10);
    mouse(eng::InputType::MouseButton, grab, true);
    EXPECT_EQ(e->drag_mode(), BossBuildGridEditor::DragMode::Anchor);
    EXPECT_EQ(e->status_text(), BossBuildGridEditor::READY_MESSAGE);  // the press that hits syncs
    // Puts the copy message back, so that the motion below can be seen to leave it alone.
    e->copy_to_clipboard();
    // Turns a design distance into a screen distance: subtracting the mapped origin cancels the
    // shift of the view and keeps its scale. The offset should go from (2, 16) to (22, 6), within
    // one unit for rounding.
    const Vector2 d = e->design_to_screen(Vector2(20, -10)) - e->design_to_screen(Vector2());
    mouse(eng::InputType::MouseMotion, grab + d);
    EXPECT_EQ(e->status_text(), copied);
    EXPECT_EQ(e->build_spots(), pads);
    const Vector2 off = e->placement_offset();
    EXPECT_NEAR(off.x, 22, 1);
    EXPECT_NEAR(off.y, 6, 1);
    EXPECT_EQ(e->spin("OffsetXSpin")->get_value(), off.x);
    EXPECT_EQ(e->spin("OffsetYSpin")->get_value(), off.y);
    for (int i = 0; i < int(pads.size()); ++i) EXPECT_EQ(e->anchor_point(i), pads[size_t(i)] + off);
    mouse(eng::InputType::MouseButton, grab + d, false);
    EXPECT_EQ(e->status_text(), BossBuildGridEditor::READY_MESSAGE);

    // Hover marks pad centres only, not the anchor's own pick area.
    e->pointer_motion(e->design_to_screen(e->anchor_point(7)) + Vector2(0, 10));
    // The same spot relative to pad 5 started an anchor drag above, so pressing and hovering
    // follow different pick rules.
    EXPECT_EQ(e->hovered_spot(), -1);
    e->pointer_motion(e->design_to_screen(pads[7]));
    EXPECT_EQ(e->hovered_spot(), 7);
}

TEST_F(BossPadEditorTest, DraggedPadIsTheOnlyChangeSavedAndTheArenaUsesIt) {
    BossBuildGridEditor* e = open();
    ASSERT_NE(e, nullptr);
    const std::string before = read_consts("BossArena");
    const Vector2 p = e->design_to_screen(e->build_spots()[10]);
    // Pressed off the centre by (3, -4) and released at (33, 26), the pointer travels (30, 30).
    // The pad must travel as far and not jump to the pointer, so the expected point is taken from
    // p + (30, 30).
    drag(p + Vector2(3, -4), p + Vector2(33, 26));
    const Vector2 moved = game::BuildGridModel::round(e->screen_to_design(p + Vector2(30, 30)));
    EXPECT_EQ(e->build_spots()[10], moved);
    EXPECT_EQ(e->spin("XSpin")->get_value(), moved.x);
    e->save();
    EXPECT_EQ(changed_lines(before, read_consts("BossArena")),
              std::vector<std::string>{"\t" + game::SourceNotation::point(moved) + ","});
    const auto g = game::BossArenaGeometry::load();
    EXPECT_EQ(g.build_spots[10], moved);
    EXPECT_EQ(g.placement_offset, Vector2(2, 16));

    // Typed coordinates move the selected pad.
    e->spin("YSpin")->set_value(700);
    // The pad is still selected after the save, and a change of Y keeps its X.
    EXPECT_EQ(e->build_spots()[10], Vector2(moved.x, 700));
}

TEST_F(BossPadEditorTest, WithoutTheOffsetConstantTheOffsetIsZeroAndSaveStaysOff) {
    std::string text = read_consts("BossArena");
    // erase() with just a start position cuts everything from the offset constant to the end of
    // the text.
    text.erase(text.find("const BOSS_BUILD_PLACEMENT_OFFSET_PX"));
    BossBuildGridEditor* e = open();
    ASSERT_NE(e, nullptr);
    // The file changes after the editor has already read (2, 16). The reload must drop that value
    // and show zero, where the build grid editor keeps its earlier offset in the same situation.
    write_consts("BossArena", text);
    tap(button(e, "UI/SidePanel/Margin/VBox/ButtonRow/ReloadButton"));
    EXPECT_EQ(e->placement_offset(), Vector2(0, 0));
    EXPECT_FALSE(e->is_save_enabled());
    EXPECT_EQ(e->save_blocked_reason(),
              "Guardar desactivado: no pude leer BOSS_BUILD_PLACEMENT_OFFSET_PX en BossArena.");
    e->save();
    EXPECT_EQ(read_consts("BossArena"), text);
}

}  // namespace grid_editors_test
