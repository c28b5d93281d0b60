/*
 * Edits the rectangles of a working layout while a battle controller and HUD draw from it. Drags,
 * arrow keys and form fields all end the same way: store_rect changes the working layout,
 * apply_layout makes the controller and HUD place themselves by it, and sync refills the form. The
 * controller and HUD are given the same layout object, so load_layout, which replaces it, has to
 * be followed by apply_layout. The layout holds design pixels and the pointer screen pixels; a
 * drag converts between them with a factor measured at the press. While _save_blocked holds a
 * reason, save writes nothing.
 */
#include "game/debug/hud/BattleHudLayoutEditor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/SystemClipboard.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/PopupMenu.hpp"
#include "engine/ui/SpinBox.hpp"
#include "engine/ui/TextEdit.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/combat/GridDrawer.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/hud/EditorPanelKit.hpp"
#include "game/debug/text/HudLayoutText.hpp"
#include "game/debug/text/SourceNotation.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Rect2;
using eng::Vector2;

namespace {

// A zero or negative size counts as no rectangle at all. Callers test this before they divide by a
// size or hit-test an element.
bool has_area(const Rect2& r) { return r.size.x > 0 && r.size.y > 0; }
// Each axis is clamped on its own: (0.4, 30) becomes (1, 30).
Vector2 at_least_one(Vector2 v) { return Vector2(std::max(1.0, v.x), std::max(1.0, v.y)); }
constexpr double PROBE = 100.0;  // design pixels a probe moves a target by
constexpr const char* FILE_NAME = "battle_hud_layout.cfg";

}  // namespace

// Built on the first call, so its use does not depend on the order of static initialisation.
const std::map<std::string, std::string>& BattleHudLayoutEditor::TARGET_LABELS() {
    static const std::map<std::string, std::string> labels = {
        {"battle_area", "Area de batalla"},   {"top_bar_art", "Marco superior"}, {"message", "Mensaje"},
        {"lives", "Vida"},                    {"gold", "Oro"},                   {"wave", "Oleada"},
        {"start", "Boton iniciar"},           {"pause", "Boton pausa"},          {"speed_1x", "Velocidad x1"},
        {"speed_2x", "Velocidad x2"},         {"speed_3x", "Velocidad x3"},      {"restart", "Boton reiniciar"},
        {"back", "Boton volver"},             {"grimoire_art", "Grimorio"},      {"card_cannon", "Carta oscuro"},
        {"card_flamethrower", "Carta fuego"}, {"card_glacier", "Carta hielo"},   {"card_prism", "Carta luz"},
        {"card_lancer", "Carta lancero"},     {"card_archer", "Carta arquero"},
    };
    return labels;
}

// Runs from front to back for a search that stops at the first hit. The cards come before
// grimoire_art and battle_area is last; a large target placed earlier would take the clicks meant
// for what lies over it.
const std::vector<std::string>& BattleHudLayoutEditor::PICK_ORDER() {
    static const std::vector<std::string> order = {
        "card_archer", "card_lancer", "card_prism", "card_glacier", "card_flamethrower", "card_cannon", "speed_3x",
        "speed_2x",    "speed_1x",    "back",       "restart",      "pause",             "start",       "wave",
        "gold",        "lives",       "message",    "grimoire_art", "top_bar_art",       "battle_area"};
    return order;
}

// These are the targets that store_rect moves and scales together with grimoire_art.
const std::vector<std::string>& BattleHudLayoutEditor::GRIMOIRE_CARD_IDS() {
    static const std::vector<std::string> ids = {"card_cannon", "card_flamethrower", "card_glacier",
                                                 "card_prism",  "card_lancer",       "card_archer"};
    return ids;
}

// The art followed by the same six ids as GRIMOIRE_CARD_IDS; a card added to one list belongs in
// the other too.
const std::vector<std::string>& BattleHudLayoutEditor::GRIMOIRE_TARGET_IDS() {
    static const std::vector<std::string> ids = {"grimoire_art", "card_cannon", "card_flamethrower", "card_glacier",
                                                 "card_prism",   "card_lancer", "card_archer"};
    return ids;
}

