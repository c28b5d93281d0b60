#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "game/entities/Bullet.hpp"

namespace game {

namespace {
// Placeholder glow colour per mage: a warm white for mages without an element of their own.
eng::Color glow_colour(const std::string& tower_id) {
    if (tower_id == "flamethrower") return {1.0, 0.55, 0.2, 1.0};
    if (tower_id == "glacier") return {0.6, 0.9, 1.0, 1.0};
    if (tower_id == "tide" || tower_id == "water_mage") return {0.35, 0.7, 1.0, 1.0};
    if (tower_id == "gale") return {0.55, 1.0, 0.8, 1.0};
    if (tower_id == "prism") return {1.0, 0.9, 0.45, 1.0};
    if (tower_id == "void_t" || tower_id == "cannon") return {0.75, 0.45, 1.0, 1.0};
    return {1.0, 0.97, 0.88, 1.0};
}
}  // namespace

void Bullet::_draw(eng::Canvas& c) {
    const eng::Color col = glow_colour(source_tower_id);
    const double r = std::max(2.0, radius);
    const double pulse = 1.0 + 0.12 * std::sin(_visual_time * 18.0);
    c.draw_circle({0, 0}, r * 2.2 * pulse, eng::Color(col.r, col.g, col.b, 0.22));
    c.draw_circle({0, 0}, r * 1.4, eng::Color(col.r, col.g, col.b, 0.55));
    c.draw_circle({0, 0}, r * 0.8, eng::Color(1, 1, 1, 0.95));
    // A short tail behind, along the local x axis (the flight direction).
    c.draw_line({-r * 3.5, 0}, {-r, 0}, eng::Color(col.r, col.g, col.b, 0.4), r);
}

}  // namespace game
