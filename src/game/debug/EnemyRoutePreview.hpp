// EnemyRoutePreview: the battle scene seeded on battle 2 that starts by itself and sends eight
// waves of every enemy type along the real route without costing lives, then restarts itself
// after each end (once per scene). Opens with --scene=scenes/EnemyRoutePreview.
#pragma once

#include "game/scenes/CombatScene.hpp"

namespace game {

class GameData;

class EnemyRoutePreview : public CombatScene {
public:
    static constexpr const char* SCENE_PATH = "scenes/EnemyRoutePreview";
    static constexpr int PREVIEW_WAVE_COUNT = 8;
    static constexpr int PREVIEW_ENEMY_COUNT = 12;
    static constexpr double PREVIEW_HP = 18.0;
    static constexpr double PREVIEW_SPEED = 64.0;
    static constexpr double PREVIEW_SPAWN_INTERVAL = 0.82;
    static constexpr double PREVIEW_RESTART_DELAY = 1.0;     // seconds
    static constexpr double PREVIEW_REWARD_SHOW_TIME = 1.2;  // seconds
    static constexpr int PREVIEW_BATTLE = 2;
    static constexpr int PREVIEW_LIVES = 999;
    static constexpr int PREVIEW_MIN_GOLD = 250;
    static constexpr const char* READY_MESSAGE =
        "Preview activo: todos los enemigos recorren la misma ruta. Click izquierdo invoca magos, click derecho retira. "
        "La escena se reinicia sola.";

    EnemyRoutePreview();
    const char* class_name() const override { return "EnemyRoutePreview"; }

    void _ready() override;
    BattleDebugArgs _collect_debug_args() override;
    void _apply_debug_combat_override(const BattleDebugArgs& args) override;
    void _on_combat_won() override;
    void _on_combat_lost() override;
    // A developer scene never waits on the first-battle tutorial (it would stop the loop).
    bool _has_first_battle_tutorial() const override { return false; }

    // The eight waves for an enemy table; empty when it has no ids (the generated waves stay).
    static eng::Array build_rounds(const GameData& gd);
    bool is_restart_requested() const { return _restart_requested; }

private:
    void schedule_restart();
    bool _restart_requested = false;
};

}  // namespace game
