// Main: the main menu, the screen the game opens on and every return to the menu leads to. A
// poster covers the screen at one uniform scale and the buttons sit on it from design
// rectangles of the poster's 1536x1024 space, which are exported (the scene file and the
// start-screen layout editor set them by name). Where a window of another shape cuts the poster
// so that a button, the info panel or the options panel would lie partly off the screen, that
// control moves inside by the least amount, keeping its size (ScreenFit); on 3:2 windows
// everything stays on its painted place. Starts the menu music, restores a saved run
// when none is in memory, opens the loading screen, and offers the master volume and a reset.
// Root of scenes/Main ("Control"); the scene gives the skeleton, missing nodes are built here.
//
// Code: Main.cpp (entry, layout, idle and hover motion, play), MainReset.cpp (the reset and its
// confirmation), MainOptions.cpp (the options overlay and its styles).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/ui/Control.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/PosterFrame.hpp"

namespace eng {
class Button;
class ClassRegistry;
class ColorRect;
class HSlider;
class Label;
class Panel;
class TextureRect;
class Tween;
}  // namespace eng

namespace game {

class AudioManager;
class RunState;

class Main : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::MAIN;
    static constexpr eng::Vector2 MENU_DESIGN_SIZE{1536.0, 1024.0};
    static constexpr double MENU_SCALE_MIN = 0.62;
    static constexpr double MENU_SCALE_MAX = 2.4;

    static constexpr const char* PLAY_CONTINUE_TEXT = "Continuar";
    static constexpr const char* PLAY_NEW_TEXT = "Jugar";
    static constexpr const char* RESET_DONE_TEXT = "Progreso reiniciado. El tutorial volvera a aparecer al empezar.";
    static constexpr const char* RESET_TEXT = "Reiniciar juego";
    // The reset wipes every diamond, upgrade and tutorial flag: a first press only asks again.
    static constexpr const char* RESET_CONFIRM_TEXT = "Toca otra vez para confirmar";
    static constexpr double RESET_CONFIRM_SECONDS = 4.0;  // a second press within this resets
    static constexpr const char* HOW_TO_PLAY_TEXT =
        "Invoca magos, protege la base y aprovecha las ventajas elementales de cada tierra.";
    static constexpr const char* PREVIEW_INFO_TEXT = "Panel informativo de prueba.";

    Main();
    ~Main() override;
    const char* class_name() const override { return "Main"; }
    static void register_class(eng::ClassRegistry& reg);

    // ---- exported design rectangles (x, y, width, height in design pixels) ----
    // Poster space (1536x1024):
    eng::Rect2 play_button_rect{468, 651, 600, 108};
    eng::Rect2 options_button_rect{497, 808, 542, 106};
    eng::Rect2 reset_button_rect{1168, 72, 248, 60};
    eng::Rect2 how_to_play_button_rect{-400, -120, 120, 40};  // off the poster by default
    eng::Rect2 info_panel_rect{-420, -120, 180, 36};
    eng::Rect2 options_panel_rect{432, 366, 672, 278};
    // Options-panel space (its own size is that of options_panel_rect):
    eng::Rect2 options_title_rect{44, 26, 320, 42};
    eng::Rect2 options_volume_label_rect{44, 90, 240, 28};
    eng::Rect2 options_slider_rect{44, 128, 466, 30};
    eng::Rect2 options_value_rect{530, 118, 96, 42};
    eng::Rect2 options_hint_rect{44, 176, 584, 34};
    eng::Rect2 options_close_rect{228, 220, 216, 38};

    // ---- operations ----
    void refresh_layout();
    // Before entry the flag only waits for the entry; in the tree it applies at once.
    void set_debug_preview_mode(bool enabled);
    bool is_debug_preview_mode() const { return _preview; }
    bool is_options_open() const { return _options_open; }
    // The reset button asks for its second press (seconds left of the wait, 0 when not asking).
    bool is_reset_armed() const { return _reset_confirm_left > 0.0; }
    double get_reset_confirm_left() const { return _reset_confirm_left; }
    double get_menu_clock() const { return _menu_clock; }
    eng::Button* get_hovered_button() const { return _hovered; }
    // The poster frame of the last layout (viewport pixels).
    eng::Rect2 get_cover_frame() const { return _frame; }
    // Whether a design rectangle lies on the poster; only such controls are kept on the screen
    // (the others are parked off the poster on purpose).
    static bool lies_on_poster(const eng::Rect2& design_rect);

