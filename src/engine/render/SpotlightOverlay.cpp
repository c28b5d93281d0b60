/*
 * Darkens the target with a mesh of concentric rings whose vertex alphas make the ramp, leaving
 * the circle itself without triangles. _draw passes the node's fields to draw_spotlight, while
 * dim_alpha_at works out the matching opacity by formula, so a change to the ramp belongs in both.
 * The mesh is built in static vectors shared by all overlays, so two threads must not draw at
 * once.
 */
#include "engine/render/SpotlightOverlay.hpp"

#include <algorithm>

namespace eng {

std::vector<Vertex>& SpotlightOverlay::scratch_verts() {
    static std::vector<Vertex> v;
    return v;
}
std::vector<int>& SpotlightOverlay::scratch_indices() {
    static std::vector<int> i;
    return i;
}

double SpotlightOverlay::dim_alpha_at(const Vector2& p) const {
    double r = std::isfinite(radius) ? std::max(0.0, radius) : 0.0;
    double soft = std::isfinite(softness) ? std::max(0.0, softness) : 0.0;
    double d = p.distance_to(center);
    double a = clampd(dim_color.a, 0.0, 1.0);
    if (d <= r) return 0.0;
    if (soft <= 0.0 || d >= r + soft) return a;
    // With radius 100, softness 28 and alpha 0.62, a point 114 px away gets 0.62 * 14 / 28 = 0.31.
    // The test above keeps a zero softness out of the division.
    return a * (d - r) / soft;
}

void SpotlightOverlay::draw_spotlight(Canvas& canvas, const Vector2& screen_size, const Vector2& center,
                                      double radius, const Color& dim, double softness, int segments) {
    // Written as a negated test so that a NaN alpha also returns.
    if (!(dim.a > 0.0) || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
    segments = std::clamp(segments, 8, 512);
    double r0 = std::isfinite(radius) ? std::max(0.0, radius) : 0.0;
    double soft = std::isfinite(softness) ? std::max(0.0, softness) : 0.0;
    double r1 = r0 + soft;
    // The outer contour must enclose the screen even along its chords.
    double far = 0.0;
    for (Vector2 corner : {Vector2(0, 0), Vector2(screen_size.x, 0), screen_size, Vector2(0, screen_size.y)})
        far = std::max(far, corner.distance_to(center));
    // The middle of a chord lies only r2 * cos(PI / segments) from the centre, so the radius is
    // divided by that cosine. For a 1536 x 1024 target lit at its middle, far is about 923 and 8
    // segments give about 1001. The r1 + 1 floor keeps the outer ring outside the ramp when the
    // circle covers the screen.
    double r2 = std::max(r1 + 1.0, (far + 2.0) / std::cos(PI / segments));

    Color inner = dim.with_alpha(0.0), outer = dim.with_alpha(clampd(dim.a, 0.0, 1.0));
    auto& v = scratch_verts();
    auto& idx = scratch_indices();
    v.clear();
    idx.clear();
    const double radii[3] = {r0, r1, r2};
    const Color cols[3] = {inner, outer, outer};
    int first = soft > 0.0 ? 0 : 1;  // a hard edge needs no ramp ring
    for (int ring = first; ring < 3; ++ring)
        for (int s = 0; s < segments; ++s) {
            Vector2 dir = Vector2::from_angle(TAU * s / segments);
            v.push_back(Vertex{center + dir * radii[ring], cols[ring], Vector2()});
        }
    int rings = 3 - first;
    for (int ring = 0; ring + 1 < rings; ++ring)
        for (int s = 0; s < segments; ++s) {
            // The modulo closes the ring: with 8 segments, ring 0 and s = 7 give a = 7, b = 0, c =
            // 15, d = 8, so triangles 7 0 8 and 7 8 15.
            int a = ring * segments + s, b = ring * segments + (s + 1) % segments;
            int c = a + segments, d = b + segments;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    Transform2D saved = canvas.get_transform();
    // The vertices are already in target pixels, so the node's transform must not move them again.
    canvas.set_transform(Transform2D());
    canvas.draw_triangles(v, idx, nullptr);
    canvas.set_transform(saved);
}

void SpotlightOverlay::_draw(Canvas& canvas) {
    BlendMode saved = canvas.get_blend_mode();
    canvas.set_blend_mode(get_blend_mode());
    draw_spotlight(canvas, canvas.target_size(), center, radius, dim_color, softness, segments);
    canvas.set_blend_mode(saved);
}

}  // namespace eng
