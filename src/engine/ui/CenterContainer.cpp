/*
 * Asks for room for the largest child on each axis and gives each child its own minimum size, so
 * several children overlap instead of stacking.
 */
#include "engine/ui/CenterContainer.hpp"

#include <cmath>

namespace eng {

Vector2 CenterContainer::_get_minimum_size() const {
    if (use_top_left) return {};
    Vector2 m;
    for (Control* c : get_sortable_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        m = Vector2(std::max(m.x, cm.x), std::max(m.y, cm.y));
    }
    return m;
}

void CenterContainer::_sort_children() {
    Vector2 s = get_size();
    for (Control* c : get_sortable_children()) {
        Vector2 m = c->get_combined_minimum_size();
        // Rounds down: 101 px with a 50 px child gives 25.5, placed at 25.
        Vector2 at = use_top_left ? (m * -0.5).floor() : ((s - m) * 0.5).floor();
        c->_set_rect_from_container(Rect2(at, m));
    }
}

}  // namespace eng
