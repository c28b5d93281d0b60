// PosterProps: the torch flames and crystal glows painted live over the start-screen posters
// (main menu and loading screen). Plain drawing functions of a clock; they keep no state, so
// every flame tongue and ember is recomputed from its index at each redraw.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace eng {
class Canvas;
}

namespace game {

class PosterProps {
public:
    // Anchors are fractions of the layer's size; radii and widths are layer pixels.
    struct Layout {
        std::vector<eng::Vector2> torch_anchors;
        std::vector<eng::Vector2> crystal_anchors;
        eng::Color crystal_color;
    };
    static const Layout& menu_layout();
    static const Layout& loading_layout();

    // t: seconds of the layer's clock; c: centre in layer pixels.
    static void draw_torch_flame(eng::Canvas& cv, double t, const eng::Vector2& c);
    static void draw_crystal_glow(eng::Canvas& cv, double t, const eng::Vector2& c, const eng::Color& k);
    // Four torches then two crystals, over a layer of `size` pixels.
    static void draw_scene_props(eng::Canvas& cv, double t, const eng::Vector2& size, const Layout& layout);

    // Helpers shared by both layers.
    static eng::Color rgba(const eng::Color& rgb, double alpha) { return {rgb.r, rgb.g, rgb.b, alpha}; }
    // Remainder in 0..b (b > 0).
    static double fmod_pos(double a, double b);
    static double lerp(double a, double b, double f) { return a + (b - a) * f; }
    // v/2 + 0.5: a sine value mapped to 0..1.
    static double unit(double v) { return v * 0.5 + 0.5; }
};

}  // namespace game
