/*
 * Draws a light as one or more additive copies of a texture centred on the node's offset, then
 * restores the canvas's blend mode. Drawing and get_rect() share the same texture choice, so the
 * reported bounds match what is drawn.
 */
#include "engine/render/PointLight2D.hpp"

#include <algorithm>

#include "engine/render/Canvas.hpp"
#include "engine/render/FxTextures.hpp"

namespace eng {

namespace {
// Also caps the draw loop at eight passes.
constexpr double MAX_ENERGY = 8.0;
}

PointLight2D::PointLight2D() { set_blend_mode(BlendMode::Add); }
PointLight2D::PointLight2D(std::string name) : Node2D(std::move(name)) { set_blend_mode(BlendMode::Add); }

TextureRef PointLight2D::get_effective_texture() const {
    if (texture) return texture;
    return FxTextures::radial_gradient(std::clamp(default_texture_size, 2, 2048), 2.0);
}

Rect2 PointLight2D::get_rect() const {
    TextureRef tex = get_effective_texture();
    if (!tex) return {};
    // A negative scale acts like a positive one, and a non-finite scale gives an empty rectangle,
    // which _draw skips.
    double s = std::isfinite(texture_scale) ? std::fabs(texture_scale) : 0.0;
    Vector2 size = tex->size() * s;
    return Rect2(offset - size * 0.5, size);
}

void PointLight2D::_draw(Canvas& canvas) {
    if (!enabled) return;
    double e = std::isfinite(energy) ? clampd(energy, 0.0, MAX_ENERGY) : 0.0;
    if (e <= 0.0) return;
    TextureRef tex = get_effective_texture();
    Rect2 r = get_rect();
    if (!tex || !r.has_area()) return;
    BlendMode saved = canvas.get_blend_mode();
    canvas.set_blend_mode(BlendMode::Add);
    // Additive passes sum exactly: whole passes at full colour, then the remainder.
    Color c(color.r, color.g, color.b, clampd(color.a, 0.0, 1.0));
    // Energy 2.5 draws at strengths 1, 1 and 0.5.
    while (e > 0.0) {
        double part = std::min(1.0, e);
        canvas.draw_texture_rect(*tex, r, Color(c.r * part, c.g * part, c.b * part, c.a));
        e -= part;
    }
    canvas.set_blend_mode(saved);
}

}  // namespace eng
