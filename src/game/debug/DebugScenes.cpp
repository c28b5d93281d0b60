/*
 * Registers the boss arena's scene factory itself, then hands the same registry to the seven
 * family functions, each of which adds its scenes under their own paths.
 */
#include "game/debug/DebugScenes.hpp"

#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "game/debug/BossArenaDebug.hpp"

namespace game {

void register_debug_scenes(eng::SceneRegistry& scenes) {
    scenes.add(BossArenaDebug::SCENE_PATH, [] { return BossArenaDebug::make(); });
    register_battle_selector_tools(scenes);
    register_stage_node_tools(scenes);
    register_route_tools(scenes);
    register_grid_tools(scenes);
    register_mage_tools(scenes);
    register_hud_tools(scenes);
    register_layout_tools(scenes);
}

}  // namespace game
