// ShopCard: the skeleton, styles, geometry and pictures, recomputed from the base colour and the
// visual scale at every refresh (the widgets stay).
#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/shop/ShopArt.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopGlyphLabel.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

namespace {

const Color TEXT_OUTLINE(0.05, 0.03, 0.02, 0.96);

// Takes the border width before its colour's neighbour values are reordered for framed_box, and
// sets a 1.2 px soft edge on top of what that returns. Lengths are final pixels, so callers
// multiply by the visual scale themselves where a measure should follow it.
std::shared_ptr<eng::StyleBoxFlat> box(const Color& fill, const Color& border, double border_w, double radius,
                                       const Color& shadow = Color(0, 0, 0, 0), double shadow_size = 0) {
    auto s = framed_box(fill, border_w, border, radius, shadow, shadow_size);
    s->anti_aliasing_size = 1.2;
    return s;
}

// Coordinates are unscaled card units relative to the parent, so a child inside a panel starts
// again from 0, 0. The top-left anchors make position and size absolute. Nothing is rounded: the
// title at 48, 6 with scale 0.6 lands at 28.8, 3.6.
void place(eng::Control* c, double x, double y, double w, double h, double s) {
    c->set_anchors_preset(eng::LayoutPreset::TopLeft);
    c->set_position(Vector2(x * s, y * s));
    c->set_size(Vector2(w * s, h * s));
}

// Finds or creates, which is what lets the skeleton be built again over existing widgets. A child
// counts only if both name and type match; a namesake of another type is left alone and a new T is
// added beside it. The parent owns the widget and the returned pointer is only borrowed.
template <class T>
T* make(eng::Node* parent, const char* name) {
    if (T* found = dynamic_cast<T*>(parent->find_child(name))) return found;
    return parent->add_child(std::make_unique<T>(name));
}

struct TagColor {
    const char* tag;
    Color color;
};
// Searched from the top by exact, case-sensitive match, so a new tag must be spelled as the caller
// passes it.
const TagColor STAT_COLORS[] = {
    {"ATQ", {1.0, 0.76, 0.52, 1}},  {"VEL", {0.68, 0.88, 1.0, 1}},  {"RNG", {0.84, 0.95, 0.68, 1}},
    {"CAD", {1.0, 0.86, 0.58, 1}},  {"QMD", {1.0, 0.58, 0.32, 1}},  {"RAL", {0.68, 0.94, 1.0, 1}},
    {"MUL", {1.0, 0.92, 0.54, 1}},  {"DBL", {1.0, 0.7, 0.42, 1}},   {"ORB", {0.84, 0.72, 1.0, 1}},
    {"ESC", {0.82, 0.97, 1.0, 1}},  {"ALC", {1.0, 0.9, 0.58, 1}},   {"RIT", {0.66, 0.88, 1.0, 1}},
    {"MAR", {1.0, 0.68, 0.78, 1}},  {"FIN", {1.0, 0.86, 0.58, 1}},  {"BRA", {1.0, 0.68, 0.4, 1}},
    {"IGN", {1.0, 0.8, 0.36, 1}},   {"LVA", {1.0, 0.6, 0.34, 1}},   {"EXP", {1.0, 0.9, 0.44, 1}},
    {"FRI", {0.68, 0.92, 1.0, 1}},  {"PUL", {0.62, 0.88, 1.0, 1}},  {"PAS", {0.96, 0.84, 0.54, 1}},
    {"VNT", {0.74, 0.94, 1.0, 1}},  {"RAY", {1.0, 0.93, 0.62, 1}},  {"PRS", {1.0, 0.86, 0.48, 1}},
    {"FOC", {1.0, 0.95, 0.74, 1}},  {"JUI", {1.0, 0.78, 0.3, 1}},   {"CRT", {1.0, 0.64, 0.38, 1}},
    {"RAF", {0.96, 0.78, 0.3, 1}},  {"VIG", {0.78, 0.96, 0.52, 1}}, {"EMP", {1.0, 0.72, 0.46, 1}},
    {"PRF", {1.0, 0.66, 0.4, 1}},
};

}  // namespace

