// ShopScreenClassic: the looks of the fixed parts, the rectangles from the scene and the layout pass
// with its whole-grid scaling.
#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/shop/ShopCard.hpp"
#include "game/shop/ShopScreenClassic.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

namespace {

// Adds the same step to all four offsets, so the control moves while its width and height stay as
// they were.
void shift(eng::Control* c, Vector2 d) {
    c->set_offsets(c->get_offset(eng::Side::Left) + d.x, c->get_offset(eng::Side::Top) + d.y,
                   c->get_offset(eng::Side::Right) + d.x, c->get_offset(eng::Side::Bottom) + d.y);
}

// Built from the offsets alone, so it is the rectangle within the parent only while all four
// anchors sit at the parent's top-left corner. Right and bottom offsets smaller than left and top
// give a negative size, which the callers test for.
Rect2 offsets_rect(const eng::Control* c) {
    const double l = c->get_offset(eng::Side::Left), t = c->get_offset(eng::Side::Top);
    return Rect2(l, t, c->get_offset(eng::Side::Right) - l, c->get_offset(eng::Side::Bottom) - t);
}

}  // namespace

void ShopScreenClassic::_apply_fixed_looks() {
    _apply_shared_looks();
    // The older bar carries only the counter: its plate says the rest.
    _title->set_visible(false);
    _back_button->set_z_index(20);
    _back_button->set_visible(true);

    // The grid scales about its top-left corner and sizes itself; the screen places it.
    _grid->set_pivot_offset(Vector2());
    // Shrinking to the beginning on both axes keeps the container from stretching or centring the
    // grid, which would compete with the place worked out in _grid_layout.
    _grid->size_flags_horizontal = eng::SizeFlags::SHRINK_BEGIN;
    _grid->size_flags_vertical = eng::SizeFlags::SHRINK_BEGIN;
    _grid->add_theme_constant_override("h_separation", 10);
    _grid->add_theme_constant_override("v_separation", 10);
    // The scroll area puts its child at its scroll origin after every sort; the grid's own place
    // is applied again on top.
    _scroll->sort_children.connect(this, [this] { _place_grid(); });
}

void ShopScreenClassic::_take_desktop_rects() {
    // A control counts as placed by the scene only when both its sides are positive; otherwise the
    // constant stands in. The offsets must be read before a layout pass has moved these controls,
    // or scaled rectangles would be taken for design ones.
    auto from_scene = [](const eng::Control* c, const Rect2& fallback) {
        const Rect2 r = offsets_rect(c);
        return r.size.x > 0 && r.size.y > 0 ? r : fallback;
    };
    _desk_top_bar = from_scene(_top_bar, SHOP_TOP_BAR_RECT);
    _desk_diamonds = from_scene(_diamonds_panel, SHOP_DIAMONDS_RECT);
    _desk_cards = from_scene(_cards_area, SHOP_CARDS_RECT);
    _desk_back = from_scene(_back_button, SHOP_BACK_BUTTON_RECT);
}

