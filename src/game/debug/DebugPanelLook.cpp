/*
 * Gives the debug panels one shared look by overriding theme entries on each control. fill_panel
 * is the way in for a whole panel: it styles the frame, nests the containers and returns the
 * column that callers add their controls to. The frames are all made by box, so border, radius and
 * padding are set in one place.
 */
#include "game/debug/DebugPanelLook.hpp"

#include "engine/core/OS.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;

namespace {

// The overlays' boxes: a 2 px border and the same padding on every side.
std::shared_ptr<eng::StyleBoxFlat> overlay_box(const Color& bg, const Color& border, double radius, double pad) {
    return DebugPanelLook::box(bg, border, 2, radius, pad, pad);
}

}  // namespace

std::shared_ptr<eng::StyleBoxFlat> DebugPanelLook::box(const Color& bg, const Color& border, double border_width,
                                                       double radius, double pad_x, double pad_y, const Color& shadow,
                                                       double shadow_size) {
    auto s = framed_box(bg, border_width, border, radius, shadow, shadow_size);
    // Margins 0 and 2 are the horizontal pair, 1 and 3 the vertical one.
    s->content_margin[0] = s->content_margin[2] = pad_x;
    s->content_margin[1] = s->content_margin[3] = pad_y;
    return s;
}

void DebugPanelLook::style_panel(eng::PanelContainer& panel) {
    panel.add_theme_stylebox_override(
        "panel", box(Color(0.06, 0.07, 0.10, 0.92), Color::from_hex("4FD1C5"), 2, 10, 16, 16, Color(0, 0, 0, 0.5), 8));
}

void DebugPanelLook::style_button(eng::Button& button) {
    const auto normal = overlay_box(Color::from_hex("1D2433"), Color::from_hex("3A4A66"), 6, 8);
    // One box object, kept because the mobile hover state below shares it; it must not be changed
    // for one state alone.
    button.add_theme_stylebox_override("normal", normal);
    button.add_theme_stylebox_override("hover", eng::OS::is_mobile() ? normal
                                                                     : overlay_box(Color::from_hex("26324A"), Color::from_hex("4FD1C5"), 6, 8));
    button.add_theme_stylebox_override("pressed", overlay_box(Color::from_hex("14403D"), Color::from_hex("4FD1C5"), 6, 8));
    // Same look as "pressed", so a toggle that is on still reads as on while the pointer is over
    // it.
    button.add_theme_stylebox_override("hover_pressed", overlay_box(Color::from_hex("14403D"), Color::from_hex("4FD1C5"), 6, 8));
    button.add_theme_stylebox_override("disabled", overlay_box(Color(0.12, 0.12, 0.14, 0.8), Color(0.25, 0.25, 0.28, 1), 6, 8));
    button.add_theme_font_size_override("font_size", 20);
    button.add_theme_color_override("font_color", Color::from_hex("E8EEF7"));
    button.add_theme_color_override("font_hover_color", Color::from_hex("FFFFFF"));
    button.add_theme_color_override("font_pressed_color", Color::from_hex("9FF5EA"));
    button.add_theme_color_override("font_disabled_color", Color(0.5, 0.5, 0.55, 1));
    button.set_custom_minimum_size({260, 44});
}

void DebugPanelLook::style_title(eng::Label& label) {
    label.set_label_settings(eng::LabelSettings::make(24, Color::from_hex("4FD1C5"), 2, Color(0, 0, 0, 0.8)));
    label.set_horizontal_alignment(eng::HAlign::Center);
}

void DebugPanelLook::style_status(eng::Label& label, double width) {
    label.set_label_settings(eng::LabelSettings::make(16, Color::from_hex("C9D3E3")));
    label.set_autowrap_mode(eng::AutowrapMode::Word);
    // Word wrap needs a width to break at; the height of 0 lets the label grow with its lines.
    label.set_custom_minimum_size({width, 0});
}

eng::VBoxContainer* DebugPanelLook::fill_panel(eng::PanelContainer& panel, const std::string& title, int separation,
                                               bool scroll) {
    style_panel(panel);
    auto* margin = panel.add_child(std::make_unique<eng::MarginContainer>("Margin"));
    // Comes on top of the 16 of padding in the panel's box, so the content starts 20 from the
    // edge.
    margin->set_margins(4, 4, 4, 4);
    eng::Control* holder = margin;
    // With scroll the column sits inside a scroll container, otherwise directly in the margin; the
    // caller gets the column either way.
    if (scroll) holder = margin->add_child(std::make_unique<eng::ScrollContainer>("Scroll"));
    auto* column = holder->add_child(std::make_unique<eng::VBoxContainer>("VBox"));
    column->add_theme_constant_override("separation", separation);
    // The title is the column's first child, so whatever callers add comes below it, and with
    // scroll it moves along with the rest.
    style_title(*column->add_child(std::make_unique<eng::Label>("Title", title)));
    return column;
}

}  // namespace game
