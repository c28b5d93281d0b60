// SpotlightOverlay: darkens the whole screen except a soft circle, to point the player at
// something. `center` and `radius` are in screen (target) pixels whatever the node's parents,
// so a tutorial can glide them from screen positions. Inside the circle nothing is drawn; the
// dimming ramps up over `softness` pixels beyond it.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class SpotlightOverlay : public CanvasItem {
public:
    using CanvasItem::CanvasItem;
    const char* class_name() const override { return "SpotlightOverlay"; }

    Vector2 center{768, 512};        // screen px
    double radius = 100.0;           // screen px
    Color dim_color{0, 0, 0, 0.62};  // colour and opacity of the darkened area
    double softness = 28.0;          // px of ramp outside the radius
    int segments = 72;               // of the circle (at least 8)

    void set_center(const Vector2& c) { center = c; }
    Vector2 get_center() const { return center; }
    void set_radius(double r) { radius = r; }
    double get_radius() const { return radius; }

    // Opacity of the dimming at a screen point (what _draw produces, before canvas modulate).
    double dim_alpha_at(const Vector2& screen_point) const;

    void _draw(Canvas& canvas) override;

    // Draws the overlay over a target of `screen_size` pixels with an identity transform.
    static void draw_spotlight(Canvas& canvas, const Vector2& screen_size, const Vector2& center, double radius,
                               const Color& dim, double softness, int segments = 72);

private:
    static std::vector<Vertex>& scratch_verts();
    static std::vector<int>& scratch_indices();
};

}  // namespace eng
