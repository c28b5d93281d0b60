// ResultScreenEditor: the side panel, the form's fields and the two directions between the
// settings and the form.
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LineEdit.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/debug/hud/EditorPanelKit.hpp"
#include "game/debug/hud/ResultScreenEditor.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Variant;
using eng::Vector2;
using K = ResultFieldKind;
using Kit = EditorPanelKit;

namespace {

// Ranges wide enough for any layout; a value beyond them widens its field (EditorPanelKit).
struct FieldRange {
    double min, max, step;
};
// Alpha is the one kind with a fractional step, 0.01 between 0 and 1. The other kinds, both halves
// of a Point included, step in whole units, so a setting such as 12.4 can lie between two steps;
// _shown exists for that case.
FieldRange range_of(K kind) {
    switch (kind) {
        case K::Alpha: return {0.0, 1.0, 0.01};
        default: return {-20000.0, 20000.0, 1.0};
    }
}

}  // namespace

// Must run after _rows is filled and before connect_form, which dereferences the controls made
// here. Each field is stored under its name from the property table, and the sync and pull methods
// look it up by that same name.
void ResultScreenEditor::build_ui() {
    auto* preview = add_child(std::make_unique<eng::Control>("PreviewRoot"));
    fill_parent_ignoring_pointer(preview);
    _preview_root = preview;

    // The editor's own drawing, above the preview.
    _highlight = add_child(std::make_unique<eng::Control>("Highlight"));
    fill_parent_ignoring_pointer(_highlight);
    _highlight->draw_callback = [this](eng::Canvas& c) { draw_highlight(c); };

    auto* ui = add_child(std::make_unique<eng::CanvasLayer>("UI"));
    ui->layer = 5;
    const int margins[4] = {12, 12, 6, 12};
    eng::VBoxContainer* box = Kit::add_side_panel(*ui, _panel, margins, PANEL_WIDTH - 36, 6);

    Kit::add_title(*box, "Title", _config.root_name + " (" + scene_file_name() + ")");
    _info = Kit::add_note(*box, "InfoLabel", 14, PANEL_WIDTH - 40);
    Kit::add_label(*box, "TargetCaption", "Bloque");
    _target_select = Kit::add_option(*box, "TargetSelect");

    // The table is walked twice: text properties come first, each under its own caption, then the
    // numeric ones share a grid. Within each group the table order is kept.
    for (const ResultProperty* p : _rows) {
        if (!ResultEditorProperties::is_text(*p)) continue;
        Kit::add_label(*box, p->fields[0] + "Caption", p->label);
        if (p->kind == K::MultiText) _texts[p->fields[0]] = Kit::add_text_edit(*box, p->fields[0], 58);
        else _lines[p->fields[0]] = Kit::add_line_edit(*box, p->fields[0]);
    }

    eng::GridContainer* grid = Kit::add_grid(*box, "Grid", 3, 6, 4);
    for (const ResultProperty* p : _rows)
        if (!ResultEditorProperties::is_text(*p)) add_field_row(*grid, *p);

    Kit::add_file_buttons(*box, _buttons);

    _export_box = Kit::add_export_box(*box, "Export", 150, 12);

    // The status bar hangs on the layer itself, not in the side panel's column, so it keeps its
    // own place in the window.
    _status = Kit::add_status_bar(*ui, _bottom_bar);
}

void ResultScreenEditor::add_field_row(eng::Node& grid, const ResultProperty& p) {
    auto* caption = Kit::add_label(grid, p.fields[0] + "Caption", p.label, 14);
    caption->set_custom_minimum_size({140, 28});
    caption->set_vertical_alignment(eng::VAlign::Center);
    const FieldRange r = range_of(p.kind);
    for (const std::string& f : p.fields) _spins[f] = Kit::add_spin(grid, f, r.min, r.max, r.step);
    // The grid has three columns, so each property must add exactly three cells. A Point gives a
    // caption and two spin boxes; a single value gives a caption, one spin box and this spacer.
    // Without the spacer the next caption would slide into the third column and shift the rows
    // after it.
    if (p.fields.size() == 1) Kit::add_spacer(grid, p.fields[0] + "Pad");
}

// The field handlers ignore the value they are handed, since _on_controls_changed takes none. Each
// also checks _syncing, so that a change raised while _sync_controls is writing does not read back
// a half-filled form.
void ResultScreenEditor::connect_form() {
    _target_select->item_selected.connect(this, [this](int index) { _on_target_selected(index); });
    for (auto& [name, spin] : _spins)
        spin->value_changed.connect(this, [this](double) {
            if (!_syncing) _on_controls_changed();
        });
    for (auto& [name, line] : _lines)
        line->text_changed.connect(this, [this](const std::string&) {
            if (!_syncing) _on_controls_changed();
        });
    for (auto& [name, text] : _texts)
        text->text_changed.connect(this, [this] {
            if (!_syncing) _on_controls_changed();
        });
    // operator[] inserts a null pointer for an unknown name, so these four names must match the
    // ones add_file_buttons stored.
    _buttons["CopyButton"]->pressed.connect(this, [this] { _on_copy_pressed(); });
    _buttons["SaveButton"]->pressed.connect(this, [this] { _on_save_pressed(); });
    _buttons["SaveReloadButton"]->pressed.connect(this, [this] { _on_save_reload_pressed(); });
    _buttons["ReloadButton"]->pressed.connect(this, [this] { _on_reload_pressed(); });
}

