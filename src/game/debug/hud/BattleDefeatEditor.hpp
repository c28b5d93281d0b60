// BattleDefeatEditor: the layout and text editor of the defeat result screen (scenes/GameOver),
// opened with --scene=scenes/BattleDefeatEditor in an editor run. Its 23 properties include the
// world, summary and reward title texts; the run is seeded with 82 gold and no lives left.
#pragma once

#include "game/debug/hud/ResultScreenEditor.hpp"

namespace game {

class BattleDefeatEditor : public ResultScreenEditor {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleDefeatEditor";

    BattleDefeatEditor();
    const char* class_name() const override { return "BattleDefeatEditor"; }
};

}  // namespace game
