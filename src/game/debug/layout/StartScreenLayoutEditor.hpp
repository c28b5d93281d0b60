// StartScreenLayoutEditor: developer scene (scenes/StartScreenLayoutEditor) for the placement
// rectangles of the main menu and the loading screen. A live instance of the chosen screen in its
// preview mode fills the window; the selected target is outlined with a resize handle; a drag
// moves it, a drag on the handle resizes it, the X/Y/W/H fields type it. Rectangles are design
// pixels of the 1536x1024 poster and are saved into the screen's root block (Main.scene,
// LoadingScreen.scene) with ScreenRectEditorUtils.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/ui/Control.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/layout/LayoutEditorScreen.hpp"

namespace eng {
class ClassRegistry;
class Label;
class OptionButton;
class SpinBox;
}  // namespace eng

namespace game {

class StartScreenLayoutEditor : public LayoutEditorScreen {
public:
    static constexpr const char* SCENE_PATH = "scenes/StartScreenLayoutEditor";
    static constexpr double PANEL_WIDTH = 420.0;
    static constexpr double HANDLE_SIZE = 14.0;
    static constexpr double SELECTED_HIT_MARGIN = 10.0;
    static constexpr double OTHER_HIT_MARGIN = 6.0;

    struct Target {
        std::string property, label, path;
        eng::Vector2 min_size;
    };
    struct ScreenDef {
        std::string id, label, scene_path, root_node_name;
        eng::Vector2 design_size;
        std::vector<Target> targets;
    };
    static const std::vector<std::string>& SCREEN_ORDER();
    static const ScreenDef* screen_def(const std::string& id);
    static std::string default_help_text();

    StartScreenLayoutEditor();
    const char* class_name() const override { return "StartScreenLayoutEditor"; }
    static void register_class(eng::ClassRegistry& reg);

    // ---- exported settings ----
    std::string editor_title_text = "Start Screen Editor";
    std::string editor_intro_override;
    eng::Array available_screens;  // screen ids offered; empty: all of SCREEN_ORDER
    std::string initial_screen_id = "main";

    // ---- state ----
    std::vector<std::string> offered_screens() const;
    const std::string& current_screen() const { return _current; }
    const std::string& selected_property() const { return _selected; }
    const Target* selected_target() const;
    const RootPropertySettings& settings() const { return _settings; }
    eng::Rect2 selected_rect() const;
    eng::Control* preview() const { return preview_control(); }
    std::string export_text() const;
    // "", "move" or "resize".
    const std::string& drag_mode() const { return _drag_mode; }
    // Window rectangle of the target's node in the preview; empty without one.
    eng::Rect2 target_screen_rect(const Target& t) const;
    // Window pixels per design pixel of the current preview (per axis).
    eng::Vector2 preview_scale() const;

    // ---- the panel's actions ----
    // False when the screen could not be loaded (the current one then stays).
    bool load_screen(const std::string& id);
    void select_target(const std::string& property);
    void set_selected_rect(const eng::Rect2& r);
    void copy_values();
    void save_values();
    void save_and_reload();
    bool reload_values();

    // ---- the panel's controls ----
    eng::OptionButton* screen_select() const { return _screen_select; }
    eng::OptionButton* target_select() const { return _target_select; }
    eng::SpinBox* x_spin() const { return _spins[0]; }
    eng::SpinBox* y_spin() const { return _spins[1]; }
    eng::SpinBox* w_spin() const { return _spins[2]; }
    eng::SpinBox* h_spin() const { return _spins[3]; }
    eng::Label* screen_label() const { return _screen_label; }
    eng::Label* title_label() const { return _title; }
    eng::Label* info_label() const { return _info; }

    void _enter_tree() override;
    bool _input(const eng::InputEvent& ev) override;

private:
    void _on_copy_pressed() override { copy_values(); }
    void _on_save_pressed() override { save_values(); }
    void _on_save_reload_pressed() override { save_and_reload(); }
    void _on_reload_pressed() override { reload_values(); }

    void _build_panel();
    void _apply_settings_to_preview();
    void _write_fields();
    void _on_spin_changed(int which, double value);
    void _begin_drag(const eng::Vector2& p);
    void _drag_motion(const eng::Vector2& p);
    void _refresh_export();
    void _draw_overlay(eng::Canvas& c) const;
    const ScreenDef* _def() const { return screen_def(_current); }

    std::string _current = "main";
    std::string _selected = "play_button_rect";
    RootPropertySettings _settings;
    std::string _drag_mode;
    eng::Vector2 _drag_start_pointer;
    eng::Rect2 _drag_start_rect;
    std::vector<std::string> _offered;

    eng::Label* _title = nullptr;
    eng::Label* _info = nullptr;
    eng::Label* _screen_label = nullptr;
    eng::OptionButton* _screen_select = nullptr;
    eng::OptionButton* _target_select = nullptr;
    eng::SpinBox* _spins[4] = {};
};

}  // namespace game
