#include "game/debug/DebugScenes.hpp"

#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/debug/grids/BuildGridEditor.hpp"

namespace game {

void register_grid_tools(eng::SceneRegistry& scenes) {
    BuildGridEditor::register_class(eng::ClassRegistry::global());
    scenes.add(BuildGridEditor::SCENE_PATH, [] { return BuildGridEditor::make(); });
}

}  // namespace game
