// ColorRect: a filled rectangle of one colour.
#pragma once

#include "engine/ui/Control.hpp"

namespace eng {

// Has no minimum size of its own, so a container slot, anchors or a custom minimum must give it an
// area.
class ColorRect : public Control {
public:
    ColorRect() : ColorRect("ColorRect") {}
    explicit ColorRect(std::string name, Color c = Color(1, 1, 1, 1)) : Control(std::move(name)), color(c) {}
    const char* class_name() const override { return "ColorRect"; }

    // Read at each draw, so writing it directly equals set_color.
    Color color{1, 1, 1, 1};
    void set_color(const Color& c) { color = c; }
    Color get_color() const { return color; }

    void _draw(Canvas& c) override;
};

}  // namespace eng
