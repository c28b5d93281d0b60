// Reads of a projectile style record (see Bullet::_get_projectile_style) shared by the bullet's
// look and drawing: a missing key, or a value of another type, gives the default.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"

namespace game::bullet_style {

inline bool flag(const eng::Dictionary& d, const char* key) {
    const eng::Variant* v = d.find(key);
    return v && v->as_bool(false);
}

inline double num(const eng::Dictionary& d, const char* key, double def) {
    const eng::Variant* v = d.find(key);
    return v && v->is_number() ? v->as_float(def) : def;
}

inline eng::Color colour(const eng::Dictionary& d, const char* key, eng::Color def) {
    const eng::Variant* v = d.find(key);
    return v && v->is_color() ? v->as_color() : def;
}

}  // namespace game::bullet_style
