// TowerDef: a typed view of one entry of the tower table (GameData::TOWERS). The entry stays a
// Dictionary; this reads its gameplay keys once, each missing key at the default a mage uses.
// Art and anchor keys are left to the mage look, which owns their defaults.
#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"

namespace game {

struct TowerDef {
    std::string id;
    std::string name;  // the id when missing
    int cost = 0;      // gold
    std::string element;  // "" for none
    double range = 0.0;   // cells
    double rate = 0.0;    // shots per second; 0 never fires
    double dmg = 0.0;
    double aoe = 0.0;           // cells; 0 hits the target alone
    double bullet_speed = 0.0;  // px/s
    double bullet_radius = 0.0;  // px
    std::string effect;          // "", "burn", "chill", "frozen"
    double status_duration = 0.0;  // seconds
    double status_power = 0.0;
    int target_mode = 0;  // WEAKEST, STRONGEST, FIRST, CLOSEST
    bool on_path = false;
    double freeze_aoe_range = 0.0;  // cells
    double freeze_duration = 0.0;   // seconds
    eng::Color color{1, 1, 1, 1};
    std::string summary;
    std::string sprite_key;  // "" draws placeholder art
    eng::Vector2 bullet_spawn_offset{20, 0};  // px

    static TowerDef from(const std::string& id, const eng::Dictionary& entry);
};

}  // namespace game
