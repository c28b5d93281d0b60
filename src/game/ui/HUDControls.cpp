// HUD: the seven top controls (start, pause, three speed slots, restart, back), their rules and
// messages, their overlay looks and the pointer tracking that lights them.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Color;

namespace {

// One row of styling data: the id is the key into _top_buttons, accent is a hex colour for
// Color::from_hex, and radius goes to make_overlay_style.
struct TopLook {
    const char* id;
    const char* accent;
    double radius;
};

// The ids must match the keys that style_top_controls fills in; a row whose id has no button is
// skipped there.
constexpr TopLook TOP_LOOKS[] = {
    {"start", "56F26B", 22},    {"pause", "46D0FF", 22},    {"speed_1x", "F0B84A", 18}, {"speed_2x", "F0B84A", 18},
    {"speed_3x", "F0B84A", 18}, {"restart", "55C9FF", 42}, {"back", "FF7A4D", 42},
};

void make_overlay(eng::Button* b) {
    b->set_focus_mode(eng::FocusMode::None);
    b->mouse_default_cursor_shape = eng::CursorShape::PointingHand;
    const Color clear(0, 0, 0, 0);
    for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                             "font_focus_color", "font_disabled_color"})
        b->add_theme_color_override(name, clear);
}

}  // namespace

// shadow_opacity has two uses: it is the alpha of the shadow, which takes the border's colour, and
// it switches the last argument between 8 and 0. A value of 0.28 gives a tinted shadow of 8, while
// 0 turns the shadow off.
std::shared_ptr<eng::StyleBoxFlat> HUD::make_overlay_style(const Color& fill, const Color& border, double radius,
                                                          double shadow_opacity) {
    return framed_box(fill, 2, border, radius, border.with_alpha(shadow_opacity), shadow_opacity > 0 ? 8 : 0);
}

// Replaces the whole row of slots, so it can be run again. style_top_controls has to follow it,
// since that is where the new pointers reach _top_buttons and get their styles and pointer
// tracking.
void HUD::build_speed_slots() {
    for (eng::Button* b : _speed_buttons)
        if (b) b->queue_free();
    _speed_buttons.clear();
    for (size_t i = 0; i < SPEEDS().size(); ++i) {
        // The cast drops any fraction: 2.0 gives "SpeedSlot2" and "Velocidad 2x", and a speed of
        // 1.5 would be named 1x.
        const int factor = static_cast<int>(SPEEDS()[i]);
        auto* b = _ui_layer->add_child(std::make_unique<eng::Button>("SpeedSlot" + std::to_string(factor)));
        b->set_toggle_mode(true);
        b->set_tooltip_text("Velocidad " + std::to_string(factor) + "x");
        const int index = static_cast<int>(i);
        b->pressed.connect(this, [this, index] { _on_speed_slot_pressed(index); });
        _speed_buttons.push_back(b);
    }
}

// Rebuilds the id-to-button map from the current members, then styles and tracks each button found
// in it. The speed slots must already exist, or their rows are passed over.
void HUD::style_top_controls() {
    _top_buttons = {{"start", _start_btn}, {"pause", _pause_btn}, {"restart", _restart_btn}, {"back", _quit_btn}};
    // Slot i takes the id at position 2 + i, so slots 0 to 2 use positions 2 to 4. The order of
    // TOP_BUTTON_IDS therefore has to agree with the order of SPEEDS.
    for (size_t i = 0; i < _speed_buttons.size() && i < 3; ++i)
        _top_buttons[TOP_BUTTON_IDS()[2 + i]] = _speed_buttons[i];
    for (const TopLook& look : TOP_LOOKS) {
        // operator[] adds a null entry for an id without a button; set_top_look treats null the
        // same as a missing id.
        eng::Button* b = _top_buttons[look.id];
        if (!b) continue;
        const Color a = Color::from_hex(look.accent);
        make_overlay(b);
        b->add_theme_stylebox_override("normal", make_overlay_style(Color(0, 0, 0, 0), a.with_alpha(0), look.radius, 0));
        b->add_theme_stylebox_override("hover", make_overlay_style(a.with_alpha(0.16), a.with_alpha(0.95), look.radius, 0.28));
        // The pressed border is a fixed cream instead of the accent, which sets a pressed control
        // apart from a hovered one.
        auto pressed = make_overlay_style(a.with_alpha(0.24), Color(1.0, 0.97, 0.84, 1.0), look.radius, 0.42);
        b->add_theme_stylebox_override("pressed", pressed);
        b->add_theme_stylebox_override("hover_pressed", pressed);
        b->add_theme_stylebox_override("focus", make_overlay_style(a.with_alpha(0.18), a, look.radius, 0.32));
        b->add_theme_stylebox_override("disabled", make_overlay_style(Color(0, 0, 0, 0), a.with_alpha(0), look.radius, 0));
        // rfind with position 0 tests for a prefix: "speed_2x" matches, "start" does not.
        const bool speed = std::string(look.id).rfind("speed_", 0) == 0;
        b->set_modulate(Color(1, 1, 1, speed ? 0.12 : 0.18));
        track_top_control(b, look.id);
    }
}