// Our font runs wider than the cells were drawn for: a text that would be clipped gets a
// smaller size (down to 60 % of its own), so short names and titles read whole.
int ShopCard::fit_font_size(const std::string& text, int size, double width) {
    // With no width to fit or nothing to measure, the wanted size stands.
    if (width <= 0 || text.empty()) return size;
    // The lower limit is rounded down and never under 6: size 18 stops at 10 (10.8 cut), size 8 at
    // 6 (4.8 cut to 4, then raised).
    const int floor_size = std::max(6, int(std::floor(size * 0.6)));
    eng::TextStyle st;
    // Walks down one pixel at a time, so the first size that fits is also the largest. The limit
    // itself is not measured.
    for (int s = size; s > floor_size; --s) {
        st.size = s;
        if (eng::Canvas::measure_text(text, st).x <= width) return s;
    }
    // Reached when no larger size fits; the text may still be wider than the cell here.
    return floor_size;
}

Color ShopCard::stat_color(const std::string& tag, const Color& base) {
    for (const TagColor& t : STAT_COLORS)
        if (tag == t.tag) return t.color;
    // A tag without an entry still gets a colour in keeping with the card, a lighter shade of its
    // base.
    return lighten(base, 0.25);
}

// Must run before _apply_card_look, which uses these pointers unchecked. Each parent is made
// before its children because make looks the child up in it. On a second run the named widgets are
// found again, while the header stars are replaced.
void ShopCard::_ensure_skeleton() {
    _shadow = make<eng::ColorRect>(this, "Shadow");
    _shadow->set_color(Color(0.02, 0.01, 0.03, 0.5));
    _outer_aura = make<eng::TextureRect>(this, "OuterAura");
    _frame = make<eng::Panel>(this, "Frame");
    // The background picture is laid out larger than the frame (426 x 468 units against 290 x
    // 395), so without clipping it would spill over the card's edges.
    _frame->set_clip_contents(true);
    _card_background = make<eng::TextureRect>(_frame, "CardBackground");
    _center_glow = make<eng::TextureRect>(_frame, "CenterGlow");
    _inner_vignette = make<eng::TextureRect>(_frame, "InnerVignette");
    _outer_shade = make<eng::TextureRect>(_frame, "OuterShade");
    _glow = make<eng::ColorRect>(_frame, "Glow");
    _frame_overlay = make<eng::Panel>(_frame, "FrameOverlay");
    _header = make<eng::Panel>(this, "Header");
    _header_icon = make<eng::Panel>(_header, "HeaderIcon");
    // The same find-or-create rule as make, written out for the glyph label.
    if (!dynamic_cast<ShopGlyphLabel*>(_header_icon->find_child("HeaderGlyph")))
        _header_glyph = _header_icon->add_child(std::make_unique<ShopGlyphLabel>("HeaderGlyph"));
    else
        _header_glyph = dynamic_cast<ShopGlyphLabel*>(_header_icon->find_child("HeaderGlyph"));
    _header_glyph->horizontal_alignment = eng::HAlign::Center;
    _header_glyph->vertical_alignment = eng::VAlign::Center;
    _title = make<eng::Label>(_header, "Title");
    _title->set_clip_text(true);
    _title->vertical_alignment = eng::VAlign::Center;
    _portrait_frame = make<eng::Panel>(this, "PortraitFrame");
    // The portrait is 171 units high from y 1 in a frame of 141, so its lower 31 units are cut off
    // here.
    _portrait_frame->set_clip_contents(true);
    _portrait = make<eng::TextureRect>(_portrait_frame, "Portrait");
    _portrait->stretch_mode = eng::StretchMode::KeepAspectCovered;
    _portrait->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _portrait_color_glow = make<eng::TextureRect>(_portrait_frame, "PortraitColorGlow");
    _portrait_shade = make<eng::ColorRect>(_portrait_frame, "PortraitShade");
    _portrait_overlay = make<eng::Panel>(_portrait_frame, "PortraitOverlay");
    _stars = make<eng::HBoxContainer>(this, "Stars");
    _stars->alignment = eng::BoxAlignment::Center;
    // The header stars are made once; whatever the stars box held before goes.
    while (_stars->get_child_count() > 0) _stars->remove_child(_stars->get_child(0));
    // Refills the whole array in the same pass that emptied the box, so no entry keeps pointing at
    // a removed star. The new stars start empty and need their font and colour applied again.
    for (int i = 0; i < STAR_VISUAL_COUNT; ++i) {
        _header_stars[i] = _stars->add_child(std::make_unique<ShopGlyphLabel>("Star" + std::to_string(i), STAR_EMPTY));
        _header_stars[i]->horizontal_alignment = eng::HAlign::Center;
        _header_stars[i]->vertical_alignment = eng::VAlign::Center;
    }
    _stats_panel = make<eng::Panel>(this, "StatsPanel");
    _stat_rows = make<eng::VBoxContainer>(_stats_panel, "StatRows");
    _cost_label = make<eng::Label>(this, "CostLabel");
    _cost_label->set_visible(false);
    _notice_panel = make<eng::Panel>(this, "RefusalNotice");
    // Building the skeleton again also hides a refusal that is on show.
    _notice_panel->set_visible(false);
    _notice = make<eng::Label>(_notice_panel, "Text");
    // Anchored to the whole panel, so the text follows when _apply_card_look resizes the panel; it
    // has no place call of its own.
    _notice->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _notice->horizontal_alignment = eng::HAlign::Center;
    _notice->vertical_alignment = eng::VAlign::Center;
    // Decoration must not catch the pointer meant for the + buttons or whatever lies under the
    // card. The filter is set per control, so a new skeleton widget has to be added to this list.
    for (eng::Control* c : std::initializer_list<eng::Control*>{
             _shadow, _outer_aura, _frame, _card_background, _center_glow, _inner_vignette, _outer_shade, _glow,
             _frame_overlay, _header, _header_icon, _header_glyph, _title, _portrait_frame, _portrait,
             _portrait_color_glow, _portrait_shade, _portrait_overlay, _stars, _stats_panel, _stat_rows, _cost_label,
             _notice_panel, _notice})
        c->mouse_filter = eng::MouseFilter::Ignore;
    for (ShopGlyphLabel* st : _header_stars) st->mouse_filter = eng::MouseFilter::Ignore;
}

