#include "engine/core/Curve.hpp"

#include <algorithm>

namespace eng {

Curve::Curve(std::initializer_list<Point> points) {
    for (const Point& p : points) add_point(p.x, p.y);
}

void Curve::add_point(double x, double y) {
    if (!std::isfinite(x)) x = 0.0;
    if (!std::isfinite(y)) y = 0.0;
    auto it = std::upper_bound(points_.begin(), points_.end(), x,
                               [](double v, const Point& p) { return v < p.x; });
    points_.insert(it, Point{x, y});
}

double Curve::sample(double x) const {
    if (points_.empty()) return 1.0;
    if (!(x > points_.front().x)) return points_.front().y;
    if (x >= points_.back().x) return points_.back().y;
    auto hi = std::upper_bound(points_.begin(), points_.end(), x,
                               [](double v, const Point& p) { return v < p.x; });
    auto lo = hi - 1;
    double span = hi->x - lo->x;
    double f = span > 0.0 ? (x - lo->x) / span : 1.0;
    return lerpd(lo->y, hi->y, f);
}

}  // namespace eng