// An id without a label is shown as it is, so a new target still has a readable name.
std::string BattleHudLayoutEditor::label_of(const std::string& id) {
    auto it = TARGET_LABELS().find(id);
    return it == TARGET_LABELS().end() ? id : it->second;
}

// The body reads _config and not the parameter, which has been moved from by then. build_ui runs
// here so that the child pointers are set before _ready uses them, and _layout starts with the
// built-in defaults so it is not null before the first load. ProcessMode::Always keeps input and
// the selection frame alive while the tree is paused.
BattleHudLayoutEditor::BattleHudLayoutEditor(std::string name, HudEditorConfig config)
    : eng::Node2D(std::move(name)), _config(std::move(config)) {
    _selected = _config.start_target;
    _layout = std::make_shared<BattleHudLayout>();
    set_process_input(true);
    set_process(true);
    set_process_mode(eng::ProcessMode::Always);
    build_ui();
}


// The sandbox is entered here and not in _ready, so it is in place for the run that seed_run sets
// up.
void BattleHudLayoutEditor::_enter_tree() {
    _sandbox.enter(*this);
}

void BattleHudLayoutEditor::_exit_tree() { _sandbox.leave(); }

// The order matters: the run is seeded before its current node is read, the layout is loaded
// before the controller and HUD receive it, and the drop-down is filled before connect_panel, so
// filling it cannot reach on_target_selected.
void BattleHudLayoutEditor::_ready() {
    // A second pass would add the drop-down items again and connect each handler twice.
    if (_started) return;
    _started = true;
    seed_run();
    load_layout();
    RunState* rs = tree_service<RunState>(*this, "RunState");
    // Stays empty when there is no RunState or no current node. Otherwise it is a copy, so
    // setup_combat is not handed the run's own dictionary.
    eng::Dictionary node;
    if (rs)
        if (const eng::Dictionary* n = rs->get_current_node()) node = *n;
    // Handed over before setup_combat, so the layout is already there for whatever the setup
    // places.
    _combat->battle_hud_layout = _layout;
    _combat->setup_combat(node);
    _grid->request_repaint();
    _hud->battle_hud_layout = _layout;
    _hud->setup(_combat);
    _hud->set_message(_config.hud_message);
    // Never started: the HUD shows the battle at rest and none of its controls reacts.
    ScreenRectEditorUtils::make_preview_passthrough(_hud);
    apply_layout();
    for (const std::string& id : _config.targets) _target_select->add_item(label_of(id));
    connect_panel();
    // A new window size changes the screen rectangles but not the design ones, so the panels and
    // the battle are placed again and the form needs no sync.
    if (get_tree()) get_tree()->size_changed.connect(this, [this] {
        place_panels();
        apply_layout();
    });
    place_panels();
    sync();
    _info->set_text(EditorPanelKit::lines_text(_config.info_lines));
    set_status(_config.start_status);
}

void BattleHudLayoutEditor::_process(double) {
    // Cards grow and glow as the HUD animates them; the frame follows.
    update_selection_frame();
}

