// Gradient: colour stops over 0..1, sampled with linear blending. Used for particle colour
// ramps and generated gradient textures. A gradient with no stops samples white.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {

class Gradient {
public:
    struct Stop {
        double offset = 0.0;  // 0..1
        Color color;
    };

    Gradient() = default;
    Gradient(std::initializer_list<Stop> stops);

    // Keeps the stops sorted by offset; equal offsets keep their insertion order.
    void add_point(double offset, const Color& c);
    void clear() { stops_.clear(); }
    bool empty() const { return stops_.empty(); }
    size_t get_point_count() const { return stops_.size(); }
    const std::vector<Stop>& stops() const { return stops_; }

    // Before the first stop: its colour; after the last: the last colour.
    Color sample(double t) const;

private:
    std::vector<Stop> stops_;
};

}  // namespace eng
