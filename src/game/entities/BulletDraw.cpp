// What a projectile draws under its picture every frame: its trail line, glows, sparks and the
// layers of its kind, its mage's status effect and its mage. Local frame: +x is forward.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Canvas.hpp"
#include "engine/render/Sprite2D.hpp"
#include "game/entities/Bullet.hpp"

namespace game {

namespace {


// Sets the alpha outright instead of scaling it, so the colour's own alpha plays no part.
eng::Color at(const eng::Color& c, double a) { return eng::Color(c.r, c.g, c.b, a); }

void ring(eng::Canvas& c, double r, int points, const eng::Color& col, double width) {
    c.draw_arc({0, 0}, r, 0.0, 2.0 * M_PI, points, col, width);
}
// half is half the length: 1.4 draws a line of 2.8 px through centre. Two strokes a quarter turn
// apart make the small crosses of the frost and chill looks.
void stroke(eng::Canvas& c, eng::Vector2 centre, double angle, double half, const eng::Color& col, double width) {
    const eng::Vector2 d(std::cos(angle) * half, std::sin(angle) * half);
    c.draw_line(centre - d, centre + d, col, width);
}

}  // namespace

// Draws from back to front, since later calls cover earlier ones: common glow, layers of the kind,
// status effect, the mage's glow ring, then the trail line. Motion comes from _visual_time alone,
// so it stands still while the game is paused.
void Bullet::_draw(eng::Canvas& c) {
    const StyleLook& st = _look();
    const double r = radius, t = _visual_time;
    // Shared pulse between 0.1 and 1.0, one beat in 2 * pi / 14, about 0.45 s.
    const double p = 0.55 + 0.45 * std::sin(14 * t);
    const eng::Color white(1, 1, 1, 1);
    const eng::Color g = st.trail;
    const eng::Color e = st.ember;

    // The arrow returns at the end of this branch, so it gets no round glow, effect marks or trail
    // line.
    if (st.arrow) {
        c.draw_line({-8 * r, 0}, {1.2 * r, 0}, at(g, 0.18 + 0.05 * p), 2.4);
        c.draw_line({-5.4 * r, 0}, {0.8 * r, 0}, at(white, 0.16 + 0.04 * p), 1.1);
        c.draw_arc({0, 0}, 2.8 * r + 1.4 * p, -0.18, 0.18, 16, at(white, 0.28), 1.2);
        // Each spark lies 5.4 px further back, smaller and fainter than the one before: the fifth
        // is at x = -28.6 with radius 1.08 and alpha 0.18. Differing sine rates keep them from
        // swinging in step.
        for (int i = 0; i < 5; ++i)
            c.draw_circle({-7 - 5.4 * i, std::sin(t * (10.5 + 0.7 * i) + 0.9 * i) * (1.1 + 0.3 * i)}, 1.8 - 0.18 * i,
                          at(g, 0.34 - 0.04 * i));
        if (!look_sprite || !look_sprite->texture) {
            // No arrow picture: a drawn shaft and head so the arrow still reads.
            c.draw_line({-14, 0}, {6, 0}, eng::Color(0.55, 0.36, 0.2, 1), 1.6);
            c.draw_colored_polygon({{10, 0}, {4, -3}, {4, 3}}, eng::Color(0.85, 0.88, 0.9, 1));
            c.draw_colored_polygon({{-14, 0}, {-18, -3}, {-12, 0}, {-18, 3}}, st.color);
        }
        return;
    }

    c.draw_circle({0, 0}, 3.2 * r + 3.8 * p, at(g, 0.2));
    c.draw_circle({0, 0}, 1.6 * r + 1.4 * p, at(white, 0.18));
    for (int i = 0; i < 3; ++i) {
        // Three dots a third of a turn apart circle at 10 rad/s, one round in about 0.63 s, on
        // radii of 7.2, 8.4 and 9.6 px for r = 4.
        const double a = 10 * t + i * 2 * M_PI / 3;
        c.draw_circle(eng::Vector2(std::cos(a), std::sin(a)) * (1.8 * r + 1.2 * i), 1.2 + 0.35 * i, at(g, 0.34));
    }

    // Only the first flag that is set counts, in the order meteor, fireball, frost, ray; with none
    // set no layer is added here.
    if (st.meteor) {
        c.draw_circle({-1.8 * r, 0}, 3.8 * r + 2.0 * p, at(g, 0.14));
        c.draw_circle({0.35 * r, 0}, 1.55 * r + 0.6 * p, eng::Color(0.88, 0.62, 1.0, 0.2));
        c.draw_circle({0.65 * r, 0}, 0.9 * r + 0.4 * p, eng::Color(1.0, 0.86, 1.0, 0.24));
        c.draw_arc({0, 0}, 2.8 * r + 1.8 * p, -0.8, 0.8, 20, eng::Color(0.88, 0.62, 1.0, 0.54), 1.8);
        for (int i = 0; i < 5; ++i) {
            const eng::Vector2 ce(-6 - 5 * i - 1.8 * p, std::sin(t * (8 + 0.65 * i) + 0.8 * i) * (1.8 + 0.45 * i));
            const double q = 0.34 - 0.045 * i;
            c.draw_circle(ce, 2.2 - 0.22 * i, at(e, q));
            if (i < 4) c.draw_line(ce + eng::Vector2(-3 - 1.4 * i, 0), ce + eng::Vector2(2, 0), at(g, 0.7 * q), 1.2);
        }
        for (int i = 0; i < 3; ++i) {
            const double b = t * (7.2 + 0.9 * i) + i * 2 * M_PI / 3;
            // The factor 1.1 puts height and width out of step, so the dots drift through changing
            // loops rather than one fixed ellipse.
            c.draw_circle({std::cos(b) * (1.2 * r + i), std::sin(1.1 * b) * (0.68 * r + 0.5 * i)}, 1.5 + 0.2 * i,
                          eng::Color(0.92, 0.74, 1.0, 0.42));
        }
    } else if (st.fireball) {
        c.draw_circle({-1.2 * r, 0}, 3.4 * r + 1.8 * p, eng::Color(e.r, 0.82 * e.g, 0.6 * e.b, 0.16));
        for (int i = 0; i < 5; ++i)
            c.draw_circle({-4 - 4.2 * i, std::sin(t * (10.5 + 0.8 * i) + 0.9 * i) * (1.4 + 0.4 * i)}, 2.4 - 0.24 * i,
                          eng::Color(1.0, 0.62 + 0.05 * i, 0.16, 0.36 - 0.04 * i));
        c.draw_arc({0, 0}, 2.7 * r + 1.4 * p, -0.65, 0.65, 20, eng::Color(1.0, 0.72, 0.25, 0.44), 1.6);
    } else if (st.frost) {
        for (int i = 0; i < 4; ++i) {
            const eng::Vector2 ce(-5 - 3.6 * i, std::cos(t * (8.4 + 0.5 * i) + i) * (1.2 + 0.4 * i));
            stroke(c, ce, 0.0, 1.4, eng::Color(0.88, 0.98, 1.0, 0.8), 1.0);
            stroke(c, ce, M_PI / 2, 1.4, at(e, 0.68), 1.0);
        }
        ring(c, 2.45 * r + 1.2 * p, 24, eng::Color(0.76, 0.95, 1.0, 0.34), 1.2);
    } else if (st.ray) {
        c.draw_line({-3.4 * r, 0}, {2.0 * r, 0}, eng::Color(1.0, 0.98, 0.82, 0.38), 2.2);
        c.draw_line({-2.6 * r, 0}, {2.4 * r, 0}, at(e, 0.58), 1.2);
        for (int i = 0; i < 4; ++i)
            stroke(c, {-3 - 4.8 * i, 0}, 0.34 * std::sin(t * (9 + i) + i), 2.6 + 0.2 * i,
                   eng::Color(1.0, 0.96, 0.82, 0.34 - 0.05 * i), 1.0);
        c.draw_arc({0, 0}, 2.15 * r + 1.4 * p, -0.4, 0.4, 18, eng::Color(1.0, 0.96, 0.72, 0.52), 1.4);
    }

    // Chosen by the status effect, not the kind, so these marks can lie over any look except the
    // arrow; an empty effect adds nothing.
    if (effect == "burn") {
        for (int i = 0; i < 3; ++i)
            c.draw_circle({-7 - 4.5 * i, 2 * std::sin(10 * t + i)}, 2.0 + 0.4 * i, eng::Color(1.0, 0.65, 0.2, 0.4));
        ring(c, 2.6 * r + 1.6 * p, 22, eng::Color(1.0, 0.52, 0.2, 0.42), 1.6);
    } else if (effect == "chill" || effect == "frozen") {
        for (int i = 0; i < 4; ++i) {
            const eng::Vector2 ce(-6 - 3.2 * i, 2 * std::cos(8 * t + i));
            stroke(c, ce, 0.0, 1.5, eng::Color(0.9, 1.0, 1.0, 0.75), 1.0);
            stroke(c, ce, M_PI / 2, 1.5, eng::Color(0.9, 1.0, 1.0, 0.75), 1.0);
        }
    }

    if (kind().projectile_glow == MageKind::ProjectileGlow::DARK)
        ring(c, 2.4 * r + 2.0 * p, 24, eng::Color(0.78, 0.55, 1.0, 0.55), 1.6);
    else if (kind().projectile_glow == MageKind::ProjectileGlow::LIGHT)
        ring(c, 2.0 * r + 1.6 * p, 24, eng::Color(1.0, 0.95, 0.7, 0.6), 1.4);

    // The trail line lies over the glows (the picture lies over both).
    const bool pictured = look_sprite && look_sprite->texture && st.has_texture;
    // A style can hide its trail only while its picture is present; without one the trail still
    // shows.
    if (!(pictured && st.hide_trail)) {
        // Defaults for values the style lacks depend on the picture: with one, 28 long, 12 to the
        // middle point and 6 wide; without one they follow size, so 18 gives 18, 6.84 and 5.04.
        const double size = st.size.value_or(18);
        const double len = st.trail_length.value_or(pictured ? 28.0 : size);
        const double mid = st.trail_mid.value_or(pictured ? 12.0 : size * 0.38);
        const double tip = st.trail_tip.value_or(size * 0.55);
        const double w = std::max(2.0, st.trail_width.value_or(pictured ? 6.0 : size * 0.28));
        const eng::Color tc = at(g, st.trail_alpha);
        // Points and colours pair up one to one, so the tip must be added to both lists or to
        // neither. With a trail alpha of 0.8 the line goes from 0 at the tail through 0.52 to 0.8
        // at the centre, and 0.64 at the tip.
        std::vector<eng::Vector2> pts = {{-len, 0}, {-mid, 0}, {0, 0}};
        if (!pictured) pts.emplace_back(tip, 0);
        // Faded towards the tail so that it reads as a streak rather than a bar.
        std::vector<eng::Color> cols = {at(tc, 0.0), at(tc, tc.a * 0.65), tc};
        if (!pictured) cols.push_back(at(tc, tc.a * 0.8));
        c.draw_polyline_colors(pts, cols, w);
    }

}

}  // namespace game
