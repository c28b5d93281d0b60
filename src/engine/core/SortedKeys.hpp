// Keys kept sorted by a position (a curve's x, a gradient's offset, an animation's time): the one
// insertion rule and the one sampling rule that Curve, Gradient and Animation share.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace eng {

// Inserts after every key at the same position, so keys at one position keep their order.
template <class Key>
void insert_sorted_key(std::vector<Key>& keys, double Key::*pos, Key key) {
    auto it = std::upper_bound(keys.begin(), keys.end(), key.*pos,
                               [pos](double v, const Key& k) { return v < k.*pos; });
    keys.insert(it, std::move(key));
}

// The value at `at` of a non-empty list: the first key's up to it (NaN too), the last key's from
// it on, and between two keys `mix(lower, upper, fraction)`.
template <class Key, class Value, class Mix>
Value sample_sorted_keys(const std::vector<Key>& keys, double at, double Key::*pos, Value Key::*value, Mix mix) {
    if (!(at > keys.front().*pos)) return keys.front().*value;
    if (at >= keys.back().*pos) return keys.back().*value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), at, [pos](double v, const Key& k) { return v < k.*pos; });
    auto lo = hi - 1;
    double span = (*hi).*pos - (*lo).*pos;
    return mix((*lo).*value, (*hi).*value, span > 0.0 ? (at - (*lo).*pos) / span : 1.0);
}

}  // namespace eng
