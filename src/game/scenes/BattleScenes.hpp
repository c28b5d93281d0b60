// Registers the battle screens with the scene registry ("scenes/CombatScene").
#pragma once

namespace eng {
class SceneRegistry;
}

namespace game {

void register_battle_scenes(eng::SceneRegistry& scenes);

}  // namespace game
