// FireOverlay: a living flame drawn over a node (a burning enemy). Two generated flame textures,
// a wide dim glow and a bright core, drawn additively as strips whose rows ripple sideways in two
// waves, so the flame licks without any shader. Centred on the node; the base sits at +y.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class FireOverlay : public Node2D {
public:
    FireOverlay();
    explicit FireOverlay(std::string name);
    const char* class_name() const override { return "FireOverlay"; }

    double intensity = 1.0;      // 0..2: opacity and flicker
    double speed = 1.0;          // multiplies the ripple clock
    double flame_scale = 1.0;    // multiplies flame_size
    Vector2 flame_size{72, 116}; // px of the core flame; the glow is 4/3 of it
    Color core_color{1.0, 0.9, 0.72, 0.85};
    Color glow_color{1.0, 0.5, 0.16, 0.45};
    double distortion = 0.02;    // sideways ripple, fraction of the width
    double time_scale = 2.0;     // ripple rate, rad/s of the first wave
    double time = 0.0;           // seconds of the ripple clock (advanced by _process)
    TextureRef core_texture;     // null: FxTextures::flame
    TextureRef glow_texture;

    // Sideways shift (fraction of the width) of the row at v (0 top .. 1 base) at time t.
    static double ripple_offset(double v, double t, double time_scale, double distortion);

    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    void draw_layer(Canvas& canvas, const Texture& tex, const Vector2& size, const Vector2& centre, const Color& c,
                    double ts, double dist);
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
};

}  // namespace eng
