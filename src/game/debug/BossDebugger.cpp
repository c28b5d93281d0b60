/*
 * Finds the boss in the running scene and drives it through optional cheat hooks. The buttons are
 * built once, when the overlay opens, and each one calls a public action that can also be called
 * directly. The boss is looked up again for each action and never stored, since it may not have
 * spawned yet or may be gone. Actions report their outcome in the status line, and refresh_status
 * brings that line and the toggle in step with the boss.
 */
#include "game/debug/BossDebugger.hpp"

#include <cstdio>
#include <functional>

#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/entities/Enemy.hpp"
#include "game/scenes/BossArena.hpp"

namespace game {

namespace {

// A boss already queued for deletion is still in the tree for a while, so it is passed over here.
bool is_boss_actor(eng::Node* n) { return n && dynamic_cast<BossSignalSource*>(n) && !n->is_queued_for_deletion(); }

// Depth first, in child order; n itself is not tested.
eng::Node* first_boss_below(eng::Node* n) {
    for (const auto& c : n->get_children()) {
        if (is_boss_actor(c.get())) return c.get();
        if (eng::Node* found = first_boss_below(c.get())) return found;
    }
    return nullptr;
}

const char* on_off(bool on) { return on ? "ON" : "OFF"; }

constexpr double PANEL_WIDTH = 320;     // screen pixels
constexpr double PANEL_RIGHT_GAP = 10;  // from the right edge
constexpr double PANEL_TOP = 150;

}  // namespace

const std::vector<eng::Key>& BossDebugger::PANEL_TOGGLE_KEYS() {
    static const std::vector<eng::Key> keys{eng::Key::F1};
    return keys;
}

BossDebugger::BossDebugger() : DebugOverlay("BossDebugger", OVERLAY_LAYER, PANEL_TOGGLE_KEYS()) {}

void BossDebugger::opened() {
    if (!_built) build();
    refresh_status();
}

void BossDebugger::build() {
    _built = true;
    eng::VBoxContainer* box = add_panel("BOSS DEBUGGER (F1)");
    // Kept at the right edge whatever the screen's width, clear of the arena's centre.
    panel()->set_anchor(eng::Side::Left, 1);
    panel()->set_anchor(eng::Side::Right, 1);
    // Both sides are anchored to the right edge, so the panel runs from 330 to 10 pixels left of
    // it. Top and bottom offsets are equal, which leaves the height to the content.
    panel()->set_offsets(-PANEL_RIGHT_GAP - PANEL_WIDTH, PANEL_TOP, -PANEL_RIGHT_GAP, PANEL_TOP);
    auto add_button = [&](const char* name, const char* caption, std::function<void()> action) {
        auto* b = box->add_child(std::make_unique<eng::Button>(name, caption));
        DebugPanelLook::style_button(*b);
        b->pressed.connect(this, std::move(action));
        return b;
    };
    _skip = add_button("SkipIntroButton", "Saltar intro", [this] { skip_intro(); });
    _phase_two = add_button("SetPhaseTwoButton", "Forzar Fase 2", [this] { set_phase_two(); });
    _kill = add_button("InstantKillButton", "Muerte instantanea", [this] { instant_kill(); });
    _reset = add_button("ResetFightButton", "Reiniciar pelea", [this] { reset_fight(); });
    _invincible = box->add_child(std::make_unique<eng::Button>("InvincibleToggle", "Boss invulnerable"));
    DebugPanelLook::style_button(*_invincible);
    _invincible->set_toggle_mode(true);
    // Made apart from the others because it is a toggle: its signal carries the new state.
    _invincible->toggled.connect(this, [this](bool on) { set_invincible(on); });
    add_status(*box);
}

eng::Button* BossDebugger::control(const std::string& name) const {
    // Before build the pointers are null, so every name answers null.
    for (eng::Button* b : {_skip, _phase_two, _kill, _reset, _invincible})
        if (b && b->get_name() == name) return b;
    return nullptr;
}

eng::Node* BossDebugger::find_boss() const {
    eng::SceneTree* tree = get_tree();
    if (!tree) return nullptr;
    // The group is the quick way; the walk through the whole scene catches a boss that is not in
    // it.
    for (eng::Node* n : tree->get_nodes_in_group(Enemy::GROUP))
        if (is_boss_actor(n)) return n;
    eng::Node* scene = tree->get_current_scene();
    return scene ? first_boss_below(scene) : nullptr;
}

void BossDebugger::skip_intro() {
    eng::SceneTree* tree = get_tree();
    eng::Node* scene = tree ? tree->get_current_scene() : nullptr;
    if (!scene) return set_status("Arena no encontrada.");
    auto* arena = dynamic_cast<BossArena*>(scene);
    if (!arena) return set_status("No se pudo saltar la intro.");
    // Runs the same handler as the end of the intro video, so the arena goes on by its normal
    // path.
    arena->_on_boss_intro_video_finished();
    set_status("Intro saltada.");
}

BossDebugControls* BossDebugger::boss_controls(const char* no_boss, const char* unsupported) {
    eng::Node* boss = find_boss();
    // The cast of a null boss is null too, so the missing boss is tested first to choose the right
    // message.
    auto* controls = dynamic_cast<BossDebugControls*>(boss);
    if (!boss)
        set_status(no_boss);
    else if (!controls)
        set_status(unsupported);
    return controls;
}

void BossDebugger::set_phase_two() {
    BossDebugControls* controls = boss_controls("Dorazuv no esta activo.", "La build actual no soporta forzar Fase 2.");
    if (!controls) return;
    controls->force_phase_two_debug();
    set_status("Dorazuv forzado a Fase 2.");
}

void BossDebugger::instant_kill() {
    BossDebugControls* controls =
        boss_controls("Dorazuv no esta activo.", "La build actual no soporta muerte instantanea.");
    if (!controls) return;
    controls->instant_kill_debug();
    set_status("Dorazuv eliminado al instante.");
}

void BossDebugger::reset_fight() {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    // Pause and time scale belong to the tree, not to the scene, so a reload alone would start the
    // new fight paused or at the old speed.
    tree->set_paused(false);
    tree->set_time_scale(1.0);
    tree->reload_current_scene();
}

void BossDebugger::set_invincible(bool on) {
    BossDebugControls* controls = boss_controls("Boss no encontrado: la invulnerabilidad no se aplico.",
                                                "La build actual no soporta invulnerabilidad.");
    // Reporting ON with nobody to protect would mislead: the boss that spawns later is not.
    if (!controls) {
        // The click has already switched the button on; it is put back without a signal, which
        // would call this method again.
        if (_invincible) _invincible->set_pressed_no_signal(false);
        return;
    }
    controls->set_debug_invincible(on);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Invulnerabilidad del boss: %s.", on_off(on));
    set_status(buf);
}

void BossDebugger::refresh_status() {
    // The overlay starts hidden, so the call from opened normally stops here and the text is
    // filled when a key shows the panel.
    if (!visible || !_invincible) return;
    eng::Node* boss = find_boss();
    auto* controls = dynamic_cast<BossDebugControls*>(boss);
    if (!boss) {
        _invincible->set_pressed_no_signal(false);
        return set_status("Boss Debugger listo. Dorazuv aun no esta en escena.");
    }
    // The boss's own flag wins over the button, which may still show the state of an earlier boss.
    if (controls) _invincible->set_pressed_no_signal(controls->is_debug_invincible());
    double ratio = controls ? controls->debug_hp_ratio() : 0.0;
    // The hooks' ratio is preferred; without hooks an Enemy gives its own, and any other boss
    // shows 0. A ratio of 0.5 reads "50.0% HP".
    if (auto* enemy = dynamic_cast<Enemy*>(boss); enemy && !controls) ratio = enemy->get_hp_ratio();
    char buf[96];
    std::snprintf(buf, sizeof buf, "Dorazuv %.1f%% HP | Invulnerable: %s", ratio * 100.0, on_off(_invincible->is_pressed()));
    set_status(buf);
}

}  // namespace game
