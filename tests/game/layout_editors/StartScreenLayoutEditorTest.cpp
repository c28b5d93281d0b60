// The start and loading screen editor: drags that follow the pointer at any window shape, the
// handle and the minimum sizes, the hit rules, saves into Main.scene and LoadingScreen.scene that
// the screens read back, and the failures that keep the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LayoutEditorFixture.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/layout/StartScreenLayoutEditor.hpp"
#include "game/scenes/LoadingScreen.hpp"
#include "game/scenes/Main.hpp"

namespace layout_test {
namespace {

using game::StartScreenLayoutEditor;
using eng::Rect2;
using eng::Vector2;

class StartScreenEditorTest : public LayoutEditorFixture {
protected:
    StartScreenLayoutEditor* open_editor(const std::string& only_screen = {}) {
        auto ed = std::make_unique<StartScreenLayoutEditor>();
        if (!only_screen.empty()) ed->available_screens = eng::Array{eng::Variant(only_screen)};
        auto* e = open_node(std::move(ed), StartScreenLayoutEditor::SCENE_PATH);
        frames(2);
        return e;
    }
    static Rect2 on_screen(const StartScreenLayoutEditor* e) { return e->target_screen_rect(*e->selected_target()); }
};

TEST_F(StartScreenEditorTest, OpensAsItsOwnSceneOnTheMenuPreview) {
    start();
    auto* e = open_as<StartScreenLayoutEditor>(StartScreenLayoutEditor::SCENE_PATH);
    ASSERT_NE(e, nullptr);
    frames(2);
    EXPECT_EQ(e->current_screen(), "main");
    EXPECT_EQ(e->selected_property(), "play_button_rect");
    EXPECT_EQ(e->status_text(), "Preview listo para Pantalla principal.");
    auto* menu = dynamic_cast<game::Main*>(e->preview());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->is_debug_preview_mode());
    EXPECT_TRUE(e->screen_select()->is_visible());
    EXPECT_EQ(e->x_spin()->get_value(), 468);
    EXPECT_EQ(e->w_spin()->get_value(), 600);
    EXPECT_EQ(e->export_text(),
              "play_button_rect = Rect2(468, 651, 600, 108)\noptions_button_rect = Rect2(497, 808, 542, 106)\n"
              "how_to_play_button_rect = Rect2(-400, -120, 120, 40)\ninfo_panel_rect = Rect2(856, 146, 560, 44)");
    // The previewed buttons ignore the pointer: a tap on "Jugar" opens nothing.
    tap(menu->play_button());
    frames(2);
    EXPECT_EQ(tree_->get_current_scene(), e);
}

struct DragCase {
    const char* screen;
    Vector2 window;
    // Where the menu's fit keeps a button inside a window that cuts the poster, the button stays
    // put on the screen while its design rectangle still moves.
    bool lands_under_pointer = true;
};

double round_half_away(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// Window pixels per design pixel as the screens draw their poster: the menu covers the window
// at one clamped scale, the loading screen stretches per axis (over at least 320 x 240).
Vector2 poster_scale(const std::string& screen, Vector2 vp) {
    if (screen == "main") {
        const double s = std::clamp(std::max(vp.x / 1536.0, vp.y / 1024.0), game::Main::MENU_SCALE_MIN, game::Main::MENU_SCALE_MAX);
        return {s, s};
    }
    return {std::max(320.0, vp.x) / 1536.0, std::max(240.0, vp.y) / 1024.0};
}

class StartScreenDragTest : public StartScreenEditorTest, public ::testing::WithParamInterface<DragCase> {};

// The menu covers the window at one scale and the loading screen stretches per axis; in both the
// dragged block stays under the pointer, also on windows that are not 3:2.
TEST_P(StartScreenDragTest, DragFollowsThePointer) {
    const DragCase c = GetParam();
    start(c.window);
    auto* e = open_editor(c.screen);
    ASSERT_NE(e->selected_target(), nullptr);
    const Rect2 before = on_screen(e);
    const Rect2 design_before = e->selected_rect();
    ASSERT_TRUE(before.has_area());
    const Vector2 from = before.position + Vector2(before.size.x * 0.3, before.size.y * 0.5);
    const Vector2 delta(-57, -33);
    drag(from, from + delta);
    EXPECT_EQ(e->drag_mode(), "");
    const Vector2 scale = poster_scale(c.screen, c.window);
    EXPECT_EQ(e->selected_rect().position,
              design_before.position + Vector2(round_half_away(delta.x / scale.x), round_half_away(delta.y / scale.y)))
        << c.window.x << "x" << c.window.y;
    EXPECT_EQ(e->selected_rect().size, design_before.size);
    if (c.lands_under_pointer) {
        // Whole design pixels: the block lands within half a design pixel of the pointer.
        const Rect2 after = on_screen(e);
        EXPECT_NEAR(after.position.x - before.position.x, delta.x, scale.x * 0.5 + 0.01) << c.window.x;
        EXPECT_NEAR(after.position.y - before.position.y, delta.y, scale.y * 0.5 + 0.01) << c.window.y;
    }
    EXPECT_EQ(e->status_text(), "Ajustando " + e->selected_target()->label + ".");
}

INSTANTIATE_TEST_SUITE_P(Windows, StartScreenDragTest,
                         ::testing::Values(DragCase{"main", {1536, 1024}}, DragCase{"main", {2340, 1080}, false},
                                           DragCase{"main", {1024, 768}}, DragCase{"loading", {1536, 1024}},
                                           DragCase{"loading", {2340, 1080}}, DragCase{"loading", {1024, 768}}));

TEST_F(StartScreenEditorTest, DraggedPlayRectIsSavedAndMovesTheButton) {
    start();
    auto* e = open_editor();
    const std::string before = read("scenes/Main.scene");
    const Rect2 r = on_screen(e);
    drag(r.center(), r.center() + Vector2(-120, -200));
    ASSERT_EQ(e->selected_rect(), Rect2(348, 451, 600, 108));
    e->save_values();
    EXPECT_EQ(e->status_text(), "Cambios guardados.");

    // Only the play line changed.
    std::string expected = before;
    const std::string old_line = "play_button_rect = Rect2(468, 651, 600, 108)";
    expected.replace(expected.find(old_line), old_line.size(), "play_button_rect = Rect2(348, 451, 600, 108)");
    EXPECT_EQ(read("scenes/Main.scene"), expected);
    EXPECT_EQ(checkout("scenes/Main.scene"), before);  // the checkout's data/ is never written

    // A new program's menu places the button there (3:2 window: design pixels are window pixels).
    start();
    auto* menu = open_as<game::Main>(game::Main::SCENE_PATH);
    frames(2);
    EXPECT_EQ(menu->play_button_rect, Rect2(348, 451, 600, 108));
    EXPECT_EQ(menu->get_cover_frame(), Rect2(0, 0, 1536, 1024));
    EXPECT_EQ(menu->play_button()->get_rect(), Rect2(348, 451, 600, 108));
}

TEST_F(StartScreenEditorTest, UnchangedSaveKeepsBothScenesByteForByte) {
    start();
    for (const char* screen : {"main", "loading"}) {
        auto* e = open_editor(screen);
        const std::string file = std::string("scenes/") + (std::string(screen) == "main" ? "Main" : "LoadingScreen") + ".scene";
        const std::string before = read(file);
        e->save_and_reload();
        EXPECT_EQ(e->status_text(), "Cambios guardados y preview recargado.") << screen;
        EXPECT_EQ(read(file), before) << screen;
    }
}

TEST_F(StartScreenEditorTest, HandleResizesAndSizesNeverFallBelowTheMinimum) {
    start();
    auto* e = open_editor("loading");
    e->select_target("tip_rect");  // parked off the poster: only the fields reach it
    EXPECT_EQ(e->status_text(), "Seleccionado Tip inferior.");
    e->w_spin()->set_value(10);
    e->h_spin()->set_value(5);
    EXPECT_EQ(e->selected_rect(), Rect2(-320, -120, 120, 28));
    e->x_spin()->set_value(300);
    e->y_spin()->set_value(900);
    EXPECT_EQ(e->selected_rect(), Rect2(300, 900, 120, 28));

    // Now on the poster: a drag on its handle resizes, and shrinking stops at 120 x 28.
    const Rect2 r = on_screen(e);
    const Vector2 handle = r.end() - Vector2(4, 4);
    move(handle);
    press(handle);
    EXPECT_EQ(e->drag_mode(), "resize");
    move(handle + Vector2(50, 10));
    EXPECT_EQ(e->selected_rect(), Rect2(300, 900, 170, 38));
    move(handle - Vector2(2000, 2000));
    release(handle - Vector2(2000, 2000));
    EXPECT_EQ(e->selected_rect(), Rect2(300, 900, 120, 28));
}

TEST_F(StartScreenEditorTest, HitRulesOfAPress) {
    start();
    auto* e = open_editor("main");
    const Rect2 play = on_screen(e);
    struct Case {
        const char* what;
        Vector2 at;
        const char* selected;
        const char* mode;
    };
    const Rect2 options = e->target_screen_rect(game::StartScreenLayoutEditor::screen_def("main")->targets[1]);
    const Case cases[] = {
        {"empty poster", {60, 60}, "play_button_rect", ""},
        {"9 px below the selected play button", {play.center().x, play.bottom() + 9}, "play_button_rect", "move"},
        {"on the options button", options.center(), "options_button_rect", "move"},
        {"5 px outside the options button, now selected", {options.left() - 5, options.center().y}, "options_button_rect", "move"},
        {"12 px above the play button", {play.center().x, play.top() - 12}, "options_button_rect", ""},
        {"the play button's handle", play.end() - Vector2(3, 3), "play_button_rect", "resize"},
    };
    for (const Case& c : cases) {
        move(c.at);
        press(c.at);
        EXPECT_EQ(e->selected_property(), c.selected) << c.what;
        EXPECT_EQ(e->drag_mode(), c.mode) << c.what;
        release(c.at);
    }
}

TEST_F(StartScreenEditorTest, ReleaseOverThePanelEndsTheDrag) {
    start();
    auto* e = open_editor("main");
    const Rect2 r = on_screen(e);
    const Vector2 panel_point(1536 - 100, 500);
    move(r.center());
    press(r.center());
    move(panel_point);  // motion over the panel still drags
    const Rect2 moved = e->selected_rect();
    EXPECT_NE(moved, Rect2(468, 651, 600, 108));
    release(panel_point);
    EXPECT_EQ(e->drag_mode(), "");
    move(panel_point + Vector2(0, 200));
    EXPECT_EQ(e->selected_rect(), moved);
}

TEST_F(StartScreenEditorTest, OnlyTheLoadingScreenOffered) {
    start();
    auto* e = open_editor("loading");
    EXPECT_EQ(e->current_screen(), "loading");
    EXPECT_FALSE(e->screen_select()->is_visible());
    EXPECT_FALSE(e->screen_label()->is_visible());
    auto* loading = dynamic_cast<game::LoadingScreen*>(e->preview());
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->is_debug_preview_mode());
    frames(200);  // past the 1.35 s of the live screen: the preview never moves on
    EXPECT_EQ(tree_->get_current_scene(), e);
    EXPECT_FALSE(loading->has_switched());

    auto unknown = std::make_unique<StartScreenLayoutEditor>();
    unknown->available_screens = eng::Array{eng::Variant("nope")};
    unknown->initial_screen_id = "loading";
    auto* u = open_node(std::move(unknown), StartScreenLayoutEditor::SCENE_PATH);
    EXPECT_EQ(u->offered_screens(), (std::vector<std::string>{"main", "loading"}));
    EXPECT_EQ(u->current_screen(), "loading");
    EXPECT_TRUE(u->screen_select()->is_visible());
}

TEST_F(StartScreenEditorTest, FailedSaveKeepsTheFileAndStopsTheReload) {
    start();
    auto* e = open_editor("main");
    // A scene whose root block is named otherwise: the editor's root block is not there.
    std::string text = read("scenes/Main.scene");
    text.replace(text.find("[node name=\"Control\""), 20, "[node name=\"Menu2\"  ");
    write("scenes/Main.scene", text);
    e->x_spin()->set_value(100);
    e->save_and_reload();
    EXPECT_EQ(e->status_text(), "No pude guardar la escena.");
    EXPECT_EQ(read("scenes/Main.scene"), text);
    EXPECT_EQ(e->selected_rect().position.x, 100);  // the edit survives

    // A screen whose scene cannot be loaded leaves the current one in place.
    std::filesystem::remove(data_file("scenes/LoadingScreen.scene"));
    eng::SceneFile::reload(game::LoadingScreen::SCENE_PATH);
    EXPECT_FALSE(e->load_screen("loading"));
    EXPECT_EQ(e->status_text(), "No pude cargar Pantalla de carga.");
    EXPECT_EQ(e->current_screen(), "main");
    EXPECT_NE(dynamic_cast<game::Main*>(e->preview()), nullptr);
}

}  // namespace
}  // namespace layout_test
