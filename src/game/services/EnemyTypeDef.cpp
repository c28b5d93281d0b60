#include "game/services/EnemyTypeDef.hpp"

#include <algorithm>

namespace game {

bool EnemyTypeDef::is_weak_to(GameData::Element element) const {
    return element != GameData::Element::NONE &&
           std::find(weakness_elements.begin(), weakness_elements.end(), element) != weakness_elements.end();
}

EnemyTypeDef EnemyTypeDef::from(const std::string& id, const eng::Dictionary& e) {
    EnemyTypeDef d;
    d.id = id;
    d.name = e.get("name", id).as_string(id);
    d.family = e.get("family", id).as_string(id);
    d.is_boss = e.get("is_boss", false).as_bool(false);
    d.hp_mul = e.get("hp_mul", 1.0).as_float(1.0);
    d.speed_mul = e.get("speed_mul", 1.0).as_float(1.0);
    const eng::Variant weak = e.get("weakness_elements");
    for (const eng::Variant& m : weak.as_array()) {
        GameData::Element el = GameData::element_from_member(m);
        if (el != GameData::Element::NONE) d.weakness_elements.push_back(el);
    }
    d.tip = e.get("tip", "").as_string();
    return d;
}

}  // namespace game
