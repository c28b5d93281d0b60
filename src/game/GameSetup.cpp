#include "game/GameSetup.hpp"

#include "engine/scene/SceneTree.hpp"

namespace game {

void register_game(eng::SceneTree&) {}

std::string main_scene_path() { return "scenes/Main"; }

}  // namespace game