// All five buttons must exist before this runs, as none is checked. _speed_btn steps through the
// speeds, whereas the slots get their own press handlers in build_speed_slots.
void HUD::connect_top_controls() {
    _start_btn->pressed.connect(this, [this] { _on_start_pressed(); });
    _pause_btn->pressed.connect(this, [this] { _on_pause_pressed(); });
    _speed_btn->pressed.connect(this, [this] { _on_speed_btn_pressed(); });
    _restart_btn->pressed.connect(this, [this] { _on_restart_pressed(); });
    _quit_btn->pressed.connect(this, [this] { _on_back_pressed(); });
}

// Keeps _hovered_top_button and _pressed_top_button up to date and lights the control to match.
// Entering or pressing lights it; it dims once the pointer has left, unless it is a toggle button
// that is on, such as the chosen speed slot.
void HUD::track_top_control(eng::Button* b, const std::string& id) {
    eng::NodeRef<eng::Button> ref(b);
    b->mouse_entered.connect(this, [this, id] {
        _hovered_top_button = id;
        if (get_tree())
            if (auto* audio = get_tree()->service<AudioManager>("AudioManager")) audio->play_ui_hover();
        set_top_look(id, true);
    });
    b->button_down.connect(this, [this, id] {
        _pressed_top_button = id;
        set_top_look(id, true);
    });
    b->button_up.connect(this, [this, id, ref] {
        if (_pressed_top_button == id) _pressed_top_button.clear();
        const bool toggled = ref.valid() && ref->is_toggle_mode() && ref->is_pressed();
        // Releasing over the control leaves it lit because it is still hovered; releasing after
        // dragging off dims it.
        if (_hovered_top_button != id && !toggled) set_top_look(id, false);
    });
    b->mouse_exited.connect(this, [this, id, ref] {
        if (_hovered_top_button == id) _hovered_top_button.clear();
        // While the button is still held, the pressed id stays, and button_up clears it later.
        if (_pressed_top_button == id && !(ref.valid() && ref->is_held())) _pressed_top_button.clear();
        const bool toggled = ref.valid() && ref->is_toggle_mode() && ref->is_pressed();
        if (!toggled) set_top_look(id, false);
    });
}

// Counterpart of set_card_look with its own timings: at _real_time 10.0 an active control gets
// until 10.1 and glow_until 10.12. An unknown id returns before _holds is touched, so it leaves no
// entry behind.
void HUD::set_top_look(const std::string& id, bool active) {
    auto it = _top_buttons.find(id);
    if (it == _top_buttons.end() || !it->second) return;
    it->second->set_modulate(Color(1, 1, 1, active ? 1.0 : 0.12));
    LookHold& h = _holds[id];
    h.until = _real_time + (active ? 0.1 : 0.14);
    h.glow_until = _real_time + (active ? 0.12 : 0.16);
    h.glow_value = active ? 0.55 : 0.0;
}

// Lights one slot and turns the others off; -1 matches none and clears them all. The toggles
// change without a signal, so marking is not taken for a user's press. A slot under the pointer
// stays bright even when it is off.
void HUD::mark_speed_slot(int index) {
    _lit_speed_slot = index;
    for (size_t i = 0; i < _speed_buttons.size(); ++i) {
        const bool on = static_cast<int>(i) == index;
        _speed_buttons[i]->set_pressed_no_signal(on);
        set_top_look(TOP_BUTTON_IDS()[2 + i], on || _hovered_top_button == TOP_BUTTON_IDS()[2 + i]);
    }
}

// The controller's speed can also be set by other code (the automatic start of a debug run
// sets it after the HUD was unlocked), so the slots follow the speed the battle really runs at.
void HUD::sync_speed_slots() {
    CombatManager* cm = _combat_ptr();
    if (!cm) return;
    // -1 means that the battle's speed matches none of the slots. The comparison allows a small
    // tolerance because the speeds are floating-point values.
    int slot = -1;
    for (size_t i = 0; i < SPEEDS().size(); ++i)
        if (std::abs(SPEEDS()[i] - cm->game_speed) < 1e-6) slot = static_cast<int>(i);
    // With no match the old index stays, so the cycling button continues from the last known slot.
    if (slot >= 0) _speed_index = slot;
    // Marking only on a change avoids renewing the holds and looks of the slots on every call.
    if (slot != _lit_speed_slot) mark_speed_slot(slot);
}