// Reads the file twice: first as a plain ConfigFile to check the type of each rectangle, then
// through BattleHudLayout::load for the values. A missing file is no error: the defaults are used
// and Save stays enabled. Unsaved edits are dropped because _layout is replaced.
void BattleHudLayoutEditor::load_layout() {
    _save_blocked.clear();
    eng::ConfigFile cfg;
    const eng::Error err = cfg.load(BattleHudLayout::RESOURCE_PATH);
    std::shared_ptr<BattleHudLayout> loaded;
    if (err == eng::Error::OK) {
        // Checks the ids of the whole layout and not just this editor's targets, since Save writes
        // them all.
        for (const std::string& id : BattleHudLayout::TARGET_IDS()) {
            const std::string key = id + "_rect";
            // An absent key is accepted; a key that is present with another type blocks saving,
            // because a save would overwrite what somebody wrote there.
            if (cfg.has_section_key(BattleHudLayout::SECTION, key) &&
                !cfg.get_value(BattleHudLayout::SECTION, key).is_rect2()) {
                _save_blocked = std::string("Save desactivado: ") + key + " de " + FILE_NAME +
                                " no es un Rect2; corrige el archivo y pulsa Reload.";
                break;
            }
        }
        loaded = BattleHudLayout::load(BattleHudLayout::RESOURCE_PATH);
    } else if (err != eng::Error::ERR_FILE_NOT_FOUND) {
        // Saving now would write the built-in defaults over a file we could not read.
        _save_blocked = std::string("Save desactivado: no pude leer ") + FILE_NAME + "; corrige el archivo y pulsa Reload.";
    }
    // Edits go to a duplicate, so the object returned by load keeps the values it was loaded with.
    _layout = loaded ? loaded->duplicate() : std::make_shared<BattleHudLayout>();
    for (const char* name : {"SaveButton", "SaveReloadButton"})
        if (eng::Button* b = button(name)) {
            b->set_disabled(!_save_blocked.empty());
            b->set_tooltip_text(_save_blocked);
        }
    if (_save_note) {
        _save_note->set_text(_save_blocked);
        _save_note->set_visible(!_save_blocked.empty());
    }
}

// Both pointers are assigned again on each call, because load_layout may have made a new object.
// The frame comes last: it reads the screen rectangles that refresh_layout has just changed.
void BattleHudLayoutEditor::apply_layout() {
    if (!_combat || !_hud) return;
    _combat->battle_hud_layout = _layout;
    _combat->rebuild_battle_layout();
    _grid->request_repaint();
    _hud->battle_hud_layout = _layout;
    _hud->refresh_layout();
    update_selection_frame();
}

// Copies the working layout into the form. While _syncing is set, on_field_changed returns at
// once; without it, a value written here could come back as an edit, mixed with fields not yet
// filled.
void BattleHudLayoutEditor::sync() {
    _syncing = true;
    const auto& ids = _config.targets;
    auto it = std::find(ids.begin(), ids.end(), _selected);
    if (it != ids.end()) _target_select->select(static_cast<int>(it - ids.begin()));
    // Size fields must accept negative numbers, since on_field_changed reads one as an amount to
    // shrink by.
    for (char f : {'w', 'h'}) {
        spin(f)->set_min(-FIELD_LIMIT);
        spin(f)->set_max(FIELD_LIMIT);
    }
    const Rect2 r = _layout->get_rect(_selected);
    EditorPanelKit::show_value(*spin('x'), r.position.x);
    EditorPanelKit::show_value(*spin('y'), r.position.y);
    EditorPanelKit::show_value(*spin('w'), r.size.x);
    EditorPanelKit::show_value(*spin('h'), r.size.y);
    _export_box->set_text(copied_line(_selected));
    _syncing = false;
    update_selection_frame();
}

// The id is not checked against the configured targets; for one that is not listed, sync leaves
// the drop-down on its previous item.
void BattleHudLayoutEditor::select_target(const std::string& id) {
    _selected = id;
    sync();
}

// The index counts in _config.targets, the order in which _ready filled the drop-down. One out of
// range, such as -1, leaves the selection alone.
void BattleHudLayoutEditor::on_target_selected(int index) {
    if (index < 0 || index >= static_cast<int>(_config.targets.size())) return;
    _selected = _config.targets[static_cast<size_t>(index)];
    set_status("Seleccionado " + label_of(_selected) + ".");
    sync();
}

