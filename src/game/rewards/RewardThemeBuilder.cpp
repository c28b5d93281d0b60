/*
 * Builds the look of the reward chooser from flat boxes, a theme and gradient images drawn pixel
 * by pixel. Card, button and badge boxes are presets over make_panel_style, and create_theme
 * gathers boxes and colours into one RewardTheme. A caller then hands that theme to apply_theme,
 * which walks a control tree recursively. The two opacity gradients take their alpha from
 * stop_value, while the colour gradient mixes its two ends directly. Nothing is kept between
 * calls.
 */
#include "game/rewards/RewardThemeBuilder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;
using eng::StyleBoxFlat;

std::shared_ptr<StyleBoxFlat> RewardThemeBuilder::make_panel_style(const Color& bg, const Color& border, int width,
                                                                   int radius, const Color& shadow,
                                                                   int shadow_size) const {
    // framed_box takes the width before the border colour, the reverse of this method's own order.
    return framed_box(bg, width, border, radius, shadow, shadow_size);
}

std::shared_ptr<StyleBoxFlat> RewardThemeBuilder::make_card_style(const Color& bg, const Color& border,
                                                                  double shadow_alpha) const {
    // The shadow takes the border's colour at shadow_alpha, so it looks like a glow of the frame.
    return make_panel_style(bg, border, 2, 12, border.with_alpha(shadow_alpha), 16);
}

std::shared_ptr<StyleBoxFlat> RewardThemeBuilder::make_button_style(const Color& bg, const Color& border) const {
    // The shadow is the border moved 35% towards the background: channels of 0.8 and 0.4 give
    // 0.66.
    return make_panel_style(bg, border, 2, 10, border.lerp(bg, 0.35).with_alpha(0.3), 14);
}

std::shared_ptr<StyleBoxFlat> RewardThemeBuilder::make_badge_style(const Color& bg, const Color& border) const {
    return make_panel_style(bg, border, 1, 8, border.with_alpha(0.18), 8);
}

// Builds new boxes on every call. The label shadow offset keeps the struct's default, and
// apply_theme reads neither card nor rich_text.
RewardTheme RewardThemeBuilder::create_theme() const {
    RewardTheme t;
    t.panel = make_panel_style(BG_DARK, GOLD, 3, 16, GOLD.with_alpha(0.18), 22);
    t.card = make_card_style(CARD_BG, GOLD);
    t.button_normal = make_button_style(Color::from_hex("8c6b2f"), Color::from_hex("c9a44c"));
    t.button_hover = make_button_style(Color::from_hex("a8843a"), Color::from_hex("f5d27a"));
    t.button_pressed = make_button_style(Color::from_hex("6e5323"), Color::from_hex("9a762d"));
    t.button_text = TEXT_WHITE;
    t.label_text = GOLD_LIGHT;
    t.label_shadow = Color(0, 0, 0, 0.7);
    t.rich_text = TEXT_GRAY;
    return t;
}

