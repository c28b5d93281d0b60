// BattleDebugBootstrap: puts the run state where it would be had the player reached battle N of
// the stage, so a developer tool or the battle scene's --battle-test= argument can open that
// battle directly. Static operations only; the battle rows come from the stage map's node table
// (NODE_SPECS of data/constants/MapManager.consts) as the program loaded it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

class RunState;

class BattleDebugBootstrap {
public:
    // The world every developer tool opens (stage 1's).
    static constexpr int DEFAULT_WORLD_ID = 1;
    // The battle the full grimoire is seeded on, and the lives of a debug battle not meant to be lost.
    static constexpr int FULL_GRIMOIRE_BATTLE = 5;
    static constexpr int DEBUG_LIVES = 99;
    static const std::vector<std::string>& FULL_GRIMOIRE_TOWER_IDS();

    struct BattleNodeRef {
        int id = -1;
        std::string type = "combat";
        std::string label = "Batalla";
    };

    // Every battle row of the table in table order; a table without battles gives the single
    // entry (0, "combat", "Batalla").
    static std::vector<BattleNodeRef> get_battle_nodes();
    static int get_total_battle_count() { return static_cast<int>(get_battle_nodes().size()); }
    // The entry at clamp(battle_number - 1, 0, count - 1).
    static BattleNodeRef get_battle_node_for_number(int battle_number);

    // New run, world max(1, world_id), a map of the battle nodes only, every earlier battle
    // completed, the chosen one entered. A copy of the chosen MapNode; {} without a RunState.
    static eng::Dictionary seed_run_for_battle(RunState* run_state, int battle_number,
                                               int world_id = DEFAULT_WORLD_ID);
    // The same, then all six mages unlocked and the gold set to start_gold.
    static eng::Dictionary seed_full_grimoire_debug(RunState* run_state, int start_gold = 1000,
                                                    int battle_number = FULL_GRIMOIRE_BATTLE,
                                                    int world_id = DEFAULT_WORLD_ID);
    // No first-time tutorials in a developer scene: neither the map's locks nor the first battle's
    // lesson. In memory only; nothing is saved. Nothing without a RunState.
    static void skip_tutorials(RunState* run_state);
    // Lives and their cap both `lives`, announced as a change. Nothing without a RunState.
    static void set_lives(RunState* run_state, int lives);
};

}  // namespace game
