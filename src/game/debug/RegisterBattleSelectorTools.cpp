/*
 * Registers three battle tools, each under its class's own path. Their factories make a new scene
 * per call and convert it to a pointer to eng::Node, giving three different classes one return
 * type.
 */
#include "game/debug/DebugScenes.hpp"

#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "game/debug/BattleAllEnemiesDebug.hpp"
#include "game/debug/BattleSelectorDebug.hpp"
#include "game/debug/EnemyRoutePreview.hpp"

namespace game {

void register_battle_selector_tools(eng::SceneRegistry& scenes) {
    scenes.add(BattleSelectorDebug::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<BattleSelectorDebug>()); });
    scenes.add(BattleAllEnemiesDebug::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<BattleAllEnemiesDebug>()); });
    scenes.add(EnemyRoutePreview::SCENE_PATH, [] { return std::unique_ptr<eng::Node>(std::make_unique<EnemyRoutePreview>()); });
}

}  // namespace game
