// Curve: a scalar function of 0..1 given by points (x, y) with linear blending between them,
// e.g. a particle's scale or opacity over its life. No points samples 1.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {

class Curve {
public:
    struct Point {
        double x = 0.0;
        double y = 0.0;
    };

    Curve() = default;
    Curve(std::initializer_list<Point> points);

    void add_point(double x, double y);
    void clear() { points_.clear(); }
    bool empty() const { return points_.empty(); }
    size_t get_point_count() const { return points_.size(); }
    const std::vector<Point>& points() const { return points_; }

    // Held at the end values outside the points.
    double sample(double x) const;

private:
    std::vector<Point> points_;
};

}  // namespace eng
