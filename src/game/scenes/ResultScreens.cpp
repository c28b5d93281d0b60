#include "game/scenes/ResultScreens.hpp"

#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/ui/PostBattleScreen.hpp"

namespace game {

namespace {

std::unique_ptr<eng::Node> result_screen(const std::string& path) {
    std::shared_ptr<const eng::SceneFile> file = eng::SceneFile::get(path);
    // A file with skipped lines may have lost a flow setting (a button that would start a new
    // run instead of going on): the built-in copy is the shipped screen.
    if (file->root() && file->issues().empty()) {
        std::unique_ptr<eng::Node> n = file->instantiate();
        if (dynamic_cast<PostBattleScreen*>(n.get())) return n;
    }
    eng::log_error("[ResultScreens] " + eng::SceneFile::resolve_path(path) +
                   " esta vacio o danado; se usa la pantalla por defecto.");
    return PostBattleScreen::make_builtin(path);
}

}  // namespace

void register_result_scenes(eng::SceneRegistry& scenes) {
    for (const char* path : {PostBattleScreen::VICTORY_SCENE_PATH, PostBattleScreen::DEFEAT_SCENE_PATH})
        scenes.add(path, [p = std::string(path)] { return result_screen(p); });
}

}  // namespace game
