// The game's hook into the application: registers the global services and the scenes on a fresh
// tree before the first frame, and names the scene the game starts on.
#pragma once

#include <string>

namespace eng {
class SceneTree;
}

namespace game {

void register_game(eng::SceneTree& tree);
// The global services in their start-up order (GameData before ElementData, which shares its
// tower table). Tests call this on a fresh tree.
void add_services(eng::SceneTree& tree);
// Every engine and game class the scene files may name (idempotent).
void register_classes();
// The scene shown when no --scene is given ("scenes/Main" once it is registered).
std::string main_scene_path();

}  // namespace game
