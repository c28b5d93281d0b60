/*
 * Applies small pieces of look to controls handed in by the caller and keeps no state between
 * calls. Text settings are written as theme overrides on the one control, so others sharing its
 * theme do not change. style_text and set_alpha accept null and do nothing, while the two
 * anchoring helpers need a valid control.
 */
#include "game/ui/ControlLook.hpp"

#include "engine/ui/Control.hpp"

namespace game {

std::shared_ptr<eng::StyleBoxFlat> framed_box(const eng::Color& fill, double border_width,
                                              const eng::Color& border_color, double radius,
                                              const eng::Color& shadow, double shadow_size) {
    // Each call makes a new box, so changing one later does not alter another.
    auto s = eng::StyleBoxFlat::make(fill);
    s->set_border_width_all(border_width);
    s->set_border_color(border_color);
    s->set_corner_radius_all(radius);
    s->set_shadow_color(shadow);
    s->set_shadow_size(shadow_size);
    return s;
}

void style_text(eng::Control* c, int size, const eng::Color& color, int outline, const eng::Color& outline_color) {
    if (!c) return;
    c->add_theme_font_size_override("font_size", size);
    c->add_theme_color_override("font_color", color);
    c->add_theme_constant_override("outline_size", outline);
    c->add_theme_color_override("font_outline_color", outline_color);
}

void set_alpha(eng::CanvasItem* c, double alpha) {
    if (!c) return;
    // The whole colour is read and written back, which keeps a tint already on the item.
    eng::Color m = c->get_modulate();
    m.a = alpha;
    c->set_modulate(m);
}

void anchor_top_left(eng::Control* c) {
    for (eng::Side s : {eng::Side::Left, eng::Side::Top, eng::Side::Right, eng::Side::Bottom}) c->set_anchor(s, 0.0, true);
}

void fill_parent_ignoring_pointer(eng::Control* c) {
    c->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    c->set_mouse_filter(eng::MouseFilter::Ignore);
}

}  // namespace game
