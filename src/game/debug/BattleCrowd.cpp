/*
 * Fills a running battle with mages and a spread-out crowd of enemies, and counts deaths. The
 * helpers act directly on the combat manager and run state passed in, and report how many
 * placements or spawns succeeded, which may be below the number asked for.
 */
#include "game/debug/BattleCrowd.hpp"

#include <algorithm>

#include "game/combat/CombatManager.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/RunState.hpp"

namespace game {

namespace {

double route_length(const WorldRoute& route) {
    double len = 0.0;
    for (size_t k = 1; k < route.size(); ++k) len += route[k - 1].distance_to(route[k]);
    return len;
}

// The rest of the route from `at` px along it, starting at that point.
WorldRoute route_from(const WorldRoute& route, double at) {
    for (size_t k = 1; k < route.size(); ++k) {
        const double seg = route[k - 1].distance_to(route[k]);
        // The last segment also takes any distance past the end, which the clamp turns into the
        // final point. With segments of 100 and 50, 120 leaves 20 in the second, a fraction of
        // 0.4.
        if (at <= seg || k + 1 == route.size()) {
            WorldRoute rest{route[k - 1].lerp(route[k], seg > 0 ? std::clamp(at / seg, 0.0, 1.0) : 0.0)};
            rest.insert(rest.end(), route.begin() + static_cast<long>(k), route.end());
            return rest;
        }
        at -= seg;
    }
    return route;
}

}  // namespace

const std::vector<std::string>& BattleCrowd::mage_kinds() {
    static const std::vector<std::string> kinds = {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    return kinds;
}

int BattleCrowd::place_mages(CombatManager& combat, RunState& run, int count) {
    // Raises gold to at least 99999 and does not restore it afterwards.
    run.gold = std::max(run.gold, 99999);
    int placed = 0;
    size_t k = 0;
    for (const CellId& cell : combat.build_cell_centers.keys()) {
        if (placed >= count) break;
        if (combat.place_tower(mage_kinds()[k % mage_kinds().size()], cell)) {
            ++placed;
            // Advances only on success, so a refused cell does not skip a kind.
            ++k;
        }
    }
    return placed;
}

int BattleCrowd::KillWatch::update(CombatManager& combat) {
    if (!combat.enemy_container) return kills;
    for (const auto& child : combat.enemy_container->get_children()) {
        auto* e = dynamic_cast<Enemy*>(child.get());
        // Connects once per instance id; only deaths signalled after that are counted.
        if (!e || !seen.insert(e->get_instance_id()).second) continue;
        // The handler holds this object's address, so the watch must stay in place while connected
        // enemies can still signal.
        e->died.connect([this](Enemy*) { ++kills; });
    }
    return kills;
}

int BattleCrowd::hold_enemies(CombatManager& combat, int count) {
    if (combat.path_routes.empty() || count <= 0) return 0;
    const int routes = static_cast<int>(combat.path_routes.size());
    int spawned = 0;
    for (int i = 0; i < count; ++i) {
        const int r = i % routes;
        const WorldRoute& route = combat.path_routes[static_cast<size_t>(r)];
        // Enemies are dealt to routes in turn, so this rounds up the route's share: 5 over 2
        // routes gives 3 and 2. Integer i / routes is the place within that share, putting the
        // three at 1/6, 1/2 and 5/6 of the length.
        if (route.size() < 2) continue;
        // Evenly spaced by length along the route, so the crowd covers it end to end.
        const int on_route = (count - r + routes - 1) / routes;
        const double at = route_length(route) * (i / routes + 0.5) / on_route;
        Enemy* e = combat._spawn_enemy(i % 3 == 0 ? "fire" : "earth", r);
        if (!e) continue;
        e->setup(e->enemy_type, 1e12, 0.0, route_from(route, at), r);
        ++spawned;
    }
    return spawned;
}

}  // namespace game
