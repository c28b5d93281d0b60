// Registers the start screens: the classes Main, LoadingScreen and their effect layers with the
// ClassRegistry (so their scene files set the exported rectangles by name), and the scenes
// "scenes/Main" and "scenes/LoadingScreen", instanced from data/scenes when the files exist and
// built in code with their default rectangles otherwise.
#pragma once

#include "engine/scene/Registries.hpp"

namespace game {

void register_start_screen_classes(eng::ClassRegistry& reg);
void register_start_scenes(eng::SceneRegistry& scenes);

}  // namespace game