// Cards keep their relative place and size within the art. If the art goes from (100, 400) sized
// 200x100 to (120, 400) sized 400x100, sx is 2 and sy is 1; a card at (150, 420) sized 40x60 lands
// at 120 + 50 * 2 = 220, y 420, sized 80x60.
void BattleHudLayoutEditor::store_rect(const std::string& id, const Rect2& rect) {
    if (id != "grimoire_art") {
        _layout->set_rect(id, rect);
        return;
    }
    const Rect2 a = _layout->get_rect("grimoire_art");
    // Without an area there is no scale to derive and the division below would be by zero, so the
    // cards stay where they are.
    if (!has_area(a)) {
        _layout->set_rect(id, rect);
        return;
    }
    const double sx = rect.size.x / a.size.x, sy = rect.size.y / a.size.y;
    // The old art rectangle is already copied into a, so storing the new one first does not
    // disturb the card arithmetic.
    _layout->set_rect(id, rect);
    for (const std::string& card : GRIMOIRE_CARD_IDS()) {
        const Rect2 c = _layout->get_rect(card);
        const Vector2 pos = rect.position + Vector2((c.position.x - a.position.x) * sx, (c.position.y - a.position.y) * sy);
        // The clamp keeps a card at 1 design pixel or more however far the art shrinks.
        _layout->set_rect(card, Rect2(pos, at_least_one(Vector2(c.size.x * sx, c.size.y * sy))));
    }
}

// The result is in screen pixels, unlike the layout's own rectangles, and is empty without a HUD.
Rect2 BattleHudLayoutEditor::target_screen_rect(const std::string& id) const {
    return _hud ? _hud->get_battle_hud_target_global_rect(id) : Rect2();
}

// Design pixels per screen pixel, by the size of the reference area alone: if the battle rectangle
// is half the reference width, the x factor is 2. Without a usable area the factor is 1 on both
// axes.
Vector2 BattleHudLayoutEditor::reference_factor(const std::string& id) const {
    Rect2 ref;
    if (id == "battle_area") {
        const Vector2 v = get_tree() ? get_tree()->get_viewport_size() : HUD::HUD_REFERENCE_VIEWPORT_SIZE;
        ref = Rect2(Vector2(), v);
    } else if (_combat) {
        ref = _combat->get_battle_rect();
    }
    if (!has_area(ref)) return {1, 1};
    return {HUD::HUD_REFERENCE_VIEWPORT_SIZE.x / ref.size.x, HUD::HUD_REFERENCE_VIEWPORT_SIZE.y / ref.size.y};
}

Vector2 BattleHudLayoutEditor::pointer_to_design(const std::string& id, bool resize) {
    // The HUD places each element by its own rule (the top bar keeps its size on large screens,
    // the grimoire sits on the bottom edge): how far the element really moves on screen per
    // design pixel is measured, so it follows the pointer at any window size. An axis that does
    // not move on screen takes the battle rectangle's (or the window's) factor.
    const Vector2 ref = reference_factor(id);
    const Rect2 before = target_screen_rect(id);
    if (!has_area(before) || !_hud) return ref;
    const Rect2 orig = _layout->get_rect(id);
    Rect2 probe = orig;
    if (resize) probe.size = probe.size + Vector2(PROBE, PROBE);
    else probe.position = probe.position + Vector2(PROBE, PROBE);
    // Uses set_rect and not store_rect, so probing the grimoire does not scale its cards. The HUD
    // reads the same layout object, so a refresh is enough to show the probe; the original is put
    // back and refreshed below before anything else runs.
    _layout->set_rect(id, probe);
    _hud->refresh_layout();
    const Rect2 after = target_screen_rect(id);
    _layout->set_rect(id, orig);
    _hud->refresh_layout();
    const Vector2 moved = resize ? after.size - before.size : after.position - before.position;
    // An element that moves 50 screen pixels for the 100 probed gives 2 design pixels per screen
    // pixel. One that moves the opposite way gives a negative factor, so it still follows the
    // pointer. A shift under 5 pixels counts as not moving and takes the reference factor, which
    // also avoids dividing by zero.
    return {std::abs(moved.x) >= 5 ? PROBE / moved.x : ref.x, std::abs(moved.y) >= 5 ? PROBE / moved.y : ref.y};
}

