/*
 * Reads a world entry into a WorldData, dropping list elements of the wrong type instead of
 * failing on them. The battle schedules become vectors in table order, each element carrying the
 * battle number it starts from; nothing is sorted here. Flags record whether some keys were
 * present, since an empty field alone cannot tell that.
 */
#include "game/services/WorldData.hpp"

#include "game/services/TableKeys.hpp"

namespace game {

namespace {
// Must match the keys read in `from`; `unknown_keys` reports entries against this list.
constexpr const char* const kKnownKeys[] = {
    "name",         "stage_name",    "description",   "theme_color",   "map_texture",     "battle_texture",
    "battle_layout", "battle_layout_unlocks", "element_bias", "enemy_pool", "enemy_variants", "enemy_unlocks",
    "tower_unlocks", "boss_element", "boss_enemy_type", "element_bonus", "boss_hint"};

// Elements that are not text are skipped, so the result may be shorter than the list.
std::vector<std::string> strings_of(const eng::Array& list) {
    std::vector<std::string> out;
    for (const eng::Variant& v : list)
        if (v.is_string()) out.push_back(v.as_string());
    return out;
}

int battle_of(const eng::Variant& entry) {
    // A missing battle number applies from the first battle.
    return entry.get("battle", 1).as_int32(1);
}
}  // namespace

// A linear search in table order. A key that is not listed gives 1.0, which leaves a product
// unchanged.
double WorldData::element_bonus_for(const std::string& key) const {
    for (const auto& [k, factor] : element_bonus)
        if (k == key) return factor;
    return 1.0;
}

WorldData WorldData::from(int id, const eng::Dictionary& e) {
    WorldData w;
    w.id = id;
    w.entry = e;
    w.name = e.get_string("name");
    w.stage_name = e.get_string("stage_name");
    w.description = e.get_string("description");
    // Only a real colour value is taken; hex text leaves the flag false.
    if (const eng::Variant* c = e.find("theme_color"); c && c->is_color()) {
        w.theme_color = c->as_color();
        w.has_theme_color = true;
    }
    w.map_texture = e.get_string("map_texture");
    w.battle_texture = e.get_string("battle_texture");
    // Missing or empty text keeps the classic layout set in the struct.
    if (std::string layout = e.get_string("battle_layout"); !layout.empty()) w.battle_layout = layout;
    for (const eng::Variant& u : e.get_array("battle_layout_unlocks")) {
        if (!u.is_dict()) continue;
        w.battle_layout_unlocks.push_back({battle_of(u), u.get_string("layout"), u.get_string("texture")});
    }
    w.element_bias = e.get_string("element_bias");
    // True for an empty list too, so "no pool given" and "a pool with nothing in it" stay
    // distinct.
    w.has_enemy_pool = e.has("enemy_pool");
    w.enemy_pool = strings_of(e.get_array("enemy_pool"));
    // A family whose value is not a list is left out, while a list without text gives an empty
    // one.
    for (const auto& [family, types] : e.get_dict("enemy_variants"))
        if (types.is_array()) w.enemy_variants.emplace_back(family.as_string(), strings_of(types.as_array()));
    w.has_enemy_unlocks = e.has("enemy_unlocks");
    for (const eng::Variant& u : e.get_array("enemy_unlocks")) {
        if (!u.is_dict()) continue;
        w.enemy_unlocks.push_back({battle_of(u), u.get_string("enemy")});
    }
    for (const eng::Variant& u : e.get_array("tower_unlocks")) {
        if (!u.is_dict()) continue;
        w.tower_unlocks.push_back({battle_of(u), strings_of(u.get_array("towers"))});
    }
    w.boss_element = e.get_string("boss_element");
    w.boss_enemy_type = e.get_string("boss_enemy_type");
    // Factors that are not numbers are dropped, so their keys read as 1.0 later.
    for (const auto& [k, v] : e.get_dict("element_bonus"))
        if (v.is_int() || v.is_float()) w.element_bonus.emplace_back(k.as_string(), v.as_float(1.0));
    w.boss_hint = e.get_string("boss_hint");
    return w;
}

std::vector<std::string> WorldData::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
