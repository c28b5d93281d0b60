// Registers the battle screens with the scene registry ("scenes/CombatScene", "scenes/BossArena",
// the boss's cut-scenes and crystal) and their classes with the class registry.
#pragma once

#include "engine/scene/Registries.hpp"

namespace game {

void register_battle_scenes(eng::SceneRegistry& scenes);
void register_battle_scene_classes(eng::ClassRegistry& reg);

}  // namespace game