// Picks a target and starts a drag. A press that hits nothing leaves the selection and the drag
// mode as they were.
void BattleHudLayoutEditor::on_press(const Vector2& at) {
    std::string pressed;
    const Rect2 sel = target_screen_rect(_selected);
    // The selected target is tried first and with the wider margin, so it can still be dragged
    // when another target lies over it.
    if (has_area(sel) && sel.grow(SELECTED_MARGIN).has_point(at)) {
        pressed = _selected;
    } else {
        for (const std::string& id : _config.pick_order) {
            const Rect2 r = target_screen_rect(id);
            if (has_area(r) && r.grow(PICK_MARGIN).has_point(at)) {
                pressed = id;
                break;
            }
        }
    }
    if (pressed.empty()) return;
    select_target(pressed);
    const Rect2 r = target_screen_rect(pressed);
    if (!r.grow(SELECTED_MARGIN).has_point(at)) return;
    // The same bottom-right square that update_selection_frame draws: for a target ending at (300,
    // 200) it starts at (286, 186).
    const Rect2 handle(r.end() - Vector2(HANDLE_SIZE, HANDLE_SIZE), Vector2(HANDLE_SIZE, HANDLE_SIZE));
    _drag_mode = handle.has_point(at) ? DragMode::Resize : DragMode::Move;
    _drag_start = at;
    _drag_rect = _layout->get_rect(pressed);
    // Start point, rectangle and factor are fixed at the press, and on_drag_motion derives each
    // later position from them.
    _drag_factor = pointer_to_design(pressed, _drag_mode == DragMode::Resize);
    set_status("Editando " + label_of(pressed) + ".");
}

// The offset is taken from the start of the drag and not from the last event, so rounding errors
// do not add up. With a factor of 1.5, 3 screen pixels give 4.5, stored as a step of 5.
void BattleHudLayoutEditor::on_drag_motion(const Vector2& at) {
    const Vector2 d = at - _drag_start;
    const Vector2 move(SourceNotation::round_half_away(d.x * _drag_factor.x),
                       SourceNotation::round_half_away(d.y * _drag_factor.y));
    Rect2 r = _drag_rect;
    if (_drag_mode == DragMode::Move) r.position = r.position + move;
    else r.size = at_least_one(r.size + move);
    store_rect(_selected, r);
    apply_layout();
    sync();
}

// A held key steps once, because echoes are ignored. Arrows move and Ctrl with arrows resizes from
// the bottom-right corner; Ctrl+Shift+Left on a width of 6 gives max(1, -4) = 1. Other keys return
// false, so they remain available to the form.
bool BattleHudLayoutEditor::on_key(const eng::InputEvent& ev) {
    if (!ev.pressed || ev.echo) return false;
    const double step = ev.shift ? 10 : 1;
    Rect2 r = _layout->get_rect(_selected);
    switch (ev.key) {
        case eng::Key::Left:
            if (ev.ctrl) r.size.x = std::max(1.0, r.size.x - step);
            else r.position.x -= step;
            break;
        case eng::Key::Right:
            if (ev.ctrl) r.size.x += step;
            else r.position.x += step;
            break;
        case eng::Key::Up:
            if (ev.ctrl) r.size.y = std::max(1.0, r.size.y - step);
            else r.position.y -= step;
            break;
        case eng::Key::Down:
            if (ev.ctrl) r.size.y += step;
            else r.position.y += step;
            break;
        default: return false;
    }
    store_rect(_selected, r);
    apply_layout();
    sync();
    // Marked handled, so a focused field does not also step.
    return true;
}

bool BattleHudLayoutEditor::_input(const eng::InputEvent& ev) {
    if (ev.type == eng::InputType::Key) return on_key(ev);
    if (!ev.is_pointer()) return false;
    const bool left = (ev.type == eng::InputType::MouseButton && ev.button == eng::MouseButton::Left) ||
                      ev.type == eng::InputType::Touch;
    if (left && !ev.pressed) {
        // Any release ends the drag, over the side panel too.
        _drag_mode = DragMode::None;
        return false;
    }
    if (left) {
        // Presses over the side panel are left to its widgets instead of picking a target beneath
        // it.
        if (side_panel_rect().has_point(ev.position)) return false;
        // The open list can reach outside the panel, where a press on an item would otherwise
        // select a target behind it.
        if (eng::PopupMenu* popup = _target_select->get_popup(); popup && popup->is_visible()) return false;
        on_press(ev.position);
        return true;
    }
    if (_drag_mode == DragMode::None) return false;
    if (ev.type == eng::InputType::MouseMotion && (ev.button_mask & 1u) == 0) {
        _drag_mode = DragMode::None;  // its release was lost
        return false;
    }
    if (ev.type == eng::InputType::MouseMotion || ev.type == eng::InputType::TouchDrag) on_drag_motion(ev.position);
    return false;
}

