#include "game/GameSetup.hpp"

#include <memory>

#include "engine/scene/SceneTree.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/CameraManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

namespace game {

void add_services(eng::SceneTree& tree) {
    auto* game_data = tree.add_service(std::make_unique<GameData>());
    tree.add_service(std::make_unique<ElementData>(game_data));
    tree.add_service(std::make_unique<RunState>());
    tree.add_service(std::make_unique<AudioManager>());
    tree.add_service(std::make_unique<DisplayProfile>());
    tree.add_service(std::make_unique<CameraManager>());
}

void register_game(eng::SceneTree& tree) { add_services(tree); }

std::string main_scene_path() { return "scenes/Main"; }

}  // namespace game
