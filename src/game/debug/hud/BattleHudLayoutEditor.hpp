// BattleHudLayoutEditor: what the two battle HUD layout editors share (BattleHudEditor: all
// twenty targets; BattleGrimoireDebug: the grimoire and its six cards). The real battle
// controller, backdrop and HUD run inside the tool, never started, over a working copy of the
// layout resource; pointer drags (in design pixels, at any window scale), arrow keys and the
// X/Y/W/H fields change the selected target's rectangle, the grimoire carrying its cards. Save
// writes the whole working layout into resources/ui/battle_hud_layout.cfg.
//
// Code: BattleHudLayoutEditor.cpp (start-up, layout, input, storing, buttons),
// BattleHudLayoutEditorPanel.cpp (side panel, bottom bar, selection frame).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/combat/BattleHudLayout.hpp"
#include "game/debug/layout/LayoutPreviewSandbox.hpp"

namespace eng {
class Button;
class CanvasLayer;
class ColorRect;
class Control;
class Label;
class OptionButton;
class SpinBox;
class TextEdit;
struct InputEvent;
}  // namespace eng

namespace game {

class CombatManager;
class GridDrawer;
class HUD;

struct HudEditorConfig {
    std::vector<std::string> targets;    // drop-down order
    std::vector<std::string> pick_order;  // front-most first
    std::string start_target;
    std::string hud_message;
    std::vector<std::string> info_lines;
    std::string start_status;
    std::string title;
    eng::Color handle_color{1.0, 0.72, 0.2, 0.95};
};

class BattleHudLayoutEditor : public eng::Node2D {
public:
    static constexpr double HANDLE_SIZE = 14;
    static constexpr double PANEL_WIDTH = 420;
    static constexpr double BOTTOM_BAR_HEIGHT = 60;
    static constexpr double SELECTED_MARGIN = 10;
    static constexpr double PICK_MARGIN = 8;
    static constexpr eng::Vector2 MIN_TARGET_SIZE{1, 1};
    static constexpr double FIELD_LIMIT = 4000;
    static const std::map<std::string, std::string>& TARGET_LABELS();
    static const std::vector<std::string>& PICK_ORDER();
    static const std::vector<std::string>& GRIMOIRE_CARD_IDS();
    static const std::vector<std::string>& GRIMOIRE_TARGET_IDS();
    static std::string label_of(const std::string& id);

    enum class DragMode { None, Move, Resize };

    const char* class_name() const override { return "BattleHudLayoutEditor"; }

    // ---- operations ----
    void load_layout();
    void apply_layout();
    void sync();
    void select_target(const std::string& id);
    void on_target_selected(int index);
    // Stores the rectangle of a target in the working layout; the grimoire carries its cards.
    void store_rect(const std::string& id, const eng::Rect2& rect);
    void on_field_changed(char field, double value);
    void save();
    void reload();
    void save_and_reload();
    void copy_rect();
    std::string copied_line(const std::string& id) const;
    void place_panels();

    // ---- state, for the panel and tests ----
    const BattleHudLayout& working_layout() const { return *_layout; }
    const std::string& selected_target() const { return _selected; }
    DragMode drag_mode() const { return _drag_mode; }
    std::string status_text() const;
    // Why Save is off ("" when it may save): the layout file could not be read.
    const std::string& save_blocked_reason() const { return _save_blocked; }
    eng::Rect2 target_screen_rect(const std::string& id) const;
    eng::Rect2 side_panel_rect() const;
    // Design pixels per screen pixel of pointer movement for the selected target (x and y).
    eng::Vector2 pointer_to_design(const std::string& id, bool resize);
    const std::vector<std::string>& targets() const { return _config.targets; }
    CombatManager* combat() const { return _combat; }
    HUD* hud() const { return _hud; }
    eng::SpinBox* spin(char field) const;
    eng::Button* button(const std::string& name) const;
    eng::OptionButton* target_select() const { return _target_select; }
    eng::TextEdit* export_box() const { return _export_box; }
    eng::Control* selection_box() const { return _selection_box; }

protected:
    BattleHudLayoutEditor(std::string name, HudEditorConfig config);
    void _enter_tree() override;
    void _exit_tree() override;
    void _ready() override;
    void _process(double delta) override;
    bool _input(const eng::InputEvent& ev) override;
    // Puts the run where the preview battle starts.
    virtual void seed_run() = 0;

private:
    // BattleHudLayoutEditorPanel.cpp
    void build_ui();
    void connect_panel();
    void update_selection_frame();
    void set_status(const std::string& text);

    void on_press(const eng::Vector2& at);
    void on_drag_motion(const eng::Vector2& at);
    bool on_key(const eng::InputEvent& ev);
    eng::Vector2 reference_factor(const std::string& id) const;

    HudEditorConfig _config;
    // The seeded preview run stays in the editors' own user folder and never outlives the tool.
    LayoutPreviewSandbox _sandbox;
    std::shared_ptr<BattleHudLayout> _layout;
    std::string _selected;
    std::string _save_blocked;
    DragMode _drag_mode = DragMode::None;
    eng::Vector2 _drag_start;
    eng::Rect2 _drag_rect;
    eng::Vector2 _drag_factor{1, 1};
    bool _syncing = false;
    bool _started = false;
    eng::Vector2 _last_viewport;

    GridDrawer* _grid = nullptr;
    CombatManager* _combat = nullptr;
    HUD* _hud = nullptr;
    eng::CanvasLayer* _ui = nullptr;
    eng::Control* _selection_box = nullptr;
    eng::Label* _selection_label = nullptr;
    eng::ColorRect* _selection_handle = nullptr;
    eng::Control* _panel = nullptr;
    eng::Control* _bottom_bar = nullptr;
    eng::Label* _status = nullptr;
    eng::Label* _info = nullptr;
    eng::Label* _save_note = nullptr;
    eng::OptionButton* _target_select = nullptr;
    eng::TextEdit* _export_box = nullptr;
    std::map<char, eng::SpinBox*> _spins;
    std::map<std::string, eng::Button*> _buttons;
};

}  // namespace game
