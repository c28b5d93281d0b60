/*
 * Maps the curve's baked points through the node's global transform for callers, while debug
 * drawing passes the same points to the canvas untransformed.
 */
#include "engine/render/Path2D.hpp"

#include "engine/render/Canvas.hpp"

namespace eng {

std::vector<Vector2> Path2D::get_global_baked_points() const {
    std::vector<Vector2> out;
    if (!curve) return out;
    Transform2D xf = get_global_transform();
    const auto& pts = curve->get_baked_points();
    out.reserve(pts.size());
    for (const Vector2& p : pts) out.push_back(xf.xform(p));
    return out;
}

void Path2D::_draw(Canvas& canvas) {
    if (!debug_draw || !curve) return;
    const auto& pts = curve->get_baked_points();
    // A line needs two points, so shorter curves draw nothing.
    if (pts.size() >= 2) canvas.draw_polyline(pts, debug_color, 2.0);
}

}  // namespace eng
