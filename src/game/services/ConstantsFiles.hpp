// ConstantsFiles: the constants files of the data folder, one per owning class and named after
// it. The owner reads its tables from here and the developer tools that rewrite a file name the
// same one.
#pragma once

namespace game {

struct ConstantsFiles {
    static constexpr const char* GAME_DATA = "res://constants/GameData.consts";
    static constexpr const char* MAP_MANAGER = "res://constants/MapManager.consts";
    static constexpr const char* COMBAT_MANAGER = "res://constants/CombatManager.consts";
    static constexpr const char* BOSS_ARENA = "res://constants/BossArena.consts";
};

}  // namespace game
