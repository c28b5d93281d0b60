/*
 * Builds a run that stands at a chosen battle without playing the ones before it. The battle rows
 * are filtered from the stage's node table and rebuilt as a map of their own, in which a battle's
 * position is its index in the filtered list, not its node id. Seeding resets the run, installs
 * that map, marks the earlier battles as done and then enters the target through RunState. The
 * full grimoire variant adds towers and gold on top, so it has to run after the seeding.
 */
#include "game/services/BattleDebugBootstrap.hpp"

#include <algorithm>

#include "game/services/RunState.hpp"
#include "game/services/StageNodeTable.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

const std::vector<std::string>& BattleDebugBootstrap::FULL_GRIMOIRE_TOWER_IDS() {
    static const std::vector<std::string> ids{"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    return ids;
}

std::vector<BattleDebugBootstrap::BattleNodeRef> BattleDebugBootstrap::get_battle_nodes() {
    std::vector<BattleNodeRef> out;
    const Variant& specs = StageNodeTable::node_specs();
    if (specs.is_array()) {
        for (const Variant& row : specs.as_array()) {
            if (!row.is_dict()) continue;
            const Dictionary& node_row = row.as_dict();
            const std::string type = node_row.get("type", Variant("")).as_string();
            // Dropping the other node types here is what makes battle numbers count battles only.
            if (!RunState::is_battle_node_type(type)) continue;
            BattleNodeRef ref;
            ref.id = node_row.get("id", Variant(-1)).as_int32(-1);
            ref.type = type;
            ref.label = node_row.get("label", Variant("Batalla")).as_string("Batalla");
            out.push_back(ref);
        }
    }
    // The list is thus never empty, which callers rely on: with size 0 the upper bound of their
    // clamp would be -1, below its lower bound.
    if (out.empty()) out.push_back(BattleNodeRef{0, "combat", "Batalla"});
    return out;
}

BattleDebugBootstrap::BattleNodeRef BattleDebugBootstrap::get_battle_node_for_number(int battle_number) {
    const auto nodes = get_battle_nodes();
    // With three battles, number 0 gives index 0 and number 9 gives index 2.
    const int index = std::clamp(battle_number - 1, 0, static_cast<int>(nodes.size()) - 1);
    return nodes[static_cast<size_t>(index)];
}

Dictionary BattleDebugBootstrap::seed_run_for_battle(RunState* rs, int battle_number, int world_id) {
    if (!rs) return {};
    const auto battles = get_battle_nodes();
    // Also the count of battles to complete: number 5 gives index 4, so entries 0 to 3 are marked
    // done and entry 4 is entered.
    const int chosen = std::clamp(battle_number - 1, 0, static_cast<int>(battles.size()) - 1);

    Array nodes;
    for (const BattleNodeRef& b : battles) {
        nodes.push_back(Variant(Dictionary{{"id", b.id},
                                           {"type", b.type.empty() ? std::string("combat") : b.type},
                                           {"label", b.label.empty() ? std::string("Batalla") : b.label},
                                           {"visited", false},
                                           {"available", false},
                                           {"locked", false},
                                           {"connections", Array{}},
                                           {"requires", Array{}}}));
    }

    // Comes before the assignments below, so nothing it sets can overwrite the seeded world, map
    // and progress.
    rs->new_run();
    rs->world = std::max(1, world_id);
    rs->map_data = Dictionary{{"nodes", nodes}};
    rs->node_cache = Dictionary{};
    rs->nodes_done = chosen;

    // Taken only after map_data holds its nodes. It is a reference, so the edits below land in the
    // run's own map, and its indices match those of battles because both follow the same order.
    Array& stored = *rs->map_nodes();
    for (int i = 0; i < chosen; ++i) {
        const BattleNodeRef& b = battles[static_cast<size_t>(i)];
        // Progress is kept in two places, the cache by node id and the flags on the map node, and
        // both have to agree.
        rs->node_cache.set(Variant(static_cast<int64_t>(b.id)),
                           Variant(Dictionary{{"entered", true}, {"completed", true}, {"type", b.type}}));
        Dictionary& node = stored[static_cast<size_t>(i)].dict_mut();
        node.set("visited", true);
        node.set("available", true);
    }
    const BattleNodeRef& target = battles[static_cast<size_t>(chosen)];
    stored[static_cast<size_t>(chosen)].dict_mut().set("available", true);
    rs->enter_node(target.id, target.type);
    const Dictionary* current = rs->get_current_node();
    // Without a current node after entering, the chosen map node stands in for it.
    return current ? *current : stored[static_cast<size_t>(chosen)].as_dict();
}

Dictionary BattleDebugBootstrap::seed_full_grimoire_debug(RunState* rs, int start_gold, int battle_number,
                                                           int world_id) {
    Dictionary node = seed_run_for_battle(rs, battle_number, world_id);
    if (!rs) return node;
    Array ids;
    for (const std::string& id : FULL_GRIMOIRE_TOWER_IDS()) ids.push_back(Variant(id));
    rs->set_debug_unlocked_towers(ids);
    // Applied as a difference: with 150 gold and a start_gold of 1000 it adds 850, and a richer
    // run gets a negative amount.
    rs->add_gold(static_cast<int64_t>(start_gold) - rs->gold);
    return node;
}

void BattleDebugBootstrap::skip_tutorials(RunState* rs) {
    if (!rs) return;
    rs->is_first_play = false;
    rs->tutorial_completed = true;
    rs->is_first_battle = false;
    rs->battle_tutorial_completed = true;
}

void BattleDebugBootstrap::set_lives(RunState* rs, int lives) {
    if (!rs) return;
    rs->max_lives = lives;
    rs->lives = lives;
    // The fields are written directly, so the signal has to be sent by hand, after both hold the
    // new value.
    rs->lives_changed.emit(lives);
}

}  // namespace game