// Size and outline arrive as final pixels, already scaled by the caller. The overrides are stored
// under fixed names, so calling this at every refresh replaces the earlier values.
void ShopCard::_apply_text_look(eng::Label* l, int size, const Color& color, int outline, const Color& outline_color,
                                int) {
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->add_theme_constant_override("outline_size", outline);
    l->add_theme_color_override("font_outline_color", outline_color);
}

// Needs the skeleton, and reads only visual_scale, _base_color and _card_type. Everything is set
// from those and not from the current widget state, so repeated calls do not accumulate.
void ShopCard::_apply_card_look() {
    const double s = visual_scale;
    const Color base = _base_color;
    const Vector2 card = CARD_BASE_SIZE * s;
    set_custom_minimum_size(card);
    set_size(card);
    // Scaling the card in an animation then grows it from its middle and not from its top-left
    // corner.
    set_pivot_offset(card * 0.5);

    place(_shadow, 5, 8, 244, 364, s);
    place(_outer_aura, -12, -5, 263, 386, s);
    // Fully transparent at rest; a refresh therefore also cancels any opacity given to it since.
    _outer_aura->set_modulate(Color(1, 1, 1, 0));
    place(_frame, 0, 0, CARD_BASE_SIZE.x, CARD_BASE_SIZE.y, s);
    for (eng::Control* c : std::initializer_list<eng::Control*>{_frame_overlay, _glow, _center_glow, _inner_vignette,
                                                               _outer_shade})
        place(c, 0, 0, CARD_BASE_SIZE.x, CARD_BASE_SIZE.y, s);
    place(_card_background, -18, -8, 426, 468, s);
    place(_header, 42, 13, 199, 42, s);
    place(_header_icon, 7, 5, 34, 34, s);
    place(_header_glyph, 0, 0, 34, 34, s);
    place(_title, 48, 6, 140, 28, s);
    place(_portrait_frame, 42, 59, 205, 141, s);
    place(_portrait, 42, 1, 121, 171, s);
    for (eng::Control* c : std::initializer_list<eng::Control*>{_portrait_color_glow, _portrait_shade, _portrait_overlay})
        place(c, 0, 0, 205, 141, s);
    place(_stats_panel, 27, 228, 228, 141, s);
    // Leaves 4 units at the sides and 6 above and below inside the stats panel. Three rows of 28
    // with two gaps of 10 take 104 of the 129 units.
    place(_stat_rows, 4, 6, 220, 129, s);
    // The header stars sit centred over the stats panel, their top 25 units above it.
    place(_stars, 27 + (228 - 139) / 2.0, 228 - 25, 139, 28, s);
    place(_cost_label, 57, 312, 133, 23, s);
    // Lies between the portrait's bottom edge (59 + 141 = 200) and the stats panel at 228, over
    // the same strip as the header stars, which start at 203.
    place(_notice_panel, 27, 200, 228, 24, s);
    // Gaps are whole pixels and never vanish: 4 at scale 0.6 is 2.4, so 2.
    _stars->add_theme_constant_override("separation", scaled(4, s, 1));
    _stat_rows->add_theme_constant_override("separation", scaled(10, s, 1));

    // Panels.
    auto frame = box(Color(0, 0, 0, 0), Color(0, 0, 0, 0), 0, 17 * s, Color(0, 0, 0, 0.42), 13 * s);
    _frame->add_theme_stylebox_override("panel", frame);
    // The coloured border has its own see-through panel above the pictures; _frame's own style
    // carries only the drop shadow.
    _frame_overlay->add_theme_stylebox_override("panel", box(Color(0, 0, 0, 0), lighten(base, 0.42), 2, 17 * s));
    auto header = box(Color(0.06, 0.06, 0.08, 0.55), lighten(base, 0.36), 1, 13 * s, Color(0, 0, 0, 0.22), 5 * s);
    // Two of the four corners get 10 units in place of the 13 that box gave them all.
    header->set_corner_radius(2, 10 * s);
    header->set_corner_radius(3, 10 * s);
    _header->add_theme_stylebox_override("panel", header);
    // Radius 17 is half of the 34 unit icon, so it stays a circle at every scale.
    _header_icon->add_theme_stylebox_override("panel",
                                              box(Color(0.08, 0.08, 0.1, 0.45), lighten(base, 0.52), 1, 17 * s));
    _portrait_frame->add_theme_stylebox_override(
        "panel", box(Color(0.05, 0.05, 0.07, 0.82), Color(0, 0, 0, 0), 0, 11 * s, Color(0, 0, 0, 0.34), 8 * s));
    _portrait_overlay->add_theme_stylebox_override(
        "panel", box(Color(0, 0, 0, 0), lighten(base, 0.24).with_alpha(0.96), 1, 11 * s));
    _stats_panel->add_theme_stylebox_override(
        "panel", box(Color(0.04, 0.04, 0.05, 0.38), lighten(base, 0.26).with_alpha(0.92), 1, 13 * s,
                     Color(0, 0, 0, 0.24), 4 * s));

    // Pictures and layers.
    _card_background->set_texture(ShopArt::card_background(_card_type, base));
    // Fills its rectangle without keeping proportions, and ignoring the texture's size keeps a
    // large picture from forcing the control wider than place made it.
    _card_background->stretch_mode = eng::StretchMode::Scale;
    _card_background->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _portrait->set_texture(ShopArt::portrait(_card_type, base, dark_mage_portrait_for_type(_card_type)));
    _portrait_shade->set_color(Color(0, 0, 0, 0.04));
    _glow->set_color(lighten(base, 0.3));
    // These layers also rest invisible, ready for an animation to raise their opacity.
    for (eng::Control* c : std::initializer_list<eng::Control*>{_center_glow, _inner_vignette, _portrait_color_glow})
        c->set_modulate(Color(1, 1, 1, 0));
    _outer_shade->set_modulate(Color(1, 1, 1, 1));

    // Texts.
    _apply_text_look(_title, scaled(18, s), lighten(base, 0.45), scaled(3, s, 1), TEXT_OUTLINE);
    _apply_text_look(_header_glyph, scaled(20, s), lighten(base, 0.55), scaled(2, s, 1), TEXT_OUTLINE);
    // Kept at 10 px or more so a refusal stays readable on small cards: at scale 0.6, 13 would
    // round to 8.
    _apply_text_look(_notice, scaled(13, s, 10), Color::from_hex("FFD7C2"), scaled(2, s, 1), TEXT_OUTLINE);
    _notice_panel->add_theme_stylebox_override("panel", box(Color(0.22, 0.05, 0.04, 0.88), Color::from_hex("FF9A7A"), 1,
                                                        8 * s));
}

