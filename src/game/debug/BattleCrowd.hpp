// BattleCrowd: fills a battle with a fixed load for benchmarks, pixel checks and developer runs:
// mages of the six shop kinds on the build cells in cell order, and enemies standing still along
// every route (too many hit points to die), so the same crowd is drawn frame after frame.
// Static operations on a battle controller that has been set up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace game {

class CombatManager;
class RunState;

class BattleCrowd {
public:
    // Places up to `count` mages, cycling the six shop kinds over the build cells in cell order;
    // the gold comes from the run. The number placed.
    static int place_mages(CombatManager& combat, RunState& run, int count);
    // Spawns `count` enemies spread over the routes (alternately), each standing at its own
    // place along its route; fire and earth kinds. The number spawned.
    static int hold_enemies(CombatManager& combat, int count);
    // Counts kills: call once a frame; every enemy found on the field for the first time is
    // watched until it dies. The kills so far.
    struct KillWatch {
        int kills = 0;
        std::unordered_set<uint64_t> seen;
        int update(CombatManager& combat);
    };
    // The six mage kinds in the order place_mages cycles them.
    static const std::vector<std::string>& mage_kinds();
};

}  // namespace game
