/*
 * Builds one dictionary per wave from the plan's starting values and a linear step per wave index;
 * all waves share the same enemy, family and hint.
 */
#include "game/debug/routes/PreviewWaves.hpp"

#include <algorithm>

namespace game {

using eng::Variant;

eng::Array PreviewWaves::build(const Plan& plan, const std::string& enemy_id, const std::string& family,
                               const std::string& hint) {
    eng::Array waves;
    for (int i = 0; i < plan.wave_count; ++i) {
        eng::Dictionary w;
        w.set("elements", Variant(eng::Array{Variant(family)}));
        w.set("enemy_types", Variant(eng::Array{Variant(enemy_id)}));
        w.set("hp", Variant(plan.hp + 2.0 * i));
        w.set("count", Variant(int64_t(plan.enemy_count + i)));
        w.set("speed", Variant(plan.speed + 2.0 * i));
        // With the default plan wave 9 gets 0.85 - 0.27 = 0.58 seconds; the floor takes over only
        // in plans longer than 16 waves.
        w.set("spawn_interval", Variant(std::max(plan.min_spawn_interval, plan.spawn_interval - 0.03 * i)));
        w.set("leak_damage", Variant(int64_t(0)));
        w.set("hint", Variant(hint));
        waves.push_back(Variant(std::move(w)));
    }
    return waves;
}

}  // namespace game
