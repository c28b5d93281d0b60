// ResultScreenEditor: what the two battle result screen editors share (BattleDefeatEditor on
// scenes/GameOver, BattleVictoryEditor on scenes/BattleVictory). A live preview of the result
// screen fills the window; a side panel on the right holds the form of its root layout and text
// properties; eight blocks of the preview can be dragged and some resized. The settings are the
// one source: form, export box and preview follow them. Save writes into the scene's root block
// only the properties the developer changed, through the data folder's writer.
//
// Code: ResultScreenEditor.cpp (start-up, settings, preview, drags, drawing, buttons),
// ResultScreenEditorForm.cpp (the side panel and the form's two directions).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/ui/Control.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/layout/LayoutPreviewSandbox.hpp"
#include "game/debug/hud/ResultEditorProperties.hpp"

namespace eng {
class Button;
class Label;
class LineEdit;
class OptionButton;
class SceneFile;
class SpinBox;
class TextEdit;
struct InputEvent;
}  // namespace eng

namespace game {

class PostBattleScreen;

struct ResultEditorConfig {
    std::string scene_path;  // "scenes/GameOver"
    std::string root_name;   // the scene's root node
    bool defeat = false;
    int seeded_gold = 0;
    int seeded_lives = 0;
    std::vector<std::string> info_lines;
};

class ResultScreenEditor : public eng::Control {
public:
    static constexpr double PANEL_WIDTH = 400;
    static constexpr double HANDLE_SIZE = 16;
    static constexpr double HIT_MARGIN = 6;
    static constexpr double BOTTOM_MARGIN = 60;
    static const std::vector<std::string>& TARGETS();

    enum class DragMode { None, Move, Resize };

    const char* class_name() const override { return "ResultScreenEditor"; }

    // ---- operations ----
    void _seed_preview_run_state();
    void _load_settings_from_scene();
    eng::Dictionary _read_scene_root_properties() const;
    void _sync_controls();
    void _pull_settings_from_controls();
    // `settle`: the rebuilt preview shows its settled state at once (drags and form changes).
    void _refresh_preview(bool settle = true);
    void _on_controls_changed();
    void _on_target_selected(int index);
    void _begin_drag(const eng::Vector2& at);
    void _continue_drag(const eng::Vector2& at);
    void _end_drag();
    std::string _find_target_at(const eng::Vector2& at) const;
    eng::Rect2 _target_rect(const std::string& target) const;
    std::string _build_export_text() const;
    void _on_copy_pressed();
    void _on_reload_pressed();
    void _on_save_pressed();
    void _on_save_reload_pressed();
    void _place_ui_panel();
    eng::Rect2 _side_panel_rect() const;

    // ---- state, for the panel and tests ----
    const ResultEditorConfig& config() const { return _config; }
    // "GameOver.scene"
    std::string scene_file_name() const;
    const RootPropertySettings& settings() const { return _settings; }
    eng::Variant setting(const std::string& name) const;
    // Names whose value differs from what the scene file gave (or the screen's default), in
    // table order: what Save writes.
    std::vector<std::string> changed_properties() const;
    const std::string& selected_target() const { return _selected; }
    DragMode drag_mode() const { return _drag_mode; }
    std::string status_text() const;
    std::string info_text() const;
    PostBattleScreen* preview() const;
    eng::Control* preview_root() const { return _preview_root; }
    eng::SpinBox* spin(const std::string& name) const;
    eng::LineEdit* line_edit(const std::string& name) const;
    eng::TextEdit* text_edit(const std::string& name) const;
    eng::OptionButton* target_select() const { return _target_select; }
    eng::TextEdit* export_box() const { return _export_box; }
    eng::Button* button(const std::string& name) const;
    // The window-to-design factor of the preview (the result screen's UI scale).
    double preview_scale() const;

protected:
    ResultScreenEditor(std::string name, ResultEditorConfig config);
    void _enter_tree() override;
    void _exit_tree() override;
    void _ready() override;
    void _process(double delta) override;
    bool _input(const eng::InputEvent& ev) override;
    void _resized() override;

private:
    // ResultScreenEditorForm.cpp
    void build_ui();
    void add_field_row(eng::Node& grid, const ResultProperty& p);
    void connect_form();
    void set_status(const std::string& text);
    void draw_highlight(eng::Canvas& c) const;

    const ResultProperty* row(const std::string& name) const;
    bool on_selected_handle(const eng::Vector2& at) const;
    void apply_drag_rule(const std::string& target, const eng::Vector2& move, bool resize);

    ResultEditorConfig _config;
    // The seeded preview run stays in the editors' own user folder and never outlives the tool.
    LayoutPreviewSandbox _sandbox;
    std::vector<const ResultProperty*> _rows;
    std::shared_ptr<const eng::SceneFile> _scene;
    RootPropertySettings _settings;
    eng::Dictionary _loaded;  // the values the file gave, by name
    std::string _selected = "panel";
    DragMode _drag_mode = DragMode::None;
    eng::Vector2 _drag_start;
    RootPropertySettings _drag_settings;
    std::map<std::string, double> _shown;  // field name -> value the form was last given
    bool _syncing = false;

    eng::Control* _preview_root = nullptr;
    eng::Control* _highlight = nullptr;
    eng::Control* _panel = nullptr;
    eng::Control* _bottom_bar = nullptr;
    eng::Label* _info = nullptr;
    eng::Label* _status = nullptr;
    eng::OptionButton* _target_select = nullptr;
    eng::TextEdit* _export_box = nullptr;
    std::map<std::string, eng::SpinBox*> _spins;
    std::map<std::string, eng::LineEdit*> _lines;
    std::map<std::string, eng::TextEdit*> _texts;
    std::map<std::string, eng::Button*> _buttons;
    eng::NodeRef<eng::Control> _preview;
};

}  // namespace game
