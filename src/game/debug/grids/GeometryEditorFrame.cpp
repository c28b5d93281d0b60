/*
 * Runs the shared part of a geometry editor: a movable side panel, a scaled battlefield picture,
 * handle dragging, and copy, save and reload of a constants file. Derived editors supply the
 * values, handles, texts and marks through virtual methods, which this code calls at fixed points.
 * Entering the tree builds the widgets, loads the constants and ends in sync, which rewrites the
 * texts, the export box and the save state. A press picks a handle, motion passes design
 * coordinates to move_handle, and release ends the drag. Positions pass between design and screen
 * space through battle_rect, which depends on where the panel stands.
 */
#include "game/debug/grids/GeometryEditorFrame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/core/SystemClipboard.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/combat/GridDrawer.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/grids/BuildGridModel.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

namespace {

const Color kBackground = Color::from_hex("08120B");

// The frame's boxes: a 2 px border and 8 px of padding.
std::shared_ptr<eng::StyleBoxFlat> flat(const Color& bg, const Color& border, double radius) {
    return DebugPanelLook::box(bg, border, 2, radius, 8, 8);
}

}  // namespace

// The base class is initialised first, so setup.name is read before setup is moved from; the body
// must use _setup from here on.
GeometryEditorFrame::GeometryEditorFrame(Setup setup) : eng::Control(setup.name), _setup(std::move(setup)) {
    // An editor that gives no saved message gets one built from its file stem.
    if (_setup.saved_message.empty()) _setup.saved_message = "Cambios guardados en " + _setup.file_stem + ".";
    // Stop makes this control take the presses itself; the containers and panels laid over it use
    // Ignore so that presses reach it.
    mouse_filter = eng::MouseFilter::Stop;
    // Developer tools keep working while the game is paused.
    set_process_mode(eng::ProcessMode::Always);
}

// ---------------------------------------------------------------- start

void GeometryEditorFrame::_enter_tree() {
    // Entering the tree a second time must not build a second set of widgets or discard the
    // current edits.
    if (_built) return;
    _built = true;
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // Set before the first redraw, which measures the pulse from this moment.
    _start_ms = eng::OS::get_ticks_msec();
    load_picture();
    // The widgets come before the constants because reading those updates the Save button and its
    // note. The closing sync then shows the loaded values.
    build_ui();
    // The result is not needed here: after a failed read the editor opens with the values it
    // already holds, and refresh_save_state decides whether Save is offered.
    read_constants(false);
    place_side_panel_default();
    sync(true);
    redraw();
}

void GeometryEditorFrame::load_picture() {
    const std::string path = picture_path();
    // A null picture is allowed; _draw then paints a generated field in its place.
    _picture = path.empty() ? nullptr : eng::TextureCache::try_load("res://" + path);
}

eng::Label* GeometryEditorFrame::add_label(eng::Control& parent, const std::string& name, int size) {
    auto* l = parent.add_child(std::make_unique<eng::Label>(name));
    l->set_label_settings(eng::LabelSettings::make(size, Color::from_hex("DDE6F2")));
    l->set_autowrap_mode(eng::AutowrapMode::Word);
    return l;
}

eng::Button* GeometryEditorFrame::add_button(eng::Control& parent, const std::string& name, const std::string& caption) {
    auto* b = parent.add_child(std::make_unique<eng::Button>(name));
    b->set_text(caption);
    DebugPanelLook::style_button(*b);
    b->add_theme_font_size_override("font_size", 15);
    b->set_custom_minimum_size({0, 36});
    // Expanding lets buttons in one row share its width.
    b->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    return b;
}

