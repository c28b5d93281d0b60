// The dual-route editor on battle 4, on a copy of data/: editing both routes on the running
// battlefield, the save of the two route blocks, the preview loop and the panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "RouteToolsFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/routes/BattleDualRouteEditor.hpp"
#include "game/debug/routes/RouteGeometry.hpp"
#include "game/debug/text/SourceNotation.hpp"
#include "game/entities/Enemy.hpp"
#include "game/scenes/CombatScene.hpp"

using eng::Vector2;
using game::BattleDualRouteEditor;
using route_tools_test::RouteToolsFixture;

namespace {

constexpr const char* kCombatFile = "constants/CombatManager.consts";

void expect_near(const Vector2& a, const Vector2& b, double tol = 1e-6) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

size_t line_of(const std::string& text, const std::string& line) {
    const auto ls = RouteToolsFixture::lines(text);
    return size_t(std::find(ls.begin(), ls.end(), line) - ls.begin());
}

}  // namespace

class DualRouteEditorTest : public RouteToolsFixture {
protected:
    BattleDualRouteEditor* open_editor(Vector2 window = {1536, 1024}) {
        auto* ed = open<BattleDualRouteEditor>(BattleDualRouteEditor::SCENE_PATH, window);
        EXPECT_NE(ed, nullptr);
        frames(2);
        return ed;
    }
    Vector2 screen_point(BattleDualRouteEditor* ed, int route, int i) {
        return ed->to_screen(ed->design_routes()[size_t(route)][size_t(i)]);
    }
};

TEST_F(DualRouteEditorTest, DraggedPointSavedOnItsOwnLineAndWalkedByTheNextBattle) {
    BattleDualRouteEditor* ed = open_editor();
    ASSERT_EQ(ed->design_routes().size(), 2u);
    const std::string before = data_file(kCombatFile);
    const Vector2 from = screen_point(ed, 0, 3);
    drag(from, from + Vector2(40, 25));
    EXPECT_EQ(ed->drag_index(), -1);
    EXPECT_EQ(ed->selected_index(), 3);
    const Vector2 moved = ed->design_routes()[0][3];
    expect_near(moved, ed->to_design(from + Vector2(40, 25)));
    // Walking enemies and future spawns take the edited route at once.
    expect_near(ed->combat->get_path_routes()[0][3], from + Vector2(40, 25), 1e-6);

    tap(ed->find_button("Guardar Rutas"));
    EXPECT_EQ(ed->status_text().substr(0, 32), "Rutas guardadas en CombatManager");
    const std::string after = data_file(kCombatFile);
    const auto changed = changed_lines(before, after);
    ASSERT_EQ(changed.size(), 1u);
    const size_t decl = line_of(before, "const STAGE4_ROUTE_A_WAYPOINT_PX: Array[Vector2] = [");
    EXPECT_EQ(changed[0], decl + 4);
    const std::string written = "\t" + game::SourceNotation::point(moved, 1) + ",";
    EXPECT_EQ(lines(after)[changed[0]], written);
    // A second save without edits writes the same text again.
    ed->save_changes();
    EXPECT_EQ(data_file(kCombatFile), after);

    // The next battle 4 walks the saved point.
    auto* battle = open<game::CombatScene>("scenes/CombatScene", {1536, 1024}, {"--battle-test=4"});
    ASSERT_NE(battle, nullptr);
    const Vector2 saved(std::round(moved.x * 10) / 10, std::round(moved.y * 10) / 10);
    expect_near(battle->combat->get_path_routes()[0][3], battle->combat->design_to_screen(saved), 1e-6);
}

