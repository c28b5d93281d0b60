// Pieces both shop screens build their node skeleton from.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/ui/ControlLook.hpp"

namespace game::shop_skeleton {

// The named child of the type asked for. A node the scene lacks (or holds with another type) is
// made here, so a damaged scene file still gives a working shop.
template <class T>
T* child(eng::Node* parent, const char* name) {
    eng::Node* found = parent->find_child(name);
    if (T* t = dynamic_cast<T*>(found)) return t;
    if (found) found->set_name(std::string(name) + "_replaced");
    return parent->add_child(std::make_unique<T>(name));
}

// A flat box: fill, border colour and width, corner radius, 6 px content margins; `alpha` fades
// fill and border alike (a control that cannot be used keeps its colours).
inline std::shared_ptr<eng::StyleBoxFlat> flat(const char* fill, const char* border, double bw, double radius,
                                               double alpha = 1.0) {
    auto s = framed_box(eng::Color::from_hex(fill).with_alpha(alpha), bw, eng::Color::from_hex(border).with_alpha(alpha),
                        radius);
    s->set_content_margin_all(6);
    return s;
}

// Fill and border of one state's flat box.
struct FlatColors {
    const char* fill;
    const char* border;
};

// A shop button: its caption at `font_size` in the shops' light cream when normal, hovered and
// pressed, over a flat box of 2 px border and `radius` for each of those states.
inline void style_button(eng::Button* b, int font_size, double radius, FlatColors normal, FlatColors hover,
                         FlatColors pressed) {
    b->add_theme_font_size_override("font_size", font_size);
    for (const char* n : {"font_color", "font_hover_color", "font_pressed_color"})
        b->add_theme_color_override(n, eng::Color::from_hex("FFF3D8"));
    b->add_theme_stylebox_override("normal", flat(normal.fill, normal.border, 2, radius));
    b->add_theme_stylebox_override("hover", flat(hover.fill, hover.border, 2, radius));
    b->add_theme_stylebox_override("pressed", flat(pressed.fill, pressed.border, 2, radius));
}

}  // namespace game::shop_skeleton