void GeometryEditorFrame::build_ui() {
    _ui = add_child(std::make_unique<eng::Control>("UI"));
    _ui->mouse_filter = eng::MouseFilter::Ignore;
    _ui->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);

    // The panel itself lets presses through to the surface, which moves it by its header strip
    // and ignores presses elsewhere on it (its controls take their own).
    _side_panel = _ui->add_child(std::make_unique<eng::Panel>("SidePanel"));
    _side_panel->mouse_filter = eng::MouseFilter::Ignore;
    _side_panel->add_theme_stylebox_override(
        "panel", DebugPanelLook::box(Color(0.06, 0.07, 0.10, 0.94), Color::from_hex("4FD1C5"), 2, 10, 8, 8, Color(0, 0, 0, 0.5), 8));
    _side_panel->set_size(panel_size());

    _header_bar = _side_panel->add_child(std::make_unique<eng::Panel>("HeaderBar"));
    _header_bar->mouse_filter = eng::MouseFilter::Ignore;
    _header_bar->add_theme_stylebox_override("panel", flat(Color::from_hex("14403D"), Color::from_hex("4FD1C5"), 10));
    _header_bar->set_position({0, 0});
    _header_bar->set_size({_setup.panel_width, HEADER_HEIGHT});
    _header_label = _header_bar->add_child(std::make_unique<eng::Label>("HeaderLabel"));
    _header_label->mouse_filter = eng::MouseFilter::Ignore;
    _header_label->set_label_settings(eng::LabelSettings::make(17, Color::from_hex("E8FFFB"), 1, Color(0, 0, 0, 0.7)));
    _header_label->set_horizontal_alignment(eng::HAlign::Center);
    _header_label->set_vertical_alignment(eng::VAlign::Center);
    _header_label->set_position({0, 0});
    _header_label->set_size({_setup.panel_width, HEADER_HEIGHT});
    _header_label->set_text(_setup.header);

    auto* margin = _side_panel->add_child(std::make_unique<eng::MarginContainer>("Margin"));
    margin->mouse_filter = eng::MouseFilter::Ignore;
    margin->set_margins(14, 10, 14, 12);
    margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // The top offset starts the contents below the header strip, which must stay free of controls
    // because it is the drag area.
    margin->set_offsets(0, HEADER_HEIGHT, 0, 0);
    _vbox = margin->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    _vbox->mouse_filter = eng::MouseFilter::Ignore;
    _vbox->add_theme_constant_override("separation", 8);

    // Child order is screen order, so the two hooks fix where an editor's own controls appear:
    // build_top above the info labels, build_controls between them and the export box. The labels
    // do not exist yet during build_top, and texts set at that point are dropped.
    build_top(*_vbox);
    _info_label = add_label(*_vbox, "InfoLabel", 14);
    _selected_label = add_label(*_vbox, "SelectedLabel", 15);
    _selected_label->set_label_settings(eng::LabelSettings::make(15, Color::from_hex("9FF5EA")));
    build_controls(*_vbox);

    _export_box = _vbox->add_child(std::make_unique<eng::TextEdit>("ExportBox"));
    // Read only, since sync overwrites the contents from the current values.
    _export_box->editable = false;
    _export_box->add_theme_font_size_override("font_size", 12);
    // Expands into the room left; small enough that the buttons stay on a short window.
    _export_box->set_custom_minimum_size({0, 60});
    _export_box->set_v_size_flags(eng::SizeFlags::EXPAND_FILL);

    _button_row = _vbox->add_child(std::make_unique<eng::HBoxContainer>("ButtonRow"));
    _button_row->mouse_filter = eng::MouseFilter::Ignore;
    add_button(*_button_row, "CopyButton", "Copy")->pressed.connect([this] { copy_to_clipboard(); });
    add_button(*_button_row, "SaveButton", "Save")->pressed.connect([this] { save(); });
    add_button(*_button_row, "ReloadButton", "Reload")->pressed.connect([this] { reload(); });

    _save_note = add_label(*_vbox, "SaveNote", 13);
    _save_note->set_label_settings(eng::LabelSettings::make(13, Color::from_hex("FF9A8A")));
    // Hidden until refresh_save_state has a reason to show.
    _save_note->hide();

    auto* bottom = _ui->add_child(std::make_unique<eng::Panel>("BottomBar"));
    bottom->mouse_filter = eng::MouseFilter::Ignore;
    bottom->add_theme_stylebox_override("panel", flat(Color(0.03, 0.05, 0.07, 0.86), Color(0.16, 0.3, 0.3, 1), 0));
    bottom->set_anchors_and_offsets_preset(eng::LayoutPreset::BottomWide);
    // The negative top offset lifts the bar's upper edge above the bottom of the window by the
    // bar's height.
    bottom->set_offsets(0, -STATUS_BAR_HEIGHT, 0, 0);
    _status_label = bottom->add_child(std::make_unique<eng::Label>("StatusLabel"));
    _status_label->set_label_settings(eng::LabelSettings::make(17, Color::from_hex("C9FFE9")));
    _status_label->set_vertical_alignment(eng::VAlign::Center);
    _status_label->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _status_label->set_offsets(14, 0, -14, 0);
}

