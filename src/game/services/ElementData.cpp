// ElementData: the table side (shared tables, pass-through lookups, enemy hints).
#include "game/services/ElementData.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

ElementData::ElementData(GameData* game_data)
    : eng::Node("ElementData"),
      game_data_(game_data),
      elements_(game_data ? game_data->shared_elements() : std::make_shared<Dictionary>()),
      enemy_types_(game_data ? game_data->shared_enemy_types() : std::make_shared<Dictionary>()),
      tower_types_(game_data ? game_data->shared_towers() : std::make_shared<Dictionary>()) {}

double ElementData::get_world_damage_multiplier(int world_id, const std::string& tower_element,
                                                const std::string& enemy_type) const {
    GameData* gd = game_data_.get();
    return gd ? gd->get_world_damage_multiplier(world_id, tower_element, enemy_type) : 1.0;
}

double ElementData::get_damage_multiplier(const std::string& tower_element, const std::string& enemy_type) const {
    GameData* gd = game_data_.get();
    return gd ? gd->get_damage_multiplier(tower_element, enemy_type) : 1.0;
}

std::string ElementData::get_effective_hint(const std::string& enemy_type) const {
    const Variant* type = enemy_types_->find(enemy_type);
    if (!type) return enemy_type;
    const std::string name = type->get("name", enemy_type).as_string(enemy_type);
    std::string best;
    double best_factor = 0.0;
    const Variant weak = type->get("weak");
    for (const auto& [element, factor] : weak.as_dict()) {
        if (factor.as_float(0.0) > best_factor) {
            best_factor = factor.as_float(0.0);
            best = element.as_string();
        }
    }
    if (best.empty()) return name;
    const Variant* def = elements_->find(best);
    const std::string element_name = def ? def->get("name", best).as_string(best) : best;
    return name + " (debil: " + element_name + ")";
}

}  // namespace game
