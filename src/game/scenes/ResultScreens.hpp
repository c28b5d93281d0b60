// Registers the battle result scenes "scenes/BattleVictory" and "scenes/GameOver": instanced
// from their scene files when those read cleanly with the result screen at their root, and from
// the screen's built-in copy otherwise, so a damaged file never leaves the player without the
// screen and its two buttons after a battle.
#pragma once

namespace eng {
class SceneRegistry;
}

namespace game {

void register_result_scenes(eng::SceneRegistry& scenes);

}  // namespace game
