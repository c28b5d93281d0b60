/*
 * Wraps children in two passes: the first groups them into lines by the current width, the second
 * places them. Height depends on that width, so _sort_children() stores it and _get_minimum_size()
 * reports the stored value until the next sort.
 */
#include "engine/ui/HFlowContainer.hpp"

#include <cmath>

namespace eng {

Vector2 HFlowContainer::_get_minimum_size() const {
    double w = 0;
    for (Control* c : get_sortable_children()) w = std::max(w, c->get_combined_minimum_size().x);
    return {w, content_height_};
}

void HFlowContainer::_sort_children() {
    auto kids = get_sortable_children();
    double hs = get_theme_constant("h_separation", 4), vs = get_theme_constant("v_separation", 4);
    double width = get_size().x;
    // First pass: which children share a line, and each line's height.
    struct Line {
        size_t first, count;
        double height;
    };
    std::vector<Line> lines;
    double x = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 m = kids[i]->get_combined_minimum_size();
        // Width 100, gap 4, children 40 wide: the third would span 88 to 128, so it wraps. A child
        // wider than the container gets its own line.
        if (lines.empty() || (lines.back().count > 0 && x + m.x > width)) {
            lines.push_back({i, 0, 0});
            x = 0;
        }
        lines.back().count++;
        lines.back().height = std::max(lines.back().height, m.y);
        x += m.x + hs;
    }
    double y = 0;
    for (const Line& l : lines) {
        double lx = 0;
        for (size_t k = l.first; k < l.first + l.count; ++k) {
            Vector2 m = kids[k]->get_combined_minimum_size();
            fit_child_in_rect(kids[k], Rect2(std::round(lx), std::round(y), m.x, l.height));
            lx += m.x + hs;
        }
        y += l.height + vs;
    }
    double h = lines.empty() ? 0 : y - vs;
    lines_ = int(lines.size());
    // Requesting only on a change lets repeated layouts settle.
    if (h != content_height_) {
        content_height_ = h;
        update_minimum_size();
    }
}

}  // namespace eng
