// PointLight2D: a glow drawn additively over what lies beneath: a radial gradient texture
// (generated and cached by size unless one is given), tinted by `color` and scaled by
// `texture_scale`. Energy above 1 adds the texture again, so 2.0 is twice as bright.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class PointLight2D : public Node2D {
public:
    PointLight2D();
    explicit PointLight2D(std::string name);
    const char* class_name() const override { return "PointLight2D"; }

    bool enabled = true;
    Color color{1, 1, 1, 1};
    double energy = 1.0;         // 0..8 (clamped when drawn)
    double texture_scale = 1.0;  // size factor of the texture
    Vector2 offset;              // px, centre of the light relative to the node
    TextureRef texture;          // null: a generated radial gradient of default_texture_size
    int default_texture_size = 256;

    void set_color(const Color& c) { color = c; }
    Color get_color() const { return color; }
    void set_energy(double e) { energy = e; }
    double get_energy() const { return energy; }
    void set_texture_scale(double s) { texture_scale = s; }
    void set_texture(TextureRef t) { texture = std::move(t); }
    void set_enabled(bool e) { enabled = e; }

    // The texture drawn (the given one or the cached gradient).
    TextureRef get_effective_texture() const;
    // Local rectangle the light covers.
    Rect2 get_rect() const;

    void _draw(Canvas& canvas) override;
};

}  // namespace eng
