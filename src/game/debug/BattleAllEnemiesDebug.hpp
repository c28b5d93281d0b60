// BattleAllEnemiesDebug: the battle scene seeded on battle 5 with all six mages, 2500 gold and 99
// lives, its waves replaced by four waves of single featured enemies and two waves of every enemy
// type. --battle-test= and --focus-enemy= are ignored; --auto-start and --speed= still apply.
// Opens with --scene=scenes/BattleAllEnemiesDebug.
#pragma once

#include <string>
#include <vector>

#include "game/scenes/CombatScene.hpp"

namespace game {

class GameData;

class BattleAllEnemiesDebug : public CombatScene {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleAllEnemiesDebug";
    static constexpr int DEBUG_START_GOLD = 2500;
    static constexpr int DEBUG_REPEAT_WAVES = 2;
    static const std::vector<std::string>& FEATURED_ENEMY_ORDER();
    static constexpr const char* OBJECTIVE_TEXT = "Objetivo: debug total de enemigos y torres";
    static constexpr const char* READY_MESSAGE =
        "Debug listo. Primero salen orco rojo, centauro, ifrit y golem; despues llegan oleadas con todos los enemigos.";

    BattleAllEnemiesDebug();
    const char* class_name() const override { return "BattleAllEnemiesDebug"; }

    void _ready() override;
    void _apply_debug_battle_override(const BattleDebugArgs& args) override;
    void _apply_debug_combat_override(const BattleDebugArgs& args) override;
    // A developer scene never waits on the first-battle tutorial.
    bool _has_first_battle_tutorial() const override { return false; }

    // The six waves for an enemy table; empty when the table has no ids (the generated waves stay).
    static eng::Array build_rounds(const GameData& gd);
};

}  // namespace game
