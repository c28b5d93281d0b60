/*
 * Paints the "panel" style over the control's whole local rect, starting at its own origin.
 */
#include "engine/ui/Panel.hpp"

#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

void Panel::_draw(Canvas& c) { draw_style(c, "panel", theme_defaults::panel(), Rect2(Vector2(), get_size())); }

}  // namespace eng
