// ElementData: the effective stats of a tower in this run and the summary of its HUD card.
#include <cstdio>

#include "engine/scene/SceneTree.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/RunState.hpp"

namespace game {

eng::Dictionary ElementData::get_tower_data(const std::string& tower_id) const {
    const eng::Variant* entry = tower_types_->find(eng::Variant(tower_id));
    if (!entry || !entry->is_dict()) return {};
    eng::Dictionary stats = entry->as_dict();  // deep copy: the table is never changed

    // Without RunState every multiplier is 1.0; the five stats still come back as reals.
    const RunState* rs = get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
    auto scale = [&stats](const char* key, double mul) {
        if (eng::Variant* v = stats.find(eng::Variant(key)); v && v->is_number())
            *v = eng::Variant(v->as_float() * mul);
    };
    scale("dmg", rs ? rs->get_tower_dmg_mul(tower_id) : 1.0);
    scale("rate", rs ? rs->get_tower_rate_mul(tower_id) : 1.0);
    scale("range", rs ? rs->get_tower_range_mul(tower_id) : 1.0);
    scale("bullet_speed", rs ? rs->get_tower_projectile_speed_mul(tower_id) : 1.0);
    scale("status_power", rs ? rs->get_tower_status_power_mul(tower_id) : 1.0);
    return stats;
}

TowerDef ElementData::get_tower_stats(const std::string& tower_id) const {
    return TowerDef::from(tower_id, get_tower_data(tower_id));
}

TowerDef ElementData::get_tower_def(const std::string& tower_id) const {
    return TowerDef::from(tower_id, tower_types_->get_dict(tower_id));
}

std::string ElementData::get_tower_battle_summary(const std::string& tower_id) const {
    const eng::Variant* entry = tower_types_->find(eng::Variant(tower_id));
    if (!entry) return tower_id;
    const TowerDef stats = get_tower_stats(tower_id);
    char line[128];
    std::snprintf(line, sizeof line, "Dano %.1f | Vel %.2f | Alc %.1f", stats.dmg, stats.rate, stats.range);
    return stats.summary.empty() ? std::string(line) : stats.summary + "\n" + line;
}

}  // namespace game