eng::Button* GeometryEditorFrame::button_row_button(const std::string& name) const {
    // Null while the row has not been built, and also when the named node is not a button.
    return _button_row ? dynamic_cast<eng::Button*>(_button_row->get_node(name)) : nullptr;
}

eng::GridContainer* GeometryEditorFrame::add_field_pair(eng::Control& parent, const std::string& grid_name,
                                                     const char* a, const char* b, const std::string& spin_a,
                                                     const std::string& spin_b, double min, double max, double step,
                                                     double width) {
    auto* g = parent.add_child(std::make_unique<eng::GridContainer>(grid_name));
    // Four columns put caption, spin box, caption, spin box on one line.
    g->set_columns(4);
    g->mouse_filter = eng::MouseFilter::Ignore;
    g->add_theme_constant_override("h_separation", 6);
    for (int i = 0; i < 2; ++i) {
        // The captions are named ACaption and BCaption whatever text they show; the spin boxes
        // take the caller's names. Both boxes share the same limits and step.
        auto* l = g->add_child(std::make_unique<eng::Label>(std::string(i ? "B" : "A") + "Caption"));
        l->set_text(i ? b : a);
        l->set_label_settings(eng::LabelSettings::make(14, Color::from_hex("DDE6F2")));
        l->set_vertical_alignment(eng::VAlign::Center);
        auto* s = g->add_child(std::make_unique<eng::SpinBox>(i ? spin_b : spin_a));
        s->set_min(min);
        s->set_max(max);
        s->set_step(step);
        s->set_custom_minimum_size({width, 32});
        s->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    }
    return g;
}

// ---------------------------------------------------------------- constants

bool GeometryEditorFrame::read_points(const eng::ConstantsFile& c, const std::string& name, PointList& out) {
    // Cleared first, so a missing constant leaves an empty list and not the points of an earlier
    // read.
    out.clear();
    const eng::Variant* v = c.find(name);
    if (!v || !v->is_array()) return false;
    bool whole = true;
    for (const eng::Variant& p : v->as_array()) {
        if (!p.is_vector2()) {
            // A wrong entry is skipped but remembered: point, number, point yields two points and
            // false. The caller can show what was read and still know that the list is incomplete.
            // An empty list counts as whole.
            whole = false;
            continue;
        }
        out.push_back(BuildGridModel::round(p.as_vector2()));
    }
    return whole;
}

std::vector<WorldRoute> GeometryEditorFrame::read_routes(const eng::ConstantsFile& c,
                                                         std::initializer_list<const char*> names) {
    std::vector<WorldRoute> routes;
    for (const char* name : names)
        if (const eng::Variant* v = c.find(name); v && v->is_array()) {
            // Names that are missing or not lists add no route, so a position in the result need
            // not match the position of its name. Entries that are not points are left out, and
            // the points are not rounded.
            WorldRoute r;
            for (const eng::Variant& p : v->as_array())
                if (p.is_vector2()) r.push_back(p.as_vector2());
            routes.push_back(std::move(r));
        }
    return routes;
}

bool GeometryEditorFrame::read_constants(bool fresh) {
    eng::ConstantsFile& c = eng::ConstantsFile::get(_setup.constants_path);
    // fresh forces a new read from disk; otherwise a file that is already loaded is used as it
    // stands.
    if (fresh || !c.is_loaded()) {
        // Other errors do not stop here as long as the file still counts as loaded;
        // unread_constants then settles whether saving is possible.
        const eng::Error e = c.reload();
        // A file that cannot be read keeps the previous state (the class is not there).
        if (e == eng::Error::ERR_FILE_NOT_FOUND || e == eng::Error::ERR_FILE_CANT_READ || !c.is_loaded()) {
            // The state is refreshed on failure as well, so the button and note match the values
            // kept.
            refresh_save_state();
            return false;
        }
    }
    load_constants(c);
    refresh_save_state();
    return true;
}

