/*
 * Fills the control's whole local rect with its current colour.
 */
#include "engine/ui/ColorRect.hpp"

#include "engine/render/Canvas.hpp"

namespace eng {

void ColorRect::_draw(Canvas& c) { c.draw_rect(Rect2(Vector2(), get_size()), color, true); }

}  // namespace eng
