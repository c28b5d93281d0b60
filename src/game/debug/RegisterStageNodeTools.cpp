/*
 * Registers the stage-1 node debugger under its scene path, with a factory that returns it as a
 * plain Node.
 */
#include "game/debug/DebugScenes.hpp"

#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "game/debug/Stage1NodeDebugger.hpp"

namespace game {

void register_stage_node_tools(eng::SceneRegistry& scenes) {
    scenes.add(Stage1NodeDebugger::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<Stage1NodeDebugger>()); });
}

}  // namespace game
