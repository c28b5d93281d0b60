#include "game/debug/DebugScenes.hpp"

#include "engine/scene/SceneTree.hpp"

namespace game {

void register_stage_node_tools(eng::SceneRegistry& scenes) {
    (void)scenes;
}

}  // namespace game
