// Enemy: the four status records, their timers, the burn spread and the thermal shock.
#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.hpp"
#include "game/entities/Enemy.hpp"

namespace game {

namespace {
double finite_or(double v, double def) { return std::isfinite(v) ? v : def; }

// Counts a record's duration down; true when it ran out.
bool count_down(StatusEffect& s, double delta) {
    double left = Enemy::status_value(s, "duration") - delta;
    s.set("duration", left);
    return left <= 0.0;
}
}  // namespace

double Enemy::status_value(const StatusEffect& s, const char* key, double def) {
    const eng::Variant* v = s.find(key);
    return v && v->is_number() ? v->as_float(def) : def;
}

bool Enemy::is_frozen() const { return !frozen.empty() && status_value(frozen, "duration") > 0.0; }

// ---------------------------------------------------------------- applying

void Enemy::apply_burn(double dps, double duration, const std::string& source_tower_id, double trigger_damage) {
    if (!std::isfinite(dps) || !std::isfinite(duration)) return;
    trigger_damage = finite_or(trigger_damage, 0.0);
    if (trigger_damage > 0.0 && has_chill()) {
        _thermal_shock(trigger_damage);
        return;
    }
    if (!has_burn()) {
        burn = StatusEffect{{"duration", duration}, {"dps", dps}, {"source", source_tower_id}};
        return;
    }
    burn.set("duration", std::max(status_value(burn, "duration"), duration));
    burn.set("dps", std::max(status_value(burn, "dps"), dps));
    if (!source_tower_id.empty()) burn.set("source", source_tower_id);
}

void Enemy::apply_chill(double factor, double duration, double trigger_damage) {
    if (!std::isfinite(factor) || !std::isfinite(duration)) return;
    if (is_frozen()) return;  // no chill and no shock on ice
    trigger_damage = finite_or(trigger_damage, 0.0);
    if (trigger_damage > 0.0 && has_burn()) {
        _thermal_shock(trigger_damage);
        return;
    }
    // A factor is a share of the walking speed: outside 0..1 it would speed the enemy up or
    // walk it backwards.
    factor = std::clamp(factor, 0.0, 1.0);
    if (!has_chill()) {
        chill = StatusEffect{{"duration", duration}, {"factor", factor}};
        return;
    }
    chill.set("duration", std::max(status_value(chill, "duration"), duration));
    chill.set("factor", std::min(status_value(chill, "factor", 1.0), factor));
}

void Enemy::apply_frozen(double duration) {
    if (!std::isfinite(duration)) return;
    frozen = StatusEffect{{"duration", duration}};  // replaces any freeze, even a longer one
    chill.clear();
}

void Enemy::apply_exposed(double duration, double multiplier) {
    if (!std::isfinite(duration) || !std::isfinite(multiplier)) return;
    if (!has_exposed()) {
        exposed = StatusEffect{{"duration", duration}, {"multiplier", multiplier}};
        return;
    }
    exposed.set("duration", std::max(status_value(exposed, "duration"), duration));
    exposed.set("multiplier", std::max(status_value(exposed, "multiplier", 1.0), multiplier));
}

void Enemy::_thermal_shock(double trigger_damage) {
    burn.clear();
    chill.clear();
    _burn_spread_tick = 0.0;
    // No element: never a weakness hit, but an exposure raises it.
    take_damage(trigger_damage * THERMAL_SHOCK_MULTIPLIER);
}

// ---------------------------------------------------------------- timers

void Enemy::_update_status_timers(double delta) {
    if (has_burn()) {
        double left = status_value(burn, "duration") - delta;
        burn.set("duration", left);
        _burn_spread_tick += delta;
        _damage_is_burn_tick = true;
        take_damage(status_value(burn, "dps") * delta);
        _damage_is_burn_tick = false;
        // The tick killed it (death clears every status): nothing else counts down this frame.
        if (!has_burn() || _is_dying) return;
        if (_burn_spread_tick >= BURN_SPREAD_INTERVAL) {
            _burn_spread_tick = 0.0;
            _spread_burn();
        }
        if (status_value(burn, "duration") <= 0.0) {
            burn.clear();
            _burn_spread_tick = 0.0;
        }
    }
    if (has_chill() && count_down(chill, delta)) chill.clear();
    if (!frozen.empty() && count_down(frozen, delta)) frozen.clear();
    if (has_exposed() && count_down(exposed, delta)) exposed.clear();
}

void Enemy::_spread_burn() {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    double dps = status_value(burn, "dps") * BURN_SPREAD_DPS_FACTOR;
    std::string source = burn.get("source", "").as_string();
    eng::Vector2 here = get_global_position();
    for (eng::Node* n : tree->get_nodes_in_group(GROUP)) {
        auto* other = dynamic_cast<Enemy*>(n);
        if (!other || other == this || other->is_queued_for_deletion()) continue;
        if (other->enemy_type == enemy_type) continue;  // a type never sets its own kind alight
        if (other->get_global_position().distance_to(here) > BURN_SPREAD_RADIUS) continue;
        // No trigger damage: a spread burn never sets off a thermal shock.
        other->apply_burn(dps, BURN_SPREAD_DURATION, source);
    }
}

}  // namespace game
