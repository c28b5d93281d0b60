/*
 * Holds a mage's set-up, its effective stats, its frame update and the states the boss puts on it.
 * setup copies the table values into base fields, and _refresh_combat_stats derives the working
 * rate and range from those bases whenever a debuff or aura changes. _process counts the states
 * down, chooses between the freeze seal, disabled and active paths, and advances both timers last.
 * The disable and stone prison share one countdown, which either time or enough taps can end.
 */
#include "game/entities/Tower.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvent.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Area2D.hpp"
#include "game/entities/Bullet.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"

namespace game {

namespace {
// Small slack so a countdown summed from frame times ends on the frame it is due.
constexpr double TIMER_EPSILON = 1e-9;
}  // namespace

bool Tower::RepeatingTimer::advance(double delta) {
    if (!running) return false;
    time_left -= delta;
    if (time_left > TIMER_EPSILON) return false;
    // The overshoot carries into the next cycle, so the average rate holds: with a wait of 0.5 and
    // 0.1 left, a 0.25 s frame leaves 0.35. A 1 s frame would leave -0.4, so the countdown
    // restarts at 0.5 and the missed timeouts are dropped.
    time_left += wait_time;
    if (time_left <= TIMER_EPSILON) time_left = wait_time;  // a frame longer than the interval
    return true;
}

Tower::Tower() : eng::Node2D("Tower") {
    bullet_scene = [] { return std::make_unique<Bullet>(); };
    anim_sprite = add_child(std::make_unique<eng::AnimatedSprite2D>("Sprite"));
    sprite = anim_sprite;
    bullet_spawn = add_child(std::make_unique<eng::Node2D>("BulletSpawn"));
    click_area = add_child(std::make_unique<eng::Area2D>("ClickArea"));
    // Neither area takes pointer input at first; setup turns the click area on.
    click_area->set_pickable(false);
    range_area = add_child(std::make_unique<eng::Area2D>("RangeArea"));
    range_area->set_pickable(false);
    // The muzzle marker and the two areas have no frame work of their own: three calls less a
    // frame per mage.
    for (eng::Node* n : {static_cast<eng::Node*>(bullet_spawn), static_cast<eng::Node*>(click_area),
                         static_cast<eng::Node*>(range_area)})
        n->set_process(false);
}

void Tower::_enter_tree() { add_to_group(GROUP); }

ElementData* Tower::_element_data() const {
    return tree_service<ElementData>(*this, "ElementData");
}

RunState* Tower::_run_state() const {
    return tree_service<RunState>(*this, "RunState");
}

const MageKind& Tower::kind() const {
    // The kind is kept between calls and looked up again only when tower_id no longer matches it,
    // so changing the id needs no separate reset. element_kind works the same way.
    if (!_kind || _kind->id != tower_id)
        _kind = GameData::mage_kind_of(tree_service<GameData>(*this, "GameData"), tower_id);
    return *_kind;
}

const ElementKind& Tower::element_kind() const {
    if (!_element_kind || _element_kind->id != element)
        _element_kind = GameData::element_kind_of(tree_service<GameData>(*this, "GameData"), element);
    return *_element_kind;
}

TowerDef Tower::_current_stats() const {
    ElementData* ed = _element_data();
    return ed ? ed->get_tower_stats(tower_id) : TowerDef::from(tower_id, {});
}

// ---------------------------------------------------------------- set-up

void Tower::setup(const std::string& id, const CellId& grid_cell) {
    // The id has to be stored first, because _current_stats looks up the table entry through it.
    tower_id = id;
    cell = grid_cell;
    const TowerDef stats = _current_stats();
    dmg = std::max(0.0, stats.dmg);
    rate = std::max(0.0, stats.rate);
    range_cells = std::max(0.0, stats.range);
    // These copies stay free of debuffs. Each refresh multiplies from them, so repeated changes
    // can't compound or leave a remainder when a state ends.
    base_rate = rate;
    base_range_cells = range_cells;
    effect = stats.effect;
    element = stats.element;
    target_mode = TargetMode(stats.target_mode);
    _base_bullet_spawn_offset = stats.bullet_spawn_offset * VISUAL_SCALE_MULT;
    _build_look();
    bullet_spawn->position = _base_bullet_spawn_offset;

    // Clearing first keeps a single circle in the area; _refresh_combat_stats resizes only the
    // front shape.
    range_area->clear_shapes();
    range_area->add_circle_shape(range_px());

    click_area->set_pickable(true);
    // The flag keeps a repeated setup from connecting a second handler, which would count each tap
    // twice.
    if (!_click_connected) {
        _click_connected = true;
        static_cast<void>(click_area->input_event.connect(this, [this](const eng::InputEvent& ev) {
            _on_click_area_input(ev);
        }));
    }
    _update_click_area_shape();

    // A rate of 0 leaves the timer stopped. Otherwise the wait is the inverse: 2 shots per second
    // give 0.5 s.
    if (rate > 0.0) {
        fire_timer.wait_time = 1.0 / rate;
        fire_timer.start();
    }
    if (kind().firing == MageKind::Firing::FREEZE_SEAL) {
        freeze_timer.wait_time = stats.freeze_duration;
        // Written as a negated comparison so that NaN gets the 3 s fallback too, along with zero
        // and negative values.
        if (!(freeze_timer.wait_time > 0.0)) freeze_timer.wait_time = 3.0;
        freeze_timer.start();
    }
    _refresh_combat_stats();
    sync_depth_sort();
}

void Tower::_refresh_combat_stats() {
    const bool ash = has_ash_debuff();
    range_cells = base_range_cells * (ash ? ASH_DEBUFF_RANGE_MULT : 1.0);
    double rate_mult = 1.0;
    if (ash) rate_mult *= ASH_DEBUFF_RATE_MULT;
    if (_heat_aura_active) rate_mult *= HEAT_AURA_RATE_MULT;
    rate = base_rate * rate_mult;
    if (range_area && !range_area->shapes.empty() && range_area->shapes.front().kind == eng::AreaShape::Kind::Circle)
        range_area->shapes.front().radius = range_px();
    // Only the wait changes, not the time left, so the current countdown finishes at its old pace.
    // The floor of 0.01 limits the wait to 100 s.
    if (base_rate > 0.0) fire_timer.wait_time = 1.0 / std::max(0.01, rate);
}

void Tower::_update_click_area_shape() {
    if (!click_area) return;
    const eng::Vector2 size = _get_sprite_frame_size();
    const eng::Vector2 s = sprite ? sprite->scale : eng::Vector2(1, 1);
    // Uses the larger displayed side, with fabs because a mirrored sprite may have a negative
    // scale. A 72 px frame at scale 2.4 gives about 48.4 px; small pictures still get 28 px.
    const double r = std::max(28.0, 0.28 * std::max(size.x * std::fabs(s.x), size.y * std::fabs(s.y)));
    click_area->clear_shapes();
    click_area->add_circle_shape(r);
}

// The same depth scale as the enemies (a tenth of a pixel), so mages and walkers interleave.
void Tower::sync_depth_sort() { set_z_index(int(std::lround(get_global_position().y * 10.0))); }

// ---------------------------------------------------------------- frame update

void Tower::_process(double delta) {
    _visual_time += delta;
    _cast_flash = std::max(0.0, _cast_flash - CAST_FLASH_DECAY * delta);
    _attack_anim_time = std::max(0.0, _attack_anim_time - delta);

    // Both states are sampled before their countdowns so that the frame on which one ends can be
    // recognised and cleaned up once.
    const bool was_disabled = is_disabled();
    _disabled_time_left = std::max(0.0, _disabled_time_left - delta);
    const bool had_ash = has_ash_debuff();
    _ash_debuff_time_left = std::max(0.0, _ash_debuff_time_left - delta);
    if (was_disabled && !is_disabled() && has_stone_prison()) clear_stone_prison();
    if (had_ash != has_ash_debuff()) {
        if (!has_ash_debuff()) _clear_ash_fx();
        _refresh_combat_stats();
    }

    // The freeze seal takes this path even while disabled, as it needs no target or pose.
    if (kind().firing == MageKind::Firing::FREEZE_SEAL) {
        _update_ash_fx();
        _update_visuals(false);
    } else if (is_disabled()) {
        // Dropping the target on each disabled frame makes the mage choose afresh once it is
        // released.
        focus_target.reset();
        _update_target_pose(nullptr);
        _update_ash_fx();
        _update_visuals(false);
    } else {
        // A valid target is kept from frame to frame; a new one is picked only when the reference
        // no longer holds.
        if (!focus_target.valid()) focus_target = eng::NodeRef<Enemy>(_pick_target());
        Enemy* target = focus_target.valid() ? focus_target.get() : nullptr;
        _update_target_pose(target);
        _update_ash_fx();
        _update_visuals(target != nullptr);
    }
    queue_redraw();

    // The timers run in every state; the states only make their timeouts do nothing.
    if (fire_timer.advance(delta)) _on_fire_timer_timeout();
    if (freeze_timer.advance(delta)) _on_freeze_timer_timeout();
}

// Taps break the stone prison; without one the input is left for others.
void Tower::_on_click_area_input(const eng::InputEvent& ev) {
    if (!has_stone_prison() || !ev.is_press()) return;
    // With the default of 5 the first four taps only lower the count. The fifth plays the breaking
    // burst and then calls enable, which also ends any longer disable still running, since both
    // use the same countdown.
    _stone_prison_clicks_remaining = std::max(0, _stone_prison_clicks_remaining - 1);
    _on_stone_prison_tap(_stone_prison_clicks_remaining == 0);
    _update_stone_prison_fx();
    click_area->accept_input();
    if (_stone_prison_clicks_remaining == 0) enable();
}

// ---------------------------------------------------------------- totals

void Tower::report_damage_dealt(double amount) {
    // The negated test also rejects NaN, and the second one infinity; either would spoil the
    // running total for good.
    if (!(amount > 0.0) || !std::isfinite(amount)) return;
    total_damage_dealt += amount;
}

// ---------------------------------------------------------------- boss-facing states

void Tower::disable_for_duration(double duration) {
    if (!(duration > 0.0) || !std::isfinite(duration)) return;
    // Durations don't add up: with 2 s left, a new 3 s disable gives 3 s, not 5, and a shorter one
    // changes nothing.
    _disabled_time_left = std::max(_disabled_time_left, duration);
    focus_target.reset();
    _update_target_pose(nullptr);
}

// Ends the disable and the prison together but leaves an ash debuff and the heat aura running.
void Tower::enable() {
    _disabled_time_left = 0.0;
    focus_target.reset();
    _update_target_pose(nullptr);
    clear_stone_prison();
}

void Tower::apply_stone_prison(double duration, int clicks_needed) {
    // A prison without a time would never end on its own.
    if (!(duration > 0.0) || !std::isfinite(duration)) return;
    disable_for_duration(duration);
    // At least one tap is required, because a count of 0 means there is no prison. Applying a new
    // prison restarts the count.
    _stone_prison_clicks_remaining = std::max(1, clicks_needed);
    set_process_unhandled_input(true);
    _start_stone_prison_shake();
    _update_stone_prison_fx();
}

void Tower::clear_stone_prison() {
    // The disabled time is left alone here, so a mage stays disabled if this is called before the
    // time runs out; enable resets both.
    _stone_prison_clicks_remaining = 0;
    set_process_unhandled_input(false);
    _clear_stone_prison_fx();
}

void Tower::apply_ash_debuff(double duration) {
    if (!(duration > 0.0) || !std::isfinite(duration)) return;
    // As with the disable, the longer time wins. The refresh must follow this line, since it reads
    // the debuff from the time left.
    _ash_debuff_time_left = std::max(_ash_debuff_time_left, duration);
    _update_ash_fx();
    _refresh_combat_stats();
}

void Tower::set_heat_aura_enabled(bool enabled) {
    if (_heat_aura_active == enabled) return;
    _heat_aura_active = enabled;
    _refresh_combat_stats();
}

}  // namespace game