void HUD::emit_action(const std::string& id, const eng::Dictionary& payload) { tutorial_action.emit(id, payload); }

// Starts the battle the first time and resumes it when paused; otherwise it only shows a message.
// The intro lock is tested first, so it blocks resuming as well as starting.
void HUD::_on_start_pressed() {
    CombatManager* cm = _combat_ptr();
    if (!cm) return;
    if (_intro_locked) {
        set_message(_intro_lock_message);
        return;
    }
    if (!cm->is_started) {
        cm->start_combat();
        _pause_btn->set_disabled(false);
        set_message("Comenzo la oleada.");
        emit_action("start_wave", {});
        return;
    }
    if (cm->is_paused) {
        cm->toggle_pause();
        _pause_btn->set_disabled(false);
        set_message("Combate reanudado.");
        // The payload is a literal false because this branch runs only when the battle was paused
        // before toggle_pause.
        emit_action("pause_toggled", eng::Dictionary{{"is_paused", false}});
        return;
    }
    set_message("El combate ya esta en curso.");
}

// Only ever pauses. A paused battle gets a hint to use the start control, so toggle_pause is never
// called here to resume.
void HUD::_on_pause_pressed() {
    CombatManager* cm = _combat_ptr();
    if (!cm || !cm->is_started) {
        set_message("Inicia el combate antes de pausar.");
        return;
    }
    if (cm->is_paused) {
        set_message("Usa iniciar para continuar la batalla.");
        return;
    }
    cm->toggle_pause();
    set_message("Combate pausado.");
    emit_action("pause_toggled", eng::Dictionary{{"is_paused", true}});
}

void HUD::_on_speed_slot_pressed(int index) {
    // The negative test comes first because the cast would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<size_t>(index) >= SPEEDS().size()) return;
    _speed_index = index;
    const double speed = SPEEDS()[static_cast<size_t>(index)];
    // Without a combat manager the choice is still remembered, marked and announced; only the
    // battle speed is not set.
    if (CombatManager* cm = _combat_ptr()) cm->set_speed(speed);
    // Clicking the slot that is already lit toggles it off, and marking turns it back on.
    mark_speed_slot(index);
    set_message("Velocidad " + std::to_string(static_cast<int>(speed)) + "x.");
    emit_action("speed_changed", eng::Dictionary{{"speed", speed}, {"index", index}});
}

void HUD::_on_speed_btn_pressed() {
    // Wraps after the last speed: with three speeds, index 2 leads to (2 + 1) % 3 = 0. SPEEDS must
    // not be empty, or the modulo divides by zero.
    _on_speed_slot_pressed((_speed_index + 1) % static_cast<int>(SPEEDS().size()));
}

// Does nothing while the battle is undecided, so leaving midway settles no diamonds. Drops are
// collected only when is_done is set, and before the session is closed.
void HUD::settle_ended_battle() {
    CombatManager* cm = _combat_ptr();
    if (!cm || !(cm->is_done || cm->is_over)) return;
    // The hand-off after a win may not have run yet: its completion drops are credited and the
    // battle's diamond session closed before the screen goes, whichever control leaves it.
    if (cm->is_done) cm->collect_all_diamond_drops();
    if (RunState* rs = run_state()) rs->finish_current_battle_diamond_session();
}

void HUD::_on_restart_pressed() {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    settle_ended_battle();
    // The time scale is set on the tree, not on this scene, so it is put back to normal before the
    // reload.
    tree->set_time_scale(1.0);
    // Gold and lives are corrected before the reload is requested, so the retried battle starts
    // from the restored values.
    if (RunState* rs = run_state()) {
        rs->restore_current_battle_start_gold();
        // A battle opened with no lives left could never be won: the retry gets its lives back,
        // as entering the battle from the map would give them.
        if (rs->lives <= 0) rs->add_lives(rs->max_lives);
    }
    tree->reload_current_scene();
}

// Settles an ended battle, then opens the map. If the map fails to open, the player stays here
// with a message and loses no lives, though the settlement and the time scale reset have already
// happened.
void HUD::_on_back_pressed() {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    settle_ended_battle();
    tree->set_time_scale(1.0);
    // The toll is paid only when the map really opens.
    if (tree->change_scene(ScenePaths::MAP) != eng::Error::OK) {
        set_message("El mapa no esta disponible.");
        return;
    }
    CombatManager* cm = _combat_ptr();
    // Only a battle that is under way costs the 3 lives; one not yet started, won or lost is left
    // for free.
    if (cm && cm->is_started && !cm->is_done && !cm->is_over)
        if (RunState* rs = run_state()) rs->lose_lives(3);
}

}  // namespace game