void ResultScreenEditor::_sync_controls() {
    // Nothing may return between here and the reset at the end: with the flag left at true, the
    // field handlers would ignore further edits.
    _syncing = true;
    for (const ResultProperty* p : _rows) {
        const Variant v = setting(p->name);
        switch (p->kind) {
            case K::LineText:
                if (auto* e = line_edit(p->fields[0])) e->set_text(v.as_string());
                break;
            case K::MultiText:
                if (auto* e = text_edit(p->fields[0])) e->set_text(v.as_string());
                break;
            case K::Point: {
                const Vector2 pt = v.as_vector2();
                const double xy[2] = {pt.x, pt.y};
                for (int i = 0; i < 2; ++i)
                    if (auto* s = spin(p->fields[i])) {
                        Kit::show_value(*s, xy[i]);
                        // Stores what the field holds after the call, not the setting itself. If
                        // 12.4 is shown and the field settles on 12, _shown keeps 12, and a later
                        // read that still finds 12 knows the field was not touched.
                        _shown[p->fields[i]] = s->get_value();
                    }
                break;
            }
            default:
                if (auto* s = spin(p->fields[0])) {
                    // The numeric kinds share this branch, and their Variant may hold an integer
                    // or a real, so the integer is converted explicitly.
                    Kit::show_value(*s, v.is_int() ? static_cast<double>(v.as_int()) : v.as_float());
                    _shown[p->fields[0]] = s->get_value();
                }
        }
    }
    const auto& targets = TARGETS();
    // The position in TARGETS() doubles as the option index, so the list must hold its items in
    // the same order. If no target matches _selected, the selection stays as it was.
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i] == _selected) _target_select->select(static_cast<int>(i));
    _export_box->set_text(_build_export_text());
    _syncing = false;
}

// A pull that changes a setting must be followed by _sync_controls, because _shown is not updated
// here. If a field goes from 10 to 11 while _shown stays at 10, going back to 10 would look
// untouched and the setting would remain 11.
void ResultScreenEditor::_pull_settings_from_controls() {
    // A field the developer did not touch gives back the exact setting it was shown, so a value
    // between the field's steps is never rounded by reading the form.
    auto field_value = [this](const std::string& field, double exact) {
        eng::SpinBox* s = spin(field);
        if (!s) return exact;
        auto it = _shown.find(field);
        // The tolerance only absorbs floating-point noise; the smallest step, 0.01, is far larger,
        // so a real edit is still seen. A field without an entry in _shown gives its own value.
        if (it != _shown.end() && std::abs(s->get_value() - it->second) < 1e-9) return exact;
        return s->get_value();
    };
    for (const ResultProperty* p : _rows) {
        const Variant old = setting(p->name);
        switch (p->kind) {
            case K::LineText:
                if (auto* e = line_edit(p->fields[0])) _settings.set(p->name, Variant(e->get_text()));
                break;
            case K::MultiText:
                if (auto* e = text_edit(p->fields[0])) _settings.set(p->name, Variant(e->get_text()));
                break;
            case K::Point: {
                const Vector2 pt = old.as_vector2();
                // The two halves are judged separately. With (12.4, 7.25) shown as 12 and 7,
                // raising only X to 13 gives (13, 7.25).
                _settings.set(p->name, Variant(Vector2(field_value(p->fields[0], pt.x), field_value(p->fields[1], pt.y))));
                break;
            }
            case K::Whole: {
                const double v = field_value(p->fields[0], static_cast<double>(old.as_int()));
                // Truncation goes towards zero, so 3.9 becomes 3 and -3.9 becomes -3, and the
                // setting stays an integer.
                _settings.set(p->name, Variant(static_cast<int64_t>(std::trunc(v))));
                break;
            }
            case K::Alpha:
            // WholeReal steps in whole units like Whole but is stored as a real, so its setting
            // does not turn into an integer.
            case K::WholeReal: _settings.set(p->name, Variant(field_value(p->fields[0], old.as_float()))); break;
        }
    }
}

void ResultScreenEditor::set_status(const std::string& text) {
    // The label exists only once build_ui has run; a message set before that is dropped.
    if (_status) _status->set_text(text);
}

void ResultScreenEditor::draw_highlight(eng::Canvas& c) const {
    const eng::Rect2 r = _target_rect(_selected);
    // Written as a negated comparison so that a NaN size is rejected together with zero and
    // negative ones.
    if (!(r.size.x > 0) || !(r.size.y > 0)) return;
    c.draw_rect(r, eng::Color(0.22, 0.82, 1.0, 0.08));
    c.draw_rect(r, eng::Color(0.56, 0.92, 1.0, 0.96), false, 2.0);
    bool resizable = _selected == "shield" || _selected == "frame" || _selected == "panel" || _selected == "content" ||
                     _selected == "diamonds";
    // The handle lies inside the bottom right corner. For a block that ends at (300, 200) and a
    // HANDLE_SIZE of 16 it covers (284, 184) to (300, 200).
    if (resizable)
        c.draw_rect(eng::Rect2(r.end() - Vector2(HANDLE_SIZE, HANDLE_SIZE), Vector2(HANDLE_SIZE, HANDLE_SIZE)),
                    eng::Color(1.0, 0.72, 0.2, 0.95));
    eng::TextStyle st;
    st.size = 16;
    st.outline_size = 2;
    st.outline_color = eng::Color(0.02, 0.03, 0.05, 0.9);
    c.draw_text_baseline(r.position + Vector2(8, -8), _selected, st);
}

}  // namespace game
