/*
 * Measures and places children along one axis, chosen by vertical_, and stretches them to the full
 * box on the other. The minimum size and the layout both start from the children's combined
 * minimum sizes and the same separation, so a box given its minimum size fits them exactly. Layout
 * first settles every child's length, then the starting offset, then turns running sums into
 * whole-pixel slots.
 */
#include "engine/ui/BoxContainer.hpp"

#include <cmath>

namespace eng {

BoxContainer::BoxContainer(std::string name, bool vertical) : Container(std::move(name)), vertical_(vertical) {}

Vector2 BoxContainer::_get_minimum_size() const {
    auto kids = get_sortable_children();
    double along = 0, across = 0;
    for (Control* c : kids) {
        Vector2 m = c->get_combined_minimum_size();
        along += vertical_ ? m.y : m.x;
        across = std::max(across, vertical_ ? m.x : m.y);
    }
    // With no children, size() - 1 would wrap around, so the gap is added only when there are
    // some.
    if (!kids.empty()) along += get_separation() * double(kids.size() - 1);
    return vertical_ ? Vector2(across, along) : Vector2(along, across);
}

void BoxContainer::_sort_children() {
    auto kids = get_sortable_children();
    if (kids.empty()) return;
    const double sep = get_separation();
    const Vector2 size = get_size();
    const double length = vertical_ ? size.y : size.x;
    const double across = vertical_ ? size.x : size.y;
    const size_t n = kids.size();

    std::vector<double> mins(n), lens(n);
    std::vector<bool> expand(n);
    double total_min = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 m = kids[i]->get_combined_minimum_size();
        mins[i] = vertical_ ? m.y : m.x;
        int flags = vertical_ ? kids[i]->size_flags_vertical : kids[i]->size_flags_horizontal;
        expand[i] = (flags & SizeFlags::EXPAND) != 0;
        total_min += mins[i];
        lens[i] = mins[i];
    }
    // Negative when the box is too small; the children then keep their minimums and run past its
    // end.
    double free_len = length - total_min - sep * double(n - 1);
    bool any_expand = false;
    for (bool e : expand) any_expand = any_expand || e;

    if (any_expand && free_len > 0) {
        // Share the whole expandable length by ratio; a child whose share is below its minimum
        // keeps its minimum and drops out of the sharing, then the rest is shared again.
        std::vector<bool> sharing = expand;
        // With length 100, no gap, equal ratios and minimums 70 and 10, both shares are 50; the
        // first child falls back to 70, and the second round gives the other 30. Each repeat
        // removes at least one child, so the loop ends.
        while (true) {
            double pool = length - sep * double(n - 1), ratio = 0;
            for (size_t i = 0; i < n; ++i) {
                if (sharing[i])
                    ratio += std::max(0.0, kids[i]->size_flags_stretch_ratio);
                else
                    pool -= mins[i];
            }
            if (ratio <= 0) break;
            bool redo = false;
            for (size_t i = 0; i < n; ++i) {
                if (!sharing[i]) continue;
                double share = pool * std::max(0.0, kids[i]->size_flags_stretch_ratio) / ratio;
                if (share < mins[i]) {
                    sharing[i] = false;
                    redo = true;
                }
                lens[i] = share;
            }
            if (!redo) break;
            for (size_t i = 0; i < n; ++i)
                if (!sharing[i]) lens[i] = mins[i];
        }
    }

    double pos = 0;
    if (!any_expand && free_len > 0) {
        if (alignment == BoxAlignment::Center) pos = std::floor(free_len * 0.5);
        if (alignment == BoxAlignment::End) pos = free_len;
    }
    // Whole pixels: each child ends where the running sum rounds to.
    double acc = pos;
    // Rounding the edges, not the lengths, keeps errors from adding up: three lengths of 33.33
    // without a gap end at 33, 67 and 100.
    for (size_t i = 0; i < n; ++i) {
        double start = std::round(acc);
        double end = std::round(acc + lens[i]);
        Rect2 slot = vertical_ ? Rect2(0, start, across, end - start) : Rect2(start, 0, end - start, across);
        fit_child_in_rect(kids[i], slot);
        acc += lens[i] + sep;
    }
}

}  // namespace eng
