// Sounds of the battlefield's actors, played through the AudioManager service when the tree has
// one and skipped otherwise (tests and tools run without it).
#pragma once

#include <string>

namespace eng {
class Node;
}

namespace game {

// The death sound of an enemy type (chosen by its family).
void play_enemy_death_sound(const eng::Node& from, const std::string& enemy_type);

}  // namespace game
