/*
 * Holds a path of cubic Bezier segments and answers questions about distance along it from a baked
 * polyline. Edits only set dirty_; the next baked query calls bake(), which rebuilds the points
 * and their running distances together. baked_ and baked_dist_ therefore have the same length, and
 * sample_baked() and get_closest_offset() use one index for both. sample() works on the control
 * points directly and needs no bake.
 */
#include "engine/core/Curve2D.hpp"

#include <algorithm>

namespace eng {

namespace {
// The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
Vector2 bezier(const Vector2& p0, const Vector2& c0, const Vector2& c1, const Vector2& p1, double t) {
    double u = 1.0 - t;
    return p0 * (u * u * u) + c0 * (3.0 * u * u * t) + c1 * (3.0 * u * t * t) + p1 * (t * t * t);
}
// Fine sub-steps per segment used to measure arc length before resampling.
constexpr int MEASURE_STEPS = 256;
}  // namespace

void Curve2D::add_point(const Vector2& position, const Vector2& in, const Vector2& out, int index) {
    Point p{position, in, out};
    // A negative index, or one at or past the end, appends.
    if (index < 0 || index >= get_point_count())
        points_.push_back(p);
    else
        points_.insert(points_.begin() + index, p);
    dirty_ = true;
}

void Curve2D::set_point_position(int index, const Vector2& p) {
    if (index < 0 || index >= get_point_count()) return;
    points_[index].position = p;
    dirty_ = true;
}

void Curve2D::set_point_in(int index, const Vector2& h) {
    if (index < 0 || index >= get_point_count()) return;
    points_[index].in = h;
    dirty_ = true;
}

void Curve2D::set_point_out(int index, const Vector2& h) {
    if (index < 0 || index >= get_point_count()) return;
    points_[index].out = h;
    dirty_ = true;
}

void Curve2D::remove_point(int index) {
    if (index < 0 || index >= get_point_count()) return;
    points_.erase(points_.begin() + index);
    dirty_ = true;
}

void Curve2D::clear_points() {
    points_.clear();
    dirty_ = true;
}

Vector2 Curve2D::get_point_position(int index) const {
    return (index >= 0 && index < get_point_count()) ? points_[index].position : Vector2();
}
Vector2 Curve2D::get_point_in(int index) const {
    return (index >= 0 && index < get_point_count()) ? points_[index].in : Vector2();
}
Vector2 Curve2D::get_point_out(int index) const {
    return (index >= 0 && index < get_point_count()) ? points_[index].out : Vector2();
}

void Curve2D::set_bake_interval(double px) {
    if (!std::isfinite(px)) px = 5.0;
    // The lower bound keeps the division in bake() away from zero and limits how many points a
    // segment can produce.
    bake_interval_ = std::max(0.01, px);
    dirty_ = true;
}

Vector2 Curve2D::sample(int index, double t) const {
    int n = get_point_count();
    if (n == 0) return {};
    if (index < 0) return points_.front().position;
    if (index >= n - 1) return points_.back().position;
    const Point& a = points_[index];
    const Point& b = points_[index + 1];
    // Handles are stored relative to their point, so they are added to its position to get the
    // control points.
    return bezier(a.position, a.position + a.out, b.position + b.in, b.position, clampd(t, 0.0, 1.0));
}

// Const because the getters call it on demand; what it writes is the cache, not the curve's own
// points.
void Curve2D::bake() const {
    dirty_ = false;
    baked_.clear();
    baked_dist_.clear();
    if (points_.empty()) return;
    baked_.push_back(points_.front().position);
    baked_dist_.push_back(0.0);
    std::vector<Vector2> fine(MEASURE_STEPS + 1);
    std::vector<double> acc(MEASURE_STEPS + 1);
    for (int s = 0; s + 1 < get_point_count(); ++s) {
        // Without handles the segment is a straight line, so one step measures it exactly.
        bool straight = points_[s].out == Vector2() && points_[s + 1].in == Vector2();
        int steps = straight ? 1 : MEASURE_STEPS;
        acc[0] = 0.0;
        fine[0] = points_[s].position;
        for (int i = 1; i <= steps; ++i) {
            fine[i] = straight ? points_[s + 1].position : sample(s, double(i) / steps);
            acc[i] = acc[i - 1] + fine[i].distance_to(fine[i - 1]);
        }
        double seg_len = acc[steps];
        // Equal pieces along the arc, so the segment's own end point is always a baked point.
        int pieces = std::max(1, static_cast<int>(std::ceil(seg_len / bake_interval_ - 1e-9)));
        int j = 1;
        for (int k = 1; k < pieces; ++k) {
            // Targets grow with k, so j only moves forward and the fine steps are walked once per
            // segment.
            double target = seg_len * k / pieces;
            while (j < steps && acc[j] < target) ++j;
            double span = acc[j] - acc[j - 1];
            double f = span > 0.0 ? (target - acc[j - 1]) / span : 0.0;
            baked_.push_back(fine[j - 1].lerp(fine[j], f));
        }
        baked_.push_back(points_[s + 1].position);
        // Distances are measured between the baked points rather than taken from acc, so offsets
        // match the polyline that sample_baked() walks.
        for (size_t i = baked_dist_.size(); i < baked_.size(); ++i)
            baked_dist_.push_back(baked_dist_.back() + baked_[i].distance_to(baked_[i - 1]));
    }
}

// The reference stays valid, but its contents change with the next bake after an edit.
const std::vector<Vector2>& Curve2D::get_baked_points() const {
    if (dirty_) bake();
    return baked_;
}

double Curve2D::get_baked_length() const {
    if (dirty_) bake();
    return baked_dist_.empty() ? 0.0 : baked_dist_.back();
}

Vector2 Curve2D::sample_baked(double offset) const {
    if (dirty_) bake();
    if (baked_.empty()) return {};
    // Written as a negated comparison so that NaN also lands on the first point.
    if (baked_.size() == 1 || !(offset > 0.0)) return baked_.front();
    if (offset >= baked_dist_.back()) return baked_.back();
    // Finds the first distance greater than offset. The checks above leave 0 < offset < length, so
    // i is at least 1 and inside the list. With distances 0, 4, 8, 12 and offset 5, i is 2 and f
    // is 0.25.
    auto hi = std::upper_bound(baked_dist_.begin(), baked_dist_.end(), offset);
    size_t i = static_cast<size_t>(hi - baked_dist_.begin());
    double span = baked_dist_[i] - baked_dist_[i - 1];
    double f = span > 0.0 ? (offset - baked_dist_[i - 1]) / span : 0.0;
    return baked_[i - 1].lerp(baked_[i], f);
}

double Curve2D::get_closest_offset(const Vector2& p) const {
    if (dirty_) bake();
    if (baked_.size() < 2) return 0.0;
    // A negative best_d2 means no piece has been measured yet.
    double best_d2 = -1.0, best_off = 0.0;
    for (size_t i = 1; i < baked_.size(); ++i) {
        Vector2 a = baked_[i - 1], ab = baked_[i] - a;
        double len2 = ab.length_squared();
        // Projects p onto the piece and clamps to its ends; a piece of zero length counts as its
        // start point.
        double t = len2 > 0.0 ? clampd((p - a).dot(ab) / len2, 0.0, 1.0) : 0.0;
        Vector2 q = a + ab * t;
        double d2 = q.distance_squared_to(p);
        // The strict comparison keeps the smallest offset when two pieces are equally near.
        if (best_d2 < 0.0 || d2 < best_d2) {
            best_d2 = d2;
            best_off = baked_dist_[i - 1] + (baked_dist_[i] - baked_dist_[i - 1]) * t;
        }
    }
    return best_off;
}

}  // namespace eng