// Expects every pointer in the row to be set. Places the cells, then restyles them for the current
// scale, keeping the colours that depend on the row's data.
void ShopCard::_apply_row_look(Row& r) {
    const double s = visual_scale;
    const Color star_outline(0.08, 0.06, 0.03, 0.96);
    // The rows' container lays out by minimum size, so this sets the row's height; the cells
    // inside are placed by hand.
    r.root->set_custom_minimum_size(Vector2(STAT_ROW_WIDTH * s, STAT_ROW_HEIGHT * s));
    // The columns run left to right with small gaps, and the last ends at 188 + 28 = 216, which is
    // STAT_ROW_WIDTH. Widening one means moving all those after it.
    place(r.name, 0, 0, 36, 28, s);
    place(r.value, 40, 0, 38, 28, s);
    place(r.level, 82, 0, 22, 28, s);
    place(r.stars_box, 108, 0, 40, 28, s);
    // One fifth of the 40 unit box, 8 px at scale 1. The minimum takes over below that: at 0.6 the
    // share would be 4.8 px, and 8 is used.
    const double star_w = std::max(8.0, 40.0 * s / STAR_VISUAL_COUNT);
    for (int i = 0; i < STAR_VISUAL_COUNT; ++i) {
        r.stars[i]->set_anchors_preset(eng::LayoutPreset::TopLeft);
        r.stars[i]->set_position(Vector2(i * star_w, 0));
        r.stars[i]->set_size(Vector2(star_w, std::max(8.0, 28.0 * s)));
    }
    place(r.diamond, 152, 7, 14, 14, s);
    place(r.price, 168, 0, 18, 28, s);
    place(r.plus, 188, 0, 28, 28, s);
    r.plus->set_custom_minimum_size(Vector2(28 * s, 28 * s));
    // The button's centre, so hover and press scaling keep it in place.
    r.plus->set_pivot_offset(Vector2(14 * s, 14 * s));
    // The glow reaches 10 pixels past the button on every side, drawn behind it.
    r.glow->set_anchors_preset(eng::LayoutPreset::TopLeft);
    // In the row's coordinates, unlike the core below. The 10 px reach is not scaled: at scale 1
    // the glow starts at x 178 and is 48 px wide around a 28 px button.
    r.glow->set_position(Vector2(188 * s - 10, -10));
    r.glow->set_size(Vector2(28 * s + 20, 28 * s + 20));
    r.core->set_anchors_preset(eng::LayoutPreset::TopLeft);
    // Measured from the button's own corner; the 2 px inset matches the button's 2 px border at
    // any scale.
    r.core->set_position(Vector2(2, 2));
    r.core->set_size(Vector2(28 * s - 4, 28 * s - 4));

    // The name's colour is read back and written again, so restyling changes only size and
    // outline. The lightened base is the fallback while none is set.
    _apply_text_look(r.name, scaled(14, s), r.name->get_theme_color("font_color", lighten(_base_color, 0.25)),
                     scaled(1, s, 1), TEXT_OUTLINE);
    _apply_text_look(r.value, scaled(14, s), Color::from_hex("F4EFE7"), scaled(1, s, 1), TEXT_OUTLINE);
    _apply_text_look(r.level, scaled(12, s), Color(0.92, 0.9, 0.86, 0.92), scaled(1, s, 1), TEXT_OUTLINE);
    // Lit stars keep their tier colour the same way; passing the unlit colour outright would put
    // them out at each restyle.
    for (ShopGlyphLabel* st : r.stars)
        _apply_text_look(st, scaled(10, s), st->get_theme_color("font_color", unlit_row_star_color()), scaled(1, s, 1),
                         star_outline);
    _apply_text_look(r.price, scaled(13, s), Color::from_hex("FDE0A0"), scaled(1, s, 1), TEXT_OUTLINE);
    // Alpha 0 keeps the spark hidden until its animation shows it.
    _apply_text_look(r.spark, scaled(10, s), Color(1.0, 0.94, 0.7, 0.0), scaled(1, s, 1), Color(0.15, 0.08, 0.02, 0.7));
    r.spark->set_anchors_preset(eng::LayoutPreset::TopLeft);
    r.spark->set_size(Vector2(scaled(14, s, 8), scaled(14, s, 8)));

    r.diamond->set_texture(ShopArt::diamond_icon());
    r.diamond->stretch_mode = eng::StretchMode::KeepAspectCentered;
    r.diamond->set_expand_mode(eng::ExpandMode::IgnoreSize);
    r.diamond->set_self_modulate(Color(1.0, 0.93, 0.68, 0.98));

    // The fill is opaque because the visible strength comes from the row's glow_alpha, which rests
    // at 0.09.
    auto glow = box(Color(1.0, 0.84, 0.26, 1), Color(0, 0, 0, 0), 0, 24, Color(1.0, 0.8, 0.28, 0.175), 10);
    glow->set_expand_margin_all(2);
    r.glow->add_theme_stylebox_override("panel", glow);
    r.core->add_theme_stylebox_override("panel", box(Color(1.0, 0.98, 0.84, 0.5), Color(0, 0, 0, 0), 0, 18));
    _apply_plus_style(r);
}

