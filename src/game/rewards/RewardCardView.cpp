/*
 * Builds and runs a reward card that can be clicked: a node tree made once in the constructor,
 * then filled by setup() and restyled from the card's state. setup() copies texts, counter and
 * visual settings out of a dictionary, and _apply_styles() turns palette, hover and selection into
 * style boxes, label settings and gradient pictures. Pointer events and set_selected() change the
 * flags first, then restyle and tween towards target_scale(). Meanwhile _process() pulses the halo
 * on top of the colour that the last styling left there. A press on an enabled card emits chosen
 * with the card itself.
 */
#include "game/rewards/RewardCardView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/CenterContainer.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/rewards/RewardChoiceGenerator.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/ElementKind.hpp"
#include "game/ui/TextCase.hpp"

namespace game {

using eng::Color;
using eng::Variant;
using eng::Vector2;

namespace {

const Color WHITE(1, 1, 1, 1);

// Cuts blanks at both ends: "  ab " has a = 2 and b = 3, so two characters are kept. Text made of
// blanks alone must leave early, because substr() throws when its start is npos.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Makes a T, hands its ownership to the parent and returns a plain pointer for later access. That
// pointer is valid only as long as the parent keeps the child.
template <class T>
T* add(eng::Node* parent, const char* name) {
    auto* n = parent->add_child(std::make_unique<T>());
    n->set_name(name);
    // Going through Node first lets the cast compile for any node type. Controls inside the card
    // ignore the mouse, so that the card, which is set to Stop, is the one that gets hover and
    // presses.
    if (auto* c = dynamic_cast<eng::Control*>(static_cast<eng::Node*>(n))) c->set_mouse_filter(eng::MouseFilter::Ignore);
    return n;
}

void style_label(eng::Label* l, int size, const Color& color, int outline, const Color& outline_color) {
    if (!l) return;
    l->set_label_settings(eng::LabelSettings::make(size, color, outline, outline_color));
}

}  // namespace

// The tree is built here and not in _ready(), since setup(), set_layout_scale() and the style code
// use the child pointers without checking them and may run before the card is in a scene tree.
RewardCardView::RewardCardView() : eng::Control("RewardCard") {
    set_mouse_filter(eng::MouseFilter::Stop);
    set_focus_mode(eng::FocusMode::None);
    mouse_default_cursor_shape = eng::CursorShape::PointingHand;
    _build_tree();
}

// The braces fill RewardCardColors by position, so the order here has to follow the order of the
// struct's fields.
RewardCardColors RewardCardView::palette(const std::string& key) {
    const ElementTheme& t = ElementTheme::by_key(key);
    return {t.base, t.card_light, t.dark, t.card_bg};
}

// The order of the tests decides. (0.9, 0.6, 0.2) gives "fire" by the first test, though red and
// green both lead blue. A grey with equal channels fails the strict green test and lands in
// "water" through the >= tests. A red such as (0.9, 0.2, 0.1) passes none of them and becomes
// "gold".
std::string RewardCardView::accent_palette(const Color& c) {
    if (c.r > 0.78 && c.g > 0.45 && c.b < 0.4) return "fire";
    if (c.g > c.r && c.g > c.b) return "nature";
    if (c.b >= c.r && c.b >= c.g) return "water";
    return "gold";
}

std::string RewardCardView::rarity_word(const std::string& r) {
    if (r == "legendary") return "LEGEND";
    if (r == "epic") return "EPICO";
    if (r == "rare") return "RARO";
    return "COMUN";
}

// An explicit palette key wins, then the reward type, then the rarity. So a legendary reward of
// type "gold" stays gold, while a legendary one of a type not named here turns to "fire". An
// "upgrade" takes its key from the accent colour.
std::string RewardCardView::palette_key_in_use() const {
    std::string key = _palette_key;
    if (key.empty()) {
        if (_type == "gold") key = "gold";
        else if (_type == "diamonds") key = "water";
        else if (_type == "upgrade") key = accent_palette(_accent);
        else if (_rarity == "legendary") key = "fire";
        else if (_rarity == "epic") key = "nature";
        else if (_rarity == "rare") key = "water";
        else key = "gold";
    }
    // The result is the key stored in the theme that was found, which need not be the text that
    // was looked up.
    return ElementTheme::by_key(key).key;
}

// Creates the nodes and the settings that never change; sizes come from _apply_metrics(), colours
// and pictures from _apply_styles(). Tree order matters: the halo comes before the panel, and the
// flash is the panel's last child, after the highlight and the content.
void RewardCardView::_build_tree() {
    _glow = add<eng::TextureRect>(this, "GlowOverlay");
    _glow->set_stretch_mode(eng::StretchMode::Scale);
    _glow->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _glow->set_blend_mode(eng::BlendMode::Add);

    _panel = add<eng::Panel>(this, "CardPanel");
    _panel->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);

