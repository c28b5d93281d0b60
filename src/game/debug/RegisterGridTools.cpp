/*
 * Fills the scene registry with the grid and route editors, keyed by their SCENE_PATH, with
 * factories that call make() when a scene is asked for.
 */
#include "game/debug/DebugScenes.hpp"

#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/debug/grids/BossBuildGridEditor.hpp"
#include "game/debug/grids/BossRouteEditor.hpp"
#include "game/debug/grids/BuildGridEditor.hpp"
#include "game/debug/grids/PathRouteEditor.hpp"

namespace game {

void register_grid_tools(eng::SceneRegistry& scenes) {
    // Of the four, BuildGridEditor alone is also entered in the global class registry.
    BuildGridEditor::register_class(eng::ClassRegistry::global());
    scenes.add(BuildGridEditor::SCENE_PATH, [] { return BuildGridEditor::make(); });
    scenes.add(PathRouteEditor::SCENE_PATH, [] { return PathRouteEditor::make(); });
    scenes.add(BossRouteEditor::SCENE_PATH, [] { return BossRouteEditor::make(); });
    scenes.add(BossBuildGridEditor::SCENE_PATH, [] { return BossBuildGridEditor::make(); });
}

}  // namespace game
