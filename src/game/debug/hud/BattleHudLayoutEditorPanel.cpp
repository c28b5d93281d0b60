// BattleHudLayoutEditor: the battle under the tool, the side panel, the bottom bar and the
// selection frame.
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/combat/GridDrawer.hpp"
#include "game/debug/hud/BattleHudLayoutEditor.hpp"
#include "game/debug/hud/EditorPanelKit.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;
using Kit = EditorPanelKit;

// Called from the constructor, before the editor is in a tree, so nothing here may need one. The
// tree owns the nodes and the members are plain pointers to them. Panel positions are left to
// place_panels, because they depend on the window size.
void BattleHudLayoutEditor::build_ui() {
    // As a battle scene lays its children out: backdrop, controller, HUD.
    _grid = add_child(std::make_unique<GridDrawer>("Grid"));
    _combat = add_child(std::make_unique<CombatManager>());
    // Each call makes a new node and passes its ownership to the caller.
    _combat->enemy_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<Enemy>()); };
    _combat->diamond_drop_scene = [] { return std::unique_ptr<eng::Node>(std::make_unique<DiamondDrop>()); };
    _hud = add_child(std::make_unique<HUD>());

    _ui = add_child(std::make_unique<eng::CanvasLayer>("UI"));
    // Ten layers above the HUD, so the frame and panels are drawn over the battle they edit.
    _ui->layer = HUD::HUD_LAYER + 10;

    _selection_box = _ui->add_child(std::make_unique<eng::Panel>("SelectionBox"));
    auto frame = eng::StyleBoxFlat::make(Color(0.45, 0.9, 1.0, 0.08));
    frame->set_border_width_all(2);
    frame->set_border_color(Color(0.65, 0.96, 1.0, 0.95));
    _selection_box->add_theme_stylebox_override("panel", frame);
    // Frame, label and handle ignore the mouse; picking and dragging are worked out from
    // coordinates in _input, so these nodes are just drawn.
    _selection_box->set_mouse_filter(eng::MouseFilter::Ignore);
    _selection_label = _ui->add_child(std::make_unique<eng::Label>("SelectionLabel"));
    _selection_label->set_label_settings(eng::LabelSettings::make(15, Color(1, 1, 1, 1), 2, Color(0.02, 0.03, 0.05, 0.95)));
    _selection_label->set_mouse_filter(eng::MouseFilter::Ignore);
    _selection_handle = _ui->add_child(std::make_unique<eng::ColorRect>("SelectionHandle", _config.handle_color));
    _selection_handle->set_mouse_filter(eng::MouseFilter::Ignore);

    const int margins[4] = {14, 14, 8, 14};
    eng::VBoxContainer* box = Kit::add_side_panel(*_ui, _panel, margins, PANEL_WIDTH - 40, 8);
    Kit::add_title(*box, "Title", _config.title);
    _info = Kit::add_note(*box, "InfoLabel", 14, PANEL_WIDTH - 44);
    Kit::add_label(*box, "TargetCaption", "Bloque");
    _target_select = Kit::add_option(*box, "TargetSelect");

    eng::GridContainer* rect = Kit::add_grid(*box, "RectControls", 4, 8, 6);
    // The letters are the keys of _spins and also what on_field_changed switches on, so a new
    // field needs a case there.
    for (auto [field, caption, name] : {std::tuple{'x', "X", "XSpin"}, std::tuple{'y', "Y", "YSpin"},
                                        std::tuple{'w', "W", "WSpin"}, std::tuple{'h', "H", "HSpin"}}) {
        auto* l = Kit::add_label(*rect, std::string(name) + "Caption", caption);
        l->set_custom_minimum_size({20, 28});
        l->set_vertical_alignment(eng::VAlign::Center);
        _spins[field] = Kit::add_spin(*rect, name, -FIELD_LIMIT, FIELD_LIMIT, 1, 140);
    }

    Kit::add_file_buttons(*box, _buttons);
    _save_note = Kit::add_note(*box, "SaveNote", 14, PANEL_WIDTH - 44);
    _save_note->add_theme_color_override("font_color", Color::from_hex("FFB36B"));
    _save_note->set_label_settings(eng::LabelSettings::make(14, Color::from_hex("FFB36B")));
    // Stays hidden until load_layout finds a reason to block saving.
    _save_note->hide();
    _export_box = Kit::add_export_box(*box, "Linea copiada", 48, 13);

    _status = Kit::add_status_bar(*_ui, _bottom_bar);
}

// Runs once, after build_ui has filled the maps and _ready has filled the drop-down.
void BattleHudLayoutEditor::connect_panel() {
    _target_select->item_selected.connect(this, [this](int index) { on_target_selected(index); });
    for (auto& [field, spin] : _spins) {
        // A copy of the key, because a structured binding cannot be captured by a lambda before
        // C++20.
        const char f = field;
        spin->value_changed.connect(this, [this, f](double v) { on_field_changed(f, v); });
    }
    // These names must match the ones add_file_buttons stores: operator[] would create a null
    // entry for an unknown name, and the arrow would dereference it.
    _buttons["CopyButton"]->pressed.connect(this, [this] { copy_rect(); });
    _buttons["SaveButton"]->pressed.connect(this, [this] { save(); });
    _buttons["SaveReloadButton"]->pressed.connect(this, [this] { save_and_reload(); });
    _buttons["ReloadButton"]->pressed.connect(this, [this] { reload(); });
}

// Runs on each frame and after each layout change. A target without an area on screen hides all
// three parts, so no stale frame stays behind.
void BattleHudLayoutEditor::update_selection_frame() {
    if (!_selection_box) return;
    const Rect2 r = target_screen_rect(_selected);
    const bool shown = r.size.x > 0 && r.size.y > 0;
    _selection_box->set_visible(shown);
    _selection_label->set_visible(shown);
    _selection_handle->set_visible(shown);
    if (!shown) return;
    _selection_box->set_position(r.position);
    _selection_box->set_size(r.size);
    _selection_label->set_text(label_of(_selected));
    // The label is 24 high and starts 24 above the target, so it ends at the frame's top edge: for
    // a target at y 100 it covers 76 to 100.
    _selection_label->set_position(r.position + Vector2(4, -24));
    _selection_label->set_size({240, 24});
    // Must stay the same square that on_press tests, or the visible handle and the one that
    // resizes would differ.
    _selection_handle->set_position(r.end() - Vector2(HANDLE_SIZE, HANDLE_SIZE));
    _selection_handle->set_size({HANDLE_SIZE, HANDLE_SIZE});
}

void BattleHudLayoutEditor::set_status(const std::string& text) {
    if (_status) _status->set_text(text);
}

}  // namespace game