    _top = add<eng::TextureRect>(_panel, "TopHighlight");
    _top->set_stretch_mode(eng::StretchMode::Scale);
    _top->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _top->set_anchors_and_offsets_preset(eng::LayoutPreset::TopWide);
    _top->set_offset(eng::Side::Left, 6);
    _top->set_offset(eng::Side::Right, -6);
    _top->set_offset(eng::Side::Top, 3);

    _margin = add<eng::MarginContainer>(_panel, "Margin");
    _margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    auto* vbox = add<eng::VBoxContainer>(_margin, "VBox");
    _vbox = vbox;

    auto* header = add<eng::CenterContainer>(vbox, "Header");
    _badge = add<eng::PanelContainer>(header, "RarityBadge");
    _badge_text = add<eng::Label>(_badge, "Text");
    _badge_text->set_horizontal_alignment(eng::HAlign::Center);
    _badge_text->set_vertical_alignment(eng::VAlign::Center);

    auto* icon_wrap = add<eng::CenterContainer>(vbox, "IconWrap");
    _icon_frame = add<eng::PanelContainer>(icon_wrap, "IconFrame");
    _icon = add<eng::TextureRect>(_icon_frame, "Icon");
    _icon->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _icon->set_stretch_mode(eng::StretchMode::KeepAspectCentered);
    _fallback = add<eng::Label>(_icon_frame, "IconFallback");
    _fallback->set_horizontal_alignment(eng::HAlign::Center);
    _fallback->set_vertical_alignment(eng::VAlign::Center);

    _title = add<eng::Label>(vbox, "Title");
    _desc = add<eng::Label>(vbox, "Description");
    // The description takes the spare height of the column, which keeps the footer at the lower
    // edge when the text is short.
    _desc->size_flags_vertical = eng::SizeFlags::EXPAND_FILL;
    _footer = add<eng::Label>(vbox, "Footer");
    for (eng::Label* l : {_title, _desc, _footer}) {
        l->set_horizontal_alignment(eng::HAlign::Center);
        l->set_vertical_alignment(eng::VAlign::Center);
    }
    _title->set_autowrap_mode(eng::AutowrapMode::Word);
    _desc->set_autowrap_mode(eng::AutowrapMode::Word);
    _footer->hide();

    _flash = add<eng::ColorRect>(_panel, "Flash");
    _flash->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _flash->set_color(Color(1, 1, 1, 1));
    // The flash rests at alpha 0. The reveal and the selection raise this modulate and fade it
    // back, while the colour itself stays opaque white.
    _flash->set_modulate(Color(1, 1, 1, 0));
    _fallback->set_text("?");
    _apply_metrics();
}

// Scales a design size, rounds it and holds it at a readable minimum. With value 14 and minimum 6,
// scale 1.5 gives 21, and scale 0.3 gives 4.2, rounded to 4 and raised to 6.
int RewardCardView::_scaled(int value, int minimum) const {
    return std::max(minimum, static_cast<int>(std::lround(value * _layout_scale)));
}

// A scale that is not finite or not above zero counts as 1. An unchanged scale returns early,
// which saves rebuilding the styles and their pictures. Both calls are needed: one sets paddings
// and minimum sizes, the other the font sizes.
void RewardCardView::set_layout_scale(double scale) {
    if (!std::isfinite(scale) || scale <= 0) scale = 1.0;
    if (scale == _layout_scale) return;
    _layout_scale = scale;
    _apply_metrics();
    _apply_styles();
}

// Sizes inside the card, in design pixels at scale 1.
void RewardCardView::_apply_metrics() {
    const int pad = _scaled(14, 6);
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        _margin->add_theme_constant_override(side, pad);
    _vbox->add_theme_constant_override("separation", _scaled(8, 3));
    _badge->set_custom_minimum_size(Vector2(_scaled(86, 40), _scaled(24, 14)));
    const int icon = _scaled(96, 40);
    _icon_frame->set_custom_minimum_size(Vector2(icon, icon));
}

void RewardCardView::_ready() {
    mouse_entered.connect(this, [this] { _on_mouse_entered(); });
    mouse_exited.connect(this, [this] { _on_mouse_exited(); });
    _built = true;
    _apply_styles();
    // Deferred so that the pivots are taken from the size the card has after this call, once
    // pending layout has had a chance to set it.
    call_deferred([this] { _update_pivots(); });
}

