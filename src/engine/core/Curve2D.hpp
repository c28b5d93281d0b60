// Curve2D: a path of points joined by cubic Bezier segments (each point has an in and an out
// handle, relative to the point; zero handles give straight segments). Baking samples it to a
// dense point list about `bake_interval` pixels apart that keeps every control point, so walkers
// can follow it by distance. Pure math, no drawing.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace eng {

class Curve2D {
public:
    struct Point {
        Vector2 position;
        Vector2 in;   // handle towards the previous point, relative to position
        Vector2 out;  // handle towards the next point, relative to position
    };

    // index < 0 or past the end appends.
    void add_point(const Vector2& position, const Vector2& in = {}, const Vector2& out = {}, int index = -1);
    void set_point_position(int index, const Vector2& p);
    void set_point_in(int index, const Vector2& h);
    void set_point_out(int index, const Vector2& h);
    void remove_point(int index);
    void clear_points();
    int get_point_count() const { return static_cast<int>(points_.size()); }
    // Out-of-range indices give a zero vector.
    Vector2 get_point_position(int index) const;
    Vector2 get_point_in(int index) const;
    Vector2 get_point_out(int index) const;

    // Pixels between baked points (at least 0.01).
    void set_bake_interval(double px);
    double get_bake_interval() const { return bake_interval_; }

    // Point on segment `index` (from point index to index + 1) at t in 0..1.
    Vector2 sample(int index, double t) const;

    // Dense points (baked lazily after any change). One control point bakes to itself.
    const std::vector<Vector2>& get_baked_points() const;
    double get_baked_length() const;
    // Point at `offset` pixels along the baked path, held within [0, length].
    Vector2 sample_baked(double offset) const;
    // Distance along the baked path of the baked point nearest to `p` (projected onto its segment).
    double get_closest_offset(const Vector2& p) const;

private:
    void bake() const;

    std::vector<Point> points_;
    double bake_interval_ = 5.0;
    mutable bool dirty_ = true;
    mutable std::vector<Vector2> baked_;
    mutable std::vector<double> baked_dist_;  // cumulative distance at each baked point
};

}  // namespace eng
