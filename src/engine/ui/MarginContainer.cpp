/*
 * Insets its children by four margins held as theme constants, which the minimum size and the
 * sorting both read, so set_margins() and plain theme overrides act alike.
 */
#include "engine/ui/MarginContainer.hpp"

namespace eng {

void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
    queue_sort();
}

Vector2 MarginContainer::_get_minimum_size() const {
    Vector2 m;
    for (Control* c : get_sortable_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        // Width and height are maximised separately: children of 100x20 and 40x60 need 100x60.
        m = Vector2(std::max(m.x, cm.x), std::max(m.y, cm.y));
    }
    return m + Vector2(get_theme_constant("margin_left", 0) + get_theme_constant("margin_right", 0),
                       get_theme_constant("margin_top", 0) + get_theme_constant("margin_bottom", 0));
}

void MarginContainer::_sort_children() {
    double l = get_theme_constant("margin_left", 0), t = get_theme_constant("margin_top", 0);
    double r = get_theme_constant("margin_right", 0), b = get_theme_constant("margin_bottom", 0);
    Vector2 s = get_size();
    // Margins larger than the container leave an empty rect, not a negative one: width 30 with
    // margins of 20 and 20 gives 0.
    Rect2 inner(l, t, std::max(0.0, s.x - l - r), std::max(0.0, s.y - t - b));
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, inner);
}

}  // namespace eng
