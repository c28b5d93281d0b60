// RelicDef: one entry of the relic table (GameData::RELICS) as a record. The effects are applied
// by relic id (RelicEffects); apply_key only describes them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

struct RelicDef {
    std::string id;
    std::string name;
    std::string icon;
    std::string rarity;  // common, rare or epic
    std::string desc;
    std::string apply_key;
    eng::Dictionary entry;

    // The copy that enters the run's relic list: the authored entry with its id added.
    eng::Dictionary to_dict() const;

    static RelicDef from(const std::string& id, const eng::Dictionary& entry);
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
