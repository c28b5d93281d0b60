/*
 * Looks up a relic's effect rows in a constant table. Both the table and the empty result are
 * static, so returned references stay valid.
 */
#include "game/services/RelicEffects.hpp"

#include <map>

namespace game {

const std::vector<RelicEffect>& relic_effects(const std::string& relic_id) {
    using K = RelicEffect::Kind;
    // Row order matters for iron_will: at 10 of 10 lives, raising the maximum first gives 11 of
    // 13, while the reverse would lose the extra life to the cap.
    static const std::map<std::string, std::vector<RelicEffect>> table = {
        {"gold_bag", {{K::GOLD_ON_ENTER, 25}}},
        {"iron_will", {{K::MAX_LIVES, 3}, {K::LIVES, 1}}},
        {"fire_gem", {{K::TOWER_DMG, 0, "flamethrower", 1.4}}},
        {"ice_shard", {{K::TOWER_RATE, 0, "glacier", 1.3}}},
        {"storm_eye", {{K::TOWER_DMG, 0, "gale", 1.25}, {K::TOWER_RATE, 0, "gale", 1.15}}},
        {"gold_mine", {{K::GOLD_PER_KILL, 3}}},
        {"twin_shot", {{K::TOWER_RATE, 0, "cannon", 1.5}}},
        {"berserker", {{K::ALL_TOWERS_DMG, 0, "", 1.2}}},
        {"phoenix", {{K::REVIVE}}},
        {"void_eye", {{K::TOWER_DMG, 0, "void_t", 1.5}}},
    };
    static const std::vector<RelicEffect> none;
    auto it = table.find(relic_id);
    return it == table.end() ? none : it->second;
}

}  // namespace game
