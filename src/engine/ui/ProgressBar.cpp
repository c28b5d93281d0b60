/*
 * Turns the ratio from Range into a filled rect, drawn between the background and the percentage
 * text. Setting fill_mode or the size needs no cached state to be refreshed, since fill_rect() is
 * worked out on each call.
 */
#include "engine/ui/ProgressBar.hpp"

#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

ProgressBar::ProgressBar() : ProgressBar("ProgressBar") {}
ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
    // Range starts with a step of 1, which would snap 33.4 to 33 and make the fill move in jumps.
    set_step(0.0);
    update_minimum_size();
}

Rect2 ProgressBar::fill_rect() const {
    Vector2 s = get_size();
    double r = get_as_ratio();
    switch (fill_mode) {
        case FillMode::BeginToEnd: return Rect2(0, 0, s.x * r, s.y);
        // At 200 wide and a ratio of 0.25 the fill starts at 150 and is 50 wide.
        case FillMode::EndToBegin: return Rect2(s.x * (1 - r), 0, s.x * r, s.y);
        case FillMode::TopToBottom: return Rect2(0, 0, s.x, s.y * r);
        case FillMode::BottomToTop: return Rect2(0, s.y * (1 - r), s.x, s.y * r);
    }
    return {};
}

Vector2 ProgressBar::_get_minimum_size() const {
    auto bg = get_theme_stylebox("background");
    Vector2 m = bg ? bg->get_minimum_size() : Vector2();
    if (show_percentage) {
        TextStyle st = make_text_style("font_color", 14, Color(1, 1, 1, 1));
        m.y = std::max(m.y, Canvas::line_height(st));
        // Measured with the full "100%", so the minimum width does not change with the value.
        m.x = std::max(m.x, Canvas::measure_text("100%", st).x);
    }
    return m;
}

void ProgressBar::_draw(Canvas& c) {
    Rect2 r(Vector2(), get_size());
    draw_style(c, "background", theme_defaults::progress_background(), r);
    Rect2 f = fill_rect();
    // A sliver narrower than the corner radii would draw a blob; skip it.
    if (f.size.x >= 1 && f.size.y >= 1) draw_style(c, "fill", theme_defaults::progress_fill(), f);
    if (show_percentage) {
        TextStyle st = make_text_style("font_color", 14, Color(1, 1, 1, 1));
        if (get_theme_constant("outline_size", -1) < 0) {
            st.outline_size = 2;
            st.outline_color = get_theme_color("font_outline_color", Color(0, 0, 0, 0.8));
        }
        // Rounds down, so 100% appears only when full. The tiny addition offsets floating-point
        // error: 0.29 * 100 comes out just under 29 and would show as 28%.
        std::string txt = std::to_string(int(std::floor(get_as_ratio() * 100.0 + 1e-9))) + "%";
        double lh = Canvas::line_height(st);
        c.draw_text(Vector2(0, std::floor((r.size.y - lh) * 0.5)), txt, st, HAlign::Center, r.size.x);
    }
}

}  // namespace eng