// Each pass starts again from the design rectangles, so the centring shift further down does not
// add up over repeated calls. The grid comes last because its scale depends on the size of the
// scroll area.
void ShopScreenClassic::_apply_layout() {
    if (!_ready_done || !is_inside_tree()) return;
    if (!_top_bar || !_diamonds_panel || !_cards_area || !_grid || !_back_button || !_diamonds_label) return;
    const Vector2 v = get_tree()->get_viewport_size();
    const bool compact = _compact();
    const Vector2 design = compact ? SHOP_COMPACT_DESIGN_SIZE : SHOP_DESIGN_SIZE;
    // Compact screens use the whole viewport as the frame; the others get a frame derived from the
    // desktop design size.
    const Rect2 f = compact ? Rect2(Vector2(), v) : DisplayProfile::design_frame_for(v, SHOP_DESIGN_SIZE, 0.58, 2.4);
    const double u = DisplayProfile::ui_scale_for(v, design, 0.58, 2.4);
    _frame_rect = f;
    _ui_scale = u;

    const Rect2 top = compact ? SHOP_COMPACT_TOP_BAR_RECT : _desk_top_bar;
    const Rect2 counter = compact ? SHOP_COMPACT_DIAMONDS_RECT : _desk_diamonds;
    const Rect2 area = compact ? SHOP_COMPACT_CARDS_RECT : _desk_cards;
    const Rect2 back = compact ? SHOP_COMPACT_BACK_BUTTON_RECT : _desk_back;
    _place_rect(_top_bar, DisplayProfile::get_scaled_rect_in_frame(top, f, design));
    _place_rect(_diamonds_panel, DisplayProfile::get_scaled_rect_in_frame(counter, f, design));
    _place_rect(_cards_area, DisplayProfile::get_scaled_rect_in_frame(area, f, design));
    _place_rect(_back_button, DisplayProfile::get_scaled_rect_in_frame(back, f, design));

    // The content block as a whole sits in the middle of the frame.
    bool any = false;
    Rect2 block;
    // Measures the union of the bar, the cards area and the back button, leaving out those without
    // area. With the default desktop rectangles unscaled in a 1536 x 1024 frame the union runs
    // from y 20 to 990, centre 505, so all three move down by 7 to reach 512.
    for (eng::Control* c : std::initializer_list<eng::Control*>{_top_bar, _cards_area, _back_button}) {
        const Rect2 r = offsets_rect(c);
        if (r.size.x <= 0 || r.size.y <= 0) continue;
        block = any ? block.merge(r) : r;
        any = true;
    }
    if (any) {
        const Vector2 d = (f.center() - block.center()).round();
        for (eng::Control* c : std::initializer_list<eng::Control*>{_top_bar, _cards_area, _back_button}) shift(c, d);
    }

    _back_button->set_pivot_offset(_back_button->get_size() * 0.5);
    _back_button->add_theme_font_size_override("font_size", DisplayProfile::scale_int(compact ? 34 : 28, u, 16));
    style_text(_diamonds_label, DisplayProfile::scale_int(compact ? 28 : 24, u, 14), Color::from_hex("F7FAFF"),
               DisplayProfile::scale_int(4, u, 2), Color::from_hex("13203A"));
    const int sep = DisplayProfile::scale_int(compact ? 14 : 10, u, 6);
    _grid->add_theme_constant_override("h_separation", sep);
    _grid->add_theme_constant_override("v_separation", sep);
    _grid_layout(u, compact);
}

void ShopScreenClassic::_grid_layout(double u, bool compact) {
    if (!_scroll || !_grid) return;
    const int n = int(cards().size());
    // Without cards the last scale and position stay, and the clamp below never gets an upper
    // bound under its lower one.
    if (n == 0) return;
    // Desktop fills two rows, rounding the columns up: 7 cards give (7 + 1) / 2 = 4 columns.
    // Compact takes 3 columns, or fewer when there are fewer cards.
    const int columns = std::clamp(compact ? 3 : (n + SHOP_GRID_ROWS - 1) / SHOP_GRID_ROWS, 1, n);
    // The horizontal separation serves both axes here, which holds because _apply_layout sets the
    // two to the same value just before.
    const int sep = _grid->get_theme_constant("h_separation", 10);
    const int rows = std::max(1, (n + columns - 1) / columns);
    const Vector2 base(CARD_SIZE.x * columns + sep * (columns - 1), CARD_SIZE.y * rows + sep * (rows - 1));
    _grid->set_columns(columns);
    const Vector2 a = _scroll->get_size();
    const double ws = a.x / std::max(1.0, base.x), hs = a.y / std::max(1.0, base.y);
    // On desktop the boost can only lift the limit set by the interface scale, since both fits cap
    // the result again. Seven cards with separation 10 measure 1190 x 800; in a 1456 x 700 area at
    // interface scale 1 the fits are about 1.22 and 0.875, so the scale is 0.875. In compact the
    // height sets no limit.
    double s = compact ? std::clamp(ws * SHOP_CARD_SCALE_BOOST, 0.9, 2.2)
                       : std::clamp(std::min({SHOP_CARD_SCALE_BOOST * std::min({u, ws, hs}), ws, hs}), 0.54, 2.2);
    _grid_scale = s;
    _grid->set_scale(Vector2(s, s));
    _grid->set_custom_minimum_size((base * s).round());
    // Spare room is split evenly across; downwards, half of it lies above the grid on desktop and
    // 8 percent in compact. The floor of 0 keeps a grid larger than the area from starting at a
    // negative position, where its first cards would be cut off.
    _grid_position = Vector2(std::round(std::max((a.x - base.x * s) / 2.0, 0.0)),
                             std::round(std::max((a.y - base.y * s) * (compact ? 0.08 : 0.5), 0.0)));
    _place_grid();
}

// Runs after a layout pass and after each sort of the scroll area. Subtracting the scroll offset
// lets the grid follow scrolling instead of jumping back to its resting place.
void ShopScreenClassic::_place_grid() {
    if (!_grid || !_scroll) return;
    _grid->set_position(_grid_position - _scroll->get_scroll());
}

}  // namespace game