// Fill, border and shadow tell the states apart; border width and radius are the same in all of
// them, so the button does not change shape under the pointer. Radius 14 is half its side, which
// makes it round.
void ShopCard::_apply_plus_style(Row& r) {
    const double s = visual_scale;
    auto state = [&](const char* fill, const char* border, const Color& shadow, double shadow_size) {
        return box(Color::from_hex(fill), Color::from_hex(border), 2, 14 * s, shadow, shadow_size);
    };
    const Color hover_shadow(1.0, 0.83, 0.34, 0.54);
    r.plus->add_theme_stylebox_override("normal", state("B97914", "FFE6A2", Color(1.0, 0.77, 0.22, 0.38), 6));
    r.plus->add_theme_stylebox_override("hover", state("E0A01B", "FFF2C7", hover_shadow, 9));
    r.plus->add_theme_stylebox_override("pressed", state("8D5A07", "FFD978", hover_shadow, 9));
    // No shadow here, so a + that cannot be pressed loses its golden halo as well as its fill.
    r.plus->add_theme_stylebox_override("disabled", box(Color(1, 1, 1, 0.08), Color(1, 1, 1, 0.12), 2, 14 * s));
    // Identical to the normal style, so a focused button gets no separate frame.
    r.plus->add_theme_stylebox_override("focus", state("B97914", "FFE6A2", Color(1.0, 0.77, 0.22, 0.38), 6));
    r.plus->add_theme_font_size_override("font_size", scaled(19, s));
    r.plus->add_theme_color_override("font_color", Color::from_hex("FFFBE8"));
    r.plus->add_theme_color_override("font_hover_color", Color::from_hex("FFFDF2"));
    r.plus->add_theme_color_override("font_pressed_color", Color::from_hex("FFF1C8"));
    r.plus->add_theme_color_override("font_disabled_color", Color(1, 1, 1, 0.35));
}

}  // namespace game
