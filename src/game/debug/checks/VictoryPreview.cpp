/*
 * Fills the RunState service with fixed figures and then switches to the victory scene. The
 * seeding has to come first, so that the new scene finds the figures in place.
 */
#include "game/debug/checks/VictoryPreview.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

VictoryPreview::VictoryPreview() : eng::Node("VictoryPreview") {}

void VictoryPreview::seed_run(RunState& rs) {
    // Called before the assignments so that they replace whatever starting values it sets.
    rs.new_run();
    rs.world = 1;
    rs.nodes_done = 6;
    rs.total_kills = 84;
    rs.gold = 245;
    rs.max_lives = 20;
    rs.lives = 12;
    // Emptied first, so that only nodes 0, 1 and 2 count: 3 + 2 + 3 = 8 stars.
    rs.node_stars = Dictionary();
    rs.node_stars.set(Variant(int64_t(0)), Variant(int64_t(3)));
    rs.node_stars.set(Variant(int64_t(1)), Variant(int64_t(2)));
    rs.node_stars.set(Variant(int64_t(2)), Variant(int64_t(3)));
    auto relic = [](const char* id, const char* name) {
        Dictionary d;
        d.set("id", Variant(id));
        d.set("name", Variant(name));
        return Variant(d);
    };
    rs.relics = eng::Array{relic("gold_bag", "Bolsa de Oro"), relic("ice_shard", "Fragmento Glacial")};
}

void VictoryPreview::_ready() {
    auto* rs = get_tree()->service<RunState>("RunState");
    // Without the service there is nothing to seed, and the program ends with code 1.
    if (!rs) {
        eng::log_error("[Check] VictoryPreview: no RunState");
        get_tree()->quit(1);
        return;
    }
    seed_run(*rs);
    get_tree()->change_scene(ScenePaths::VICTORY);
}

}  // namespace game