// Fills the card from the reward's record; missing entries fall back to the defaults given here.
// It can be called again to reuse the card, but it leaves selection and hover as they are. The
// styles come last because they read the type, rarity, accent and visuals stored above.
void RewardCardView::setup(eng::TextureRef icon, const std::string& title, const std::string& desc,
                           const eng::Dictionary& meta) {
    _accent = RewardChoiceGenerator::_variant_to_color(meta.get(Variant("accent")), RewardThemeBuilder::GOLD);
    _type = meta.get_string("type", "neutral");
    _rarity = meta.get_string("rarity", "common");
    _palette_key = meta.get_string("palette_key", "");
    _counter = meta.get_dict("counter");
    _footer_text = meta.get_string("footer_text", "");
    _visuals = meta.get_dict("visuals");  // a copy: later changes of the chooser's record stay there

    // A placeholder picture counts as no icon. Exactly one of icon and glyph is visible, and a
    // blank glyph becomes "?".
    const bool has_icon = icon && !icon->is_placeholder();
    _icon->set_texture(has_icon ? icon : nullptr);
    _icon->set_visible(has_icon);
    std::string glyph = trim(meta.get_string("glyph", "?"));
    _fallback->set_text(glyph.empty() ? "?" : glyph);
    _fallback->set_visible(!has_icon);
    _title->set_text(upper_case(title));
    _desc->set_text(desc);
    // A counter takes precedence over the fixed footer text. It shows its start value already
    // here, so the number does not jump when _start_counter() begins.
    _footer->set_text(_counter.empty() ? _footer_text : _counter_text(_counter.get_float("from", 0.0)));
    _footer->set_visible(!_counter.empty() || !trim(_footer_text).empty());
    _badge_text->set_text(rarity_word(_rarity));
    _apply_styles();
}

// Rounds to the nearest whole number, halves away from zero: 12.6 with prefix "+" reads "+13"
// followed by the suffix.
std::string RewardCardView::_counter_text(double value) const {
    return _counter.get_string("prefix") + std::to_string(static_cast<long long>(std::llround(value))) +
           _counter.get_string("suffix");
}

// The one place that turns the flags into a size. The tweens and the immediate path all ask here,
// so the flags must be updated before an animation starts.
double RewardCardView::target_scale() const {
    if (_selected && _hovered) return SELECTED_HOVER_SCALE;
    if (_selected) return SELECTED_SCALE;
    if (_hovered) return HOVER_SCALE;
    return 1.0;
}

