// ElementData: the table side (shared tables, pass-through lookups, enemy hints).
#include "game/services/ElementData.hpp"

#include "game/services/EnemyTypeDef.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

// Without a GameData each table becomes an empty Dictionary owned here and the version a fresh
// number, so the accessors can dereference all four pointers without a check.
ElementData::ElementData(GameData* game_data)
    : eng::Node("ElementData"),
      game_data_(game_data),
      elements_(game_data ? game_data->shared_elements() : std::make_shared<Dictionary>()),
      enemy_types_(game_data ? game_data->shared_enemy_types() : std::make_shared<Dictionary>()),
      tower_types_(game_data ? game_data->shared_towers() : std::make_shared<Dictionary>()),
      tower_types_version_(game_data ? game_data->shared_towers_version()
                                     : std::make_shared<uint64_t>(next_table_version())) {}

double ElementData::get_world_damage_multiplier(int world_id, const std::string& tower_element,
                                                const std::string& enemy_type) const {
    GameData* gd = game_data_.get();
    return gd ? gd->get_world_damage_multiplier(world_id, tower_element, enemy_type) : 1.0;
}

double ElementData::get_damage_multiplier(const std::string& tower_element, const std::string& enemy_type) const {
    GameData* gd = game_data_.get();
    return gd ? gd->get_damage_multiplier(tower_element, enemy_type) : 1.0;
}

// Picks the largest factor in the type's weak list. With fire 1.2, ice 1.5 and wind 1.5 in that
// order, the hint names ice: the comparison is strict, so a later equal factor does not replace
// it.
std::string ElementData::get_effective_hint(const std::string& enemy_type) const {
    GameData* gd = game_data_.get();
    // The table is asked first because get_enemy_type_def returns a record of defaults for an
    // unknown id.
    if (!gd || !enemy_types_->has(enemy_type)) return enemy_type;
    const std::shared_ptr<const EnemyTypeDef> type = gd->get_enemy_type_def(enemy_type);
    std::string best;
    // Starting from 0.0 means that a factor of zero or below is not picked; with no pick the hint
    // is the bare name.
    double best_factor = 0.0;
    for (const auto& [element, factor] : type->weak) {
        if (factor > best_factor) {
            best_factor = factor;
            best = element;
        }
    }
    if (best.empty()) return type->name;
    const std::string element_name = gd->get_element_def(best).name.value_or(best);
    const std::string& name = type->name;
    return name + " (debil: " + element_name + ")";
}

}  // namespace game
