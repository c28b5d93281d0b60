/*
 * Moves and resizes blocks of the main menu or the loading screen over a live preview and writes
 * their rectangles into the scene. load_screen mounts a screen and reads its rectangles into
 * _settings, the working copy from then on. Spin boxes and drags both end in set_selected_rect,
 * which stores the rectangle, pushes the settings onto the preview and refreshes fields and export
 * text. _selected names the target being edited, and _syncing keeps the editor's own field updates
 * from being taken for user input. Copy and save read _settings, not the preview.
 */
#include "game/debug/layout/StartScreenLayoutEditor.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/scenes/LoadingScreen.hpp"
#include "game/scenes/Main.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Variant;
using eng::Vector2;

namespace {

using Def = StartScreenLayoutEditor::ScreenDef;

// Each target's property must exist on the screen's root class, and its path must lead from that
// root to the node the property places. The order of targets decides the list index, the hit test
// in _begin_drag and the order of exported lines. The table is static, so pointers to its entries
// stay valid for the whole run.
const std::map<std::string, Def>& defs() {
    static const std::map<std::string, Def> table{
        {"main",
         {"main",
          "Pantalla principal",
          Main::SCENE_PATH,
          "Control",
          {1536, 1024},
          {{"play_button_rect", "Boton jugar", "CenterWrap/MenuPanel/Menu/PlayButton", {120, 44}},
           {"options_button_rect", "Boton opciones", "CenterWrap/MenuPanel/Menu/OptionsButton", {120, 44}},
           {"how_to_play_button_rect", "Boton como jugar", "CenterWrap/MenuPanel/Menu/HowToPlayButton", {96, 32}},
           {"info_panel_rect", "Panel info", "CenterWrap/MenuPanel/Menu/InfoPanel", {110, 28}}}}},
        {"loading",
         {"loading",
          "Pantalla de carga",
          LoadingScreen::SCENE_PATH,
          "LoadingScreen",
          {1536, 1024},
          {{"progress_rect", "Barra de carga", "CenterWrap/PosterWrap/Overlay/ProgressWrap", {180, 48}},
           {"progress_text_rect", "Texto progreso", "CenterWrap/PosterWrap/Overlay/ProgressWrap/ProgressText", {64, 18}},
           {"tip_rect", "Tip inferior", "CenterWrap/PosterWrap/Overlay/TipPanel", {120, 28}}}}},
    };
    return table;
}

// The screen's preview call; false when the instance does not offer one.
bool set_preview_mode(eng::Node* n, bool on) {
    // The comma expression makes the call and then returns true, which keeps each screen type on
    // one line.
    if (auto* m = dynamic_cast<Main*>(n)) return m->set_debug_preview_mode(on), true;
    if (auto* l = dynamic_cast<LoadingScreen*>(n)) return l->set_debug_preview_mode(on), true;
    return false;
}

// The two screens are handled one by one through casts; a further screen type needs a branch here,
// in set_preview_mode and in preview_scale.
void refresh_screen_layout(eng::Node* n) {
    if (auto* m = dynamic_cast<Main*>(n)) m->refresh_layout();
    if (auto* l = dynamic_cast<LoadingScreen*>(n)) l->refresh_layout();
}

// 2.5 becomes 3 and -2.5 becomes -3, so equal drags to the left and to the right change a value by
// the same amount. Plain floor(v + 0.5) would turn -2.5 into -2.
double round_half_away(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

}  // namespace

// The fallback list of offered_screens. It must stay non-empty and name only ids known to defs(),
// because _enter_tree takes the front entry and dereferences screen_def for each.
const std::vector<std::string>& StartScreenLayoutEditor::SCREEN_ORDER() {
    static const std::vector<std::string> order{"main", "loading"};
    return order;
}

// Null for an unknown id; the pointer goes into the static table and is not owned by the caller.
const StartScreenLayoutEditor::ScreenDef* StartScreenLayoutEditor::screen_def(const std::string& id) {
    auto it = defs().find(id);
    return it == defs().end() ? nullptr : &it->second;
}

std::string StartScreenLayoutEditor::default_help_text() {
    return "Editor del flujo inicial.\n"
           "Selecciona la pantalla y el bloque editable.\n"
           "Puedes moverlo con drag, redimensionarlo desde la esquina o editar X/Y/W/H.\n"
           "En loading, el preview queda congelado para ajustar layout sin ejecutar la pantalla.\n"
           "Guardar escribe los rectangulos directamente en las escenas Main o LoadingScreen.";
}

StartScreenLayoutEditor::StartScreenLayoutEditor()
    : LayoutEditorScreen("StartScreenLayoutEditor", {.panel_width = PANEL_WIDTH, .fit_height = true}) {}

// Makes the four settings available to a scene by name. The empty default of available_screens
// means that both screens are offered.
void StartScreenLayoutEditor::register_class(eng::ClassRegistry& reg) {
    reg.add_class<StartScreenLayoutEditor>("StartScreenLayoutEditor", "Control")
        .field("editor_title_text", &StartScreenLayoutEditor::editor_title_text)
        .default_value(Variant("Start Screen Editor"))
        .field("editor_intro_override", &StartScreenLayoutEditor::editor_intro_override)
        .default_value(Variant(""))
        .field("available_screens", &StartScreenLayoutEditor::available_screens)
        .default_value(Variant(eng::Array{}))
        .field("initial_screen_id", &StartScreenLayoutEditor::initial_screen_id)
        .default_value(Variant("main"));
}

// Keeps the known ids in the given order and drops non-strings, unknown ids and repeats:
// "loading", "x", "loading" gives just "loading". The result is never empty, since an empty list
// falls back to SCREEN_ORDER.
std::vector<std::string> StartScreenLayoutEditor::offered_screens() const {
    std::vector<std::string> out;
    for (const Variant& v : available_screens) {
        if (!v.is_string() || !screen_def(v.as_string())) continue;
        if (std::find(out.begin(), out.end(), v.as_string()) == out.end()) out.push_back(v.as_string());
    }
    return out.empty() ? SCREEN_ORDER() : out;
}

// ---------------------------------------------------------------- start-up

void StartScreenLayoutEditor::_enter_tree() {
    if (!begin_build()) return;
    set_process_input(true);
    set_input_first(true);  // sees every pointer event before the preview and the panel

    _offered = offered_screens();
    // An initial id that is not offered is overwritten with the first offered one, so _current and
    // the list selection below always find a match.
    if (std::find(_offered.begin(), _offered.end(), initial_screen_id) == _offered.end())
        initial_screen_id = _offered.front();
    _current = initial_screen_id;

    // The overlay calls back into this object for its drawing, which lets _draw_overlay read the
    // current selection and preview each time.
    _frame.overlay->draw_callback = [this](eng::Canvas& c) { _draw_overlay(c); };
    _build_panel();
    // Rows are added in the order of _offered, which the item_selected handler uses to turn an
    // index back into an id.
    for (const std::string& id : _offered) _screen_select->add_item(screen_def(id)->label);
    _screen_select->select(int(std::find(_offered.begin(), _offered.end(), _current) - _offered.begin()));
    follow_window();

    _title->set_text(editor_title_text);
    _info->set_text(editor_intro_override.empty() ? default_help_text() : editor_intro_override);
    // With a single screen there is nothing to choose, so the list and its caption are hidden.
    const bool several = _offered.size() > 1;
    _screen_label->set_visible(several);
    _screen_select->set_visible(several);
    load_screen(_current);
}

void StartScreenLayoutEditor::_build_panel() {
    using F = LayoutEditorFrame;
    eng::VBoxContainer* col = _frame.column;
    _title = F::title(col, "Title", editor_title_text);
    _info = F::help(col, "InfoLabel", "");
    F::separator(col, "Sep0");
    _screen_label = F::caption(col, "ScreenLabel", "Pantalla");
    _screen_select = F::option(col, "ScreenSelect");
    F::caption(col, "TargetLabel", "Bloque editable");
    _target_select = F::option(col, "TargetSelect");

    F::rect_spins(col, "RectControls", _spins);
    // The index is captured by value, so each box reports its own: 0 x, 1 y, 2 width, 3 height.
    for (int i = 0; i < 4; ++i)
        _spins[i]->value_changed.connect(this, [this, i](double v) { _on_spin_changed(i, v); });

    _files = F::file_buttons(col, 6, 120);
    F::caption(col, "ExportLabel", "Export");
    _export = F::export_box(col, "ExportBox", 150);

    _screen_select->item_selected.connect(this, [this](int index) {
        if (_syncing || index < 0 || index >= int(_offered.size())) return;
        load_screen(_offered[size_t(index)]);
    });
    // The index is checked against the targets of the screen loaded at that moment, not of the one
    // loaded when the handler was connected.
    _target_select->item_selected.connect(this, [this](int index) {
        if (_syncing || !_def() || index < 0 || index >= int(_def()->targets.size())) return;
        select_target(_def()->targets[size_t(index)].property);
    });
    connect_file_buttons();
}

// ---------------------------------------------------------------- screens

bool StartScreenLayoutEditor::load_screen(const std::string& id) {
    const ScreenDef* def = screen_def(id);
    if (!def) return false;
    // Everything that can fail is done before the current screen is touched, so a failed load
    // leaves _current, the old preview and _settings as they were.
    std::shared_ptr<const eng::SceneFile> file = eng::SceneFile::get(def->scene_path);
    if (!file || !file->root()) {
        set_status("No pude cargar " + def->label + ".");
        return false;
    }
    std::unique_ptr<eng::Node> inst = file->instantiate();
    if (!dynamic_cast<eng::Control*>(inst.get())) {
        set_status("No pude instanciar " + def->label + ".");
        return false;
    }
    _current = id;
    // remove_child hands over ownership, and the reset destroys the old screen before the new one
    // is mounted.
    if (eng::Control* old = preview()) {
        std::unique_ptr<eng::Node> gone = old->get_parent()->remove_child(old);
        gone.reset();
    }
    // A drag begun on the old screen must not go on with a start rectangle that belongs to another
    // target.
    _drag_mode.clear();
    set_preview_mode(inst.get(), true);  // before entry: the screen starts in its preview mode
    eng::Control* added = mount_preview(std::unique_ptr<eng::Control>(static_cast<eng::Control*>(inst.release())));

    // The values are read from the new instance, so edits to the former screen that were not saved
    // are gone after a switch.
    _settings = RootPropertySettings();
    for (const Target& t : def->targets) _settings.set(t.property, eng::ClassRegistry::global().get_property(*added, t.property));
    // The selection survives a reload of the same screen. After a change of screen its property is
    // not among the targets, and the first target takes over.
    bool keep = false;
    for (const Target& t : def->targets) keep = keep || t.property == _selected;
    if (!keep) _selected = def->targets.empty() ? std::string() : def->targets.front().property;

    // The target list is refilled under _syncing, so a selection signal raised meanwhile does not
    // reach select_target. _write_fields then marks the right row.
    _syncing = true;
    _target_select->clear();
    for (const Target& t : def->targets) _target_select->add_item(t.label);
    _syncing = false;
    _apply_settings_to_preview();
    _write_fields();
    set_status("Preview listo para " + def->label + ".");
    return true;
}

bool StartScreenLayoutEditor::reload_values() {
    // The scene is read from disk again first; load_screen by itself takes whatever SceneFile::get
    // holds.
    if (const ScreenDef* def = _def()) eng::SceneFile::reload(def->scene_path);  // what is on disk now
    if (!load_screen(_current)) return false;
    set_status("Valores recargados.");
    return true;
}

// Sets the stored values on the preview, then asks it to lay itself out; the properties must come
// first, as refresh_layout works from them. The export text is refreshed even when there is no
// preview.
void StartScreenLayoutEditor::_apply_settings_to_preview() {
    eng::Control* p = preview();
    const ScreenDef* def = _def();
    if (p && def) {
        for (const Target& t : def->targets)
            if (const Variant* v = _settings.find(t.property)) eng::ClassRegistry::global().set_property(*p, t.property, *v);
        set_preview_mode(p, true);
        refresh_screen_layout(p);
    }
    _refresh_export();
}

// ---------------------------------------------------------------- targets and fields

const StartScreenLayoutEditor::Target* StartScreenLayoutEditor::selected_target() const {
    const ScreenDef* def = _def();
    if (!def) return nullptr;
    for (const Target& t : def->targets)
        if (t.property == _selected) return &t;
    return nullptr;
}

// Falls back to an empty rectangle when the property is missing or holds something other than a
// Rect2.
Rect2 StartScreenLayoutEditor::selected_rect() const {
    const Variant* v = _settings.find(_selected);
    return v && v->is_rect2() ? v->as_rect2() : Rect2();
}

void StartScreenLayoutEditor::select_target(const std::string& property) {
    _selected = property;
    _write_fields();
    if (const Target* t = selected_target()) set_status("Seleccionado " + t->label + ".");
}

// The common end of spin edits and drags. It does not enforce the minimum size; _on_spin_changed
// and _drag_motion do that before calling.
void StartScreenLayoutEditor::set_selected_rect(const Rect2& r) {
    const Target* t = selected_target();
    if (!t) return;
    _settings.set(t->property, Variant(r));
    _apply_settings_to_preview();
    _write_fields();
    set_status("Ajustando " + t->label + ".");
}

// Brings both lists and the spin boxes in line with _current, _selected and _settings. Changes
// made here must stay between the two _syncing assignments, or _on_spin_changed would store them
// as edits.
void StartScreenLayoutEditor::_write_fields() {
    _syncing = true;
    const auto at = std::find(_offered.begin(), _offered.end(), _current);
    if (_screen_select && at != _offered.end()) _screen_select->select(int(at - _offered.begin()));
    const ScreenDef* def = _def();
    if (def && _target_select) {
        // Stays -1, no row selected, when _selected is not a target of this screen.
        int index = -1;
        for (size_t i = 0; i < def->targets.size(); ++i)
            if (def->targets[i].property == _selected) index = int(i);
        _target_select->select(index);
    }
    if (const Target* t = selected_target()) {
        const Rect2 r = selected_rect();
        _spins[0]->set_value_no_signal(r.position.x);
        _spins[1]->set_value_no_signal(r.position.y);
        // The minimums are set before the sizes. After progress_rect the width box still has a
        // minimum of 180, while progress_text_rect may be as narrow as 64.
        _spins[2]->set_min(t->min_size.x);
        _spins[3]->set_min(t->min_size.y);
        _spins[2]->set_value_no_signal(r.size.x);
        _spins[3]->set_value_no_signal(r.size.y);
    }
    _syncing = false;
    _refresh_export();
}

// Changes one component of the stored rectangle and keeps the other three. Sizes are raised to the
// target's minimum: a width of 90 for play_button_rect is stored as 120.
void StartScreenLayoutEditor::_on_spin_changed(int which, double value) {
    if (_syncing) return;
    const Target* t = selected_target();
    if (!t) return;
    Rect2 r = selected_rect();
    switch (which) {
        case 0: r.position.x = value; break;
        case 1: r.position.y = value; break;
        case 2: r.size.x = std::max(value, t->min_size.x); break;
        default: r.size.y = std::max(value, t->min_size.y); break;
    }
    set_selected_rect(r);
}

// ---------------------------------------------------------------- export and save

std::string StartScreenLayoutEditor::export_text() const {
    // Only the current screen's targets are listed, in table order.
    std::vector<std::string> order;
    if (const ScreenDef* def = _def())
        for (const Target& t : def->targets) order.push_back(t.property);
    return ScreenRectEditorUtils::build_export_text(_settings, order);
}

void StartScreenLayoutEditor::_refresh_export() {
    if (_export) _export->set_text(export_text());
}

void StartScreenLayoutEditor::copy_values() {
    copy_export(export_text());
    set_status("Parametros copiados.");
}

void StartScreenLayoutEditor::save_values() {
    const ScreenDef* def = _def();
    if (!def) return;
    std::vector<std::string> order;
    for (const Target& t : def->targets) order.push_back(t.property);
    // The root block is found by the name in the table, which for the main screen is "Control".
    // Only the listed target properties are handed over.
    const eng::Error err = ScreenRectEditorUtils::save_root_properties(def->scene_path, def->root_node_name, _settings, order);
    set_status(err == eng::Error::OK ? "Cambios guardados." : "No pude guardar la escena.");
}

void StartScreenLayoutEditor::save_and_reload() {
    save_values();
    // Success is recognised by the status text, so this literal and the one in save_values must
    // stay identical. After a failed save the preview is not reloaded, which keeps the unsaved
    // edits.
    if (status_text() != "Cambios guardados.") return;
    if (reload_values()) set_status("Cambios guardados y preview recargado.");
}

// ---------------------------------------------------------------- pointer

Rect2 StartScreenLayoutEditor::target_screen_rect(const Target& t) const {
    // The node's actual place on screen, used for hit tests and drawing. Without a preview or a
    // matching control the result is empty, and callers skip it through has_area.
    eng::Control* p = preview();
    if (!p) return {};
    auto* c = dynamic_cast<eng::Control*>(p->get_node(t.path));
    return c ? c->get_screen_rect() : Rect2();
}

Vector2 StartScreenLayoutEditor::preview_scale() const {
    // Measured from the screen's own poster, so a drag follows the pointer whatever the
    // window's shape: the menu covers the window at one scale, the loading screen stretches
    // per axis.
    const ScreenDef* def = _def();
    eng::Control* p = preview();
    Vector2 poster;
    if (auto* m = dynamic_cast<Main*>(p)) poster = m->get_cover_frame().size;
    else if (auto* l = dynamic_cast<LoadingScreen*>(p)) poster = l->poster_wrap() ? l->poster_wrap()->get_size() : Vector2();
    if (!def || poster.x <= 0 || poster.y <= 0 || def->design_size.x <= 0 || def->design_size.y <= 0) {
        // The viewport ratio, as a fallback for a screen without a poster.
        const Vector2 vp = get_tree() ? get_tree()->get_viewport_size() : Vector2();
        if (!def || vp.x <= 0 || vp.y <= 0) return {1, 1};
        return {vp.x / def->design_size.x, vp.y / def->design_size.y};
    }
    // Screen pixels per design unit. A poster 768 wide against a design width of 1536 gives 0.5,
    // so a pointer move of 10 pixels counts as 20 units.
    return {poster.x / def->design_size.x, poster.y / def->design_size.y};
}

bool StartScreenLayoutEditor::_input(const eng::InputEvent& ev) {
    const bool motion = ev.type == eng::InputType::MouseMotion || ev.type == eng::InputType::TouchDrag;
    if (ev.is_press()) {
        // A press on the visible panel must not start a drag on a block lying underneath it.
        // Motion and release are not tested, so a drag may pass over the panel and end there.
        const bool over_panel = _frame.panel && _frame.panel->is_visible_in_tree() &&
                                _frame.panel->get_screen_rect().has_point(ev.position);
        if (!over_panel) _begin_drag(ev.position);
    } else if (ev.is_release()) {
        _drag_mode.clear();
    } else if (motion && !_drag_mode.empty()) {
        _drag_motion(ev.position);
    }
    return false;  // the panel's controls still get the event
}

// Picks the target under the pointer, selects it and records where the drag began.
void StartScreenLayoutEditor::_begin_drag(const Vector2& p) {
    const ScreenDef* def = _def();
    if (!def) return;
    const Target* hit = nullptr;
    // The selected target is tried first, with its own margin, so it can be grabbed even where
    // another block overlaps it. That is how progress_text_rect stays reachable inside
    // progress_rect, which comes earlier in the table.
    if (const Target* sel = selected_target()) {
        const Rect2 r = target_screen_rect(*sel);
        if (r.has_area() && r.grow(SELECTED_HIT_MARGIN).has_point(p)) hit = sel;
    }
    if (!hit)
        for (const Target& t : def->targets) {
            const Rect2 r = target_screen_rect(t);
            if (r.has_area() && r.grow(OTHER_HIT_MARGIN).has_point(p)) {
                hit = &t;
                break;
            }
        }
    if (!hit) return;
    _selected = hit->property;
    _write_fields();
    const Rect2 on_screen = target_screen_rect(*hit);
    // The handle is the square at the bottom right, reaching inwards from the corner. A press in
    // the margin beyond the right or bottom edge is outside it and therefore moves the block.
    const Rect2 handle(on_screen.end() - Vector2(HANDLE_SIZE, HANDLE_SIZE), {HANDLE_SIZE, HANDLE_SIZE});
    _drag_mode = handle.has_point(p) ? "resize" : "move";
    _drag_start_pointer = p;
    // Taken after _selected has changed, so it is the stored rectangle of the block just hit, in
    // design units, not its place on screen.
    _drag_start_rect = selected_rect();
}

void StartScreenLayoutEditor::_drag_motion(const Vector2& p) {
    const Target* t = selected_target();
    if (!t) return;
    const Vector2 screen_delta = p - _drag_start_pointer;
    const Vector2 scale = preview_scale();
    // The pointer distance is turned into design units and rounded to whole ones: 10 pixels at a
    // scale of 1.25 give 8.
    const Vector2 d(round_half_away(scale.x > 0 ? screen_delta.x / scale.x : screen_delta.x),
                    round_half_away(scale.y > 0 ? screen_delta.y / scale.y : screen_delta.y));
    // Each motion starts again from the rectangle at the press and uses the full distance since
    // then, so rounding errors do not add up during a long drag.
    Rect2 r = _drag_start_rect;
    if (_drag_mode == "move") {
        r.position = _drag_start_rect.position + d;
    } else {
        // Resizing keeps the top left corner fixed and stops at the minimum size.
        r.size.x = std::max(t->min_size.x, _drag_start_rect.size.x + d.x);
        r.size.y = std::max(t->min_size.y, _drag_start_rect.size.y + d.y);
    }
    set_selected_rect(r);
}

// ---------------------------------------------------------------- drawing

void StartScreenLayoutEditor::_draw_overlay(eng::Canvas& c) const {
    const Target* t = selected_target();
    if (!t) return;
    const Rect2 r = target_screen_rect(*t);
    // A target without an area on screen gets no frame, handle or label.
    if (!r.has_area()) return;
    c.draw_rect(r, Color(0.22, 0.82, 1.0, 0.08), true);
    c.draw_rect(r, Color(0.56, 0.92, 1.0, 0.96), false, 2.0);
    // The same square that _begin_drag tests for resizing; change both together, or the visible
    // handle and the active one drift apart.
    c.draw_rect(Rect2(r.end() - Vector2(HANDLE_SIZE, HANDLE_SIZE), {HANDLE_SIZE, HANDLE_SIZE}), Color(1.0, 0.72, 0.2, 0.95),
                true);
    eng::TextStyle st;
    st.size = 16;
    st.color = Color(1, 1, 1, 1);
    st.shadow_color = Color(0, 0, 0, 0.8);
    st.shadow_offset = {1, 1};
    c.draw_text_baseline(r.position + Vector2(8, -8), t->label, st);
}

}  // namespace game
