// WorldData: one entry of the world table (GameData::WORLDS) as a record, with its battle
// schedule. `entry` keeps the authored entry for the lookups that hand out dictionaries.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"

namespace game {

struct WorldLayoutUnlock {
    int battle = 1;  // first battle number it applies to
    std::string layout;
    std::string texture;
};

struct WorldEnemyUnlock {
    int battle = 1;
    std::string enemy;
};

struct WorldTowerUnlock {
    int battle = 1;
    std::vector<std::string> towers;  // the complete set offered from that battle on
};

struct WorldData {
    // The battle layouts a world's table can name; the battle controller holds their geometry.
    static constexpr const char* LAYOUT_CLASSIC = "world1_classic";
    static constexpr const char* LAYOUT_DUAL_ROUTE = "world1_dual_route";

    int id = 0;
    std::string name;
    std::string stage_name;
    std::string description;
    eng::Color theme_color;
    bool has_theme_color = false;
    std::string map_texture;
    std::string battle_texture;
    std::string battle_layout = LAYOUT_CLASSIC;
    std::vector<WorldLayoutUnlock> battle_layout_unlocks;
    std::string element_bias;
    std::vector<std::string> enemy_pool;
    bool has_enemy_pool = false;  // a world without unlocks nor pool fields the golem
    std::vector<std::pair<std::string, std::vector<std::string>>> enemy_variants;  // table order
    std::vector<WorldEnemyUnlock> enemy_unlocks;
    bool has_enemy_unlocks = false;  // without them the pool is fielded from the first battle
    std::vector<WorldTowerUnlock> tower_unlocks;
    std::string boss_element;
    std::string boss_enemy_type;
    std::vector<std::pair<std::string, double>> element_bonus;  // "<element>_vs_<enemy type>" -> factor
    std::string boss_hint;
    eng::Dictionary entry;

    // The bonus for that key, 1.0 when absent.
    double element_bonus_for(const std::string& key) const;

    static WorldData from(int id, const eng::Dictionary& entry);
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
