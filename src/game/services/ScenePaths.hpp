// ScenePaths: the registry paths of the screens and overlays that more than one class opens,
// named once. A screen's own SCENE_PATH is defined from here, and every screen, tool and check
// that changes to it or instances it names it here, so a renamed scene is one line.
#pragma once

namespace game {

struct ScenePaths {
    // ---- start and run flow ----
    static constexpr const char* MAIN = "scenes/Main";
    static constexpr const char* LOADING_SCREEN = "scenes/LoadingScreen";
    static constexpr const char* MAP = "scenes/Map";
    static constexpr const char* EVENT_SCREEN = "scenes/EventScreen";
    static constexpr const char* REWARD_SCREEN = "scenes/RewardScreen";
    static constexpr const char* SHOP_SCREEN = "scenes/ShopScreen";
    static constexpr const char* SHOP_CARD = "scenes/ShopCard";

    // ---- battles and their results ----
    static constexpr const char* COMBAT_SCENE = "scenes/CombatScene";
    static constexpr const char* BOSS_ARENA = "scenes/BossArena";
    static constexpr const char* BOSS_INTRO = "scenes/BossIntro";
    static constexpr const char* BOSS_OUTRO = "scenes/BossOutro";
    static constexpr const char* LEGENDARY_CRYSTAL = "scenes/boss/LegendaryCrystal";
    static constexpr const char* BATTLE_VICTORY = "scenes/BattleVictory";
    static constexpr const char* GAME_OVER = "scenes/GameOver";
    static constexpr const char* VICTORY = "scenes/Victory";  // the stage's, after the boss

    // ---- overlays ----
    static constexpr const char* TUTORIAL_PANEL = "scenes/ui/TutorialPanel";
    static constexpr const char* ENEMY_INTEL_PANEL = "scenes/ui/EnemyIntelPanel";
};

}  // namespace game
