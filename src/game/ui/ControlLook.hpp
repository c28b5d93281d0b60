// Small styling steps that the screens built in code share: a framed box, a text's size,
// colours and outline, a fade, anchors pinned to the top-left corner, and a layer over the whole
// parent.
#pragma once

#include <memory>

#include "engine/core/Math.hpp"
#include "engine/ui/StyleBoxFlat.hpp"

namespace eng {
class CanvasItem;
class Control;
}  // namespace eng

namespace game {

// A box filled with `fill`, framed by a border of `border_width` px in `border_color`, all corners
// rounded by `radius` px, with a soft shadow of `shadow_size` px (none at 0).
std::shared_ptr<eng::StyleBoxFlat> framed_box(const eng::Color& fill, double border_width,
                                              const eng::Color& border_color, double radius,
                                              const eng::Color& shadow = eng::Color(0, 0, 0, 0),
                                              double shadow_size = 0);

// The text's own font size, colour, outline width and outline colour. Nothing for null.
void style_text(eng::Control* c, int size, const eng::Color& color, int outline, const eng::Color& outline_color);

// The item's modulate alpha, its colour kept. Nothing for null.
void set_alpha(eng::CanvasItem* c, double alpha);

// All four anchors at the parent's top-left corner, the rectangle kept where it is.
void anchor_top_left(eng::Control* c);

// Anchored and sized over the whole parent, letting the pointer through to what lies under it.
void fill_parent_ignoring_pointer(eng::Control* c);

}  // namespace game
