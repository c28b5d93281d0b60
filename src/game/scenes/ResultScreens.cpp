/*
 * Registers one factory per battle result path, each building a PostBattleScreen for its own path
 * when called.
 */
#include "game/scenes/ResultScreens.hpp"

#include <memory>
#include <string>

#include "engine/scene/BuiltInScene.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/PostBattleScreen.hpp"

namespace game {

namespace {

std::unique_ptr<eng::Node> result_screen(const std::string& path) {
    // The check goes by the root's dynamic type, so a file whose root is of another class is
    // refused too.
    return eng::instance_or_builtin(
        path, "ResultScreens", [](eng::Node& root) { return dynamic_cast<PostBattleScreen*>(&root) != nullptr; },
        [path]() -> std::unique_ptr<eng::Node> { return PostBattleScreen::make_builtin(path); });
}

}  // namespace

void register_result_scenes(eng::SceneRegistry& scenes) {
    // Each factory keeps its own string copy of the path.
    for (const char* path : {ScenePaths::BATTLE_VICTORY, ScenePaths::GAME_OVER})
        scenes.add(path, [p = std::string(path)] { return result_screen(p); });
}

}  // namespace game
