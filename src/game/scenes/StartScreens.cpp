#include "game/scenes/StartScreens.hpp"

#include <memory>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/scenes/LoadingScreen.hpp"
#include "game/scenes/Main.hpp"

namespace game {

namespace {

// The scene file's instance when it builds a T at its root, else a fresh T with the defaults
// (a missing or broken scene file never leaves the game without its menu).
template <class T>
std::unique_ptr<eng::Node> instance_or_default(const char* scene_path) {
    std::unique_ptr<eng::Node> n = eng::SceneFile::instance(scene_path);
    if (n && dynamic_cast<T*>(n.get())) return n;
    if (n) eng::log_error(std::string("[StartScreens] ") + scene_path + " no tiene la pantalla en su raiz.");
    return std::make_unique<T>();
}

}  // namespace

void register_start_screen_classes(eng::ClassRegistry& reg) {
    Main::register_class(reg);
    LoadingScreen::register_class(reg);
}

void register_start_scenes(eng::SceneRegistry& scenes) {
    scenes.add(Main::SCENE_PATH, [] { return instance_or_default<Main>(Main::SCENE_PATH); });
    scenes.add(LoadingScreen::SCENE_PATH, [] { return instance_or_default<LoadingScreen>(LoadingScreen::SCENE_PATH); });
}

}  // namespace game