void GeometryEditorFrame::refresh_save_state() {
    // Asked anew on each call, so the answer follows the latest load.
    const std::vector<std::string> unread = unread_constants();
    _save_blocked_reason.clear();
    if (!unread.empty()) {
        std::string names;
        // The separator goes before each name but the first: two names become "A, B".
        for (size_t i = 0; i < unread.size(); ++i) names += (i ? ", " : "") + unread[i];
        _save_blocked_reason = "Guardar desactivado: no pude leer " + names + " en " + _setup.file_stem + ".";
    }
    if (eng::Button* save = button_row_button("SaveButton")) {
        // Button, tooltip and note all follow the one reason string; an empty string means that
        // saving is allowed.
        save->set_disabled(!_save_blocked_reason.empty());
        save->set_tooltip_text(_save_blocked_reason);
    }
    if (_save_note) {
        _save_note->set_text(_save_blocked_reason);
        _save_note->set_visible(!_save_blocked_reason.empty());
    }
}

bool GeometryEditorFrame::is_save_enabled() const { return _save_blocked_reason.empty(); }

// ---------------------------------------------------------------- geometry

Vector2 GeometryEditorFrame::canvas_size() const {
    // Outside the tree there is no viewport to ask, so the control's own size is used even for
    // window-sized editors.
    if (_setup.canvas_is_window && get_tree()) return get_tree()->get_viewport_size();
    return get_size();
}

Rect2 GeometryEditorFrame::battle_rect() const {
    const Vector2 canvas = canvas_size();
    double avail_w = canvas.x;
    const double panel_left = _panel_corner.x;
    // The picture gets the space left of the panel, so moving the panel rescales it and screen
    // positions must not be kept across such a move. With the panel at the left edge the full
    // width is used. The minimum width wins when the panel leaves too little room, and the picture
    // may then reach under it.
    if (_side_panel && panel_left > 0) avail_w = std::max(panel_left - PANEL_GAP, MIN_PICTURE_WIDTH);
    const double avail_h = canvas.y;
    // The smaller ratio keeps the proportions and fits both ways: if the width allows 0.5 and the
    // height 0.75, 0.5 is used and the spare height is split evenly above and below.
    const double scale = std::min(avail_w / DESIGN_WIDTH, avail_h / DESIGN_HEIGHT);
    const Vector2 size(DESIGN_WIDTH * scale, DESIGN_HEIGHT * scale);
    return Rect2(Vector2((avail_w - size.x) * 0.5, (avail_h - size.y) * 0.5), size);
}

Vector2 GeometryEditorFrame::design_to_screen(const Vector2& d) const {
    // Not clamped: a design point outside the battlefield lands outside the picture.
    const Rect2 r = battle_rect();
    return Vector2(r.position.x + d.x / DESIGN_WIDTH * r.size.x, r.position.y + d.y / DESIGN_HEIGHT * r.size.y);
}

Vector2 GeometryEditorFrame::screen_to_design(const Vector2& s) const {
    const Rect2 r = battle_rect();
    // A picture without area would cause a division by zero.
    if (r.size.x <= 0 || r.size.y <= 0) return Vector2();
    // Clamped to the battlefield, so a handle dragged past the picture stops at its edge: a
    // pointer 30 px left of it gives x 0. Converting back therefore returns the same point only
    // inside the picture.
    return Vector2(eng::clampd((s.x - r.position.x) / r.size.x, 0.0, 1.0) * DESIGN_WIDTH,
                   eng::clampd((s.y - r.position.y) / r.size.y, 0.0, 1.0) * DESIGN_HEIGHT);
}

Vector2 GeometryEditorFrame::panel_size() const {
    // The panel should end above the status bar; on a short window it shrinks, but not below its
    // minimum height.
    const double room = canvas_size().y - STATUS_BAR_HEIGHT;
    return Vector2(_setup.panel_width, room >= PANEL_HEIGHT ? PANEL_HEIGHT : std::max(room, MIN_PANEL_HEIGHT));
}

Rect2 GeometryEditorFrame::side_panel_rect() const {
    if (!_side_panel) return Rect2();
    // Taken from the stored corner, the same value that the drag and battle_rect use.
    return Rect2(_panel_corner, panel_size());
}

