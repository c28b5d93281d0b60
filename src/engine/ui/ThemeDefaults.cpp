/*
 * Builds the fallback colours and style boxes for controls. Every box comes from one helper, and
 * each public box function keeps its result in function-local statics, built on the first call and
 * handed to later callers. A change made through one returned pointer therefore shows wherever
 * that box is used, so a caller that wants a variant needs a box of its own.
 */
#include "engine/ui/ThemeDefaults.hpp"

#include "engine/ui/StyleBoxFlat.hpp"

namespace eng::theme_defaults {

namespace {
// Side indices run left 0, top 1, right 2, bottom 3, so margin_x goes to 0 and 2 and margin_y to 1
// and 3. The 8 and 5 of field() give 8 left and right, 5 above and below.
std::shared_ptr<StyleBoxFlat> box(Color bg, Color border, double bw, double radius, double margin_x, double margin_y) {
    auto s = StyleBoxFlat::make(bg);
    s->set_border_color(border);
    s->set_border_width_all(bw);
    s->set_corner_radius_all(radius);
    s->set_content_margin(0, margin_x);
    s->set_content_margin(2, margin_x);
    s->set_content_margin(1, margin_y);
    s->set_content_margin(3, margin_y);
    return s;
}

// The sunken ground of text fields, progress bars and slider tracks, and the accent fill of the
// two bars.
Color sunken_color() { return Color::from_hex("15181C"); }
Color sunken_border() { return Color::from_hex("3F4650"); }
std::shared_ptr<StyleBoxFlat> track(double radius) { return box(sunken_color(), sunken_border(), 1, radius, 0, 0); }
// Borderless. Callers pass the radius of the matching track, 4 for the progress bar and 3 for the
// slider, so the corners agree.
std::shared_ptr<StyleBoxFlat> fill(double radius) { return box(accent(), Color(0, 0, 0, 0), 0, radius, 0, 0); }
}  // namespace

Color accent() { return Color::from_hex("4C9BE8"); }
Color font_color() { return Color(0.92, 0.93, 0.95, 1); }
Color font_hover_color() { return Color(1, 1, 1, 1); }
Color font_pressed_color() { return Color(0.85, 0.9, 1, 1); }
// The normal font colour at alpha 0.4; change the two together.
Color font_disabled_color() { return Color(0.92, 0.93, 0.95, 0.4); }

// A state not matched below, including a misspelt one, gets the normal box. The five boxes share
// radius 6 and margins 12 and 6, so the margins stay put when the state changes.
std::shared_ptr<StyleBoxFlat> button(const std::string& state) {
    static auto normal = box(Color::from_hex("2E333B"), Color::from_hex("454C57"), 1, 6, 12, 6);
    static auto hover = box(Color::from_hex("3A414B"), Color::from_hex("5A6472"), 1, 6, 12, 6);
    static auto pressed = box(Color::from_hex("23272D"), accent(), 1, 6, 12, 6);
    static auto disabled = box(Color::from_hex("2A2D32").with_alpha(0.6), Color::from_hex("3A3E45"), 1, 6, 12, 6);
    // Only an outline: the centre isn't drawn, so it can lie over another state's box without
    // hiding it.
    static auto focus = [] {
        auto s = box(Color(0, 0, 0, 0), accent().with_alpha(0.8), 2, 6, 12, 6);
        s->draw_center = false;
        return s;
    }();
    if (state == "hover") return hover;
    if (state == "pressed" || state == "hover_pressed") return pressed;
    if (state == "disabled") return disabled;
    if (state == "focus") return focus;
    return normal;
}

std::shared_ptr<StyleBoxFlat> panel() {
    static auto s = box(Color::from_hex("1F2328").with_alpha(0.96), Color::from_hex("363C45"), 1, 8, 0, 0);
    return s;
}

std::shared_ptr<StyleBoxFlat> popup_panel() {
    static auto s = [] {
        auto b = box(Color::from_hex("1B1E23"), Color::from_hex("4A525E"), 1, 6, 6, 6);
        b->set_shadow_size(6);
        b->set_shadow_color(Color(0, 0, 0, 0.4));
        return b;
    }();
    return s;
}

std::shared_ptr<StyleBoxFlat> field() {
    static auto s = box(sunken_color(), sunken_border(), 1, 4, 8, 5);
    return s;
}

std::shared_ptr<StyleBoxFlat> field_focus() {
    // Differs from field() in the border colour alone, so gaining focus changes no sizes.
    static auto s = box(sunken_color(), accent(), 1, 4, 8, 5);
    return s;
}

std::shared_ptr<StyleBoxFlat> progress_background() {
    static auto s = track(4);
    return s;
}

std::shared_ptr<StyleBoxFlat> progress_fill() {
    static auto s = fill(4);
    return s;
}

std::shared_ptr<StyleBoxFlat> slider_track() {
    static auto s = track(3);
    return s;
}

std::shared_ptr<StyleBoxFlat> slider_fill() {
    static auto s = fill(3);
    return s;
}

std::shared_ptr<StyleBoxFlat> tooltip() {
    static auto s = [] {
        auto b = box(Color(0.09, 0.09, 0.11, 0.94), Color(1, 1, 1, 0.22), 1, 5, 8, 5);
        b->set_shadow_size(4);
        b->set_shadow_color(Color(0, 0, 0, 0.35));
        return b;
    }();
    return s;
}

}  // namespace eng::theme_defaults
