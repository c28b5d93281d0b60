/*
 * Ties the run's closing and side screens to the engine: class names with their base types in one
 * call, scene paths with factories in the other.
 */
#include "game/scenes/RunFlowScenes.hpp"

#include <memory>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/scenes/EventScreen.hpp"
#include "game/scenes/RunSummaryScreen.hpp"
#include "game/scenes/VictoryScreen.hpp"
#include "game/vfx/VictoryParticles.hpp"

namespace game {

void register_run_flow_classes(eng::ClassRegistry& reg) {
    reg.add_class<VictoryScreen>("VictoryScreen", "Control");
    RunSummaryScreen::register_class(reg);
    reg.add_class<EventScreen>("EventScreen", "Node2D");
    reg.add_class<VictoryParticles>("VictoryParticles", "Control");
}

void register_run_flow_scenes(eng::SceneRegistry& scenes) {
    scenes.add(VictoryScreen::SCENE_PATH, [] { return std::make_unique<VictoryScreen>(); });
    scenes.add(EventScreen::SCENE_PATH, [] { return std::make_unique<EventScreen>(); });
    // The summary's scene text names its root by type, so register_run_flow_classes has to run
    // before this factory is used.
    scenes.add(RunSummaryScreen::SCENE_PATH, [] { return RunSummaryScreen::instance_scene(); });
}

}  // namespace game
