/*
 * Turns an enemy table entry into a typed record in one pass. EnemyTypeDef::from reads the battle
 * fields itself and leaves the picture and motion keys to read_look, which uses the small helpers
 * for values that need a strict type or finite numbers. A value those helpers refuse falls back
 * like a missing one, so a reader of the record need not look at the entry again.
 */
#include "game/services/EnemyTypeDef.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/services/TableKeys.hpp"

namespace game {

namespace {

// A key that from() or read_look() starts to read must be listed here too, or GameData logs it as
// unknown.
constexpr const char* const kKnownKeys[] = {
    "name", "family", "is_boss", "hp_mul", "speed_mul", "weakness_elements", "weak", "res", "tip",
    "sprite", "prefer_texture", "frame_anim_speed", "sheet_anims", "sheet_cols", "sheet_rows",
    "directional_runtime_anims", "rotate_with_path", "hop_motion", "hop_rate", "hop_forward_amount",
    "move_bob_amp", "idle_bob_amp", "walk_sway_rate", "walk_sway_amp", "walk_lean_amp", "anchor_to_golem_path",
    "frame_hop_profile", "frame_forward_profile", "sprite_scale", "sprite_offset", "sprite_tint", "color",
    "shadow_scale", "shadow_offset", "shadow_strength", "fire_overlay_offset", "fire_overlay_scale",
};

// Look flags are written as bools; anything else keeps the default.
bool flag(const eng::Dictionary& e, const char* key, bool def) {
    const eng::Variant* v = e.find(key);
    return v && v->is_bool() ? v->as_bool(def) : def;
}

// One NaN or infinite coordinate rejects the whole vector; the good coordinate is not mixed with
// the default's other half.
eng::Vector2 vec(const eng::Dictionary& e, const char* key, eng::Vector2 def) {
    const eng::Variant* v = e.find(key);
    const eng::Vector2 r = v && v->is_vector2() ? v->as_vector2(def) : def;
    return std::isfinite(r.x) && std::isfinite(r.y) ? r : def;
}

// Unusable items are dropped, not replaced, so later values move up a frame: 0.2, "x", 0.6 becomes
// 0.2, 0.6.
std::vector<double> profile(const eng::Dictionary& e, const char* key) {
    std::vector<double> out;
    for (const eng::Variant& x : e.get_array(key))
        if (x.is_number() && std::isfinite(x.as_float())) out.push_back(x.as_float());
    return out;
}

// Keeps the order of the dictionary, which settles ties between equal factors in the hints. The
// fallback factor is 1.0, the neutral multiplier.
std::vector<std::pair<std::string, double>> factors(const eng::Dictionary& e, const char* key) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& [k, v] : e.get_dict(key)) out.emplace_back(k.as_string(), v.as_float(1.0));
    return out;
}

EnemyLookDef read_look(const eng::Dictionary& e) {
    EnemyLookDef l;
    l.sprite = e.get_string("sprite");
    l.prefer_texture = flag(e, "prefer_texture", false);
    l.frame_anim_speed = e.get_float("frame_anim_speed", 8.0);
    // The flag tells an entry with an empty sheet_anims from one without the key; the dictionary
    // alone would look the same.
    l.has_sheet_anims = e.has("sheet_anims");
    l.sheet_anims = e.get_dict("sheet_anims");
    // Read as a real and cut to an int, so 4 and 4.0 both give 4 columns.
    l.sheet_cols = static_cast<int>(e.get_float("sheet_cols", 1));
    l.sheet_rows = static_cast<int>(e.get_float("sheet_rows", 1));
    l.has_directional_anims = e.has("directional_runtime_anims");
    l.directional_runtime_anims = e.get_dict("directional_runtime_anims");
    l.rotate_with_path = flag(e, "rotate_with_path", true);
    // Hop motion also reads a number as a flag (the status look always has).
    l.hop_motion = e.get_bool("hop_motion", false);
    l.hop_rate = e.get_float("hop_rate", 7.2);
    l.hop_forward_amount = e.get_float("hop_forward_amount", 0.0);
    l.move_bob_amp = e.get_float("move_bob_amp", 1.8);
    l.idle_bob_amp = e.get_float("idle_bob_amp", 0.9);
    l.walk_sway_rate = e.get_float("walk_sway_rate", 7.6);
    l.walk_sway_amp = e.get_float("walk_sway_amp", 1.1);
    // Left unset unless the entry holds a finite number. A written 0 is therefore a real choice,
    // distinct from the missing key that leaves the lean to the motion kind.
    if (const eng::Variant* v = e.find("walk_lean_amp"); v && v->is_number() && std::isfinite(v->as_float()))
        l.walk_lean_amp = v->as_float();
    l.anchor_to_golem_path = flag(e, "anchor_to_golem_path", true);
    l.frame_hop_profile = profile(e, "frame_hop_profile");
    l.frame_forward_profile = profile(e, "frame_forward_profile");
    l.sprite_scale = vec(e, "sprite_scale", {1, 1});
    l.sprite_offset = vec(e, "sprite_offset", {0, 0});
    l.sprite_tint = e.get_color("sprite_tint", eng::Color(1, 1, 1, 1));
    if (const eng::Variant* c = e.find("color"); c && c->is_color()) l.color = c->as_color();
    l.shadow_scale = vec(e, "shadow_scale", {1, 1});
    l.shadow_offset = vec(e, "shadow_offset", {0, 0});
    l.shadow_strength = e.get_float("shadow_strength", 1.0);
    l.fire_overlay_offset = vec(e, "fire_overlay_offset", {0, -8});
    l.fire_overlay_scale = vec(e, "fire_overlay_scale", {2.6, 3.1});
    return l;
}

}  // namespace

// NONE means an attack without an element, so it is refused before the search and cannot match
// whatever the list holds.
bool EnemyTypeDef::is_weak_to(GameData::Element element) const {
    return element != GameData::Element::NONE &&
           std::find(weakness_elements.begin(), weakness_elements.end(), element) != weakness_elements.end();
}

EnemyTypeDef EnemyTypeDef::from(const std::string& id, const eng::Dictionary& e) {
    EnemyTypeDef d;
    d.id = id;
    d.name = e.get_string("name", id);
    // Falling back to the id makes the type its own family, which is how EnemyKind::build comes to
    // leave is_variant false.
    d.family = e.get_string("family", id);
    d.is_boss = e.get_bool("is_boss", false);
    d.hp_mul = e.get_float("hp_mul", 1.0);
    d.speed_mul = e.get_float("speed_mul", 1.0);
    // Members may be numbers or names such as "FUEGO". What element_from_member cannot place comes
    // back as NONE and is left out.
    for (const eng::Variant& m : e.get_array("weakness_elements")) {
        GameData::Element el = GameData::element_from_member(m);
        if (el != GameData::Element::NONE) d.weakness_elements.push_back(el);
    }
    // These factors are separate from weakness_elements: get_damage_multiplier reads weak and res,
    // while is_weak_to, and with it the elemental crit, reads only the member list.
    d.weak = factors(e, "weak");
    d.res = factors(e, "res");
    d.tip = e.get_string("tip");
    d.look = read_look(e);
    return d;
}

std::vector<std::string> EnemyTypeDef::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
