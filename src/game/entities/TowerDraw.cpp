#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/ElementData.hpp"

namespace game {

namespace {
constexpr double BODY_RADIUS = 22.0;  // px
constexpr double RING_WIDTH = 4.0;    // px
}  // namespace

void Tower::_build_look() {
    _placeholder_ring = eng::Color(0.92, 0.92, 0.92, 1.0);
    if (ElementData* ed = _element_data(); ed && !element.empty()) {
        const eng::Variant* def = ed->ELEMENTS().find(element);
        if (def && def->is_dict()) {
            const eng::Variant* c = def->as_dict().find("color");
            if (c && c->is_color()) _placeholder_ring = c->as_color();
        }
    }
}

void Tower::_draw(eng::Canvas& c) {
    eng::Color body = _placeholder_color;
    eng::Color ring = _placeholder_ring;
    if (is_disabled()) {
        // Greyed while the boss holds it.
        const double g = (body.r + body.g + body.b) / 3.0;
        body = eng::Color(g * 0.7, g * 0.7, g * 0.7, 1.0);
        ring = eng::Color(0.5, 0.5, 0.5, 1.0);
    }
    const double lift = _attack_anim_time > 0.0 ? 2.0 : 0.0;
    const eng::Vector2 centre(0.0, -BODY_RADIUS - lift);
    c.draw_circle({0.0, 2.0}, BODY_RADIUS * 0.9, eng::Color(0, 0, 0, 0.25));  // ground shadow
    c.draw_circle(centre, BODY_RADIUS, body);
    c.draw_ring(centre, BODY_RADIUS - RING_WIDTH, BODY_RADIUS, ring, 40);
    if (_cast_flash > 0.0)
        c.draw_circle(centre, BODY_RADIUS * 0.55, eng::Color(1.0, 1.0, 1.0, 0.55 * std::min(1.0, _cast_flash)));
    // Facing: a small notch on the side the mage looks at.
    const double side = facing_right ? 1.0 : -1.0;
    c.draw_circle(centre + eng::Vector2(side * (BODY_RADIUS - 2.0), -4.0), 4.0, ring);
    if (!_placeholder_glyph.empty()) {
        eng::TextStyle style;
        style.size = 18;
        style.bold = true;
        style.outline_size = 2;
        c.draw_text(centre + eng::Vector2(-BODY_RADIUS, -11.0), _placeholder_glyph, style, eng::HAlign::Center,
                    BODY_RADIUS * 2.0);
    }
}

}  // namespace game
