/*
 * Paints animated fire and crystal light from sines of a clock, with one table of anchors for each
 * of two screens. The scene function scales a table's anchors to the layer and hands the pixel
 * centres to the torch and crystal functions. Nothing carries over between calls, so the same
 * clock, size and layout ask for the same picture, in whatever order the calls come.
 */
#include "game/vfx/PosterProps.hpp"

#include <cmath>

#include "engine/render/Canvas.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

const PosterProps::Layout& PosterProps::menu_layout() {
    static const Layout l{{{0.088, 0.402}, {0.21, 0.257}, {0.79, 0.257}, {0.912, 0.402}},
                          {{0.138, 0.563}, {0.864, 0.563}},
                          Color(0.38, 0.72, 1.0, 1.0)};
    return l;
}

const PosterProps::Layout& PosterProps::loading_layout() {
    static const Layout l{{{0.095, 0.404}, {0.205, 0.248}, {0.793, 0.248}, {0.905, 0.404}},
                          {{0.149, 0.56}, {0.852, 0.56}},
                          Color(0.42, 0.76, 1.0, 1.0)};
    return l;
}

// std::fmod keeps the sign of a, so -0.5 by 1.2 gives -0.5, which is lifted to 0.7. A zero,
// negative or NaN b gives 0.
double PosterProps::fmod_pos(double a, double b) {
    if (!(b > 0.0)) return 0.0;
    double r = std::fmod(a, b);
    return r < 0.0 ? r + b : r;
}

void PosterProps::draw_torch_flame(eng::Canvas& cv, double t, const Vector2& c) {
    // Flicker stays within 0.56 to 1; the x term shifts the phase so that torches side by side do
    // not pulse together.
    double p = 0.78 + 0.22 * std::sin(5.6 * t + 0.01 * c.x);
    cv.draw_circle(c + Vector2(0, 10), 30, Color(1.0, 0.56, 0.12, 0.14 * p));
    cv.draw_circle(c + Vector2(0, 2), 22, Color(1.0, 0.76, 0.2, 0.18 * p));
    for (int i = 0; i < 8; ++i) {
        double f = i / 7.0;
        double dx = lerp(-10, 10, f);
        double v = std::sin(t * (6.2 + f) + 5.4 * f);
        // Negative y is up: tips swing between 16 and 44 pixels above the centre.
        Vector2 tip = c + Vector2(dx + 2.6 * v, -16 - unit(v) * 28);
        cv.draw_line(c + Vector2(0.35 * dx, 8), tip, Color(1.0, 0.44, 0.08, 0.34), 2.4);
        cv.draw_circle(tip, 2.2 + unit(v) * 2.0, Color(1.0, 0.95, 0.62, 0.3));
    }
    for (int i = 0; i < 6; ++i) {
        double a = t * (1.6 + 0.2 * i) + 1.1 * i;
        Vector2 pos = c + Vector2(std::cos(a) * (10 + 1.8 * i), -10 - std::sin(1.7 * a) * (12 + 2 * i));
        cv.draw_circle(pos, 1.3 + 0.18 * i, Color(1.0, 0.72, 0.26, 0.24));
    }
}

void PosterProps::draw_crystal_glow(eng::Canvas& cv, double t, const Vector2& c, const Color& k) {
    double p = 0.76 + 0.24 * std::sin(3.6 * t + 0.008 * c.x);
    cv.draw_circle(c, 34, rgba(k, 0.09 * p));
    cv.draw_circle(c, 20, rgba(k, 0.14 * p));
    for (int i = 0; i < 4; ++i) {
        double a = 0.9 * t + i * eng::PI / 2.0;
        Vector2 d(std::cos(a), std::sin(a));
        cv.draw_line(c - d * 8.0, c + d * (20 + 8 * p), rgba(k, 0.2), 1.6);
    }
    for (int i = 0; i < 7; ++i) {
        double a = t * (1.3 + 0.18 * i) + 0.92 * i;
        Vector2 pos = c + Vector2(std::cos(a), std::sin(1.4 * a)) * (14 + 1.7 * i);
        // The remainder varies the sizes without random numbers: i = 2 gives 1.4, wrapped to 0.2,
        // so radius 1.7.
        cv.draw_circle(pos, 1.5 + fmod_pos(0.7 * i, 1.2), Color(0.9, 0.98, 1.0, 0.24));
    }
}

void PosterProps::draw_scene_props(eng::Canvas& cv, double t, const Vector2& size, const Layout& layout) {
    for (const Vector2& a : layout.torch_anchors) draw_torch_flame(cv, t, a * size);
    for (const Vector2& a : layout.crystal_anchors) draw_crystal_glow(cv, t, a * size, layout.crystal_color);
}

}  // namespace game