// Rebuilds the whole look from the current state instead of patching the old one, so leaving hover
// or selection needs no undo step. Call it after any change to the flags, the palette inputs, the
// visuals or the layout scale.
void RewardCardView::_apply_styles() {
    const RewardCardColors p = palette(palette_key_in_use());
    const Color bg = p.bg, border = p.base, glow = p.light, dark = p.dark;
    const Color icon_bg = bg.lerp(dark, 0.34);
    const Color title_c = Color::from_hex("FFF8E8").lerp(glow, 0.10);
    const Color body_c = Color::from_hex("EFE8D8").lerp(glow, 0.08);
    const double shadow_alpha = visual("inner_shadow_alpha", 0.4);
    const double shadow_size = std::round(visual("inner_shadow_size", 4));
    const Color tint = bg.lerp(glow, 0.28);

    auto style = _styles.make_card_style(bg, border, 0.28);
    style->shadow_color = tint.with_alpha(std::max(0.82 * shadow_alpha, 0.12));
    style->shadow_size = std::max(shadow_size + 6, 10.0);
    // Hover is applied before selection on purpose. When both hold, the lighter background and
    // border of hover remain, while selection replaces the shadow colour. With the default visuals
    // the shadow alpha is 0.328 at rest, 0.368 hovered and 0.4 selected, and its size grows from
    // 10 to 14 on selection.
    if (_hovered) {
        style->bg_color = bg.lerp(WHITE, 0.05);
        style->set_border_color(border.lerp(WHITE, 0.12));
        style->shadow_color = glow.with_alpha(std::max(0.92 * shadow_alpha, 0.18));
    }
    if (_selected) {
        style->set_border_width_all(3);
        style->shadow_size = std::max(shadow_size + 10, 14.0);
        style->shadow_color = glow.with_alpha(std::max(shadow_alpha, 0.22));
    }
    // The padding comes from the margin container in _apply_metrics(); a margin here as well would
    // inset the content twice.
    style->set_content_margin_all(0);
    _card_style = style;
    _panel->add_theme_stylebox_override("panel", style);
    _icon_frame->add_theme_stylebox_override(
        "panel", _styles.make_panel_style(icon_bg, border.with_alpha(0.58), 1, 18, tint.with_alpha(0.22), 8));
    auto badge = _styles.make_badge_style(dark, glow);
    badge->set_content_margin(0, 10);
    badge->set_content_margin(2, 10);
    badge->set_content_margin(1, 3);
    badge->set_content_margin(3, 3);
    _badge->add_theme_stylebox_override("panel", badge);

    // Design sizes at layout scale 1; the card's own size follows the same scale.
    style_label(_title, _scaled(20, 9), title_c, 2, Color(0.03, 0.03, 0.03, 0.92));
    style_label(_desc, _scaled(14, 9), body_c, 1, Color(0.02, 0.02, 0.02, 0.7));
    style_label(_footer, _scaled(13, 9), glow.lerp(WHITE, 0.16), 1, Color(0.02, 0.02, 0.02, 0.78));
    style_label(_badge_text, _scaled(12, 9), glow.lerp(WHITE, 0.24), 1, Color(0, 0, 0, 0.65));
    style_label(_fallback, _scaled(26, 9), glow.lerp(WHITE, 0.24), 2, Color(0.03, 0.03, 0.03, 0.84));

    // Both pictures are made anew at each styling; styling happens only on set-up and changes.
    _glow->set_texture(eng::Texture::from_image(RewardThemeBuilder::radial_gradient(
        256, 256, Vector2(0.5, 0.5), Vector2(1, 1), {{0.0, 0.88}, {0.38, 0.28}, {1.0, 0.0}})));
    // Sets the halo's tint. _process() reads this colour back and replaces only its alpha, so the
    // tint lasts until the next styling.
    _glow->set_self_modulate(glow.with_alpha(visual("glow_overlay_alpha", 0.42)));
    const int top_h = static_cast<int>(std::round(visual("top_highlight_height", 28)));
    // The picture is at least 4 pixels high even when the setting is smaller; the rectangle on the
    // card still follows top_h.
    _top->set_texture(eng::Texture::from_image(
        RewardThemeBuilder::vertical_gradient(4, std::max(4, top_h), {{0.0, 1.0}, {0.55, 0.24}, {1.0, 0.0}})));
    _top->set_custom_minimum_size(Vector2(0, top_h));
    // The 3 repeats the top offset from _build_tree(), so the strip is exactly top_h high: with 28
    // it runs from 3 to 31. Change both together.
    _top->set_offset(eng::Side::Bottom, 3 + top_h);
    _top->set_self_modulate(glow.with_alpha(std::max(visual("top_highlight_alpha", 0.12), 0.01)));
}

// The halo extends GLOW_REACH beyond the card on all four sides, hence the negative position and
// twice the reach added to the size. It is resized before the pivots are updated, since its own
// pivot is half of its new size.
void RewardCardView::_resized() {
    const Vector2 s = get_size();
    _glow->set_position(Vector2(-GLOW_REACH, -GLOW_REACH));
    _glow->set_size(s + Vector2(2 * GLOW_REACH, 2 * GLOW_REACH));
    _update_pivots();
}

// Centres both pivots, so the card's hover scale and the halo's pulse grow evenly from the middle.
void RewardCardView::_update_pivots() {
    set_pivot_offset(get_size() * 0.5);
    _glow->set_pivot_offset(_glow->get_size() * 0.5);
    _badge_text->set_text(rarity_word(_rarity));
}

// The phase comes from the tree's clock and not from a counter in the card, so cards with the same
// speed pulse in step. With the defaults s swings between 0.9475 and 1.0525, and the strength
// factor is 0.9 + 0.07 * 1.45 = 1.0015. The alpha moves between 88% and 100% of its setting.
void RewardCardView::_process(double) {
    const double t = get_tree() ? get_tree()->get_elapsed_real() : 0.0;
    const double amount = visual("glow_pulse_amount", 0.15), speed = visual("glow_pulse_speed", 2.0);
    const double s = 1.0 + 0.35 * amount * std::sin(speed * t);
    // The glow strength widens the halo a little: the picture's own falloff does the rest.
    const double strength = std::clamp(visual("glow_strength", 1.45), 0.0, 3.0);
    _glow->set_scale(Vector2(s, s) * (0.9 + 0.07 * strength));
    Color m = _glow->get_self_modulate();
    m.a = visual("glow_overlay_alpha", 0.42) * (0.94 + 0.06 * std::sin(1.3 * t));
    _glow->set_self_modulate(m);
}

