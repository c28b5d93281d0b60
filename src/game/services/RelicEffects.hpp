// What each relic does, as a table: RunState applies the effects that act once when a relic is
// added and answers the lasting ones (gold on entering a node, gold per kill, the one revive)
// while the relic is owned. The relic table's "apply_key" texts only describe these rows.
#pragma once

#include <string>
#include <vector>

namespace game {

struct RelicEffect {
    enum class Kind {
        MAX_LIVES,       // once: max lives + amount
        LIVES,           // once: lives + amount
        TOWER_DMG,       // once: the tower's damage multiplier x factor
        TOWER_RATE,      // once: the tower's rate multiplier x factor
        ALL_TOWERS_DMG,  // once: every tower's damage multiplier x factor
        GOLD_ON_ENTER,   // while owned: gold + amount on the first entry into a node
        GOLD_PER_KILL,   // while owned: kill gold + amount
        REVIVE,          // while owned and unused: lives come back when they run out
    };
    Kind kind;
    int amount = 0;
    std::string tower;
    double factor = 1.0;
};

// The effects of a relic id, in the order they apply; none for an id the table lacks.
const std::vector<RelicEffect>& relic_effects(const std::string& relic_id);

}  // namespace game
