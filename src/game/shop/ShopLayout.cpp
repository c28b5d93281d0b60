/*
 * Computes where the shop screen's parts go, as pure functions of the viewport, a compact flag and
 * the settings. The layout step chooses one of three design canvases, lays the parts out in its
 * units and then maps them to whole screen pixels. Parts of the top bar are mapped inside the
 * bar's own rectangle, the others inside the frame. The landscape grid step works on that finished
 * result, choosing columns and card scale and narrowing the cards area where needed.
 */
#include "game/shop/ShopLayout.hpp"

#include <algorithm>
#include <cmath>

#include "game/services/DisplayProfile.hpp"

namespace game {

using eng::Rect2;
using eng::Vector2;

double ShopLayout::round_half_away(double v) { return std::round(v); }

// Position and size are rounded separately, so the far edge can shift by a pixel: x 10.5 with
// width 20.5 becomes 11 and 21, ending at 32 instead of 31.
Rect2 ShopLayout::round_rect(const Rect2& r) {
    return Rect2(round_half_away(r.position.x), round_half_away(r.position.y), round_half_away(r.size.x),
                 round_half_away(r.size.y));
}

// Scales about the rectangle's centre: 100 wide at x 10 with k 0.5 becomes 50 wide at x 35. A k of
// 0 means no scaling, and a negative clamp_width leaves x unclamped.
Rect2 ShopLayout::shrink(const Rect2& r, double k, double clamp_width) {
    if (k == 0) return r;
    Vector2 size = r.size * k;
    Vector2 pos = r.position + (r.size - size) * 0.5;
    // The inner max keeps the upper bound from falling below 0 when the piece is wider than the
    // canvas; std::clamp requires ordered bounds.
    if (clamp_width >= 0) pos.x = std::clamp(pos.x, 0.0, std::max(0.0, clamp_width - size.x));
    return Rect2(pos, size);
}

Rect2 ShopLayout::place(const Rect2& r, const Rect2& frame, Vector2 design) {
    return round_rect(DisplayProfile::get_scaled_rect_in_frame(r, frame, design));
}

ShopLayoutResult ShopLayout::compute(Vector2 v, bool compact, const ShopLayoutSettings& s) {
    ShopLayoutResult out;
    out.compact = compact;
    // A viewport with a zero side never counts as landscape, which protects the division by v.y in
    // the last branch. A square one does count.
    out.landscape_compact = compact && v.x >= v.y && v.x > 0 && v.y > 0;
    Vector2 d;
    Rect2 f;
    Rect2 t, title, panel, area, back;
    if (!compact) {
        d = SHOP_DESIGN_SIZE;
        // A landscape window narrower than 3:2: the canvas grows to the window's shape below the
        // top bar, the cards area taking the extra height and the back button going down with it.
        double extra = 0;
        // Compares the two shapes by cross multiplication. For a 1500 × 1000 design, a 1200 × 1000
        // window would give a height of 1500 × 1000 / 1200 = 1250, so 250 extra.
        if (is_landscape(v) && v.x * d.y < d.x * v.y) {
            d.y = d.x * v.y / v.x;
            extra = d.y - SHOP_DESIGN_SIZE.y;
        }
        f = DisplayProfile::design_frame_for(v, d, DESKTOP_MIN_SCALE, DESKTOP_MAX_SCALE);
        t = s.top_bar_rect;
        title = s.title_rect;
        panel = s.diamonds_panel_rect;
        area = s.cards_area_rect;
        area.size.y += extra;
        back = s.back_button_rect;
        back.position.y += extra;
    } else if (!out.landscape_compact) {
        d = SHOP_COMPACT_DESIGN_SIZE;
        f = Rect2(Vector2(), v);
        t = shrink(SHOP_COMPACT_TOP_BAR_RECT, SHOP_COMPACT_TOP_BAR_MAX_SCALE, d.x);
        title = SHOP_COMPACT_TITLE_RECT;
        panel = shrink(SHOP_COMPACT_DIAMONDS_PANEL_RECT, SHOP_COMPACT_DIAMONDS_PANEL_MAX_SCALE);
        area = SHOP_COMPACT_CARDS_AREA_RECT;
        back = shrink(SHOP_COMPACT_BACK_BUTTON_RECT, SHOP_COMPACT_BACK_BUTTON_MAX_SCALE, d.x);
        back.position.x = round_half_away((d.x - back.size.x) / 2.0);
    } else {
        // A landscape phone: the compact pieces laid along a canvas of the screen's shape.
        d = Vector2(std::max(LANDSCAPE_COMPACT_MIN_WIDTH, LANDSCAPE_COMPACT_HEIGHT * v.x / v.y), LANDSCAPE_COMPACT_HEIGHT);
        f = DisplayProfile::design_frame_for(v, d, 0.1, 8.0);
        t = shrink(Rect2(32, 20, d.x - 64, 124), SHOP_COMPACT_TOP_BAR_MAX_SCALE, d.x);
        // Title and panel are measured from the top bar's corner, not the canvas, so they need the
        // bar's width after shrinking. A bar 1800 wide puts the title at (1800 − 760) / 2 = 520.
        title = Rect2(std::round((t.size.x - 760) / 2.0), -10, 760, 84);
        panel = shrink(Rect2(t.size.x - 236 - 40, 14, 236, 72), SHOP_COMPACT_DIAMONDS_PANEL_MAX_SCALE);
        area = Rect2(24, 158, d.x - 48, 784);
        back = shrink(Rect2(0, 952, 420, 112), SHOP_COMPACT_BACK_BUTTON_MAX_SCALE, d.x);
        back.position.x = round_half_away((d.x - back.size.x) / 2.0);
    }
    // Centres the bar in all three cases, replacing whatever x the branch gave it.
    t.position.x = round_half_away((d.x - t.size.x) / 2.0);
    out.design_size = d;
    out.frame = f;
    out.top_bar_canvas = t;
    out.diamonds_panel_canvas = panel;
    out.back_button_canvas = back;
    out.top_bar = place(t, f, d);
    Rect2 fr = s.top_bar_frame_rect;
    fr.position.x = round_half_away((t.size.x - fr.size.x) / 2.0);
    // Starts at the origin, so the bar's frame, title and panel come out relative to the bar.
    const Rect2 bar_frame(Vector2(), out.top_bar.size);
    out.top_bar_frame = place(fr, bar_frame, t.size);
    out.title = place(title, bar_frame, t.size);
    out.diamonds_panel = place(panel, bar_frame, t.size);
    out.cards_area = place(area, f, d);
    out.back_button = place(back, f, d);
    return out;
}

double ShopLayout::grid_scale(double available, int columns, bool compact, const ShopLayoutSettings& s) {
    const double target = s.cards_grid_scale * SHOP_CARD_SIZE_MULTIPLIER * (compact ? SHOP_COMPACT_GRID_SCALE_MULT : 1.0);
    // Without a usable width or column count there is nothing to fit, and the division below must
    // not be reached.
    if (available <= 0 || columns <= 0) return std::clamp(target, GRID_SCALE_MIN, GRID_SCALE_MAX);
    // The gaps aren't scaled, so they come off first. With cards 300 wide, three columns and gaps
    // of 20, a width of 1000 allows (1000 − 40) / 900, about 1.07.
    const double fit = (available - s.cards_grid_h_separation * (columns - 1)) / (CARD_BASE_SIZE.x * columns);
    return std::clamp(std::min(target, fit), GRID_SCALE_MIN, GRID_SCALE_MAX);
}

ShopLayout::Grid ShopLayout::landscape_grid(const ShopLayoutResult& layout, Vector2 v, Vector2 margins,
                                            const ShopLayoutSettings& s) {
    Grid g;
    g.cards_area = layout.cards_area;
    const int configured = std::max(1, s.cards_grid_columns);
    const double sep = s.cards_grid_h_separation;
    const double available = layout.cards_area.size.x - margins.x;
    const double visible = layout.cards_area.size.y - margins.y;
    auto width_fit = [&](int n) { return (available - sep * (n - 1)) / (CARD_BASE_SIZE.x * n); };
    // Against the screen's height: the design window's own scale, and the configured one.
    const double per_height = v.y / SHOP_DESIGN_SIZE.y;
    const double design = grid_scale(s.cards_area_rect.size.x - 2 * CARDS_AREA_MARGINS.x, configured, false, s);
    const double target = s.cards_grid_scale * SHOP_CARD_SIZE_MULTIPLIER * per_height;
    const double whole = visible > 0 ? visible / CARD_BASE_SIZE.y : target;  // a whole card in the list
    // The smallest scale worth keeping a column for; the loop below drops columns until the width
    // allows it, within the tolerance, or one is left.
    const double least = std::min({design * per_height, whole, target});
    // Aims for a share of the whole-card scale, raised to `least` if that is larger, but never
    // beyond a whole card or the configured target.
    const double wanted = std::min({std::max(LANDSCAPE_CARD_HEIGHT_SHARE * whole, least), whole, target});
    int n = configured;
    while (n > 1 && width_fit(n) < least * LANDSCAPE_COLUMN_TOLERANCE) --n;
    g.columns = n;
    // The minimum scale wins over the width fit, so on a very narrow area the grid can be wider
    // than its space.
    g.scale = available > 0 ? std::max(LANDSCAPE_MIN_SCALE, std::min(wanted, width_fit(n)))
                            : std::max(LANDSCAPE_MIN_SCALE, least);
    // A grid narrower than the area: the area closes in on it, so the scroll bar and the premium
    // button stand by the cards.
    const double grid_w = CARD_BASE_SIZE.x * g.scale * n + sep * (n - 1);
    // Rounded up so the area is never narrower than the grid and its margins.
    const double w = std::ceil(grid_w + margins.x);
    if (w < layout.cards_area.size.x) {
        // Keeps the area's centre: 1000 wide at x 100 narrowed to 700 moves to x 250.
        g.cards_area.position.x = round_half_away(layout.cards_area.position.x + (layout.cards_area.size.x - w) / 2.0);
        g.cards_area.size.x = w;
    }
    return g;
}

}  // namespace game
