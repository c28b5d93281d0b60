// ShopLayout: the arithmetic of the upgrade shop's layout pass, apart from the widgets, so that
// the shop screen and its tests compute the same rectangles. Desktop: the 1536x1024 canvas fitted
// to the viewport (scale 0.58 .. 2.4, centred); a landscape window narrower than 3:2 gets a canvas
// as tall as its shape, so the cards area reaches down to the back button. Compact: on a portrait
// viewport the 1080x1920 canvas stretched over it; on a landscape one (phones play in landscape)
// a canvas 1080 high and as wide as the viewport's shape (at least 1440), fitted with one scale,
// so nothing is stretched.
// Cards on any landscape screen are sized against the screen's height (landscape_grid).
#pragma once

#include "engine/core/Math.hpp"

namespace game {

struct ShopLayoutSettings {
    eng::Rect2 top_bar_rect{228, 11, 1545, 120};
    eng::Rect2 top_bar_frame_rect{-11, -20, 1065, 122};
    eng::Rect2 title_rect{-402, 37, 821, 71};
    eng::Rect2 diamonds_panel_rect{1481, 20, 180, 60};
    eng::Rect2 cards_area_rect{184, 103, 1456, 837};
    eng::Rect2 back_button_rect{854, 949, 250, 64};
    double cards_grid_scale = 1.29;
    int cards_grid_columns = 3;
    int cards_grid_h_separation = 10;
    int cards_grid_v_separation = 10;
};

// Every rectangle of one layout pass, rounded to whole pixels.
struct ShopLayoutResult {
    bool compact = false;
    bool landscape_compact = false;
    eng::Vector2 design_size;  // of the canvas used
    eng::Rect2 frame;          // the canvas on the screen
    eng::Rect2 top_bar;        // screen pixels
    eng::Rect2 top_bar_frame;  // in the top bar
    eng::Rect2 title;          // in the top bar's content
    eng::Rect2 diamonds_panel; // in the top bar's content
    eng::Rect2 cards_area;     // screen pixels
    eng::Rect2 back_button;    // screen pixels
    // Canvas rectangles before placing (unrounded), for checks against the canvas figures.
    eng::Rect2 top_bar_canvas, diamonds_panel_canvas, back_button_canvas;
};

class ShopLayout {
public:
    static constexpr eng::Vector2 SHOP_DESIGN_SIZE{1536, 1024};
    static constexpr eng::Vector2 SHOP_COMPACT_DESIGN_SIZE{1080, 1920};
    static constexpr eng::Rect2 SHOP_COMPACT_TOP_BAR_RECT{32, 32, 1016, 136};
    static constexpr eng::Rect2 SHOP_COMPACT_TITLE_RECT{0, -14, 760, 84};
    static constexpr eng::Rect2 SHOP_COMPACT_DIAMONDS_PANEL_RECT{748, 2, 236, 72};
    static constexpr eng::Rect2 SHOP_COMPACT_CARDS_AREA_RECT{24, 208, 1032, 1280};
    static constexpr eng::Rect2 SHOP_COMPACT_BACK_BUTTON_RECT{330, 1564, 420, 112};
    static constexpr double SHOP_COMPACT_TOP_BAR_MAX_SCALE = 0.96;
    static constexpr double SHOP_COMPACT_DIAMONDS_PANEL_MAX_SCALE = 0.88;
    static constexpr double SHOP_COMPACT_BACK_BUTTON_MAX_SCALE = 0.82;
    static constexpr double SHOP_CARD_SIZE_MULTIPLIER = 1.3;
    static constexpr double SHOP_COMPACT_GRID_SCALE_MULT = 0.68;
    static constexpr eng::Vector2 CARD_BASE_SIZE{290, 395};
    static constexpr double DESKTOP_MIN_SCALE = 0.58, DESKTOP_MAX_SCALE = 2.4;
    static constexpr double GRID_SCALE_MIN = 0.82, GRID_SCALE_MAX = 1.6;
    // The landscape compact canvas: its height and its narrowest width.
    static constexpr double LANDSCAPE_COMPACT_HEIGHT = 1080;
    static constexpr double LANDSCAPE_COMPACT_MIN_WIDTH = 1440;
    // The cards area's inner margins (each side, px): desktop, then a phone.
    static constexpr eng::Vector2 CARDS_AREA_MARGINS{24, 20};
    static constexpr eng::Vector2 MOBILE_CARDS_AREA_MARGINS{10, 14};
    // On a landscape screen a card takes at most this share of the list's visible height, so the
    // next row shows below it (as on the design canvas, where it takes 79 %).
    static constexpr double LANDSCAPE_CARD_HEIGHT_SHARE = 0.8;
    // Fewer columns once the configured ones would shrink the cards by more than this below the
    // size the screen's height asks for (the fixed pixel margins cost a little on small screens).
    static constexpr double LANDSCAPE_COLUMN_TOLERANCE = 0.99;
    static constexpr double LANDSCAPE_MIN_SCALE = 0.6;  // a card's own smallest visual scale

    // Halves away from zero (-4.5 gives -5).
    static double round_half_away(double v);
    static eng::Rect2 round_rect(const eng::Rect2& r);
    // Size times k about the centre; a canvas shrink keeps x within 0 .. design width - width.
    static eng::Rect2 shrink(const eng::Rect2& r, double k, double clamp_width = -1);
    // A canvas (or top-bar) rectangle placed in a frame, rounded.
    static eng::Rect2 place(const eng::Rect2& r, const eng::Rect2& frame, eng::Vector2 design);

    static ShopLayoutResult compute(eng::Vector2 viewport, bool compact, const ShopLayoutSettings& s);
    // The cards' visual scale for a cards area `available_width` px wide inside its margins.
    static double grid_scale(double available_width, int columns, bool compact, const ShopLayoutSettings& s);

    // The card grid on a landscape screen (desktop or phone). The cards are at least as large
    // against the screen's height as on the 1536x1024 design window (its scale times height /
    // 1024), as large as LANDSCAPE_CARD_HEIGHT_SHARE of the list allows, never taller than the
    // list nor larger than the configured scale times height / 1024. The configured columns hold
    // while they keep that least size (3:2 and wider); a narrower screen drops a column (two of
    // three rows at 4:3). The cards area narrows to the grid, centred, when the grid is narrower.
    struct Grid {
        double scale = 1.0;
        int columns = 1;
        eng::Rect2 cards_area;  // screen pixels
    };
    // `margins`: the cards area's inner margins, left plus right and top plus bottom.
    static Grid landscape_grid(const ShopLayoutResult& layout, eng::Vector2 viewport, eng::Vector2 margins,
                               const ShopLayoutSettings& s);
    static bool is_landscape(eng::Vector2 viewport) { return viewport.x >= viewport.y && viewport.y > 0; }
};

}  // namespace game
