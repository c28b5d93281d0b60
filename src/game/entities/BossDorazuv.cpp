/*
 * Drives the fight from the frame update, from hits and from a separate breath clock. Each frame
 * runs the enemy's own update, then turns the hit-point ratio into phase pauses and phase two,
 * then renews the heat aura. Heat pulses come from _check_thresholds, which needs the ratio from
 * before and after a change of health. Two flags tie these paths together: _phase_action_active
 * holds movement and breath, and _death_sequence_started ends the frame checks and the breath once
 * the boss is dying.
 */
#include "game/entities/BossDorazuv.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Label.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/CameraManager.hpp"

namespace game {

namespace {
constexpr const char* ASH_BREATH_TIMER_NAME = "AshBreathTimer";
}  // namespace

BossDorazuv::BossDorazuv() : Enemy("BossDorazuv"), development_build(eng::OS::is_debug_build()) {
    _ensure_boss_nodes();
}

// ---------------------------------------------------------------- set-up

void BossDorazuv::setup(const std::string& type, double base_hp_value, double speed,
                        const std::vector<eng::Vector2>& points, int new_route_index) {
    // The enemy's set-up runs the look set-up below (_setup_look), which hides the HP bar and
    // picks the sheet or the generated figure.
    Enemy::setup(type, base_hp_value, speed, points, new_route_index);
    _pending_thresholds = HEALTH_THRESHOLDS;
    last_threshold_reached = 100;
    _phase_two_aura_refresh_time = 0.0;
    _start_ash_breath_timer();
    _emit_health();
}

void BossDorazuv::_emit_health() { health_changed.emit(hp, max_hp); }

// ---------------------------------------------------------------- frame update

void BossDorazuv::_process(double delta) {
    // Phase two is checked before the aura, because it zeroes the aura's countdown and so gets the
    // first aura out in the same frame.
    Enemy::_process(delta);
    _check_phase_pause();
    _check_phase_two();
    _refresh_heat_aura(delta);
    _update_boss_look();
}

void BossDorazuv::_movement_step(double delta) {
    // A phase pause (and the death sequence) holds the boss: it neither walks nor leaks.
    if (_phase_action_active) return;
    Enemy::_movement_step(delta);
}

// ---------------------------------------------------------------- damage and thresholds

void BossDorazuv::take_damage(double amount, GameData::Element element) {
    if (development_build && _debug_invincible && amount > 0.0) return;
    const double r0 = get_hp_ratio();
    // A non-finite amount is no hit at all (an endless one would kill the boss outright).
    if (std::isfinite(amount)) Enemy::take_damage(amount, element);
    _check_thresholds(r0, get_hp_ratio());
    _emit_health();
}

// Fires a heat pulse for each pending threshold from r1 up to, but not including, r0. A hit from
// 0.80 to 0.45 crosses 0.75 and 0.5, giving two pulses in that order, and leaves 0.25 pending.
void BossDorazuv::_check_thresholds(double r0, double r1) {
    // Collected first: the pulses run mage code, which must not see the list half-changed.
    std::vector<double> crossed;
    for (double t : _pending_thresholds)
        if (r0 > t && r1 <= t) crossed.push_back(t);
    if (crossed.empty()) return;
    // Removed before any signal goes out, so a listener that damages the boss again cannot fire
    // the same threshold twice, and healing does not arm it again.
    std::erase_if(_pending_thresholds, [&](double t) {
        return std::find(crossed.begin(), crossed.end(), t) != crossed.end();
    });
    for (double t : crossed) {
        on_health_threshold.emit(t);
        heat_pulse();
    }
}

std::vector<Tower*> BossDorazuv::_live_towers() const {
    std::vector<Tower*> out;
    eng::SceneTree* tree = get_tree();
    if (!tree) return out;
    for (eng::Node* n : tree->get_nodes_in_group(Tower::GROUP)) {
        auto* t = dynamic_cast<Tower*>(n);
        if (t && !t->is_queued_for_deletion()) out.push_back(t);
    }
    return out;
}

void BossDorazuv::heat_pulse() {
    const eng::Vector2 here = get_global_position();
    for (Tower* t : _live_towers()) {
        if (!t->element_kind().frost) continue;
        if (here.distance_to(t->get_global_position()) <= HEAT_PULSE_RADIUS)
            t->disable_for_duration(HEAT_PULSE_DISABLE_DURATION);
    }
}

// ---------------------------------------------------------------- phase pauses and the Stone Prison

void BossDorazuv::_check_phase_pause() {
    if (_phase_action_active || _is_dying || _death_sequence_started) return;
    const double ratio = get_hp_ratio();
    // Converting a NaN or infinite ratio to int would be undefined.
    if (!std::isfinite(ratio)) return;
    const int p = int(std::floor(ratio * 100.0));
    // Breakpoints run from high to low and only one is taken per call, so a big hit is served as
    // several pauses. At 55 % the first call takes 80 and stops; when that pause ends, 60 is taken
    // (55 <= 60 and 80 > 60); 40 waits. Rounding down makes 80.9 % count as 80.
    for (int b : PHASE_BREAKPOINTS) {
        if (p <= b && last_threshold_reached > b) {
            last_threshold_reached = b;
            _start_phase_pause();
            return;
        }
    }
}

void BossDorazuv::_start_phase_pause() {
    // Set before the prison so that movement and breath are already held; with no mage in range
    // the pause still runs its full time.
    _phase_action_active = true;
    stone_prison();
    eng::SceneTree* tree = get_tree();
    if (!tree) {
        // Without a tree no tween could release the hold, so it is let go at once.
        _phase_action_active = false;
        return;
    }
    auto tw = tree->create_tween(this);
    tw->tween_interval(PHASE_PAUSE_DURATION);
    tw->tween_callback([this] {
        // A boss killed during its pause stays held by the death sequence.
        if (!_death_sequence_started) _phase_action_active = false;
    });
}

// Picks the mage in range with the highest damage total, and among equal totals the nearer one:
// 120 at 300 px loses to 120 at 200 px. Starting best_damage at -1 lets a mage that has dealt
// nothing be chosen.
Tower* BossDorazuv::stone_prison() {
    const eng::Vector2 here = get_global_position();
    Tower* best = nullptr;
    double best_damage = -1.0, best_distance = 0.0;
    for (Tower* t : _live_towers()) {
        const double d = here.distance_to(t->get_global_position());
        if (!(d <= STONE_PRISON_RADIUS)) continue;
        double dealt = t->get_total_damage_dealt();
        if (!std::isfinite(dealt)) dealt = 0.0;
        const bool tied = std::fabs(dealt - best_damage) <= DAMAGE_TIE_TOLERANCE;
        if ((!tied && dealt > best_damage) || (tied && best && d < best_distance) || !best) {
            best = t;
            best_damage = dealt;
            best_distance = d;
        }
    }
    if (!best) return nullptr;
    _shake(4.2, 0.2);
    best->apply_stone_prison(STONE_PRISON_DISABLE_DURATION, STONE_PRISON_BREAK_CLICKS);
    _show_alert(ALERT_PRISON);
    return best;
}

// ---------------------------------------------------------------- Ash Breath

void BossDorazuv::_start_ash_breath_timer() {
    // A second set-up must not start a second clock, which would double the breaths.
    if (_ash_breath_running) return;
    _ash_breath_running = true;
    _schedule_ash_breath();
}

// One period of the breath clock: a tween bound to the timer child, so it dies with the boss
// and runs on game time in the tree's own timer step, apart from the boss's frame update.
void BossDorazuv::_schedule_ash_breath() {
    eng::SceneTree* tree = get_tree();
    eng::Node* timer = find_child(ASH_BREATH_TIMER_NAME);
    if (!tree || !timer) return;
    auto tw = tree->create_tween(timer);
    tw->set_loops(0);
    tw->tween_interval(ASH_BREATH_COOLDOWN);
    tw->tween_callback([this] { _on_ash_breath_timeout(); });
}

void BossDorazuv::_on_ash_breath_timeout() {
    if (!_ash_breath_running) return;
    // A breath that falls in a pause is lost; the next comes a whole period later.
    if (_phase_action_active || _is_dying || _death_sequence_started || _has_reached_end) return;
    ash_breath();
}

eng::Vector2 BossDorazuv::ash_breath_facing() const {
    eng::Vector2 f = move_direction;
    // The negated tests also catch a NaN length, so a bad direction falls through to the next
    // choice; the last one, left, is a unit vector.
    if (!(f.length_squared() > 0.001) && path_index >= 0 && path_index < int(path_points.size()))
        f = (path_points[size_t(path_index)] - position).normalized();
    if (!(f.length_squared() > 0.001)) f = {-1, 0};
    return f.normalized();
}

void BossDorazuv::ash_breath() {
    if (_is_dying || _death_sequence_started) return;
    const eng::Vector2 f = ash_breath_facing();
    // A mage is in the cone when the cosine of its angle to the facing is at least cos 22.5
    // degrees, about 0.924. Facing right, a mage at offset (100, 30) gives 0.958 and is hit; one
    // at (100, 50) gives 0.894 and is missed.
    const double min_dot = std::cos(ASH_BREATH_HALF_ANGLE_DEGREES * eng::PI / 180.0);
    const eng::Vector2 here = get_global_position();
    int reached = 0;
    for (Tower* t : _live_towers()) {
        const eng::Vector2 to = t->get_global_position() - here;
        const double d = to.length();
        if (!(d > 0.001 && d <= ASH_BREATH_RANGE)) continue;
        if ((to / d).dot(f) < min_dot) continue;
        t->apply_ash_debuff(ASH_BREATH_DURATION);
        ++reached;
    }
    if (reached > 0) _show_alert(ALERT_ASH);
}

// ---------------------------------------------------------------- phase two and the heat aura

void BossDorazuv::_check_phase_two() {
    if (_phase_two_active || _is_dying || _death_sequence_started) return;
    if (get_hp_ratio() > PHASE_TWO_HEALTH_RATIO) return;
    // This latch keeps the 1.4 speed factor from being applied again on the next frame.
    _phase_two_active = true;
    base_speed *= PHASE_TWO_SPEED_MULT;
    _base_sprite_tint = PHASE_TWO_TINT;
    _shake(6.0, 0.28);
    _phase_two_aura_refresh_time = 0.0;
    _show_alert(ALERT_PHASE_TWO);
    phase_two_activated.emit();
}

void BossDorazuv::_refresh_heat_aura(double delta) {
    if (!_phase_two_active || _is_dying || _death_sequence_started) return;
    const double d = std::isfinite(delta) && delta > 0.0 ? delta : 0.0;
    _phase_two_aura_refresh_time = std::max(0.0, _phase_two_aura_refresh_time - d);
    if (_phase_two_aura_refresh_time > 0.0) return;
    // The overshoot is dropped, not carried over: at 60 frames a second the 0.16 s interval
    // becomes every tenth frame.
    _phase_two_aura_refresh_time = PHASE_TWO_AURA_REFRESH_INTERVAL;

    const eng::Vector2 here = get_global_position();
    std::vector<eng::NodeRef<Tower>> inside;
    for (Tower* t : _live_towers()) {
        const bool near = here.distance_to(t->get_global_position()) <= PHASE_TWO_AURA_RADIUS;
        t->set_heat_aura_enabled(near);
        if (near) inside.emplace_back(t);
    }
    // The loop above has already switched off live mages that are out of range. This one reaches
    // mages lit last time that no longer appear in the live list, for instance after leaving the
    // group, and would otherwise keep the aura.
    for (const eng::NodeRef<Tower>& old : _phase_two_towers) {
        Tower* t = old.get();
        if (!t) continue;
        const bool still = std::any_of(inside.begin(), inside.end(), [t](const auto& r) { return r.get() == t; });
        if (!still) t->set_heat_aura_enabled(false);
    }
    _phase_two_towers = std::move(inside);
}

void BossDorazuv::_clear_heat_aura() {
    for (const eng::NodeRef<Tower>& ref : _phase_two_towers)
        if (Tower* t = ref.get()) t->set_heat_aura_enabled(false);
    _phase_two_towers.clear();
}

// ---------------------------------------------------------------- services

void BossDorazuv::_shake(double intensity, double duration) {
    eng::SceneTree* tree = get_tree();
    if (!tree || !tree->get_root()) return;
    if (auto* cam = dynamic_cast<CameraManager*>(tree->get_root()->find_child("CameraManager")))
        cam->add_shake(intensity, duration);
}

void BossDorazuv::_show_alert(const std::string& name) {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    auto* label = add_child(std::make_unique<eng::Label>("BossAlert"));
    label->set_mouse_filter(eng::MouseFilter::Ignore);
    label->set_text(name);
    label->set_horizontal_alignment(eng::HAlign::Center);
    label->set_label_settings(eng::LabelSettings::make(20, eng::Color::from_hex("FFE5C4"), 4, eng::Color(0.1, 0.04, 0.02, 0.95)));
    label->set_size({320.0, 30.0});
    // Above the giant's crown; alerts shown together stack instead of overlapping.
    int shown = 0;
    // Matches by prefix, so alerts whose names carry a suffix count too. The first alert starts at
    // y = -250, a second shown with it at -278.
    for (const auto& c : get_children())
        shown += c.get() != label && c->get_name().rfind("BossAlert", 0) == 0 && !c->is_queued_for_deletion();
    const eng::Vector2 start(-160.0, -250.0 - 28.0 * shown);
    label->set_position(start);
    label->set_z_index(60);
    auto tw = tree->create_tween(label);
    tw->set_parallel(true);
    tw->tween_property(label, &eng::Control::get_position, &eng::Control::set_position, start + eng::Vector2(0, -22), 0.55)
        .set_trans(eng::Trans::Sine);
    tw->tween_property(label, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate, eng::Color(1, 1, 1, 0), 0.55)
        .set_trans(eng::Trans::Sine);
    // Rise and fade run together; switching parallel off and chaining puts the removal after both.
    tw->set_parallel(false);
    eng::NodeRef<eng::Label> ref(label);
    tw->chain().tween_callback([ref] {
        if (eng::Label* l = ref.get()) l->queue_free();
    });
    if (eng::Node* scene = tree->get_current_scene())
        if (auto* hud = dynamic_cast<HudMessageTarget*>(scene->find_child("HUD")))
            hud->set_message(name == ALERT_DEATH ? name + "." : "Dorazuv usa " + name + ".");
}

// ---------------------------------------------------------------- developer hooks

void BossDorazuv::force_phase_two_debug() {
    if (_is_dying || _death_sequence_started) return;
    const double r0 = get_hp_ratio();
    // 29 % lies just under the phase-two ratio of 0.3. From full health this also crosses the 0.75
    // and 0.5 thresholds, so two heat pulses fire, and the following frames serve the 80, 60 and
    // 40 pauses one after another.
    hp = std::max(1.0, 0.29 * max_hp);
    _check_thresholds(r0, get_hp_ratio());
    _check_phase_two();
    _emit_health();
}

void BossDorazuv::instant_kill_debug() {
    if (_is_dying || _death_sequence_started) return;
    // Invincibility would swallow the hit in take_damage, so it is lifted for the call and put
    // back only if the boss survives.
    const bool was_invincible = _debug_invincible;
    _debug_invincible = false;
    take_damage(std::max(hp, 1.0) + max_hp, GameData::Element::NONE);
    if (was_invincible && !_is_dying) _debug_invincible = true;
}

}  // namespace game
