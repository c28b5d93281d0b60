#include "game/scenes/BattleScenes.hpp"

#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "game/scenes/CombatScene.hpp"

namespace game {

void register_battle_scenes(eng::SceneRegistry& scenes) {
    scenes.add(CombatScene::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<CombatScene>()); });
}

}  // namespace game