Rect2 GeometryEditorFrame::header_rect() const {
    if (!_side_panel || !_header_bar) return Rect2();
    // The bar's position is relative to the panel, so the panel's corner is added to get canvas
    // coordinates.
    return Rect2(_panel_corner + _header_bar->get_position(), _header_bar->get_size());
}

void GeometryEditorFrame::place_side_panel_default() {
    // Top right corner. On a canvas narrower than the panel x comes out negative, and the clamp
    // brings it back to 0.
    _panel_corner = Vector2(canvas_size().x - panel_size().x, 0);
    clamp_side_panel();
}

void GeometryEditorFrame::move_side_panel(const Vector2& corner) {
    _panel_corner = corner;
    clamp_side_panel();
}

void GeometryEditorFrame::clamp_side_panel() {
    const Vector2 canvas = canvas_size();
    const Vector2 size = panel_size();
    // The inner max keeps the range valid when the panel is larger than the canvas: canvas 300 and
    // panel 400 give the range 0 to 0, so the left edge stays visible.
    _panel_corner.x = eng::clampd(_panel_corner.x, 0.0, std::max(0.0, canvas.x - size.x));
    _panel_corner.y = eng::clampd(_panel_corner.y, 0.0, std::max(0.0, canvas.y - size.y));
    if (_side_panel) {
        _side_panel->set_position(_panel_corner);
        // The size is set again as well, because the panel height depends on the canvas height.
        _side_panel->set_size(size);
    }
    redraw();
}

void GeometryEditorFrame::_resized() {
    // Resizes that arrive before the widgets exist are skipped; the default placement clamps the
    // panel later.
    if (_built) clamp_side_panel();
}

// ---------------------------------------------------------------- pointer

bool GeometryEditorFrame::_gui_input(const eng::InputEvent& ev) {
    // Left button and motion events are reported as handled; everything else returns false.
    if (ev.type == eng::InputType::MouseButton && ev.button == eng::MouseButton::Left) {
        if (ev.pressed)
            pointer_press(ev.position);
        else
            pointer_release(ev.position);
        return true;
    }
    if (ev.type == eng::InputType::MouseMotion) {
        pointer_motion(ev.position);
        return true;
    }
    return false;
}

void GeometryEditorFrame::pointer_press(const Vector2& at) {
    // The header is tested before the panel because it lies inside the panel's rectangle, and the
    // next test would swallow its presses.
    if (header_rect().has_point(at)) {
        _panel_dragging = true;
        // Corner minus pointer, added back on motion: corner (800, 0) pressed at (850, 10) stores
        // (-50, -10), and a pointer at (900, 40) then moves the corner to (850, 30).
        _panel_drag_offset = _panel_corner - at;
        set_status(PANEL_MOVING_MESSAGE);
        return;
    }
    // Handles covered by the panel cannot be picked through it.
    if (side_panel_rect().has_point(at)) return;
    pick(at);
}

GeometryEditorFrame::Handle GeometryEditorFrame::handle_under(const Vector2& at, int kind) const {
    // The first match wins, so the order of handles() decides between overlapping ones. Kind 0 as
    // the argument accepts any kind, and in the result it means that nothing was hit; real handles
    // therefore need another kind.
    for (const Handle& h : handles())
        if ((kind == 0 || h.kind == kind) && h.at.distance_to(at) <= h.reach) return h;
    return Handle();
}

void GeometryEditorFrame::pick(const Vector2& at) {
    const Handle h = handle_under(at);
    if (h.kind == 0) return pick_missed(at);
    // Selecting comes before sync, so that the texts already describe the new selection.
    select_handle(h);
    // A copy: its position stays the one at the time of the press while the real handle moves.
    _dragged = h;
    // The grab offset: the handle stays where it was taken relative to the pointer.
    _drag_mouse_offset = h.at - at;
    sync(true);
    redraw();
}

