// BattleVictoryEditor: the layout editor of the victory result screen (scenes/BattleVictory),
// opened with --scene=scenes/BattleVictoryEditor in an editor run. Twenty properties; the run is
// seeded with 168 gold and 14 of 20 lives.
#pragma once

#include "game/debug/hud/ResultScreenEditor.hpp"

namespace game {

class BattleVictoryEditor : public ResultScreenEditor {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleVictoryEditor";

    BattleVictoryEditor();
    const char* class_name() const override { return "BattleVictoryEditor"; }
};

}  // namespace game
