// Main: the options overlay (master volume) and the styles of its controls and of the reset
// button.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/HSlider.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/scenes/Main.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/ScreenFit.hpp"

namespace game {

using eng::Button;
using eng::Color;
using eng::Rect2;
using eng::Vector2;

namespace {

// Applied once, when the overlay is built. The layout never sets it again, so the border, corner
// radius and shadow keep these pixel values at every window size while the contents scale.
std::shared_ptr<eng::StyleBoxFlat> panel_style() {
    return framed_box(Color(0.09, 0.06, 0.04, 0.94), 3, Color(0.95, 0.74, 0.32, 0.95), 22, Color(0, 0, 0, 0.42), 18);
}

// The rim is derived from the fill, 22% lighter, so one colour per button state is enough to
// describe the whole plate.
std::shared_ptr<eng::StyleBoxFlat> button_style(const Color& c) {
    return framed_box(c, 2, c.lightened(0.22), 16, Color(0, 0, 0, 0.24), 6);
}

// Sizes are for the panel at its design scale of 1. Only the font size is scaled later; the
// outline width is used as given.
struct TextStyleSpec {
    int size;
    Color color;
    int outline;
    Color outline_color;
};
const TextStyleSpec TITLE_TEXT{26, Color::from_hex("FFE7AA"), 3, Color(0.08, 0.05, 0.02, 0.95)};
const TextStyleSpec BODY_TEXT{17, Color::from_hex("FFF2DA"), 2, Color(0.06, 0.04, 0.02, 0.92)};
const TextStyleSpec VALUE_TEXT{22, Color::from_hex("FFD777"), 3, Color(0.08, 0.05, 0.02, 0.95)};

// Called with the default fk while the overlay is built and again from each layout with the
// panel's scale. The size is derived from the constant spec every time, so repeated layouts cannot
// add up their shrinking.
void apply_text(eng::Control* c, const TextStyleSpec& t, double fk = 1.0) {
    style_text(c, DisplayProfile::shrunk_font_size(t.size, fk), t.color, t.outline, t.outline_color);
}

// focus is a pointer because it is optional: null leaves the theme's own focus box alone, as for
// the close button. The reset button passes one, since arming the reset overrides that box too.
void style_button(Button* b, const Color& normal, const Color& hover, const Color& pressed, const Color* focus) {
    b->add_theme_stylebox_override("normal", button_style(normal));
    b->add_theme_stylebox_override("hover", button_style(hover));
    b->add_theme_stylebox_override("pressed", button_style(pressed));
    if (focus) b->add_theme_stylebox_override("focus", button_style(*focus));
    b->focus_mode = eng::FocusMode::None;
    b->mouse_default_cursor_shape = eng::CursorShape::PointingHand;
}

// Puts a control at a panel-space design rectangle scaled by k. All anchors go to 0 first, so the
// four offsets are plain distances from the parent's top left corner. With k = 0.5 the slider's
// {44, 128, 466, 30} becomes the offsets 22, 64, 255, 79.
void place(eng::Control* c, const Rect2& design, double k) {
    if (!c) return;
    for (eng::Side s : {eng::Side::Left, eng::Side::Top, eng::Side::Right, eng::Side::Bottom}) c->set_anchor(s, 0.0, true);
    Vector2 p = design.position * k, sz = design.size * k;
    c->set_offsets(p.x, p.y, p.x + sz.x, p.y + sz.y);
    c->set_custom_minimum_size(sz);
}

// Clamps before rounding, so the result is a whole number from 0 to 100: a ratio of 0.754 gives 75
// and 1.3 gives 100.
int volume_percent(double ratio) { return int(std::lround(eng::clampd(ratio, 0.0, 1.0) * 100.0)); }

}  // namespace

// Builds the overlay once; a non-null _options_panel marks it as built. Before entry, or without
// the menu root, it does nothing and the pointers stay null, so code that uses them afterwards has
// to check them.
void Main::_ensure_options_ui() {
    if (_options_panel || !_menu || !_entered) return;
    _scrim = _menu->add_child(std::make_unique<eng::ColorRect>("OptionsScrim", Color(0.02, 0.03, 0.05, 0.52)));
    _scrim->hide();
    _scrim->mouse_filter = eng::MouseFilter::Stop;
    _options_panel = _menu->add_child(std::make_unique<eng::Panel>("OptionsPanel"));
    _options_panel->add_theme_stylebox_override("panel", panel_style());
    _options_panel->hide();
    _options_panel->mouse_filter = eng::MouseFilter::Stop;

    _opt_title = _options_panel->add_child(std::make_unique<eng::Label>("Title", "Opciones"));
    apply_text(_opt_title, TITLE_TEXT);
    _opt_title->vertical_alignment = eng::VAlign::Center;

    _opt_caption = _options_panel->add_child(std::make_unique<eng::Label>("VolumeLabel", "Volumen general"));
    apply_text(_opt_caption, BODY_TEXT);
    _opt_caption->vertical_alignment = eng::VAlign::Center;

    _slider = _options_panel->add_child(std::make_unique<eng::HSlider>("VolumeSlider"));
    // The slider works in whole percent while AudioManager takes a ratio from 0 to 1.
    // volume_percent converts on the way in, and _on_volume_slider_changed divides by 100 on the
    // way out.
    _slider->set_min(0);
    _slider->set_max(100);
    _slider->set_step(1);
    AudioManager* audio = _audio();
    double ratio = audio ? audio->get_master_volume_ratio() : AudioManager::DEFAULT_MASTER_VOLUME_RATIO;
    // Set before the handler is connected: building the overlay writes no settings.
    _slider->set_value_no_signal(volume_percent(ratio));
    _slider->mouse_default_cursor_shape = eng::CursorShape::PointingHand;
    _slider->focus_mode = eng::FocusMode::None;
    {
        auto track = eng::StyleBoxFlat::make(Color(0.16, 0.1, 0.06, 1.0));
        track->set_corner_radius_all(6);
        track->set_border_width_all(1);
        track->set_border_color(Color(0.55, 0.4, 0.2, 1.0));
        track->set_content_margin(1, 4);
        track->set_content_margin(3, 4);
        auto filled = eng::StyleBoxFlat::make(Color(0.95, 0.66, 0.22, 1.0));
        filled->set_corner_radius_all(6);
        _slider->add_theme_stylebox_override("slider", track);
        _slider->add_theme_stylebox_override("grabber_area", filled);
        _slider->add_theme_color_override("grabber_color", Color::from_hex("FFE7AA"));
    }
    _slider->value_changed.connect(this, [this](double v) { _on_volume_slider_changed(v); });
    _slider->mouse_entered.connect(this, [this] {
        if (AudioManager* a = _audio()) a->play_ui_hover();
    });

    _opt_value = _options_panel->add_child(std::make_unique<eng::Label>("VolumeValue"));
    apply_text(_opt_value, VALUE_TEXT);
    _opt_value->horizontal_alignment = eng::HAlign::Center;
    _opt_value->vertical_alignment = eng::VAlign::Center;

    _opt_hint = _options_panel->add_child(
        std::make_unique<eng::Label>("Hint", "Ajusta el sonido del juego. El cambio se guarda automaticamente."));
    apply_text(_opt_hint, BODY_TEXT);
    _opt_hint->set_autowrap_mode(eng::AutowrapMode::Word);

    _opt_close = _options_panel->add_child(std::make_unique<Button>("CloseButton", "Cerrar"));
    style_button(_opt_close, Color::from_hex("7A3D17"), Color::from_hex("A8571E"), Color::from_hex("5E2B10"), nullptr);
    for (const char* n : {"font_color", "font_hover_color", "font_pressed_color"})
        _opt_close->add_theme_color_override(n, Color::from_hex("FFF4DE"));
    _opt_close->mouse_entered.connect(this, [this] {
        if (AudioManager* a = _audio()) a->play_ui_hover();
    });
    _opt_close->pressed.connect(this, [this] { _close_options(); });
    // Both calls need the finished controls. Layouts that ran before this point skipped the
    // overlay, because _layout_options returns while the panel is null, so it has to be placed
    // here from the current _frame.
    _refresh_value_label();
    _layout_options();
}

// Places the scrim and the panel in the menu root, then the contents inside the panel. The frame
// is taken at the origin with only _frame's size, since these controls are children of the menu
// root and not of the viewport.
void Main::_layout_options() {
    if (!_options_panel || !_scrim) return;
    Rect2 frame(Vector2(), _frame.size);
    Rect2 panel = DisplayProfile::get_scaled_rect_in_frame(options_panel_rect, frame, MENU_DESIGN_SIZE);
    // A window that cuts the poster must not cut the panel: it then moves inside, keeping its size.
    Rect2 shown = panel;
    // A panel rectangle set off the poster on purpose is left there; only one that lies on the
    // poster is pulled into the window.
    if (lies_on_poster(options_panel_rect) && !ScreenFit::lies_inside(panel, _window_in_menu()))
        shown = ScreenFit::moved_inside(panel, _window_in_menu(), _edge_margin());
    _set_menu_rect(_options_panel, shown);
    for (eng::Side s : {eng::Side::Left, eng::Side::Top, eng::Side::Right, eng::Side::Bottom}) _scrim->set_anchor(s, 0.0, true);
    _scrim->set_offsets(0, 0, _frame.size.x, _frame.size.y);
    // The scale comes from the panel's real size against its design size: 672x278 shown as 336x139
    // gives k = 0.5. The smaller axis wins, so the contents fit both ways, and a design size of
    // zero falls back to 1 instead of dividing by it.
    double kx = options_panel_rect.size.x > 0 ? panel.size.x / options_panel_rect.size.x : 1.0;
    double ky = options_panel_rect.size.y > 0 ? panel.size.y / options_panel_rect.size.y : 1.0;
    double k = std::min(kx, ky);
    place(_opt_title, options_title_rect, k);
    place(_opt_caption, options_volume_label_rect, k);
    place(_slider, options_slider_rect, k);
    place(_opt_value, options_value_rect, k);
    place(_opt_hint, options_hint_rect, k);
    place(_opt_close, options_close_rect, k);
    if (_opt_title) apply_text(_opt_title, TITLE_TEXT, k);
    if (_opt_caption) apply_text(_opt_caption, BODY_TEXT, k);
    if (_opt_value) apply_text(_opt_value, VALUE_TEXT, k);
    if (_opt_hint) apply_text(_opt_hint, BODY_TEXT, k);
    // Uses the size that place has just set, so the pivot stays at the button's centre after every
    // layout.
    if (_opt_close) _opt_close->set_pivot_offset(_opt_close->get_size() * 0.5);
}

// Reads the slider and not the audio service, so the number shown matches the handle even when
// there is no audio service.
void Main::_refresh_value_label() {
    if (!_opt_value || !_slider) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%%", int(std::lround(_slider->get_value())));
    _opt_value->set_text(buf);
}

// The volume is read again at each opening, as it may have changed since the overlay was built. It
// is set without a signal, so opening does not write the volume back, and for that reason the
// label has to be refreshed by hand.
void Main::_open_options() {
    _ensure_options_ui();
    _options_open = true;
    if (_slider) {
        AudioManager* audio = _audio();
        double ratio = audio ? audio->get_master_volume_ratio() : AudioManager::DEFAULT_MASTER_VOLUME_RATIO;
        _slider->set_value_no_signal(volume_percent(ratio));
    }
    _refresh_value_label();
    if (_scrim) _scrim->show();
    if (_options_panel) _options_panel->show();
}

// Returns at once when already closed, so a repeated call plays no click. The controls are hidden
// and kept, and the next opening reuses them.
void Main::_close_options() {
    if (!_options_open) return;
    if (AudioManager* a = _audio()) a->play_ui_click();
    _options_open = false;
    if (_scrim) _scrim->hide();
    if (_options_panel) _options_panel->hide();
}

void Main::_on_volume_slider_changed(double value) {
    if (AudioManager* a = _audio()) a->set_master_volume_ratio(value / 100.0);
    _refresh_value_label();
}

// Also the way back from the confirmation: _disarm_reset calls it to restore the caption and the
// four plates that _arm_reset replaced. A state added there needs its resting box here as well.
void Main::_style_reset_button() {
    if (!_reset) return;
    _reset->set_text(RESET_TEXT);
    // The caption is fitted to the button (the confirmation is longer): it never widens it.
    _reset->clip_text = true;
    Color focus = Color::from_hex("A53526");
    style_button(_reset, Color::from_hex("7A261B"), Color::from_hex("A53526"), Color::from_hex("59170F"), &focus);
    for (const char* n : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        _reset->add_theme_color_override(n, Color::from_hex("FFF4DE"));
    _reset->add_theme_color_override("font_disabled_color", Color::from_hex("D4B8AE"));
}

}  // namespace game
