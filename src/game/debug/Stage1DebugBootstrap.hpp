// Stage1DebugBootstrap: puts the run where it would be had the player reached any node of the
// stage-1 map, completing the shortest chain of nodes that makes it reachable (its context path),
// and tells the node debugger the node table, the paths and the battle numbers. The table is read
// afresh from data/constants/MapManager.consts on every call, so a layout saved by the node editor
// counts at once; the running stage map keeps the table it loaded. Static operations only.
#pragma once

#include <vector>

#include "engine/core/Variant.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/ConstantsFiles.hpp"

namespace game {

class RunState;

class Stage1DebugBootstrap {
public:
    static constexpr const char* MAP_MANAGER_SCRIPT_PATH = ConstantsFiles::MAP_MANAGER;
    static constexpr int SHOP_DEBUG_DIAMONDS = 220;
    static constexpr double FALLBACK_NODE_SIZE_PX = 42.0;  // a source without DEFAULT_NODE_SIZE_PX

    // Every node with every field filled (id, type, label, marker_color, map_pos_px, node_size_px,
    // starts_available, requires, connections), in table order. Empty when the file cannot be read.
    static eng::Array get_all_nodes();
    // A copy of the node; an empty record when no node has the id.
    static eng::Dictionary get_node_by_id(int id);
    // The ids to complete before `id`, in order, without the node itself.
    static std::vector<int> get_context_path(int id);
    // The battle number the node's context implies (at least 1).
    static int get_context_battle_number(int id);
    // 1-based position among the battle-type nodes; 1 for other or unknown nodes.
    static int get_battle_number_for_node(int id);
    // New run seeded for the node; a copy of the run's current node, or an empty record (and the
    // run untouched) when the id is not in the table.
    static eng::Dictionary seed_run_for_node(RunState* run_state, int id, int world_id = BattleDebugBootstrap::DEFAULT_WORLD_ID);

    // The same over a given table (normalised nodes), for callers that already read it.
    static std::vector<int> context_path(const eng::Array& nodes, int id);
    static int context_battle_number(const eng::Array& nodes, int id);
    static int battle_number_for_node(const eng::Array& nodes, int id);
    // Normalises the NODE_SPECS rows of a constants text (tests and the reader above).
    static eng::Array normalise(const eng::Array& specs, const eng::Dictionary& colors, double default_size);
};

}  // namespace game