void GeometryEditorFrame::pointer_motion(const Vector2& at) {
    // One gesture at a time: a panel drag comes before a handle drag, and hovering is handled only
    // when neither is running.
    if (_panel_dragging) {
        move_side_panel(at + _panel_drag_offset);
        return;
    }
    if (_dragged.kind != 0) {
        // The grab offset is in screen pixels, so it is added before the conversion to design
        // space. When move_handle returns false nothing is refreshed.
        if (move_handle(_dragged, screen_to_design(at + _drag_mouse_offset))) {
            // Editors with drag_keeps_status leave the status line alone while dragging; the
            // others show the ready message again.
            sync(!_setup.drag_keeps_status);
            redraw();
        }
        return;
    }
    hover(at);
    redraw();
}

void GeometryEditorFrame::pointer_release(const Vector2&) {
    const bool was_panel = _panel_dragging;
    _panel_dragging = false;
    // Both flags are read before the drags are ended, since after_release needs to know what was
    // being moved. Both are false for a release that ended no drag.
    const bool was_handle = _dragged.kind != 0;
    cancel_handle_drag();
    after_release(was_panel, was_handle);
}

void GeometryEditorFrame::after_release(bool, bool) {
    // The default treats all releases alike; an editor overrides this to tell them apart.
    sync(true);
    redraw();
}

// ---------------------------------------------------------------- sync, copy, save, reload

void GeometryEditorFrame::sync(bool show_ready) {
    // Must follow any change of values, or the export box and the save state would lag behind.
    // Passing false keeps the current status message.
    update_panel_texts();
    if (_export_box) _export_box->set_text(build_export_text());
    refresh_save_state();
    if (show_ready) set_status(_setup.ready_message);
}

void GeometryEditorFrame::redraw() {
    ++_redraw_count;
    const double ms = double(eng::OS::get_ticks_msec() - _start_ms);
    // Swings between 0.44 and 1.00, one full cycle taking about 1257 ms. The value moves on only
    // when redraw is called.
    _pulse = 0.72 + 0.28 * std::sin(ms * 0.005);
}

void GeometryEditorFrame::set_status(const std::string& text) {
    // The status label is built last, so messages set earlier during build_ui are dropped without
    // harm.
    if (_status_label) _status_label->set_text(text);
}

void GeometryEditorFrame::set_info_text(const std::string& t) {
    if (_info_label) _info_label->set_text(t);
}

void GeometryEditorFrame::set_selected_text(const std::string& t) {
    if (_selected_label) _selected_label->set_text(t);
}

// Like the three getters below, gives an empty string before the widgets exist.
std::string GeometryEditorFrame::status_text() const { return _status_label ? _status_label->get_text() : ""; }
std::string GeometryEditorFrame::export_box_text() const { return _export_box ? _export_box->get_text() : ""; }
std::string GeometryEditorFrame::info_text() const { return _info_label ? _info_label->get_text() : ""; }
std::string GeometryEditorFrame::selected_text() const { return _selected_label ? _selected_label->get_text() : ""; }

void GeometryEditorFrame::copy_to_clipboard() {
    // Built once for both, so the clipboard and the box hold the same text.
    const std::string text = build_export_text();
    eng::SystemClipboard::set_text(text);
    if (_export_box) _export_box->set_text(text);
    set_status(_setup.copy_message);
}

void GeometryEditorFrame::save() {
    // Checked again here because save can be called without the button, whose disabled state would
    // otherwise be the only barrier.
    refresh_save_state();
    if (!_save_blocked_reason.empty()) {
        // Writing the editor's defaults over values it never read would lose them.
        set_status(_save_blocked_reason);
        return;
    }
    // The editor's own rules change the file's text in place through the callback; the returned
    // status chooses the message below.
    const DataFileWriter::Result r = DataFileWriter::rewrite(
        _setup.constants_path, [this](std::string& text, TextEditReport& report) { apply_save_rules(text, report); });
    switch (r.status) {
        case DataFileWriter::Status::Saved:
            // The editor's values are not loaded again after saving, so the selection stays as it
            // is.
            if (_export_box) _export_box->set_text(build_export_text());
            // The next battle or arena opened in this run reads what was written.
            eng::ConstantsFile::get(_setup.constants_path).reload();
            set_status(_setup.saved_message);
            break;
        case DataFileWriter::Status::NotFound:
            set_status(r.report.message(_setup.file_stem));
            break;
        case DataFileWriter::Status::CantWrite:
            set_status("No pude escribir " + _setup.file_stem + ".");
            break;
        case DataFileWriter::Status::OutsideDataFolder:
        case DataFileWriter::Status::CantOpen:
            set_status("No pude abrir " + _setup.file_stem + " para guardar.");
            break;
    }
}

