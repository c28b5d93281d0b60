// Registers the run's closing and side screens built in code: the stage victory "scenes/Victory",
// the event "scenes/EventScreen" and the run summary "scenes/RunSummaryScreen".
#pragma once

namespace eng {
class ClassRegistry;
class SceneRegistry;
}  // namespace eng

namespace game {

void register_run_flow_classes(eng::ClassRegistry& reg);
void register_run_flow_scenes(eng::SceneRegistry& scenes);

}  // namespace game
