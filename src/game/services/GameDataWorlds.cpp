// GameData: worlds and their battle schedules (layout, battlefield picture, mages, bonuses).
#include "game/services/GameData.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

// Tries the asked world, then world 1, so an unknown id gets world 1's record, id included. A
// table entry that is not a dictionary counts as absent. The blank record comes back only when
// world 1 is unusable too.
const WorldData& GameData::get_world_def(int world_id) const {
    static const WorldData kNoWorld;
    for (int id : {world_id, 1}) {
        const Variant* w = worlds_.find(id);
        if (!w || !w->is_dict()) continue;
        // Parsed on first request and reused after that. The record sits behind a shared_ptr, so
        // the returned reference does not depend on where the cache keeps its slots.
        std::shared_ptr<WorldData>& rec = world_defs_[id];
        if (!rec) rec = std::make_shared<WorldData>(WorldData::from(id, w->as_dict()));
        return *rec;
    }
    return kNoWorld;
}

const Dictionary& GameData::get_world_data(int world_id) const { return get_world_def(world_id).entry; }

Dictionary GameData::get_battle_layout_info(int world_id, int battle_number) const {
    const WorldData& world = get_world_def(world_id);
    // The world's own pair stands until an unlock is reached, and this starting selection has no
    // "battle" key.
    Dictionary selection{{"layout", world.battle_layout}, {"texture", world.battle_texture}};
    for (const WorldLayoutUnlock& u : world.battle_layout_unlocks) {
        // The last entry reached in list order wins, whatever its battle number.
        if (u.battle > battle_number) continue;
        // An empty field falls back to the world's own value, not to that of an earlier unlock.
        selection = Dictionary{{"battle", u.battle},
                               {"layout", u.layout.empty() ? world.battle_layout : u.layout},
                               {"texture", u.texture.empty() ? world.battle_texture : u.texture}};
    }
    return selection;
}

std::string GameData::get_battle_layout_id(int world_id, int battle_number) const {
    return get_battle_layout_info(world_id, battle_number).get("layout", WorldData::LAYOUT_CLASSIC).as_string(WorldData::LAYOUT_CLASSIC);
}

// Shares its selection with get_battle_layout_id(), so picture and layout for a battle come from
// the same unlock.
std::string GameData::get_battle_texture_path(int world_id, int battle_number) const {
    return get_battle_layout_info(world_id, battle_number).get("texture", "").as_string();
}

StringList GameData::get_unlocked_towers_for_battle(int world_id, int battle_number) const {
    const std::vector<WorldTowerUnlock>& unlocks = get_world_def(world_id).tower_unlocks;
    if (unlocks.empty()) return {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    StringList result;
    // Each reached entry replaces the list instead of adding to it: with {archer} at 1 and
    // {archer, prism} at 4, battle 3 gives archer alone and battle 4 gives both.
    for (const WorldTowerUnlock& u : unlocks)
        if (u.battle <= battle_number) result = u.towers;
    // Before the first unlock is reached the first entry's towers serve, so the result is never
    // empty.
    if (result.empty()) {
        result = unlocks.front().towers;
        if (result.empty()) result = {"cannon"};
    }
    return result;
}

double GameData::get_world_damage_multiplier(int world_id, const std::string& tower_element,
                                             const std::string& enemy_type) const {
    // Keyed by the enemy type, not its family: "ice_vs_fire" is the Ifrit only.
    return get_world_def(world_id).element_bonus_for(tower_element + "_vs_" + enemy_type);
}

}  // namespace game
