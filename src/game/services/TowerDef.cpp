#include "game/services/TowerDef.hpp"

namespace game {

TowerDef TowerDef::from(const std::string& id, const eng::Dictionary& e) {
    TowerDef d;
    d.id = id;
    d.name = e.get("name", id).as_string(id);
    d.cost = e.get("cost", 0).as_int32(0);
    d.element = e.get("element", "").as_string();
    d.range = e.get("range", 0.0).as_float(0.0);
    d.rate = e.get("rate", 0.0).as_float(0.0);
    d.dmg = e.get("dmg", 0.0).as_float(0.0);
    d.aoe = e.get("aoe", 0.0).as_float(0.0);
    d.bullet_speed = e.get("bullet_speed", 0.0).as_float(0.0);
    d.bullet_radius = e.get("bullet_radius", 0.0).as_float(0.0);
    d.effect = e.get("effect", "").as_string();
    d.status_duration = e.get("status_duration", 0.0).as_float(0.0);
    d.status_power = e.get("status_power", 0.0).as_float(0.0);
    d.target_mode = e.get("target_mode", 0).as_int32(0);
    d.on_path = e.get("on_path", false).as_bool(false);
    d.freeze_aoe_range = e.get("freeze_aoe_range", 0.0).as_float(0.0);
    d.freeze_duration = e.get("freeze_duration", 0.0).as_float(0.0);
    d.color = e.get("color", eng::Color(1, 1, 1, 1)).as_color(eng::Color(1, 1, 1, 1));
    d.summary = e.get("summary", "").as_string();
    d.sprite_key = e.get("sprite_key", "").as_string();
    d.bullet_spawn_offset = e.get("bullet_spawn_offset", eng::Vector2(20, 0)).as_vector2(eng::Vector2(20, 0));
    return d;
}

}  // namespace game