TEST_F(DualRouteEditorTest, CtrlClickInsertsRightClickRemovesEndsStay) {
    BattleDualRouteEditor* ed = open_editor();
    const size_t n = ed->design_routes()[0].size();
    const Vector2 mid = (screen_point(ed, 0, 2) + screen_point(ed, 0, 3)) * 0.5;
    click(mid, eng::MouseButton::Left, true);
    ASSERT_EQ(ed->design_routes()[0].size(), n + 1);
    expect_near(ed->to_screen(ed->design_routes()[0][3]), mid, 1e-6);
    EXPECT_EQ(ed->selected_index(), 3);
    EXPECT_EQ(ed->status_text().substr(0, 25), "Nodo 3 insertado en Ruta ");
    EXPECT_EQ(ed->point_labels().size(), n + 1);
    EXPECT_EQ(ed->point_labels()[3]->get_text(), "A3");
    EXPECT_EQ(ed->point_labels()[0]->get_text(), "A IN");
    EXPECT_EQ(ed->point_labels()[n]->get_text(), "OUT");

    click(mid, eng::MouseButton::Right);
    EXPECT_EQ(ed->design_routes()[0].size(), n);
    EXPECT_EQ(ed->selected_index(), -1);
    EXPECT_EQ(ed->status_text().substr(0, 27), "Nodo 3 eliminado de Ruta A\n");

    // Far from every segment: nothing inserted, nothing selected.
    const auto route_before = ed->design_routes()[0];
    const Vector2 far = ed->combat->get_battle_rect().center() + Vector2(-60, 40);
    ASSERT_EQ(game::RouteGeometry::insert_segment(ed->screen_routes()[0], far, 34.0), -1);
    click(far, eng::MouseButton::Left, true);
    EXPECT_EQ(ed->design_routes()[0], route_before);
    EXPECT_EQ(ed->selected_index(), -1);

    // Down to two points; the entry and the exit never go.
    while (ed->design_routes()[0].size() > 2) click(screen_point(ed, 0, 1), eng::MouseButton::Right);
    for (int i : {0, 1}) click(screen_point(ed, 0, i), eng::MouseButton::Right);
    ASSERT_EQ(ed->design_routes()[0].size(), 2u);
    EXPECT_EQ(ed->design_routes()[0].front(), route_before.front());
    EXPECT_EQ(ed->design_routes()[0].back(), route_before.back());
    // The other route kept its points.
    EXPECT_EQ(ed->design_routes()[1].size(), 11u);

    tap(ed->find_button("Restaurar Ruta"));
    EXPECT_EQ(ed->design_routes()[0], route_before);
    EXPECT_EQ(ed->status_text().substr(0, 16), "Ruta A restaurad");
}

TEST_F(DualRouteEditorTest, DragStaysInTheBattleRectAndEndsWithTheButtonUp) {
    BattleDualRouteEditor* ed = open_editor();
    const eng::Rect2 rect = ed->combat->get_battle_rect();
    press(screen_point(ed, 0, 1));
    ASSERT_EQ(ed->drag_index(), 1);
    move(Vector2(-400, -400));
    expect_near(screen_point(ed, 0, 1), rect.position, 1e-6);
    // Motion with the button already up ends the drag and moves nothing.
    move(Vector2(300, 300), false);
    EXPECT_EQ(ed->drag_index(), -1);
    move(Vector2(400, 400));
    expect_near(screen_point(ed, 0, 1), rect.position, 1e-6);

    // The editor keeps working while the battle is paused.
    tree_->set_paused(true);
    const Vector2 p3 = screen_point(ed, 0, 3);
    drag(p3, p3 + Vector2(10, 10));
    expect_near(screen_point(ed, 0, 3), p3 + Vector2(10, 10), 1e-6);
    tree_->set_paused(false);

    // A release over the side panel ends a drag too.
    press(screen_point(ed, 0, 2));
    ASSERT_EQ(ed->drag_index(), 2);
    release(ed->panel()->get_global_rect().center());
    EXPECT_EQ(ed->drag_index(), -1);
}

TEST_F(DualRouteEditorTest, EditedPointsSurviveAResizeBeforeTheSave) {
    BattleDualRouteEditor* ed = open_editor();
    const std::string before = data_file(kCombatFile);
    const Vector2 from = screen_point(ed, 0, 6);
    drag(from, from + Vector2(-30, 20));
    const Vector2 moved = ed->design_routes()[0][6];
    tree_->set_viewport_size({2340, 1080});
    frames(2);
    expect_near(ed->design_routes()[0][6], moved);
    // The controller rebuilt its routes from the file; the editor put its edit back on top.
    expect_near(ed->combat->get_path_routes()[0][6], ed->combat->design_to_screen(moved), 1e-6);
    ASSERT_TRUE(ed->save_changes());
    const std::string after = data_file(kCombatFile);
    const auto changed = changed_lines(before, after);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(lines(after)[changed[0]], "\t" + game::SourceNotation::point(moved, 1) + ",");
    // The panel stays inside the new window.
    const eng::Rect2 p = ed->panel()->get_global_rect();
    EXPECT_LE(p.position.x + p.size.x, 2340 - 8 + 1e-6);
}

