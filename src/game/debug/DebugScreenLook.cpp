/*
 * Dresses controls by overriding their theme entries and label settings, and builds the few child
 * nodes the launchers share. Nothing here keeps state: the style functions write to the control
 * they are given, and the add functions hand each new node to its parent and give back plain
 * pointers that do not own it. Most boxes come from DebugPanelLook::box, with hover, pressed and
 * border colours derived from one base colour by a helper.
 */
#include "game/debug/DebugScreenLook.hpp"

#include <cctype>

#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/services/GameData.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;

namespace {

// Moves each channel towards white by the fraction `f`, or towards black when `f` is negative;
// alpha stays as it is. A channel of 0.4 becomes 0.4 + 0.6 * 0.25 = 0.55 with f = 0.25, and 0.4 *
// 0.7 = 0.28 with f = -0.3. For f from -1 to 1 a channel in 0..1 stays in that range.
Color shade(const Color& c, double f) {
    auto ch = [f](double v) { return f >= 0 ? v + (1.0 - v) * f : v * (1.0 + f); };
    return Color(ch(c.r), ch(c.g), ch(c.b), c.a);
}

}  // namespace

void DebugScreenLook::style_panel(eng::Control& panel) {
    panel.add_theme_stylebox_override(
        "panel", DebugPanelLook::box(Color(0.07, 0.055, 0.05, 0.93), Color::from_hex(GOLD), 2, 16, 0, 0, Color(0, 0, 0, 0.55), 14));
}

void DebugScreenLook::style_bottom_bar(eng::Control& bar) {
    // Made directly, since box() takes one border width for the whole frame while this bar sets
    // the width of a single side.
    auto s = eng::StyleBoxFlat::make(Color(0.04, 0.035, 0.03, 0.9));
    s->border_width[1] = 1;
    s->border_color = Color::from_hex(GOLD).with_alpha(0.6);
    s->content_margin[0] = s->content_margin[2] = 18;
    bar.add_theme_stylebox_override("panel", s);
}

void DebugScreenLook::style_title(eng::Label& label) {
    label.set_label_settings(eng::LabelSettings::make(30, Color::from_hex("FFE2A1"), 5, Color(0.12, 0.05, 0.02, 1)));
    label.set_autowrap_mode(eng::AutowrapMode::Word);
}

void DebugScreenLook::style_label(eng::Label& label, bool wrap, int size) {
    label.set_label_settings(eng::LabelSettings::make(size, Color::from_hex("F1E7D6"), 3, Color(0.05, 0.03, 0.02, 0.95)));
    // Without `wrap` the label's current mode is left alone, not switched off, so a label that
    // already wraps goes on wrapping.
    if (wrap) label.set_autowrap_mode(eng::AutowrapMode::Word);
}

void DebugScreenLook::style_caption(eng::Label& label) {
    style_gold_text(label, 17);
    // A minimum, not a fixed width: short captions come out equally wide, while a longer one can
    // still take more room.
    label.set_custom_minimum_size({92, 0});
}

void DebugScreenLook::style_gold_text(eng::Label& label, int size) {
    label.set_label_settings(eng::LabelSettings::make(size, Color::from_hex(GOLD), 3, Color(0.05, 0.03, 0.02, 0.95)));
}

void DebugScreenLook::style_button(eng::Button& button, const Color& base) {
    const auto normal = DebugPanelLook::box(base, shade(base, 0.25), 1, 10, 14, 8, Color(0, 0, 0, 0.4), 4);
    button.add_theme_stylebox_override("normal", normal);
    // On mobile the hover entry is the very box of the normal state, so a touch changes nothing
    // until the pressed box shows.
    button.add_theme_stylebox_override("hover", eng::OS::is_mobile() ? normal : DebugPanelLook::box(shade(base, 0.18), shade(base, 0.4), 1, 10, 14, 8));
    const auto pressed = DebugPanelLook::box(shade(base, -0.3), shade(base, 0.1), 1, 10, 14, 8);
    button.add_theme_stylebox_override("pressed", pressed);
    button.add_theme_stylebox_override("hover_pressed", pressed);
    button.add_theme_stylebox_override("disabled", DebugPanelLook::box(Color(0.18, 0.17, 0.17, 0.85), Color(0.3, 0.29, 0.28, 1), 1, 10, 14, 8));
    button.add_theme_font_size_override("font_size", 19);
    button.add_theme_color_override("font_color", Color::from_hex("FFF8EC"));
    button.add_theme_color_override("font_hover_color", Color(1, 1, 1, 1));
    button.add_theme_color_override("font_pressed_color", Color::from_hex("FFE2A1"));
    button.add_theme_color_override("font_disabled_color", Color(0.55, 0.53, 0.5, 1));
    // Only the height is held to a minimum; the width is left to the caption and the container.
    button.set_custom_minimum_size({0, 46});
}