// Fires for edits in the form; field is the letter under which build_ui stored the spin box.
void BattleHudLayoutEditor::on_field_changed(char field, double value) {
    if (_syncing) return;
    Rect2 r = _layout->get_rect(_selected);
    // Sizes: a negative value shrinks by that much; never below 1.
    auto size_input = [](double current, double v) { return std::max(1.0, v < 0 ? current + v : v); };
    switch (field) {
        case 'x': r.position.x = value; break;
        case 'y': r.position.y = value; break;
        // With a width of 200, entering 50 gives 50, -30 gives 170, and 0 or -300 gives 1. The
        // sync below then replaces the typed number with the resulting size.
        case 'w': r.size.x = size_input(r.size.x, value); break;
        case 'h': r.size.y = size_input(r.size.y, value); break;
        default: return;
    }
    store_rect(_selected, r);
    apply_layout();
    sync();
}

// For example, gold at (10, 20) sized 100x40 reads "gold = Rect2(10, 20, 100, 40)".
std::string BattleHudLayoutEditor::copied_line(const std::string& id) const {
    const Rect2 r = _layout->get_rect(id);
    using N = SourceNotation;
    return id + " = Rect2(" + N::whole(r.position.x) + ", " + N::whole(r.position.y) + ", " + N::whole(r.size.x) + ", " +
           N::whole(r.size.y) + ")";
}

void BattleHudLayoutEditor::copy_rect() {
    const std::string line = copied_line(_selected);
    eng::SystemClipboard::set_text(line);
    _export_box->set_text(line);
    set_status("Rect copiado.");
}

void BattleHudLayoutEditor::save() {
    // Tested here as well as on the buttons, because save can also be called directly.
    if (!_save_blocked.empty()) {
        set_status(_save_blocked);
        return;
    }
    const DataFileWriter::Result r = HudLayoutText::save_file(*_layout);
    set_status(r.ok() ? std::string("Layout guardado.") : std::string("No pude guardar ") + FILE_NAME + ".");
}

// The new layout has to reach the HUD before sync, whose selection frame is measured on the HUD.
void BattleHudLayoutEditor::reload() {
    load_layout();
    apply_layout();
    sync();
    set_status("Layout recargado.");
}

void BattleHudLayoutEditor::save_and_reload() {
    save();
    // save returns nothing, so success is recognised by its status text; this literal must stay
    // equal to the one in save. After a failure, its message stays on show and the working edits
    // are not reloaded away.
    if (status_text() != "Layout guardado.") return;
    reload();
    set_status("Layout guardado y recargado.");
}

// In a 1600x900 window the side panel starts at x 1180 and is 840 high, and the bottom bar fills
// the last 60 pixels across the full width.
void BattleHudLayoutEditor::place_panels() {
    const Vector2 v = get_tree() ? get_tree()->get_viewport_size() : HUD::HUD_REFERENCE_VIEWPORT_SIZE;
    _panel->set_position({v.x - PANEL_WIDTH, 0});
    _panel->set_size({PANEL_WIDTH, std::max(0.0, v.y - BOTTOM_BAR_HEIGHT)});
    _bottom_bar->set_position({0, v.y - BOTTOM_BAR_HEIGHT});
    _bottom_bar->set_size({v.x, BOTTOM_BAR_HEIGHT});
}

Rect2 BattleHudLayoutEditor::side_panel_rect() const { return _panel ? _panel->get_rect() : Rect2(); }

std::string BattleHudLayoutEditor::status_text() const { return _status ? _status->get_text() : std::string(); }

eng::SpinBox* BattleHudLayoutEditor::spin(char field) const { return EditorPanelKit::find(_spins, field); }

eng::Button* BattleHudLayoutEditor::button(const std::string& name) const { return EditorPanelKit::find(_buttons, name); }

}  // namespace game
