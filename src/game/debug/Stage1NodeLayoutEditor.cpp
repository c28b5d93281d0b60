/*
 * Lets a developer move and resize stage nodes on the debugger's panel, then copy, save or reload
 * the resulting table. Edits go into the working list held by the debugger screen, and this class
 * keeps no copy of it. Field changes and marker drags both end in the same node setters, which
 * change the list, have the markers laid out again and write the values back into the fields and
 * export box. Nothing reaches the data file until a save, and a reload replaces the list, dropping
 * unsaved edits. The controls must be added before the fields can show anything.
 */
#include "game/debug/Stage1NodeLayoutEditor.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/input/InputEvent.hpp"
#include "engine/core/SystemClipboard.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/DebugScreenLook.hpp"
#include "game/debug/Stage1NodeDebugger.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/map/MapManager.hpp"
#include "game/debug/text/NodeSpecsText.hpp"
#include "game/services/ConstantsFiles.hpp"

namespace game {

using eng::Vector2;

namespace {

// The map's design pixels, which node positions are written in.
constexpr Vector2 MAP_SIZE = MapManager::MAP_DESIGN_SIZE;

// The parent owns the label; the returned pointer is only for further setup. A caption gets the
// gold text style on top of the plain one.
eng::Label* small_label(eng::Control* parent, const char* name, const char* text, bool caption) {
    auto* l = parent->add_child(std::make_unique<eng::Label>(name, text));
    DebugScreenLook::style_label(*l, false, 15);
    if (caption) DebugScreenLook::style_gold_text(*l, 15);
    l->set_vertical_alignment(eng::VAlign::Center);
    return l;
}

// Builds a whole-number spin box limited to lo..hi, in the units the node table stores: design
// pixels, not screen pixels.
eng::SpinBox* field(eng::Control* parent, const char* name, double lo, double hi) {
    auto* f = parent->add_child(std::make_unique<eng::SpinBox>(name));
    f->set_min(lo);
    f->set_max(hi);
    f->set_step(1);
    f->rounded = true;
    f->set_custom_minimum_size({96, 32});
    f->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    return f;
}

}  // namespace

Stage1NodeLayoutEditor::Stage1NodeLayoutEditor(Stage1NodeDebugger& screen) : _screen(screen) {}

void Stage1NodeLayoutEditor::add_controls() {
    eng::VBoxContainer* column = _screen.panel_column();
    // The flag is set only once the column exists, so a call made too early does nothing and can
    // be repeated later.
    if (_added || !column) return;
    _added = true;
    eng::Node* type_row = column->get_node("TypeRow");
    // The index is taken before the new rows are appended. Without a TypeRow it equals the old
    // child count, which is where the rows land anyway.
    size_t at = type_row ? static_cast<size_t>(type_row->get_index()) : column->get_child_count();

    auto* pos_row = column->add_child(std::make_unique<eng::HBoxContainer>("PositionRow"));
    pos_row->add_theme_constant_override("separation", 8);
    small_label(pos_row, "PosLabel", "Pos", true)->set_custom_minimum_size({76, 0});
    small_label(pos_row, "XLabel", "X", false);
    _x = field(pos_row, "XField", 0, MAP_SIZE.x);
    small_label(pos_row, "YLabel", "Y", false);
    _y = field(pos_row, "YField", 0, MAP_SIZE.y);
    auto* size_row = column->add_child(std::make_unique<eng::HBoxContainer>("SizeRow"));
    size_row->add_theme_constant_override("separation", 8);
    small_label(size_row, "SizeLabel", "Tamano", true)->set_custom_minimum_size({76, 0});
    _size = field(size_row, "SizeField", NODE_SIZE_MIN, NODE_SIZE_MAX);
    auto* hint = column->add_child(std::make_unique<eng::Label>("EditorHint", HINT_TEXT));
    DebugScreenLook::style_label(*hint, true, 14);
    hint->set_label_settings(eng::LabelSettings::make(14, eng::Color(0.85, 0.8, 0.72, 0.9), 3, eng::Color(0.05, 0.03, 0.02, 0.95)));
    // The rows were appended at the end and are now moved up one by one, with the index growing to
    // keep their order. With TypeRow at 3, they take 3, 4 and 5, and TypeRow ends at 6.
    for (eng::Node* n : {static_cast<eng::Node*>(pos_row), static_cast<eng::Node*>(size_row), static_cast<eng::Node*>(hint)}) column->move_child(n, at++);

    auto* buttons = column->add_child(std::make_unique<eng::HBoxContainer>("EditorButtonRow"));
    buttons->add_theme_constant_override("separation", 8);
    _copy = buttons->add_child(std::make_unique<eng::Button>("CopyButton", "Copiar"));
    _save = buttons->add_child(std::make_unique<eng::Button>("SaveButton", "Guardar"));
    _reload = buttons->add_child(std::make_unique<eng::Button>("ReloadButton", "Recargar"));
    const char* colors[] = {"3F4C5E", "2F7A4F", "6A5A2E"};
    int i = 0;
    for (eng::Button* b : {_copy, _save, _reload}) {
        DebugScreenLook::style_button(*b, eng::Color::from_hex(colors[i++]));
        b->add_theme_font_size_override("font_size", 16);
        b->set_custom_minimum_size({0, 36});
        b->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    }
    small_label(column, "ExportLabel", "Bloque NODE_SPECS", true);
    _export = column->add_child(std::make_unique<eng::TextEdit>("ExportBox"));
    _export->editable = false;
    _export->set_custom_minimum_size({0, 180});
    _export->set_v_size_flags(eng::SizeFlags::EXPAND_FILL);
    _export->add_theme_font_size_override("font_size", 12);
    auto box = eng::StyleBoxFlat::make(eng::Color(0.03, 0.03, 0.035, 0.92));
    for (int k = 0; k < 4; ++k) {
        box->border_width[k] = 1;
        box->corner_radius[k] = 6;
        box->content_margin[k] = 8;
    }
    box->border_color = eng::Color::from_hex(DebugScreenLook::GOLD).with_alpha(0.5);
    _export->add_theme_stylebox_override("normal", box);
    _export->add_theme_color_override("font_color", eng::Color::from_hex("CFE3C4"));

    // The handlers capture this, so the editor must stay alive as long as these controls can emit.
    // The first argument of on_field tells the fields apart: 0 is X, 1 is Y, 2 is size.
    _x->value_changed.connect(&_screen, [this](double v) { on_field(0, v); });
    _y->value_changed.connect(&_screen, [this](double v) { on_field(1, v); });
    _size->value_changed.connect(&_screen, [this](double v) { on_field(2, v); });
    _copy->pressed.connect(&_screen, [this] { copy_block(); });
    _save->pressed.connect(&_screen, [this] { save(); });
    _reload->pressed.connect(&_screen, [this] { reload(); });
}

// The flag is kept even when there is no button yet, but the button's look changes only if it
// exists, so call this after add_controls. save() checks the flag itself and doesn't rely on the
// disabled button.
void Stage1NodeLayoutEditor::set_save_allowed(bool allowed) {
    _save_allowed = allowed;
    if (!_save) return;
    _save->set_disabled(!allowed);
    _save->set_tooltip_text(allowed ? std::string() : SAVE_BLOCKED_STATUS);
}

// Built from the working list, so it includes edits that haven't been saved.
std::string Stage1NodeLayoutEditor::build_block() const { return NodeSpecsText::build_block(_screen.nodes()); }

void Stage1NodeLayoutEditor::refresh_export() {
    if (_export) _export->set_text(build_block());
}

void Stage1NodeLayoutEditor::show_node_values() {
    const eng::Dictionary* n = _screen.node(_screen.selected_id());
    // Without a selected node or before the fields exist, nothing is updated, the export box
    // included.
    if (!n || !_x) return;
    // While this is set, on_field ignores changes, so filling the fields can't come back as a new
    // edit.
    _syncing = true;
    const Vector2 p = n->get_vector2("map_pos_px");
    _x->set_value_no_signal(p.x);
    _y->set_value_no_signal(p.y);
    _size->set_value_no_signal(n->get_float("node_size_px", MapManager::DEFAULT_NODE_SIZE_PX));
    refresh_export();
    _syncing = false;
}

void Stage1NodeLayoutEditor::on_field(int which, double value) {
    if (_syncing) return;
    const int id = _screen.selected_id();
    const eng::Dictionary* n = _screen.node(id);
    if (!n) return;
    // The coordinate that wasn't edited comes from the node, not from its field, so changing X
    // leaves the stored Y as it was.
    const Vector2 p = n->get_vector2("map_pos_px");
    if (which == 0) {
        move_node(id, {value, p.y});
        _screen.set_status(DebugScreenLook::format("X actualizada para nodo %02d.", id));
    } else if (which == 1) {
        move_node(id, {p.x, value});
        _screen.set_status(DebugScreenLook::format("Y actualizada para nodo %02d.", id));
    } else {
        resize_node(id, value);
        _screen.set_status(DebugScreenLook::format("Tamano actualizado para nodo %02d.", id));
    }
}

// Shared by the fields and the drag. The position is clamped to the map, then rounded: (-3.2,
// 412.6) is stored as (0, 413) on a map at least that tall. The id need not be the selected one;
// the fields still show the selected node. Callers set their own status text afterwards.
void Stage1NodeLayoutEditor::move_node(int id, const Vector2& design_pos) {
    eng::Dictionary* n = _screen.node_mut(id);
    if (!n) return;
    const Vector2 p(std::round(std::clamp(design_pos.x, 0.0, MAP_SIZE.x)), std::round(std::clamp(design_pos.y, 0.0, MAP_SIZE.y)));
    n->set("map_pos_px", p);
    _screen.layout_markers();
    show_node_values();
    _screen.refresh_panel();
}

void Stage1NodeLayoutEditor::resize_node(int id, double size) {
    eng::Dictionary* n = _screen.node_mut(id);
    // std::clamp would let a NaN through, because its comparisons are all false, so non-finite
    // sizes are refused first.
    if (!n || !std::isfinite(size)) return;
    n->set("node_size_px", std::clamp(size, NODE_SIZE_MIN, NODE_SIZE_MAX));
    _screen.layout_markers();
    show_node_values();
    _screen.refresh_panel();
}

void Stage1NodeLayoutEditor::start_drag(int id, const Vector2& pointer) {
    const eng::Dictionary* n = _screen.node(id);
    if (!n) return;
    _dragged = id;
    const double s = _screen.map_scale();
    // Keeps the gap in screen pixels between pointer and node, so the node doesn't jump to the
    // pointer. At scale 0.5 with the map at (24, 24), a node at (400, 200) is drawn 200, 100 into
    // the map; a press at (230, 130) is 206, 106 into it, giving an offset of (-6, -6).
    _drag_offset = n->get_vector2("map_pos_px") * s - (pointer - _screen.map_rect().position);
    _screen.set_status(DebugScreenLook::format("Moviendo nodo %02d. Suelta el click para fijarlo.", id));
}

bool Stage1NodeLayoutEditor::handle_pointer(const eng::InputEvent& ev) {
    if (_dragged < 0) return false;
    if (ev.type == eng::InputType::MouseMotion || ev.type == eng::InputType::TouchDrag) {
        const double s = _screen.map_scale();
        // Undoes the sum made in start_drag. In that example, moving the pointer to (240, 130)
        // gives (216, 106) plus (-6, -6), or (210, 100), which is (420, 200) in design pixels.
        const Vector2 local = (ev.position - _screen.map_rect().position) + _drag_offset;
        Vector2 design;
        if (s > 0) design = Vector2(std::clamp(local.x / s, 0.0, MAP_SIZE.x), std::clamp(local.y / s, 0.0, MAP_SIZE.y));
        // Rounded here too, so that the status line shows the same numbers move_node stores.
        design = Vector2(std::round(design.x), std::round(design.y));
        const int id = _dragged;
        move_node(id, design);
        _screen.set_status(DebugScreenLook::format("Nodo %02d -> (%.0f, %.0f).", id, design.x, design.y));
        return true;
    }
    if (ev.is_release()) {
        const int id = _dragged;
        // Ends the drag. The position was already stored by the last motion, so the release only
        // reports it.
        _dragged = -1;
        const eng::Dictionary* n = _screen.node(id);
        const Vector2 p = n ? n->get_vector2("map_pos_px") : Vector2();
        _screen.set_status(DebugScreenLook::format("Nodo %02d fijado en (%.0f, %.0f).", id, p.x, p.y));
        return false;  // the marker still sees its release
    }
    return false;
}

void Stage1NodeLayoutEditor::copy_block() {
    // Built once, so the clipboard and the export box hold the same text.
    const std::string block = build_block();
    eng::SystemClipboard::set_text(block);
    if (_export) _export->set_text(block);
    _screen.set_status(COPIED_STATUS);
}

void Stage1NodeLayoutEditor::save() {
    // With the table unread the working list is empty: saving would write a block without nodes.
    if (!_save_allowed) return _screen.set_status(SAVE_BLOCKED_STATUS);
    const std::optional<eng::Array> nodes = _screen.nodes();
    const DataFileWriter::Result r = DataFileWriter::rewrite(
        ConstantsFiles::MAP_MANAGER, [&](std::string& text, TextEditReport& report) { NodeSpecsText::save(text, nodes, report); });
    // Any failure ends here with its own message; the working list keeps its edits, so saving can
    // be tried again. Statuses not named below are reported as a file that couldn't be opened.
    switch (r.status) {
        case DataFileWriter::Status::Saved: break;
        case DataFileWriter::Status::NotFound: return _screen.set_status(NOT_FOUND_STATUS);
        case DataFileWriter::Status::CantWrite: return _screen.set_status(CANT_WRITE_STATUS);
        default: return _screen.set_status(CANT_OPEN_STATUS);
    }
    // Called on its own because show_node_values skips the export box when no node is selected.
    refresh_export();
    show_node_values();
    _screen.refresh_panel();
    _screen.set_status(SAVED_STATUS);
}

void Stage1NodeLayoutEditor::reload() {
    if (!_screen.read_nodes(true)) return;  // the debugger reported it; the old list stays
    // A successful read means the list has nodes, so a save blocked since the start becomes
    // possible again.
    set_save_allowed(true);
    // Selecting the same id again brings the selection in line with the newly read list.
    _screen.select_node(_screen.selected_id());
    _screen.set_status(RELOADED_STATUS);
}

}  // namespace game
