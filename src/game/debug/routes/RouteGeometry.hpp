// RouteGeometry: the point arithmetic that the route editors share: picking a route point near
// the pointer (directly or through the nearest segment), choosing the segment an insertion
// goes into, the smoothed line drawn for a route, and clamping a side panel into the window.
// Pure functions over lists of points, so the editors and their tests agree on every tie.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace game {

class RouteGeometry {
public:
    using Points = std::vector<eng::Vector2>;

    // The point of segment a-b nearest to p.
    static eng::Vector2 closest_on_segment(const eng::Vector2& p, const eng::Vector2& a, const eng::Vector2& b);

    // The nearest point within `radius` (the later one on equal distance). With `by_segment`,
    // when no point is that near and the route has two points or more: the segment nearest to
    // p within `radius` (the later one on equal distance) gives its end point nearer to p, its
    // start on a tie. -1 when nothing is picked.
    static int pick_point(const Points& route, const eng::Vector2& p, double radius, bool by_segment);

    // The start index of the segment nearest to p (the earlier one on equal distance), or -1
    // when the route has fewer than two points or that segment is farther than `max_distance`.
    static int insert_segment(const Points& route, const eng::Vector2& p, double max_distance);

    // A Catmull-Rom line through every point (the points themselves included), `steps`
    // pieces per segment; the route itself when it has fewer than three points.
    static Points smoothed(const Points& route, int steps = 8);

    // Top-left corner kept `margin` pixels inside the window on each side (an upper bound
    // never below 0).
    static eng::Vector2 clamp_panel(const eng::Vector2& wanted, const eng::Vector2& panel_size,
                                    const eng::Vector2& window, double margin = 8.0);

    // p moved into the rectangle.
    static eng::Vector2 clamp_into(const eng::Vector2& p, const eng::Rect2& rect);
};

}  // namespace game
