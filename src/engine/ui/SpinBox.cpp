/*
 * Shows a Range value as text in a themed box and turns presses, wheel notches and the Up and Down
 * keys into steps of that value. The shown decimals and the size of a step both come from
 * effective_step(), so text and input agree. Drawing, hit testing and the minimum size all set
 * aside ARROW_WIDTH pixels at the right, so a new arrow layout has to be carried through all
 * three.
 */
#include "engine/ui/SpinBox.hpp"

#include <cmath>
#include <cstdio>

#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

SpinBox::SpinBox() : SpinBox("SpinBox") {}
SpinBox::SpinBox(std::string name) : Range(std::move(name)) {
    focus_mode = FocusMode::All;
    update_minimum_size();
}

// A zero or negative step counts as 1, so the arrows still move the value.
double SpinBox::effective_step() const { return get_step() > 0 ? get_step() : 1.0; }

std::string SpinBox::get_display_text() const {
    char buf[64];
    double st = effective_step();
    int decimals = 0;
    // Finds the fewest decimals that show the step exactly: 0.25 fails at 0.25 and 2.5 and passes
    // at 25, so two decimals, and a value of 3 reads 3.00. The tolerance absorbs binary rounding,
    // and the cap of six ends the search for steps such as 1/3.
    while (decimals < 6 && std::fabs(st * std::pow(10, decimals) - std::round(st * std::pow(10, decimals))) > 1e-9)
        ++decimals;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, get_value());
    std::string s;
    if (!prefix.empty()) s += prefix + " ";
    s += buf;
    if (!suffix.empty()) s += " " + suffix;
    return s;
}

Vector2 SpinBox::_get_minimum_size() const {
    TextStyle st = make_text_style("font_color", theme_defaults::FONT_SIZE, theme_defaults::font_color());
    auto box = get_theme_stylebox("normal");
    if (!box) box = theme_defaults::field();
    // The text is not measured: 48 pixels are kept for it however long the prefix, value and
    // suffix are.
    return box->get_minimum_size() + Vector2(48 + ARROW_WIDTH, Canvas::line_height(st));
}

void SpinBox::_draw(Canvas& c) {
    Rect2 r(Vector2(), get_size());
    auto box = get_theme_stylebox("normal");
    if (!box) box = has_focus() ? theme_defaults::field_focus() : theme_defaults::field();
    box->draw(c, r);
    Rect2 cr = box->content_rect(Rect2(0, 0, r.size.x - ARROW_WIDTH, r.size.y));
    TextStyle st = make_text_style("font_color", theme_defaults::FONT_SIZE, theme_defaults::font_color());
    if (!editable) st.color = st.color.with_alpha(st.color.a * 0.5);
    double lh = Canvas::line_height(st);
    c.draw_text(Vector2(cr.position.x, std::floor(cr.position.y + (cr.size.y - lh) * 0.5)), get_display_text(), st,
                alignment, cr.size.x);
    // Arrows: two small triangles in the right column.
    double ax = r.size.x - ARROW_WIDTH * 0.5, h = r.size.y;
    Color ac = get_theme_color("arrow_color", Color(0.85, 0.87, 0.9, editable ? 1.0 : 0.4));
    c.draw_line(Vector2(r.size.x - ARROW_WIDTH, 4), Vector2(r.size.x - ARROW_WIDTH, h - 4), Color(1, 1, 1, 0.12), 1);
    // Screen y grows down, so the tip at -9 points up. Both arrows keep 3 pixels from the middle
    // line where the hit test splits.
    c.draw_colored_polygon({{ax - 5, h * 0.5 - 3}, {ax + 5, h * 0.5 - 3}, {ax, h * 0.5 - 9}}, ac);
    c.draw_colored_polygon({{ax - 5, h * 0.5 + 3}, {ax, h * 0.5 + 9}, {ax + 5, h * 0.5 + 3}}, ac);
}

bool SpinBox::_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::MouseButton && ev.pressed) {
        if (focus_mode != FocusMode::None) grab_focus();
        // A read-only field still takes the focus and uses up the press.
        if (!editable) return true;
        if (ev.button == MouseButton::WheelUp) set_value(get_value() + effective_step());
        if (ev.button == MouseButton::WheelDown) set_value(get_value() - effective_step());
        // With a height of 30, a press at y 14 adds a step and one at y 15 takes one away.
        if (ev.button == MouseButton::Left && ev.position.x >= get_size().x - ARROW_WIDTH)
            set_value(get_value() + (ev.position.y < get_size().y * 0.5 ? 1 : -1) * effective_step());
        return true;
    }
    if (ev.type == InputType::MouseButton) return true;
    if (ev.type == InputType::Key && ev.pressed && editable && (ev.key == Key::Up || ev.key == Key::Down)) {
        set_value(get_value() + (ev.key == Key::Up ? 1 : -1) * effective_step());
        return true;
    }
    return false;
}

}  // namespace eng
