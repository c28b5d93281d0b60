/*
 * Points enter through add_point(), which turns non-finite coordinates into 0 and keeps points_
 * ordered by x, the order sample() relies on to blend between neighbours.
 */
#include "engine/core/Curve.hpp"

#include "engine/core/SortedKeys.hpp"

namespace eng {

Curve::Curve(std::initializer_list<Point> points) {
    for (const Point& p : points) add_point(p.x, p.y);
}

void Curve::add_point(double x, double y) {
    if (!std::isfinite(x)) x = 0.0;
    if (!std::isfinite(y)) y = 0.0;
    insert_sorted_key(points_, &Point::x, Point{x, y});
}

double Curve::sample(double x) const {
    if (points_.empty()) return 1.0;
    return sample_sorted_keys(points_, x, &Point::x, &Point::y, lerpd);
}

}  // namespace eng