// A null root ends the recursion.
void RewardThemeBuilder::apply_theme(const RewardTheme& t, eng::Control* root) {
    if (!root) return;
    if (auto* b = dynamic_cast<eng::Button*>(root)) {
        // Existing overrides win, so a control styled by hand keeps its look, and applying a
        // second theme does not replace the boxes set by the first.
        if (!b->has_theme_stylebox_override("normal")) b->add_theme_stylebox_override("normal", t.button_normal);
        if (!b->has_theme_stylebox_override("hover")) b->add_theme_stylebox_override("hover", t.button_hover);
        // Keyboard focus shares the hover box; the theme has no separate one.
        if (!b->has_theme_stylebox_override("focus")) b->add_theme_stylebox_override("focus", t.button_hover);
        if (!b->has_theme_stylebox_override("pressed")) b->add_theme_stylebox_override("pressed", t.button_pressed);
        for (const char* n : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
            if (!b->has_theme_color_override(n)) b->add_theme_color_override(n, t.button_text);
    } else if (auto* l = dynamic_cast<eng::Label*>(root)) {
        if (!l->has_theme_color_override("font_color")) l->add_theme_color_override("font_color", t.label_text);
        if (!l->has_theme_color_override("font_shadow_color"))
            l->add_theme_color_override("font_shadow_color", t.label_shadow);
        l->add_theme_constant_override("shadow_offset_x", static_cast<int>(t.label_shadow_offset.x));
        l->add_theme_constant_override("shadow_offset_y", static_cast<int>(t.label_shadow_offset.y));
    } else if (auto* p = dynamic_cast<eng::PanelContainer*>(root)) {
        if (!p->has_theme_stylebox_override("panel")) p->add_theme_stylebox_override("panel", t.panel);
    }
    // A child that is not a Control arrives as null and stops there, so Controls nested below such
    // a node are not reached.
    for (size_t i = 0; i < root->get_child_count(); ++i)
        apply_theme(t, dynamic_cast<eng::Control*>(root->get_child(i)));
}

// Positions outside the stops take the nearest end's value, and no stops give 0. With stops (0, 1)
// and (0.5, 0.4), t = 0.25 is halfway and gives 0.7. Two stops at one position make a hard edge: t
// exactly there takes the earlier value, anything beyond starts from the later one.
double RewardThemeBuilder::stop_value(const Stops& stops, double t) {
    if (stops.empty()) return 0.0;
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            const double span = stops[i].first - stops[i - 1].first;
            const double f = span > 0 ? (t - stops[i - 1].first) / span : 1.0;
            return stops[i - 1].second + (stops[i].second - stops[i - 1].second) * f;
        }
    }
    return stops.back().second;
}

eng::Image RewardThemeBuilder::radial_gradient(int w, int h, eng::Vector2 center, eng::Vector2 end, const Stops& stops) {
    eng::Image img(std::max(1, w), std::max(1, h));
    const double cx = center.x * w, cy = center.y * h;
    // Distance from centre to end in pixels, which becomes position 1 of the stops. For 200x100
    // with centre (0.5, 0.5) and end (1, 0.5) it is 100. The floor of 1 avoids a division by zero
    // when both points coincide.
    const double reach = std::max(1.0, std::hypot((end.x - center.x) * w, (end.y - center.y) * h));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Measured from the middle of the pixel, hence the 0.5, so a centred gradient comes
            // out symmetric.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / reach;
            img.set_pixel(x, y, Color(1, 1, 1, std::clamp(stop_value(stops, d), 0.0, 1.0)));
        }
    return img;
}

eng::Image RewardThemeBuilder::vertical_gradient(int w, int h, const Stops& stops) {
    eng::Image img(std::max(1, w), std::max(1, h));
    for (int y = 0; y < img.height(); ++y) {
        // The first row gets 0 and the last exactly 1: with 5 rows, row 1 gets 0.25. A single row
        // uses 0, which avoids dividing by zero.
        const double t = img.height() > 1 ? static_cast<double>(y) / (img.height() - 1) : 0.0;
        const Color c(1, 1, 1, std::clamp(stop_value(stops, t), 0.0, 1.0));
        for (int x = 0; x < img.width(); ++x) img.set_pixel(x, y, c);
    }
    return img;
}

eng::Image RewardThemeBuilder::vertical_color_gradient(int w, int h, const Color& top, const Color& bottom) {
    eng::Image img(std::max(1, w), std::max(1, h));
    for (int y = 0; y < img.height(); ++y) {
        const double t = img.height() > 1 ? static_cast<double>(y) / (img.height() - 1) : 0.0;
        // The first row is the top colour and the last the bottom one; an image one row high shows
        // only the top colour.
        const Color c = top.lerp(bottom, t);
        for (int x = 0; x < img.width(); ++x) img.set_pixel(x, y, c);
    }
    return img;
}

}  // namespace game