TEST_F(DualRouteEditorTest, MissingBlocksAndUnreadRoutesWriteNothing) {
    struct Case {
        const char* name;
        std::string from, to;  // text replaced in the file before the editor opens
        bool before_open;
        std::string error;
    };
    const Case cases[] = {
        // Route B's block renamed after the battle read it: found for A, not for B.
        {"B missing", "const STAGE4_ROUTE_B_WAYPOINT_PX", "const STAGE4_ROUTE_B_OLD", false, "No encontre el bloque de Ruta B"},
        // No route A in the file: the controller's first route is B's, never to be saved as A.
        {"A unread", "const STAGE4_ROUTE_A_WAYPOINT_PX", "const STAGE4_ROUTE_A_OLD", true, "No pude leer Ruta A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ConstantsFile::clear_cache();
        std::string text = testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/" + kCombatFile);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        if (c.before_open) put_data_file(kCombatFile, text);
        BattleDualRouteEditor* ed = open_editor();
        if (!c.before_open) put_data_file(kCombatFile, text);
        EXPECT_FALSE(ed->save_changes());
        EXPECT_EQ(data_file(kCombatFile), text);
        EXPECT_EQ(ed->status_text().substr(0, 35), "No se pudieron guardar las rutas | ");
        EXPECT_NE(ed->last_save_error().find(c.error), std::string::npos) << ed->last_save_error();
    }
}

TEST_F(DualRouteEditorTest, PreviewLoopsOnTheActiveRouteWithoutTheTutorial) {
    // A fresh player still has the first-battle tutorial pending; the editor never starts it.
    BattleDualRouteEditor* ed = open_editor();
    ASSERT_TRUE(run_state_->is_first_battle);
    frames(60 * 4);
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_FALSE(ed->_is_battle_tutorial_active());
    EXPECT_TRUE(ed->combat->is_started);
    EXPECT_EQ(run_state_->lives, 999);
    EXPECT_EQ(ed->combat->rounds.size(), 10u);

    ed->route_dropdown()->select(1);
    ed->route_dropdown()->item_selected.emit(1);
    EXPECT_EQ(ed->active_route_index(), 1);
    EXPECT_EQ(ed->combat->debug_forced_spawn_route_index, 1);
    EXPECT_EQ(ed->status_text().substr(0, 40), "Preview reiniciado con Centauro en Ruta ");
    EXPECT_EQ(ed->point_labels().front()->get_text(), "B IN");
    frames(60 * 8);
    int walking = 0;
    for (const auto& child : ed->combat->enemy_container->get_children())
        if (auto* e = dynamic_cast<game::Enemy*>(child.get()); e && !e->is_queued_for_deletion()) {
            ++walking;
            EXPECT_EQ(e->route_index, 1);
        }
    EXPECT_GT(walking, 0);

    // A won battle starts the preview again from the first wave, lives back at 999.
    run_state_->lives = 3;
    ed->combat->_win_combat();
    EXPECT_TRUE(ed->combat->is_started);
    EXPECT_FALSE(ed->combat->is_done);
    EXPECT_EQ(ed->combat->current_wave, 0);
    EXPECT_EQ(run_state_->lives, 999);
    EXPECT_FALSE(ed->is_ending());
}

TEST_F(DualRouteEditorTest, PanelDragsByItsHandleAndClicksOnItNeverEdit) {
    BattleDualRouteEditor* ed = open_editor();
    const Vector2 start = ed->panel()->get_global_rect().position;
    EXPECT_EQ(start, Vector2(1536 - 320, 92));
    const auto routes = ed->design_routes();
    const Vector2 grip = ed->drag_handle()->get_global_rect().center();
    press(grip);
    EXPECT_TRUE(ed->is_panel_dragging());
    move(grip + Vector2(-500, 200));
    release(grip + Vector2(-500, 200));
    EXPECT_FALSE(ed->is_panel_dragging());
    expect_near(ed->panel()->get_global_rect().position, start + Vector2(-500, 200));
    EXPECT_EQ(ed->design_routes(), routes);
    // Dragged far out, it keeps 8 pixels from the edge.
    const Vector2 grip2 = ed->drag_handle()->get_global_rect().center();
    press(grip2);
    move(Vector2(-2000, -2000));
    release(Vector2(-2000, -2000));
    expect_near(ed->panel()->get_global_rect().position, Vector2(8, 8));
    // A right click on the panel over a route point removes nothing.
    const eng::Rect2 panel = ed->panel()->get_global_rect();
    for (size_t i = 1; i + 1 < ed->design_routes()[0].size(); ++i)
        if (panel.has_point(screen_point(ed, 0, int(i)))) {
            click(screen_point(ed, 0, int(i)), eng::MouseButton::Right);
            EXPECT_EQ(ed->design_routes(), routes);
        }
}