bool RewardCardView::_gui_input(const eng::InputEvent& ev) {
    // Controls get a touch as the left button (the router drops SDL's mouse copy), so one
    // check answers both a click and a tap.
    if (!ev.is_press()) return false;
    // A disabled card returns before accepting the event and so reports it as not handled.
    if (!_interaction) return false;
    accept_event();
    // The card does not lock itself after a choice: further presses emit again until
    // set_interaction_enabled(false) is called.
    chosen.emit(this);
    return true;
}

void RewardCardView::_animate_scale(double seconds) {
    // Ends the previous scale tween, so that moving quickly in and out does not leave two of them
    // writing the scale. The new one starts from wherever the scale is now.
    if (_scale_tween) _scale_tween->kill();
    if (!get_tree()) {
        set_scale(Vector2(target_scale(), target_scale()));
        return;
    }
    _scale_tween = get_tree()->create_tween(this);
    const double t = target_scale();
    _scale_tween->tween_property(this, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(t, t), seconds)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
}

void RewardCardView::play_reveal() {
    show();
    set_modulate(Color(1, 1, 1, 0));
    set_scale(Vector2(0.8, 0.8));
    _flash->set_modulate(Color(1, 1, 1, 0.6));
    if (!get_tree()) return;
    if (_reveal_tween) _reveal_tween->kill();
    if (_scale_tween) _scale_tween->kill();
    _reveal_tween = get_tree()->create_tween(this);
    // Fade, scale and flash start together instead of one after another. The counter's delay
    // therefore runs from the start of the reveal, and counting begins at 0.08 s while the card is
    // still fading in.
    _reveal_tween->set_parallel(true);
    _reveal_tween->tween_property(this, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                                  Color(1, 1, 1, 1), 0.24);
    const double t = target_scale();
    _reveal_tween->tween_property(this, &eng::Control::get_scale, &eng::Control::set_scale, Vector2(t, t), 0.3)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    _reveal_tween->tween_property(_flash, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                                  Color(1, 1, 1, 0), 0.26);
    if (!_counter.empty()) _reveal_tween->tween_callback([this] { _start_counter(); }).set_delay(0.08);
}

// Counts the footer from "from" to "to". Without a "to" the number stands still, and a negative
// duration is treated as zero. Each step goes through _counter_text(), so fractions never show.
void RewardCardView::_start_counter() {
    if (_counter_tween) _counter_tween->kill();
    if (!get_tree()) return;
    const double from = _counter.get_float("from", 0.0);
    const double to = _counter.get_float("to", from);
    _counter_tween = get_tree()->create_tween(this);
    _counter_tween->tween_method<double>([this](const double& v) { _footer->set_text(_counter_text(v)); }, from, to,
                                         std::max(0.0, _counter.get_float("duration", 0.44)));
}

// The early return keeps a repeated call from flashing again. The flag is set first because both
// the styles and the target scale read it; the flash plays on selecting, not on deselecting.
void RewardCardView::set_selected(bool value) {
    if (_selected == value) return;
    _selected = value;
    _apply_styles();
    _animate_scale(0.14);
    if (value) flash_highlight();
}

void RewardCardView::flash_highlight() {
    _flash->set_modulate(Color(1, 1, 1, 0.36));
    if (!get_tree()) return;
    if (_flash_tween) _flash_tween->kill();
    _flash_tween = get_tree()->create_tween(this);
    _flash_tween->tween_property(_flash, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                                 Color(1, 1, 1, 0), 0.2);
}

void RewardCardView::set_interaction_enabled(bool value) {
    _interaction = value;
    mouse_default_cursor_shape = value ? eng::CursorShape::PointingHand : eng::CursorShape::Arrow;
}

void RewardCardView::_on_mouse_entered() {
    if (!_interaction) return;
    _hovered = true;
    // Lifts the enlarged card above its neighbours; _on_mouse_exited() puts it back to 0.
    set_z_index(4);
    if (AudioManager* a = get_tree() ? get_tree()->service<AudioManager>("AudioManager") : nullptr) a->play_ui_hover();
    _animate_scale(0.12);
    _apply_styles();
}

// Tests _hovered and not _interaction, so a card that was disabled under the pointer still shrinks
// back when the pointer leaves. An exit without a matching enter does nothing.
void RewardCardView::_on_mouse_exited() {
    if (!_hovered) return;
    _hovered = false;
    set_z_index(0);
    _animate_scale(0.12);
    _apply_styles();
}

}  // namespace game
