/*
 * Stateless arithmetic on point lists, in whatever coordinate space the caller uses, as long as
 * points, radii and distances share it. Picking and inserting both measure segments through
 * closest_on_segment, so the two agree on how far a segment is. Results are indices or new values;
 * the input route is not changed.
 */
#include "game/debug/routes/RouteGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using eng::Vector2;

Vector2 RouteGeometry::closest_on_segment(const Vector2& p, const Vector2& a, const Vector2& b) {
    const Vector2 ab = b - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    // Coinciding end points would make the division below 0/0, so the segment counts as the single
    // point a.
    if (len2 <= 0.0) return a;
    // Clamping keeps the result between the ends: for a (0,0), b (10,0) and p (13,4), 130/100 =
    // 1.3 becomes 1 and gives b.
    const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0);
    return a + ab * t;
}

int RouteGeometry::pick_point(const Points& route, const Vector2& p, double radius, bool by_segment) {
    int best = -1;
    double best_d = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < route.size(); ++i) {
        const double d = route[i].distance_to(p);
        if (d <= radius && d <= best_d) {
            best_d = d;
            best = int(i);
        }
    }
    if (best >= 0 || !by_segment || route.size() < 2) return best;
    int seg = -1;
    best_d = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const double d = closest_on_segment(p, route[i], route[i + 1]).distance_to(p);
        if (d <= radius && d <= best_d) {
            best_d = d;
            seg = int(i);
        }
    }
    if (seg < 0) return -1;
    const double to_start = route[size_t(seg)].distance_to(p);
    const double to_end = route[size_t(seg) + 1].distance_to(p);
    return to_end < to_start ? seg + 1 : seg;
}

int RouteGeometry::insert_segment(const Points& route, const Vector2& p, double max_distance) {
    if (route.size() < 2) return -1;
    int seg = -1;
    double best_d = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const double d = closest_on_segment(p, route[i], route[i + 1]).distance_to(p);
        // Strict comparison keeps the earlier segment, whereas pick_point's <= lets the later one
        // win.
        if (d < best_d) {
            best_d = d;
            seg = int(i);
        }
    }
    return best_d <= max_distance ? seg : -1;
}

RouteGeometry::Points RouteGeometry::smoothed(const Points& route, int steps) {
    if (route.size() < 3 || steps < 2) return route;
    Points out;
    out.reserve((route.size() - 1) * size_t(steps) + 1);
    const size_t n = route.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The end segments have no outer neighbour, so the end point itself is repeated as p0 or
        // p3.
        const Vector2 p0 = route[i == 0 ? 0 : i - 1], p1 = route[i], p2 = route[i + 1];
        const Vector2 p3 = route[std::min(n - 1, i + 2)];
        // t stays below 1 because the next segment's t = 0 yields the shared point; the last point
        // is added after the loops. Four points at 8 steps give 3 * 8 + 1 = 25.
        for (int s = 0; s < steps; ++s) {
            const double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2.0 + (p2 - p0) * t + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * t2 +
                           (p1 * 3.0 - p0 - p2 * 3.0 + p3) * t3) *
                          0.5);
        }
    }
    out.push_back(route.back());
    return out;
}

Vector2 RouteGeometry::clamp_panel(const Vector2& wanted, const Vector2& size, const Vector2& window, double margin) {
    const double max_x = std::max(0.0, window.x - size.x - margin);
    const double max_y = std::max(0.0, window.y - size.y - margin);
    // The lower bound drops to max_x when space is short, since std::clamp needs low <= high:
    // window 296, panel 292, margin 8 gives x = 0.
    return Vector2(std::clamp(wanted.x, std::min(margin, max_x), max_x),
                   std::clamp(wanted.y, std::min(margin, max_y), max_y));
}

Vector2 RouteGeometry::clamp_into(const Vector2& p, const eng::Rect2& r) {
    // A negative size counts as zero, which keeps the bounds ordered.
    return Vector2(std::clamp(p.x, r.position.x, r.position.x + std::max(0.0, r.size.x)),
                   std::clamp(p.y, r.position.y, r.position.y + std::max(0.0, r.size.y)));
}

}  // namespace game
