/*
 * Turns a mage's timer ticks into shots or into one freezing burst. A projectile mage picks a
 * target, starts its attack pose and launches a bullet, then more at the next best enemies if it
 * has multishot levels; damage factor and status power are worked out for each bullet at launch. A
 * freeze seal mage instead freezes the enemies in reach, pays back a share of its cost and removes
 * itself. Both timer handlers first check the firing kind and the disabled state, so a tick of the
 * wrong kind does nothing.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/BattleRandom.hpp"
#include "game/entities/Bullet.hpp"
#include "game/entities/DamageRule.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/RunState.hpp"

namespace game {

// ---------------------------------------------------------------- upgrade levels

int Tower::_get_upgrade_level(const std::string& kind) const {
    RunState* rs = _run_state();
    if (!rs) return 0;
    return std::clamp(rs->get_tower_upgrade_level(RunState::get_tower_upgrade_key(tower_id, kind)), 0, 15);
}

int Tower::get_multishot_extra_targets() const {
    const int level = _get_upgrade_level("multishot");
    if (level <= 0) return 0;
    const int cap = kind().multishot_cap;
    // Integer division gives one more target per two levels: levels 1 and 2 give 1, level 3 gives
    // 2, and level 15 gives 8 before the kind's cap.
    return std::min(cap, 1 + (level - 1) / 2);
}

double Tower::get_double_hit_chance() const {
    return std::clamp(_get_upgrade_level("double_hit") * 0.1, 0.0, 0.5);
}

// ---------------------------------------------------------------- fire cycle

void Tower::_on_fire_timer_timeout() {
    if (kind().firing != MageKind::Firing::PROJECTILE || is_disabled()) return;
    Enemy* target = _pick_target();
    // Stored even when null, so the facing code stops following an enemy that is no longer picked.
    focus_target = eng::NodeRef<Enemy>(target);
    if (target) _fire(target);
}

void Tower::_fire(Enemy* target) {
    if (!bullet_scene) {
        eng::log_error("Tower '" + tower_id + "': bullet_scene no asignado.");
        return;
    }
    _update_target_pose(target);
    _cast_flash = 1.0;
    _attack_anim_time = _attack_duration();
    if (eng::SceneTree* tree = get_tree())
        if (auto* audio = tree->service<AudioManager>("AudioManager")) audio->play_tower_shot(tower_id);

    const TowerDef stats = _current_stats();
    _spawn_projectile_at_target(target, stats);

    const int extra = get_multishot_extra_targets();
    if (extra > 0) {
        // The best remaining one, again and again: the margins make the priority no strict
        // ordering, so it is never handed to a sort.
        std::vector<Enemy*> others = _get_targets_in_range({target});
        for (int k = 0; k < extra && !others.empty(); ++k) {
            size_t best = 0;
            for (size_t i = 1; i < others.size(); ++i)
                if (_is_target_higher_priority(others[i], others[best])) best = i;
            Enemy* next = others[best];
            others.erase(others.begin() + std::ptrdiff_t(best));
            _spawn_projectile_at_target(next, stats);
        }
    }

    // Tested after the volley, so the shot that overheats the mage still flies. The random draw is
    // made only while the aura is active and leaves the battle's sequence alone otherwise.
    if (_heat_aura_active && battle_rng_for(this).randf() < HEAT_AURA_OVERHEAT_CHANCE)
        disable_for_duration(HEAT_AURA_OVERHEAT_DURATION);
}

double Tower::_get_target_damage_multiplier(const Enemy* target) const {
    DamageRule::Hit hit;
    // An amount of 1 makes the result a pure factor, which the spawn multiplies into dmg. Health
    // and exposure are read here, at launch, not when the bullet lands. target must not be null.
    hit.amount = 1.0;
    if (ElementData* ed = _element_data()) {
        RunState* rs = _run_state();
        hit.world_bonus = ed->get_world_damage_multiplier(rs ? rs->world : 1, element, target->enemy_type);
        if (!std::isfinite(hit.world_bonus)) hit.world_bonus = 1.0;
    }
    hit.execute = kind().execute;
    hit.hp_ratio = target->get_hp_ratio();
    hit.exposed = target->has_exposed();
    return DamageRule::apply(DamageRule::Stage::LAUNCH, hit).amount;
}

double Tower::_get_projectile_status_power(const TowerDef& stats) const {
    const double power = stats.status_power;
    if (effect != "chill") return power;
    // The chill power is the share of speed the enemy keeps: each slow level divides it by the
    // run's multiplier (a stronger slow), instead of raising it towards full speed.
    RunState* rs = _run_state();
    const double mul = rs ? rs->get_tower_status_power_mul(tower_id) : 1.0;
    // Written as !(mul > 0.0) so that NaN fails too; both divisions below need a positive finite
    // value. With power 0.6 and multiplier 1.2 they give 0.5, then about 0.417, and
    // MIN_CHILL_FACTOR is the floor.
    if (!(mul > 0.0) || !std::isfinite(mul)) return power;
    const double table_power = power / mul;
    return std::max(MIN_CHILL_FACTOR, table_power / mul);
}

Bullet* Tower::_spawn_projectile_at_target(Enemy* target, const TowerDef& stats) {
    eng::NodeRef<Enemy> ref(target);
    if (!target || !ref.valid()) return nullptr;
    eng::SceneTree* tree = get_tree();
    eng::Node* scene = tree ? tree->get_current_scene() : nullptr;
    if (!scene || !bullet_scene) return nullptr;
    // Bullets hang under the scene, not under the mage, so they are not deleted along with it.
    eng::Node* parent = scene->get_node("CombatManager/Bullets");
    if (!parent) parent = scene;
    std::unique_ptr<Bullet> made = bullet_scene();
    if (!made) return nullptr;
    Bullet* b = parent->add_child(std::move(made));
    b->setup(bullet_spawn->get_global_position(), target, dmg * _get_target_damage_multiplier(target),
             stats.bullet_speed, stats.bullet_radius, stats.aoe, effect, element, stats.status_duration,
             _get_projectile_status_power(stats), tower_id);
    b->source_tower = eng::NodeRef<Tower>(this);
    return b;
}

// ---------------------------------------------------------------- freeze seal

void Tower::_on_freeze_timer_timeout() {
    // queue_free is deferred, so the deletion check keeps a late tick from freezing and refunding
    // twice.
    if (kind().firing != MageKind::Firing::FREEZE_SEAL || is_disabled() || is_queued_for_deletion()) return;
    _cast_flash = 1.0;
    _attack_anim_time = _attack_duration();
    const TowerDef stats = _current_stats();
    // The reach is given in cells; the epsilon keeps an enemy exactly on the rim inside.
    const double radius = stats.freeze_aoe_range * TowerDef::CELL_SIZE + TowerDef::REACH_EPSILON;  // px
    const double duration = stats.freeze_duration;
    const eng::Vector2 here = get_global_position();
    if (eng::SceneTree* tree = get_tree()) {
        for (eng::Node* n : tree->get_nodes_in_group(Enemy::GROUP)) {
            auto* e = dynamic_cast<Enemy*>(n);
            if (!e || e->is_queued_for_deletion()) continue;
            if (here.distance_to(e->get_global_position()) <= radius) e->apply_frozen(duration);
        }
    }
    if (RunState* rs = _run_state())
        rs->add_gold(int64_t(std::floor(stats.seal_cost() * FREEZE_REFUND_SHARE)));
    freeze_timer.stop();
    queue_free();
}

}  // namespace game
