// BattleGrimoireDebug: the battle HUD layout editor for the grimoire and its six cards, over a
// battle with all six mages unlocked. Saves the whole layout (the other thirteen rectangles as
// loaded). Opens with --scene=scenes/BattleGrimoireDebug.
#pragma once

#include "game/debug/hud/BattleHudLayoutEditor.hpp"

namespace game {

class BattleGrimoireDebug : public BattleHudLayoutEditor {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleGrimoireDebug";
    BattleGrimoireDebug();
    const char* class_name() const override { return "BattleGrimoireDebug"; }

    // ---- exported ----
    int start_gold = 1000;
    int battle_number = 5;
    int world_id = 1;

protected:
    void seed_run() override;
};

}  // namespace game
