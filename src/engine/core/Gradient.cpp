/*
 * Keeps the stops in offset order as they are inserted, so sampling needs no sort of its own.
 */
#include "engine/core/Gradient.hpp"

#include "engine/core/SortedKeys.hpp"

namespace eng {

Gradient::Gradient(std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) add_point(s.offset, s.color);
}

void Gradient::add_point(double offset, const Color& c) {
    // NaN compares false with every number and would break the sorted order; infinities also
    // become 0.
    if (!std::isfinite(offset)) offset = 0.0;
    insert_sorted_key(stops_, &Stop::offset, Stop{offset, c});
}

Color Gradient::sample(double t) const {
    if (stops_.empty()) return Color(1, 1, 1, 1);
    return sample_sorted_keys(stops_, t, &Stop::offset, &Stop::color,
                              [](const Color& a, const Color& b, double f) { return a.lerp(b, f); });
}

}  // namespace eng
