#include "engine/render/FireOverlay.hpp"

#include <algorithm>

#include "engine/render/FxTextures.hpp"

namespace eng {

namespace {
constexpr int ROWS = 16;  // strips per flame
}

FireOverlay::FireOverlay() { set_blend_mode(BlendMode::Add); }
FireOverlay::FireOverlay(std::string name) : Node2D(std::move(name)) { set_blend_mode(BlendMode::Add); }

double FireOverlay::ripple_offset(double v, double t, double ts, double dist) {
    return std::sin(10.0 * v + t * ts) * dist + std::sin(25.0 * v + 3.0 * t) * dist * 0.5;
}

void FireOverlay::_process(double delta) {
    if (!std::isfinite(delta) || delta <= 0.0) return;
    time += delta * (std::isfinite(speed) ? speed : 1.0);
    // Keep the clock small so the sines stay precise over long sessions (2 pi x 1000 s).
    if (time > 6283.185307179586) time -= 6283.185307179586;
}

void FireOverlay::draw_layer(Canvas& canvas, const Texture& tex, const Vector2& size, const Vector2& centre,
                             const Color& c, double ts, double dist) {
    verts_.clear();
    indices_.clear();
    double w = size.x, h = size.y;
    for (int j = 0; j <= ROWS; ++j) {
        double v = double(j) / ROWS;
        // The base stays anchored; the tip licks the most.
        double shift = ripple_offset(v, time, ts, dist) * w * (1.0 - 0.6 * v);
        double y = centre.y - h * 0.5 + v * h;
        double x0 = centre.x - w * 0.5 + shift;
        verts_.push_back(Vertex{Vector2(x0, y), c, Vector2(0, v)});
        verts_.push_back(Vertex{Vector2(x0 + w, y), c, Vector2(1, v)});
    }
    for (int j = 0; j < ROWS; ++j) {
        int a = 2 * j;
        indices_.insert(indices_.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    canvas.draw_triangles(verts_, indices_, &tex);
}

void FireOverlay::_draw(Canvas& canvas) {
    double k = std::isfinite(intensity) ? clampd(intensity, 0.0, 2.0) : 0.0;
    double fs = std::isfinite(flame_scale) ? std::max(0.0, flame_scale) : 0.0;
    if (k <= 0.0 || fs <= 0.0) return;
    TextureRef core = core_texture ? core_texture : FxTextures::flame(64, 96);
    TextureRef glow = glow_texture ? glow_texture : FxTextures::flame(48, 72);
    if (!core || !glow) return;
    // Flicker of height and brightness, a few per cent, faster than the ripple.
    double flick = 0.5 * std::sin(time * 7.3) + 0.35 * std::sin(time * 13.1 + 1.7);
    double height_mul = 1.0 + 0.05 * flick * std::min(1.0, k);
    double alpha_mul = std::min(1.0, k) * (0.9 + 0.1 * flick);
    double bright = std::max(1.0, k);  // above 1 intensity brightens instead of adding opacity
    Vector2 size = flame_size * fs;
    Vector2 glow_size = size * (4.0 / 3.0);
    Color gc(glow_color.r * bright, glow_color.g * bright, glow_color.b * bright, clampd(glow_color.a * alpha_mul, 0, 1));
    Color cc(core_color.r * bright, core_color.g * bright, core_color.b * bright, clampd(core_color.a * alpha_mul, 0, 1));
    BlendMode saved = canvas.get_blend_mode();
    canvas.set_blend_mode(get_blend_mode());
    // Both share the base line; the glow reaches higher.
    Vector2 glow_centre(0, size.y * 0.5 * height_mul - glow_size.y * 0.5 * height_mul);
    draw_layer(canvas, *glow, Vector2(glow_size.x, glow_size.y * height_mul), glow_centre, gc, time_scale * 0.82,
               distortion * 1.4);
    draw_layer(canvas, *core, Vector2(size.x, size.y * height_mul), Vector2(0, 0), cc, time_scale, distortion);
    canvas.set_blend_mode(saved);
}

}  // namespace eng