    // ---- the screen's controls (null before entry) ----
    eng::Button* play_button() const { return _play; }
    eng::Button* options_button() const { return _options; }
    eng::Button* reset_button() const { return _reset; }
    eng::Button* how_to_play_button() const { return _how_to_play; }
    eng::Panel* info_panel() const { return _info_panel; }
    eng::Label* info_label() const { return _info_label; }
    // The options overlay is built when first opened or asked for (the first frame does not show it).
    eng::ColorRect* options_scrim() { return _ensure_options_ui(), _scrim; }
    eng::Panel* options_panel() { return _ensure_options_ui(), _options_panel; }
    eng::Label* options_title() { return _ensure_options_ui(), _opt_title; }
    eng::Label* volume_caption() { return _ensure_options_ui(), _opt_caption; }
    eng::HSlider* volume_slider() { return _ensure_options_ui(), _slider; }
    eng::Label* volume_value_label() { return _ensure_options_ui(), _opt_value; }
    eng::Label* options_hint() { return _ensure_options_ui(), _opt_hint; }
    eng::Button* options_close_button() { return _ensure_options_ui(), _opt_close; }

    // Player actions (the buttons' handlers; tests and tools may call them).
    void _on_play_pressed();
    void _open_options();
    void _close_options();
    void _on_reset_pressed();
    void _on_how_to_play_pressed();
    void _on_volume_slider_changed(double value);
    void _on_button_entered(eng::Button* b);
    void _on_button_exited(eng::Button* b);

    void _enter_tree() override;
    void _process(double delta) override;
    bool _input(const eng::InputEvent& ev) override;

private:
    void _ensure_skeleton();
    void _try_restore_saved_run();
    void _connect_controls();
    void _ensure_options_ui();  // MainOptions.cpp
    void _apply_debug_preview_state();
    void _layout_menu();
    void _layout_options();     // MainOptions.cpp
    void _apply_rect(eng::Control* c, const eng::Rect2& design_rect);
    void _set_menu_rect(eng::Control* c, const eng::Rect2& r);
    void _place_menu_controls();
    eng::Rect2 _painted_rect(const eng::Rect2& design_rect) const;  // in the menu root
    eng::Rect2 _window_in_menu() const;  // the window's rectangle in the menu root
    double _edge_margin() const;          // pixels between a moved control and the window's edge
    void _style_menu_buttons();
    void _style_reset_button();  // MainOptions.cpp
    // MainReset.cpp: the two-press confirmation of the reset.
    void _arm_reset();
    void _disarm_reset();
    void _fit_reset_caption();
    // The reset button's design rectangle; while it asks for confirmation it grows to the left
    // so that the longer caption keeps the resting size.
    eng::Rect2 _reset_design_rect() const;
    void _reset_all_progress_now();
    void _refresh_play_button_state();
    void _refresh_value_label();  // MainOptions.cpp
    void _apply_button_idle(eng::Button* b, double phase, double amplitude, const eng::Color& base_tint);

    RunState* _run_state() const;
    AudioManager* _audio() const;

    double _menu_clock = 0.0;  // seconds since entry
    eng::Button* _hovered = nullptr;
    bool _options_open = false;
    bool _preview = false;
    bool _entered = false;
    double _reset_confirm_left = 0.0;  // seconds
    eng::Rect2 _frame;
    std::shared_ptr<eng::Tween> _hover_tweens[3];  // play, options, reset
    // Buttons whose exit tween still runs: the idle motion waits for it.
    bool _idle_blocked[2] = {false, false};

    PosterFrame _skeleton;  // CenterWrap, MenuPanel, PosterShadow, Poster
    eng::Label* _title = nullptr;     // only over the generated poster
    eng::Label* _subtitle = nullptr;
    eng::Control* _menu = nullptr;
    eng::Button* _play = nullptr;
    eng::Button* _options = nullptr;
    eng::Button* _reset = nullptr;
    eng::Button* _how_to_play = nullptr;
    eng::Panel* _info_panel = nullptr;
    eng::Label* _info_label = nullptr;

    eng::ColorRect* _scrim = nullptr;
    eng::Panel* _options_panel = nullptr;
    eng::Label* _opt_title = nullptr;
    eng::Label* _opt_caption = nullptr;
    eng::HSlider* _slider = nullptr;
    eng::Label* _opt_value = nullptr;
    eng::Label* _opt_hint = nullptr;
    eng::Button* _opt_close = nullptr;
};

}  // namespace game
