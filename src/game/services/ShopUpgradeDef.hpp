// ShopUpgradeDef: one upgrade kind of a mage of the upgrade shop (an entry of a shop mage's
// "upgrades" list) as a record.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

struct ShopUpgradeDef {
    std::string kind;   // damage, speed, range, rate, burn, slow, multishot, double_hit
    std::string label;  // Spanish name of the upgrade
    std::string tag;    // three letters shown on the card
    int base_cost = 0;  // diamonds for the first level
    eng::Dictionary entry;

    static ShopUpgradeDef from(const eng::Dictionary& entry);
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
