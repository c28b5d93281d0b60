// ShopLayout: the arithmetic of the upgrade shop's layout pass, apart from the widgets, so that
// the shop screen and its tests compute the same rectangles. Desktop: the 1536x1024 canvas fitted
// to the viewport (scale 0.58 .. 2.4, centred). Compact: on a portrait viewport the 1080x1920
// canvas stretched over it; on a landscape one (phones play in landscape) a canvas 1080 high and
// as wide as the viewport's shape (at least 1440), fitted with one scale, so nothing is stretched.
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
    // The landscape compact canvas: its height, its narrowest width, and its rectangles' margins.
    static constexpr double LANDSCAPE_COMPACT_HEIGHT = 1080;
    static constexpr double LANDSCAPE_COMPACT_MIN_WIDTH = 1440;
    static constexpr int LANDSCAPE_COMPACT_MAX_COLUMNS = 6;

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
    // The columns of the grid: the configured ones, or on a landscape compact canvas every card in
    // one row when they fit there at `scale`.
    static int grid_columns(const ShopLayoutResult& layout, double available_width, double scale, int cards,
                            const ShopLayoutSettings& s);
};

}  // namespace game
