// EnemyTypeDef: a typed view of one entry of the enemy table (GameData::ENEMY_TYPES), with the
// gameplay keys at their defaults when missing. Look keys are left to the enemy look.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"
#include "game/services/GameData.hpp"

namespace game {

struct EnemyTypeDef {
    std::string id;
    std::string name;    // the id when missing
    std::string family;  // the id when missing (a type is its own family)
    bool is_boss = false;
    double hp_mul = 1.0;
    double speed_mul = 1.0;
    std::vector<GameData::Element> weakness_elements;  // attacks that land weakness hits
    std::string tip;

    bool is_weak_to(GameData::Element element) const;
    static EnemyTypeDef from(const std::string& id, const eng::Dictionary& entry);
};

}  // namespace game
