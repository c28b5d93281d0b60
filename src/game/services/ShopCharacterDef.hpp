// ShopCharacterDef: one mage of the upgrade shop (an entry of GameData::SHOP_CHARACTER_DEFS) as a
// record. Announced mages have no tower and no upgrades yet.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "game/services/ShopUpgradeDef.hpp"

namespace game {

struct ShopCharacterDef {
    std::string id;
    std::string tower_id;  // empty for an announced mage
    bool has_tower_id = false;
    std::string name;
    std::string glyph;
    eng::Color accent;
    bool active = false;
    std::vector<ShopUpgradeDef> upgrades;
    eng::Dictionary entry;

    // The tower it is found by: its tower, or its own id when it has none.
    const std::string& lookup_id() const { return has_tower_id ? tower_id : id; }
    // The first upgrade of that kind, nullptr when none.
    const ShopUpgradeDef* find_upgrade(const std::string& kind) const;

    static ShopCharacterDef from(const eng::Dictionary& entry);
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
