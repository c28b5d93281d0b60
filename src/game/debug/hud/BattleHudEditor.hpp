// BattleHudEditor: the battle HUD layout editor for all twenty targets, over battle 1 of world 1
// with 220 gold more. Opens with --scene=scenes/BattleHudEditor.
#pragma once

#include "game/debug/hud/BattleHudLayoutEditor.hpp"

namespace game {

class BattleHudEditor : public BattleHudLayoutEditor {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleHudEditor";
    BattleHudEditor();
    const char* class_name() const override { return "BattleHudEditor"; }

protected:
    void seed_run() override;
};

}  // namespace game
