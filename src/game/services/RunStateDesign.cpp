// RunState: the design values it reads from GameData, with the defaults used when the service
// is absent (a RunState outside the tree, or developer scenes without the tables).
#include <cstdint>

#include "engine/scene/SceneTree.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/TreeService.hpp"

namespace game {

// Nothing is cached here: each call does the lookup again and may give null, so the readers below
// test the pointer before using it.
GameData* RunState::_game_data() const {
    return tree_service<GameData>(*this, "GameData");
}

eng::Dictionary RunState::_relic_def(const std::string& id) const {
    GameData* gd = _game_data();
    if (!gd) return {};
    const RelicDef* def = gd->find_relic_def(id);
    return def ? def->to_dict() : eng::Dictionary{};
}

// Names must match exactly; if two relics share a name, the first in table order wins.
std::string RunState::_relic_id_for_name(const std::string& name) const {
    GameData* gd = _game_data();
    if (!gd) return {};
    for (const RelicDef& r : gd->get_relic_defs())
        if (r.name == name) return r.id;
    return {};
}

int RunState::_cannon_cost() const {
    constexpr int fallback = 60;
    GameData* gd = _game_data();
    if (!gd) return fallback;
    const TowerDef cannon = gd->get_tower_def("cannon");
    // A stored cost of 0 is returned as 0; only a record without a cost falls back to 60.
    return cannon.has_cost ? cannon.cost : fallback;
}

StringList RunState::_all_tower_ids() const {
    StringList ids;
    if (GameData* gd = _game_data())
        for (const auto& [k, v] : gd->TOWERS())
            if (k.is_string() && !k.as_string().empty()) ids.push_back(k.as_string());
    // Also reached when the table exists but has no non-empty string key, so the result is never
    // empty.
    if (ids.empty())
        ids = {"cannon", "glacier", "flamethrower", "tide", "water_mage", "gale", "prism", "void_t", "lancer",
               "archer", "freeze"};
    return ids;
}

// Takes the highest id, not the count: keys 1, 2 and 5 give 5. Keys above INT32_MAX are skipped
// before the narrowing cast.
int RunState::_last_world_id() const {
    int last = 0;
    if (GameData* gd = _game_data())
        for (const auto& [k, v] : gd->WORLDS())
            if (k.is_int() && k.as_int() > last && k.as_int() <= INT32_MAX) last = static_cast<int>(k.as_int());
    return last > 0 ? last : 1;
}

StringList RunState::get_unlocked_towers() const {
    // A non-empty override replaces the list outright, whatever the world or battle number.
    if (!debug_unlocked_towers_override.empty()) return debug_unlocked_towers_override;
    GameData* gd = _game_data();
    return gd ? gd->get_unlocked_towers_for_battle(world, get_current_battle_number()) : StringList{};
}

}  // namespace game
