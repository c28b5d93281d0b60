/*
 * Finds the audio service through the scene tree of the given node, so a node outside a tree stays
 * silent, and forwards the type unchanged.
 */
#include "game/entities/EnemySounds.hpp"

#include "engine/scene/Node.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/AudioManager.hpp"

namespace game {

void play_enemy_death_sound(const eng::Node& from, const std::string& enemy_type) {
    eng::SceneTree* tree = from.get_tree();
    if (AudioManager* audio = tree ? tree->service<AudioManager>("AudioManager") : nullptr)
        audio->play_enemy_death(enemy_type);
}

}  // namespace game
