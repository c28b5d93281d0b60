// Enemy: look clocks and the placeholder look (a disc in the type's colour ringed in its
// family's colour, with a mark per status and a small HP bar) that stands until the enemy's
// animation sets, status looks and HP bar are built over these hooks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/GameData.hpp"

namespace game {

namespace {
constexpr double BODY_RADIUS = 16.0;  // px
const eng::Vector2 BODY_CENTRE{0.0, -18.0};

std::vector<eng::Vector2> ellipse(const eng::Vector2& c, double rx, double ry, int points = 24) {
    std::vector<eng::Vector2> pts;
    pts.reserve(size_t(points));
    for (int i = 0; i < points; ++i) {
        double a = 2.0 * eng::PI * i / points;
        pts.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
    return pts;
}
}  // namespace

void Enemy::_update_look_clocks(double delta) {
    _visual_time += delta;
    _facing_lock_time = std::max(0.0, _facing_lock_time - delta);
    _hit_flash = std::max(0.0, _hit_flash - HIT_FLASH_DECAY * delta);
}

void Enemy::_setup_look() {
    set_modulate(eng::Color(1, 1, 1, 1));
    const eng::Dictionary& entry = _type_entry();
    _placeholder_fill = entry.get("color", eng::Color(1, 1, 1, 1)).as_color(eng::Color(1, 1, 1, 1));
    _placeholder_fill.a = 1.0;
    // The ring takes the family's element colour where the element table has one.
    std::string family = entry.get("family", enemy_type).as_string(enemy_type);
    eng::Color ring = _placeholder_fill * eng::Color(0.55, 0.55, 0.55, 1.0);
    if (GameData* gd = _game_data()) {
        if (const eng::Variant* el = gd->ELEMENTS().find(family); el && el->is_dict())
            ring = el->as_dict().get("color", ring).as_color(ring) * eng::Color(0.7, 0.7, 0.7, 1.0);
    }
    ring.a = 1.0;
    _placeholder_ring = ring;
}

void Enemy::_update_animation_state() { _recompute_state(); }

void Enemy::_finish_status_visuals() {
    _hit_flash = 0.0;
}

void Enemy::_draw(eng::Canvas& c) {
    double pulse = 0.5 + 0.5 * std::sin(_visual_time * 5.0 + _trail_phase);
    c.draw_colored_polygon(ellipse({0.0, 2.0}, 20.0, 7.0), eng::Color(0, 0, 0, 0.25));

    if (has_burn()) c.draw_circle(BODY_CENTRE, BODY_RADIUS + 6.0 + 2.0 * pulse, eng::Color(1.0, 0.45, 0.1, 0.35));
    if (has_chill() || is_frozen())
        c.draw_circle(BODY_CENTRE, BODY_RADIUS + 5.0 + 1.5 * pulse, eng::Color(0.6, 0.9, 1.0, 0.35));

    eng::Color fill = _placeholder_fill;
    if (is_frozen())
        fill = fill.lerp(eng::Color(0.62, 0.93, 1.0, 1.0), 0.6);
    else if (has_chill())
        fill = fill.lerp(eng::Color(0.62, 0.88, 1.0, 1.0), 0.35);
    fill = fill.lerp(eng::Color(1, 1, 1, 1), std::min(0.75, 0.65 * _hit_flash));
    c.draw_circle(BODY_CENTRE, BODY_RADIUS, fill);
    c.draw_arc(BODY_CENTRE, BODY_RADIUS, 0.0, 2.0 * eng::PI, 32, _placeholder_ring, 3.0);
    // An eye towards the facing side, so the walk direction reads.
    double eye_x = facing_right ? 6.0 : -6.0;
    c.draw_circle(BODY_CENTRE + eng::Vector2(eye_x, -3.0), 3.0, eng::Color(1, 1, 1, 0.9));
    c.draw_circle(BODY_CENTRE + eng::Vector2(eye_x * 1.2, -3.0), 1.4, eng::Color(0.05, 0.05, 0.08, 1));

    if (is_frozen())
        c.draw_arc(BODY_CENTRE, BODY_RADIUS + 4.0, 0.0, 2.0 * eng::PI, 32, eng::Color(0.9, 0.99, 1.0, 0.85), 2.5);
    if (has_exposed())
        c.draw_arc(BODY_CENTRE, BODY_RADIUS + 8.0, 0.0, 2.0 * eng::PI, 28, eng::Color(0.85, 0.45, 1.0, 0.65), 2.0);
    if (_hit_flash > 0.0)
        c.draw_arc(BODY_CENTRE, BODY_RADIUS + 6.0 + 4.0 * _hit_flash, 0.0, 2.0 * eng::PI, 36,
                   eng::Color(1, 1, 1, 0.22 * _hit_flash), 2.0);

    if (_is_dying) return;
    // HP bar: 36 x 5 px over the body.
    const eng::Rect2 bar{-18.0, BODY_CENTRE.y - BODY_RADIUS - 12.0, 36.0, 5.0};
    c.draw_rect(bar.grow(1.0), eng::Color(0.04, 0.07, 0.06, 0.9));
    double r = std::clamp(get_hp_ratio(), 0.0, 1.0);
    eng::Color hp_col = r > 0.5 ? eng::Color(0.345, 0.816, 0.541, 1) : (r > 0.25 ? eng::Color(0.949, 0.824, 0.31, 1)
                                                                               : eng::Color(0.839, 0.353, 0.271, 1));
    if (r > 0.0) c.draw_rect(eng::Rect2(bar.position.x, bar.position.y, bar.size.x * r, bar.size.y), hp_col);
}

}  // namespace game
