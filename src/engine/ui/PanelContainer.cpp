/*
 * Measures, places and paints around a single style box, looked up anew each time by
 * panel_style(). The box's minimum size is added to the children's, and its content rect is where
 * sorting puts them.
 */
#include "engine/ui/PanelContainer.hpp"

#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

PanelContainer::PanelContainer() : PanelContainer("PanelContainer") {}
PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) { mouse_filter = MouseFilter::Stop; }

std::shared_ptr<StyleBoxFlat> PanelContainer::panel_style() const {
    auto s = get_theme_stylebox("panel");
    return s ? s : theme_defaults::panel();
}

Vector2 PanelContainer::_get_minimum_size() const {
    // Children share one rect instead of stacking, so each axis takes its own maximum: 40x10 and
    // 20x30 need 40x30.
    Vector2 m;
    for (Control* c : get_sortable_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        m = Vector2(std::max(m.x, cm.x), std::max(m.y, cm.y));
    }
    return m + panel_style()->get_minimum_size();
}

void PanelContainer::_sort_children() {
    Rect2 inner = panel_style()->content_rect(Rect2(Vector2(), get_size()));
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, inner);
}

void PanelContainer::_draw(Canvas& c) { panel_style()->draw(c, Rect2(Vector2(), get_size())); }

}  // namespace eng
