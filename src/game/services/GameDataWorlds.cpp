// GameData: worlds and their battle schedules (layout, battlefield picture, mages, bonuses).
#include "game/services/GameData.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

namespace {
const Dictionary kEmptyWorld;
}  // namespace

const Dictionary& GameData::get_world_data(int world_id) const {
    if (const Variant* w = worlds_.find(world_id); w && w->is_dict()) return w->as_dict();
    if (const Variant* w = worlds_.find(1); w && w->is_dict()) return w->as_dict();
    return kEmptyWorld;
}

Dictionary GameData::get_battle_layout_info(int world_id, int battle_number) const {
    const Dictionary& world = get_world_data(world_id);
    std::string fallback_layout = world.get("battle_layout", "").as_string();
    if (fallback_layout.empty()) fallback_layout = "world1_classic";
    const std::string fallback_texture = world.get("battle_texture", "").as_string();
    Dictionary selection{{"layout", fallback_layout}, {"texture", fallback_texture}};

    const Array& unlocks = world.get_array("battle_layout_unlocks");
    for (const Variant& entry : unlocks) {
        if (!entry.is_dict()) continue;
        // The last entry reached in list order wins, whatever its battle number.
        if (entry.get("battle", 1).as_int(1) <= battle_number) selection = entry.as_dict();
    }
    if (selection.get("layout", "").as_string().empty()) selection.set("layout", fallback_layout);
    if (selection.get("texture", "").as_string().empty()) selection.set("texture", fallback_texture);
    return selection;
}

std::string GameData::get_battle_layout_id(int world_id, int battle_number) const {
    return get_battle_layout_info(world_id, battle_number).get("layout", "world1_classic").as_string("world1_classic");
}

std::string GameData::get_battle_texture_path(int world_id, int battle_number) const {
    return get_battle_layout_info(world_id, battle_number).get("texture", "").as_string();
}

StringList GameData::get_unlocked_towers_for_battle(int world_id, int battle_number) const {
    auto to_list = [](const Variant& towers) {
        StringList out;
        for (const Variant& v : towers.as_array()) out.push_back(v.as_string());
        return out;
    };
    const Array& unlocks = get_world_data(world_id).get_array("tower_unlocks");
    if (unlocks.empty()) return {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};
    StringList result;
    for (const Variant& entry : unlocks)
        if (entry.get("battle", 1).as_int(1) <= battle_number) result = to_list(entry.get("towers"));
    if (result.empty()) {
        result = to_list(unlocks.front().get("towers"));
        if (result.empty()) result = {"cannon"};
    }
    return result;
}

double GameData::get_world_damage_multiplier(int world_id, const std::string& tower_element,
                                             const std::string& enemy_type) const {
    // Keyed by the enemy type, not its family: "ice_vs_fire" is the Ifrit only.
    const std::string key = tower_element + "_vs_" + enemy_type;
    const Variant bonus = get_world_data(world_id).get("element_bonus");
    return bonus.has(key) ? bonus.get(key).as_float(1.0) : 1.0;
}

}  // namespace game