// The theme's own alpha is dropped for `alpha`, so callers pick the strength of the tint whatever
// the data holds.
Color DebugScreenLook::world_tint(const Color* theme, double alpha) {
    Color c = theme ? *theme : Color::from_hex("C84A24");
    c.a = alpha;
    return c;
}

Color DebugScreenLook::world_tint(const eng::Node& screen, int world, double alpha) {
    // Each missing link (no tree, no GameData, no theme colour, or a value that is not a colour)
    // ends in the default colour, so a screen outside the tree can still ask for a tint.
    GameData* gd = screen.get_tree() ? screen.get_tree()->service<GameData>("GameData") : nullptr;
    const eng::Variant theme = gd ? gd->get_world_data(world).get("theme_color", eng::Variant()) : eng::Variant();
    const Color c = theme.is_color() ? theme.as_color() : Color::from_hex("C84A24");
    return world_tint(&c, alpha);
}

void DebugScreenLook::style_controls(eng::Button& selector, eng::Button& action, eng::Button& reset) {
    style_button(selector, Color::from_hex("3A2A1E"));
    selector.alignment = eng::HAlign::Left;
    style_button(action, Color::from_hex("B5482A"));
    style_button(reset, Color::from_hex("3F4C5E"));
}

eng::Label* DebugScreenLook::add_status_bar(eng::Control& parent) {
    auto* bar = parent.add_child(std::make_unique<eng::PanelContainer>("BottomBar"));
    style_bottom_bar(*bar);
    auto* status = bar->add_child(std::make_unique<eng::Label>("StatusLabel"));
    // Only the alignment is set here: the text's look and the bar's placement are left to the
    // caller.
    status->set_vertical_alignment(eng::VAlign::Center);
    return status;
}

eng::ColorRect* DebugScreenLook::add_backdrop(eng::Control& screen, const Color& colour) {
    auto* backdrop = screen.add_child(std::make_unique<eng::ColorRect>("Backdrop", colour));
    fill_parent_ignoring_pointer(backdrop);
    return backdrop;
}

eng::Control* DebugScreenLook::add_ui_root(eng::Control& screen) {
    auto* ui = screen.add_child(std::make_unique<eng::Control>("UI"));
    // The root covers the whole window, so if it took the pointer it would keep clicks from
    // whatever lies beneath it.
    fill_parent_ignoring_pointer(ui);
    return ui;
}

// Overwrites both pointers whatever they held before; the row owns the buttons. They come without
// a look of their own, which style_controls can give them.
void DebugScreenLook::add_button_row(eng::Control& column, int separation, const char* action_name,
                                     const char* action_caption, eng::Button*& action, eng::Button*& reset) {
    auto* buttons = column.add_child(std::make_unique<eng::HBoxContainer>("ButtonRow"));
    buttons->add_theme_constant_override("separation", separation);
    action = buttons->add_child(std::make_unique<eng::Button>(action_name, action_caption));
    reset = buttons->add_child(std::make_unique<eng::Button>("ResetButton", "Resetear run"));
    for (eng::Button* b : {action, reset}) b->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
}

std::string DebugScreenLook::spaced_title(const std::string& id) {
    std::string out;
    bool start = true;
    for (char ch : id) {
        if (ch == '_') {
            out += ' ';
            start = true;
            continue;
        }
        // Only a word's first character is raised; the others keep their case, and a leading digit
        // uses up the start, so "1a" stays "1a". The cast is needed because toupper must not be
        // given the negative value a plain char can hold.
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        start = false;
    }
    return out;
}

std::string DebugScreenLook::join(const std::vector<std::string>& parts) {
    std::string out;
    // The comma depends on the text gathered so far, which keeps it off the front: {"a", "b"}
    // gives "a", then "a, b". An empty list gives an empty text.
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

}  // namespace game
