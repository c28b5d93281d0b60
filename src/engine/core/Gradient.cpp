#include "engine/core/Gradient.hpp"

#include <algorithm>

namespace eng {

Gradient::Gradient(std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) add_point(s.offset, s.color);
}

void Gradient::add_point(double offset, const Color& c) {
    if (!std::isfinite(offset)) offset = 0.0;
    auto it = std::upper_bound(stops_.begin(), stops_.end(), offset,
                               [](double o, const Stop& s) { return o < s.offset; });
    stops_.insert(it, Stop{offset, c});
}

Color Gradient::sample(double t) const {
    if (stops_.empty()) return Color(1, 1, 1, 1);
    if (!(t > stops_.front().offset)) return stops_.front().color;  // also NaN
    if (t >= stops_.back().offset) return stops_.back().color;
    auto hi = std::upper_bound(stops_.begin(), stops_.end(), t,
                               [](double o, const Stop& s) { return o < s.offset; });
    auto lo = hi - 1;
    double span = hi->offset - lo->offset;
    double f = span > 0.0 ? (t - lo->offset) / span : 1.0;
    return lo->color.lerp(hi->color, f);
}

}  // namespace eng
