// FireOverlay: a living flame drawn over a node (a burning enemy). Two flame layers, a wide dim
// glow beneath a bright core, drawn additively as strips whose rows ripple sideways in two waves
// (the flame licks without any shader). Each layer has its own picture (a generated flame when
// none is given), size, place, tint, ripple rate, ripple depth and opacity factor.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class FireOverlay : public Node2D {
public:
    struct Layer {
        TextureRef texture;     // null: FxTextures::flame of `size`
        Vector2 size;           // px before scale
        Vector2 offset;         // px, the layer's centre relative to the node
        double scale = 1.0;     // on both axes, times flame_scale
        Color color;            // tint; alpha is the layer's opacity
        double time_scale = 2.0;   // rate of the first ripple wave, rad/s
        double distortion = 0.02;  // sideways ripple, fraction of the width
        double alpha_mul = 1.0;
    };

    FireOverlay();
    explicit FireOverlay(std::string name);
    const char* class_name() const override { return "FireOverlay"; }

    double intensity = 1.0;    // 0..2: opacity up to 1, brightness above
    double speed = 1.0;        // multiplies the ripple clock
    double flame_scale = 1.0;  // multiplies both layers
    double flicker = 1.0;      // 0 = steady, 1 = a few per cent of height and brightness
    Layer glow{nullptr, {96, 136}, {0, -10}, 1.0, {1.0, 0.5, 0.16, 0.45}, 1.8, 0.026, 1.0};
    Layer core{nullptr, {72, 116}, {0, 0}, 1.0, {1.0, 0.9, 0.72, 0.85}, 2.2, 0.018, 1.0};
    double time = 0.0;  // seconds of the ripple clock (advanced by _process)

    // Sideways shift (fraction of the width) of the row at v (0 top .. 1 base) at time t.
    static double ripple_offset(double v, double t, double time_scale, double distortion);

    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    static constexpr int ROWS = 16;  // strips per flame
    void draw_layer(Canvas& canvas, const Layer& layer, double height_mul, double alpha_mul, double bright);
    std::vector<Vertex> verts_;
    // The ripple's second wave per row: the same for both layers (it reads no layer setting).
    double second_wave_[ROWS + 1] = {};
};

}  // namespace eng
