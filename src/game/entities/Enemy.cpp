#include "game/entities/Enemy.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/EnemySounds.hpp"
#include "game/entities/DamageRule.hpp"
#include "game/services/EnemyTypeDef.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"
#include "game/vfx/FloatingText.hpp"

namespace game {

namespace {
// A finite value at or above 0; anything else counts as 0.
double sane_non_negative(double v) { return std::isfinite(v) && v > 0.0 ? v : 0.0; }

// Absorbs the rounding of summed frame times, so a 0.05 s hold at 60 frames a second ends after
// three frames, not four.
constexpr double HOLD_EPSILON = 1e-9;

}  // namespace

Enemy::Enemy() : Enemy("Enemy") {}

Enemy::Enemy(std::string name) : eng::Node2D(std::move(name)) {
    floating_text_scene = [] { return std::make_unique<FloatingText>(); };
    // The signal is the enemy's own, so this connection lives exactly as long as the enemy.
    static_cast<void>(damage_taken.connect([this](double amount, bool weak, bool burn_tick) {
        _on_damage_taken(amount, weak, burn_tick);
    }));
}

// ---------------------------------------------------------------- services

GameData* Enemy::_game_data() const {
    return tree_service<GameData>(*this, "GameData");
}

RunState* Enemy::_run_state() const {
    return tree_service<RunState>(*this, "RunState");
}

const EnemyTypeDef& Enemy::_type_def() const {
    static const EnemyTypeDef none = EnemyTypeDef::from("", {});
    if (!_type || _type->id != enemy_type) {
        GameData* gd = _game_data();
        if (!gd) return none;
        _type = gd->get_enemy_type_def(enemy_type);
    }
    return *_type;
}

const EnemyKind& Enemy::kind() const {
    // A record made without the tables is replaced once they can be reached (the family is theirs).
    if (!_kind || _kind->id != enemy_type || !_kind_from_data) {
        GameData* gd = _game_data();
        if (gd || !_kind || _kind->id != enemy_type) _kind = GameData::enemy_kind_of(gd, enemy_type);
        _kind_from_data = gd != nullptr;
    }
    return *_kind;
}

// ---------------------------------------------------------------- set-up

void Enemy::setup(const std::string& type, double base_hp_value, double speed, const std::vector<eng::Vector2>& points,
                  int new_route_index) {
    enemy_type = type;
    path_points = points;
    route_index = new_route_index;
    path_index = path_points.size() > 1 ? 1 : 0;
    move_direction = {1, 0};
    current_state = State::WALK;
    _has_reached_end = false;
    _facing_lock_time = INITIAL_RIGHT_FACING_TIME;
    facing_right = true;

    if (!std::isfinite(base_hp_value) || base_hp_value < 0.0 || !std::isfinite(speed) || speed < 0.0)
        eng::log_warning("[Enemy] setup de '" + type + "' con valores no validos; se usan 0.");
    _type.reset();
    const EnemyTypeDef& def = _type_def();
    max_hp = sane_non_negative(sane_non_negative(base_hp_value) * def.hp_mul);
    hp = max_hp;
    base_speed = sane_non_negative(sane_non_negative(speed) * def.speed_mul);

    _trail_phase = eng::RandomNumberGenerator::global().randf_range(0.0, 2.0 * eng::PI);
    if (!path_points.empty()) position = path_points.front();
    sync_depth_sort();
    _setup_look();
    _recompute_state();
}

// ---------------------------------------------------------------- frame update

void Enemy::_process(double delta) {
    sync_depth_sort();
    _update_look_clocks(delta);
    if (!_has_reached_end && !_is_dying) _update_status_timers(delta);
    _movement_step(delta);
    if (_is_dying) return;  // the burn tick may have killed it: its look holds from here
    _update_animation_state();
    _update_visuals();
}

void Enemy::_recompute_state() {
    if (_is_dying)
        current_state = State::DEAD;
    else if (is_frozen())
        current_state = State::FROZEN;
    else if (_has_reached_end || path_index >= int(path_points.size()))
        current_state = State::ATTACK;
    else
        current_state = State::WALK;
}

// ---------------------------------------------------------------- damage

double Enemy::get_hp_ratio() const { return max_hp > 0.0 ? hp / max_hp : 0.0; }

void Enemy::take_damage(double amount, GameData::Element element) {
    if (_is_dying || _has_reached_end) return;
    // A NaN or negative amount would poison or heal the hit points: it is no hit at all.
    if (!(amount >= 0.0)) return;
    DamageRule::Hit hit;
    hit.amount = amount;
    hit.weak = _type_def().is_weak_to(element);
    hit.exposed = has_exposed();
    hit.exposure = status_value(exposed, "multiplier", 1.0);
    const DamageRule::Result taken = DamageRule::apply(DamageRule::Stage::TAKEN, hit);
    hp = std::max(0.0, hp - taken.amount);
    damage_taken.emit(taken.amount, taken.weakness_hit, _damage_is_burn_tick);
    if (hp <= 0.0) _die();
}


FloatingText* Enemy::get_active_damage_text() const {
    return _active_damage_text.valid() ? _active_damage_text.get() : nullptr;
}

// ---------------------------------------------------------------- leaving the battle

void Enemy::_reach_end() {
    if (_has_reached_end) return;
    _has_reached_end = true;
    remove_from_group(GROUP);
    reached_end.emit(this);
    _recompute_state();
    _update_animation_state();
    _start_hold(ATTACK_HOLD_TIME, [this] { queue_free(); });
}

void Enemy::_die() {
    if (_is_dying) return;
    _is_dying = true;
    _recompute_state();
    _update_animation_state();
    play_enemy_death_sound(*this, enemy_type);
    if (RunState* rs = _run_state()) {
        rs->add_gold(rs->gold_for_kill(enemy_type, 0));
        rs->total_kills += 1;
    }
    set_process(false);
    burn.clear();
    chill.clear();
    frozen.clear();
    exposed.clear();
    _burn_spread_tick = 0.0;
    _finish_status_visuals();
    _start_hold(DEATH_HOLD_TIME, [this] {
        _finish_death();
        died.emit(this);
        queue_free();
    });
}

void Enemy::_start_hold(double seconds, std::function<void()> done) {
    eng::SceneTree* tree = get_tree();
    if (!tree) {
        done();
        return;
    }
    // The hold counts from the next frame on, so the frame in which the enemy died or arrived
    // does not count towards it. Game time; it stops with the tree's pause like the enemy.
    // The connections belong to the enemy: nothing runs once it has left the tree.
    tree->process_started.connect(
        this,
        [this, seconds, done = std::move(done)](double) {
            eng::SceneTree* t = get_tree();
            if (!t) return;
            auto timer = t->create_timer(seconds - HOLD_EPSILON, false);
            timer->timeout.connect(this, done);
        },
        true);
}

}  // namespace game
