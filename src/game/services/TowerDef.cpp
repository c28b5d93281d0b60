/*
 * Turns a loosely typed tower entry into a TowerDef in one pass, so later readers need no key
 * lookups or type checks. `from` reads plain fields straight from the dictionary, while the
 * helpers above it handle values that may come in two shapes, have fallback keys or have to stay
 * absent. `unknown_keys` compares an entry with the key list below and does not depend on `from`
 * having run. Neither function changes the entry or keeps any state.
 */
#include "game/services/TowerDef.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/services/TableKeys.hpp"

namespace game {

namespace {

// Holds the keys that `from` reads. A key newly read there must be added here as well, or
// `unknown_keys` will report it as unknown.
constexpr const char* const kKnownKeys[] = {
    "name",          "cost",           "element",         "range",          "rate",           "dmg",
    "aoe",           "bullet_speed",   "bullet_radius",   "effect",         "status_duration", "status_power",
    "target_mode",   "on_path",        "freeze_aoe_range", "freeze_duration", "color",         "summary",
    "max_hp",        "unlock_tier",    "label",           "sprite_key",     "sprite_scale",   "sprite_offset",
    "ground_anchor_x", "ground_anchor_y", "anchor_x_bias", "anchor_y_bias",  "shadow_scale",   "shadow_alpha",
    "shadow_offset_y", "bullet_spawn_offset",
};

// A 2D value, or a single number for both axes.
eng::Vector2 vec(const eng::Dictionary& e, const char* key, eng::Vector2 def) {
    // A missing key or a value of another type gives `def`.
    const eng::Variant* v = e.find(key);
    if (!v) return def;
    if (v->is_vector2()) {
        const eng::Vector2 r = v->as_vector2(def);
        // One bad component rejects the pair: (NaN, 2) gives `def`, not a mix of both.
        return std::isfinite(r.x) && std::isfinite(r.y) ? r : def;
    }
    if (v->is_number()) {
        // A single number fills both axes, so a `bullet_spawn_offset` of 12 gives {12, 12} and
        // moves y too.
        const double x = e.get_float(key, def.x);
        return {x, x};
    }
    return def;
}

// Keeps "not given" apart from a given 0. Text, NaN and infinity also count as not given.
std::optional<double> maybe_num(const eng::Dictionary& e, const char* key) {
    const eng::Variant* v = e.find(key);
    if (!v || !v->is_number() || !std::isfinite(v->as_float())) return std::nullopt;
    return v->as_float();
}

// The first of `keys` that holds a number, else def.
double first_num(const eng::Dictionary& e, std::initializer_list<const char*> keys, double def) {
    // The order of the keys is their priority, and 0 counts as found: with no `freeze_aoe_range`
    // and an `aoe` of 0 the result is 0, not 3.0.
    for (const char* k : keys)
        if (std::optional<double> x = maybe_num(e, k)) return *x;
    return def;
}

}  // namespace

TowerDef TowerDef::from(const std::string& id, const eng::Dictionary& e) {
    TowerDef d;
    d.id = id;
    d.name = e.get_string("name", id);
    // Recorded apart from the value because a `cost` of 0 is legal: `seal_cost` then gives 0, but
    // 40 when the key is missing.
    d.has_cost = e.find("cost") && e.find("cost")->is_number();
    // Clamped while still 64 bits wide, so 3000000000 becomes 2147483647 instead of wrapping in
    // the cast.
    d.cost = static_cast<int>(std::clamp<int64_t>(e.get_int("cost", 0), INT32_MIN, INT32_MAX));
    d.element = e.get_string("element");
    d.range = e.get_float("range", 0.0);
    d.rate = e.get_float("rate", 0.0);
    d.dmg = e.get_float("dmg", 0.0);
    d.aoe = e.get_float("aoe", 0.0);
    d.bullet_speed = e.get_float("bullet_speed", 300.0);
    d.bullet_radius = e.get_float("bullet_radius", 4.0);
    d.effect = e.get_string("effect");
    d.status_duration = e.get_float("status_duration", 0.0);
    d.status_power = e.get_float("status_power", 0.0);
    const int64_t mode = e.get_int("target_mode", 0);
    // The range is tested before narrowing, so a huge number cannot wrap into 0 to 3.
    d.target_mode = mode >= 0 && mode <= 3 ? static_cast<int>(mode) : 0;
    d.on_path = e.get_bool("on_path", false);
    d.freeze_aoe_range = first_num(e, {"freeze_aoe_range", "aoe"}, 3.0);
    d.freeze_duration = first_num(e, {"freeze_duration", "status_duration"}, 3.0);
    if (const eng::Variant* c = e.find("color"); c && c->is_color()) d.color = c->as_color();
    else if (c && c->is_string()) {
        // Hand-written tuning values may give "RRGGBB"; text that is no colour counts as missing.
        const eng::Color none(-1, -1, -1, -1);
        // Hex digits cannot produce negative components, so the marker never equals a real colour,
        // black included.
        const eng::Color parsed = eng::Color::from_hex(c->as_string(), none);
        if (parsed != none) d.color = parsed;
    }
    d.summary = e.get_string("summary");
    d.max_hp = static_cast<int>(std::clamp<int64_t>(e.get_int("max_hp", 0), INT32_MIN, INT32_MAX));
    d.unlock_tier = static_cast<int>(std::clamp<int64_t>(e.get_int("unlock_tier", 0), INT32_MIN, INT32_MAX));
    d.label = e.get_string("label");

    if (const eng::Variant* k = e.find("sprite_key"); k && k->is_string()) d.sprite_key = k->as_string();
    d.sprite_scale = vec(e, "sprite_scale", {1.0, 1.0});
    d.sprite_offset = vec(e, "sprite_offset", {0.0, 0.0});
    d.ground_anchor_x = e.get_float("ground_anchor_x", 0.0);
    d.ground_anchor_y = e.get_float("ground_anchor_y", 18.0);
    d.anchor_x_bias = e.get_float("anchor_x_bias", 0.0);
    d.anchor_y_bias = e.get_float("anchor_y_bias", 0.0);
    // These three stay empty when absent, which leaves the default to the reader; a given 0 is
    // kept.
    d.shadow_scale = maybe_num(e, "shadow_scale");
    d.shadow_alpha = maybe_num(e, "shadow_alpha");
    d.shadow_offset_y = maybe_num(e, "shadow_offset_y");
    d.bullet_spawn_offset = vec(e, "bullet_spawn_offset", {20.0, 0.0});
    return d;
}

std::vector<std::string> TowerDef::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
