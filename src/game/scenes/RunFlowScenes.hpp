// Registers the run's closing and side screens: the stage victory "scenes/Victory" and the event
// "scenes/EventScreen", built in code, and the run summary "scenes/RunSummaryScreen", from its
// scene file or the built-in copy of it.
#pragma once

#include "engine/scene/Registries.hpp"

namespace game {

void register_run_flow_classes(eng::ClassRegistry& reg);
void register_run_flow_scenes(eng::SceneRegistry& scenes);

}  // namespace game