void GeometryEditorFrame::reload() {
    // A failed read leaves values and status message alone. A successful one lets load_constants
    // replace edits that were not saved.
    if (!read_constants(true)) return;
    sync(true);
    redraw();
}

// ---------------------------------------------------------------- drawing

eng::TextStyle GeometryEditorFrame::mark_text(int size, double alpha) {
    eng::TextStyle s;
    s.size = size;
    s.color = Color(1, 1, 1, alpha);
    s.outline_size = 2;
    // The outline fades with the text: alpha 0.5 gives an outline alpha of 0.375.
    s.outline_color = Color(0, 0, 0, 0.75 * alpha);
    return s;
}

std::string GeometryEditorFrame::strf(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would need, which can exceed the buffer, so the
    // copy is limited to 511 characters. A negative result is a format error and gives an empty
    // string. The arguments must match the format, as with printf.
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buf, std::min<size_t>(size_t(n), sizeof buf - 1));
}

void GeometryEditorFrame::legend_text(eng::Canvas& c, const Vector2& at, const std::string& text) {
    eng::TextStyle s = mark_text(LEGEND_FONT_SIZE);
    c.draw_text_baseline(at, text, s);
}

void GeometryEditorFrame::legend_disc(eng::Canvas& c, const Vector2& start, int row, const Color& colour,
                                      const std::string& text) {
    // Legend rows are 28 px apart: row 2 has its disc 56 px below start and its text baseline at
    // 61, the extra 5 px centring the letters on the disc.
    c.draw_circle(start + Vector2(0, 28.0 * row), LEGEND_MARK_RADIUS, colour);
    legend_text(c, start + Vector2(16, 5 + 28.0 * row), text);
}

void GeometryEditorFrame::route_lines(eng::Canvas& c, const std::vector<Vector2>& pts, const Color& line, double width,
                                      const Color& glow, double glow_width) {
    // Writing i + 1 < size avoids subtracting from an unsigned zero, so empty and single-point
    // lists draw nothing.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        c.draw_line(pts[i], pts[i + 1], line, width);
        // Drawn over the line, so an opaque glow at least as wide would hide it.
        c.draw_line(pts[i], pts[i + 1], glow, glow_width);
    }
}

void GeometryEditorFrame::waypoint_mark(eng::Canvas& c, const Vector2& at, const Color& fill, bool selected,
                                        double dot_alpha, const std::string& label) {
    // The points are used as they come, so callers pass screen coordinates. Selection shows as a
    // radius 2 px larger.
    c.draw_circle(at, selected ? WAYPOINT_RADIUS + 2 : WAYPOINT_RADIUS, fill);
    c.draw_circle(at, 5, Color(1, 1, 1, dot_alpha));
    if (!label.empty()) c.draw_text_baseline(at + Vector2(14, -10), label, mark_text(16));
}

void GeometryEditorFrame::_draw(eng::Canvas& c) {
    const Vector2 canvas = canvas_size();
    // Painted from back to front: background, shadow, picture, marks, legend. The marks must
    // follow the picture or it would cover them.
    c.draw_rect(Rect2(Vector2(), canvas), kBackground);
    const Rect2 r = battle_rect();
    c.draw_rect(r.grow(SHADOW_GROW), Color(0, 0, 0, 0.24));
    if (_picture) {
        c.draw_texture_rect(*_picture, r);
    } else {
        // No packaged picture: the battle's own generated ground, its routes worn in.
        std::vector<WorldRoute> routes = _backdrop;
        // The conversion works on a copy, so _backdrop keeps its design coordinates for the next
        // frame, when the picture may have another size.
        for (auto& route : routes)
            for (auto& p : route) p = design_to_screen(p);
        GridDrawer::draw_generated_field(c, r, r, routes);
    }
    draw_marks(c);
    // Placed from the picture's corner, so the legend moves along when the panel shifts the
    // picture.
    draw_legend(c, r.position + Vector2(LEGEND_INSET, LEGEND_INSET));
}

}  // namespace game
