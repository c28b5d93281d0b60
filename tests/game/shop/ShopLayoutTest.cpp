// The shop's layout arithmetic on its own: the desktop canvas, the compact portrait canvas, the
// landscape compact canvas of phones, the compact decision and the cards' scale and columns, on
// portrait screens by the canvas rule and on landscape ones against the screen's height.
#include <gtest/gtest.h>

#include "game/services/DisplayProfile.hpp"
#include "game/shop/ShopLayout.hpp"

namespace {

using eng::Rect2;
using eng::Vector2;
using game::ShopLayout;
using game::ShopLayoutSettings;

void expect_rect(const Rect2& got, const Rect2& want, const char* what, double tol = 1e-6) {
    EXPECT_NEAR(got.position.x, want.position.x, tol) << what;
    EXPECT_NEAR(got.position.y, want.position.y, tol) << what;
    EXPECT_NEAR(got.size.x, want.size.x, tol) << what;
    EXPECT_NEAR(got.size.y, want.size.y, tol) << what;
}

TEST(ShopLayout, DesktopFiguresOfTheDesignWindow) {
    const ShopLayoutSettings s;  // the class defaults
    const auto l = ShopLayout::compute({1536, 1024}, false, s);
    EXPECT_FALSE(l.compact);
    expect_rect(l.frame, Rect2(0, 0, 1536, 1024), "frame");
    // (1536 - 1545) / 2 = -4.5, rounded away from zero.
    expect_rect(l.top_bar, Rect2(-5, 11, 1545, 120), "top bar");
    expect_rect(l.top_bar_frame, Rect2(240, -20, 1065, 122), "top bar frame");
    expect_rect(l.title, Rect2(-402, 37, 821, 71), "title");
    expect_rect(l.diamonds_panel, Rect2(1481, 20, 180, 60), "counter");
    expect_rect(l.cards_area, Rect2(184, 103, 1456, 837), "cards area");
    expect_rect(l.back_button, Rect2(854, 949, 250, 64), "back button");
    // 1456 - 2 x 24 margins: the fit (1408 - 20) / 870 beats the target 1.29 x 1.3.
    const double scale = ShopLayout::grid_scale(1456 - 48, 3, false, s);
    EXPECT_NEAR(scale, 1388.0 / 870.0, 1e-9);
    EXPECT_NEAR(290 * scale, 462.7, 0.05);
    EXPECT_NEAR(395 * scale, 630.2, 0.05);
}

TEST(ShopLayout, CompactPortraitFiguresOfAPhoneCanvas) {
    const ShopLayoutSettings s;
    const auto l = ShopLayout::compute({1080, 1920}, true, s);
    EXPECT_TRUE(l.compact);
    EXPECT_FALSE(l.landscape_compact);
    expect_rect(l.top_bar_canvas, Rect2(52, 34.72, 975.36, 130.56), "top bar canvas", 1e-9);
    expect_rect(l.top_bar, Rect2(52, 35, 975, 131), "top bar");
    EXPECT_EQ(l.top_bar_frame.position.x, -45);
    expect_rect(l.diamonds_panel_canvas, Rect2(762.16, 6.32, 207.68, 63.36), "counter canvas", 1e-9);
    expect_rect(l.back_button_canvas, Rect2(368, 1574.08, 344.4, 91.84), "back canvas", 1e-9);
    expect_rect(l.cards_area, Rect2(24, 208, 1032, 1280), "cards area");
    EXPECT_NEAR(ShopLayout::grid_scale(1032 - 20, 3, true, s), 992.0 / 870.0, 1e-9);
}

// The rectangles the shop's scene file ships (the class defaults reach past the canvas).
ShopLayoutSettings scene_settings() {
    ShopLayoutSettings s;
    s.title_rect = Rect2(362, 6, 821, 71);
    s.diamonds_panel_rect = Rect2(1316, 14, 180, 60);
    s.cards_area_rect = Rect2(40, 103, 1456, 837);
    s.back_button_rect = Rect2(643, 949, 250, 64);
    return s;
}

TEST(ShopLayout, TableOfLayoutsByWindow) {
    const ShopLayoutSettings s = scene_settings();
    struct Case {
        Vector2 viewport;
        bool mobile;
        bool compact, landscape;
        double scale_x, scale_y;  // canvas to screen
    };
    const Case cases[] = {
        {{1536, 1024}, false, false, false, 1.0, 1.0},
        {{1024, 768}, false, false, false, 1024.0 / 1536, 1024.0 / 1536},  // fit by width
        {{3840, 2160}, false, false, false, 2160.0 / 1024, 2160.0 / 1024},
        {{700, 1000}, false, true, false, 700.0 / 1080, 1000.0 / 1920},    // portrait: stretched
        {{1300, 700}, false, true, true, 700.0 / 1080, 700.0 / 1080},      // 700 high
        {{2340, 1080}, true, true, true, 1.0, 1.0},                        // phone: never stretched
        {{1280, 720}, true, true, true, 720.0 / 1080, 720.0 / 1080},
        {{1024, 768}, true, true, true, 1024.0 / 1440, 1024.0 / 1440},     // 4:3 phone: fit by width
    };
    for (const Case& c : cases) {
        const bool compact = game::DisplayProfile::compact_for(c.viewport, c.mobile);
        ASSERT_EQ(compact, c.compact) << c.viewport.x << "x" << c.viewport.y;
        const auto l = ShopLayout::compute(c.viewport, compact, s);
        EXPECT_EQ(l.landscape_compact, c.landscape) << c.viewport.x;
        EXPECT_NEAR(l.frame.size.x / l.design_size.x, c.scale_x, 2e-3) << c.viewport.x << "x" << c.viewport.y;
        EXPECT_NEAR(l.frame.size.y / l.design_size.y, c.scale_y, 2e-3) << c.viewport.x << "x" << c.viewport.y;
        // Every placed part lies on the screen.
        for (const Rect2& r : {l.top_bar, l.cards_area, l.back_button}) {
            EXPECT_GE(r.position.x, -5) << c.viewport.x;
            EXPECT_LE(r.right(), c.viewport.x + 5) << c.viewport.x;
            EXPECT_GE(r.position.y, 0) << c.viewport.x;
            EXPECT_LE(r.bottom(), c.viewport.y) << c.viewport.x;
        }
        EXPECT_LT(l.cards_area.bottom(), l.back_button.top()) << c.viewport.x;
    }
}

TEST(ShopLayout, CompactDecisionFollowsTheShorterSideAndPortraitWidth) {
    struct Case {
        Vector2 v;
        bool compact;
    };
    for (const Case& c : {Case{{1280, 700}, true}, Case{{1000, 1400}, true}, Case{{1300, 1400}, false},
                          Case{{1536, 1024}, false}, Case{{1024, 768}, false}, Case{{761, 761}, false}})
        EXPECT_EQ(game::DisplayProfile::compact_for(c.v, false), c.compact) << c.v.x << "x" << c.v.y;
}

TEST(ShopLayout, ShrinkRoundingAndGridRules) {
    // Halves away from zero, both signs.
    EXPECT_EQ(ShopLayout::round_half_away(-4.5), -5);
    EXPECT_EQ(ShopLayout::round_half_away(4.5), 5);
    // A canvas shrink keeps x on the canvas; a factor of zero changes nothing.
    expect_rect(ShopLayout::shrink(Rect2(1000, 0, 200, 100), 0.5, 1080), Rect2(980, 25, 100, 50), "clamped");
    expect_rect(ShopLayout::shrink(Rect2(1, 2, 3, 4), 0), Rect2(1, 2, 3, 4), "zero");

    ShopLayoutSettings s;
    // No width, or no columns: the target alone, clamped to 0.82 .. 1.6.
    EXPECT_NEAR(ShopLayout::grid_scale(0, 3, false, s), 1.6, 1e-9);
    EXPECT_NEAR(ShopLayout::grid_scale(500, 0, true, s), 1.29 * 1.3 * 0.68, 1e-9);
    EXPECT_NEAR(ShopLayout::grid_scale(300, 3, false, s), 0.82, 1e-9);
}

// The cards on landscape screens, desktop windows and phones: the design window keeps its
// figures; wider screens keep three columns with cards as large against the height as there; 4:3
// screens drop to two columns rather than shrink them; the area closes in on a narrower grid.
TEST(ShopLayout, LandscapeCardsFollowTheScreensHeight) {
    const ShopLayoutSettings scene = scene_settings();
    ShopLayoutSettings small = scene;
    small.cards_grid_scale = 1.0;  // a designer's smaller cards: 1.3 against the height
    const Vector2 desk_m = ShopLayout::CARDS_AREA_MARGINS * 2, phone_m = ShopLayout::MOBILE_CARDS_AREA_MARGINS * 2;
    struct Case {
        Vector2 v;
        bool mobile;
        const ShopLayoutSettings* s;
        int columns;
        double scale;
        double area_x, area_w;  // the cards area after it closed in (screen pixels)
    };
    const double design = 1388.0 / 870.0;
    const Case cases[] = {
        {{1536, 1024}, false, &scene, 3, design, 40, 1456},                    // the design window, unchanged
        {{2340, 1080}, false, &scene, 3, (1536.0 - 68) / 870, 402, 1536},      // the frame's width decides
        {{2340, 1080}, true, &scene, 3, design * 1080 / 1024, 418, 1504},      // phone: the height decides
        {{2400, 1080}, true, &scene, 3, design * 1080 / 1024, 448, 1504},
        {{1536, 1024}, true, &scene, 3, design, 54, 1428},
        {{1024, 768}, false, &scene, 2, 0.8 * (643.0 - 40) / 395, 129, 767},   // 4:3: two columns
        {{1024, 768}, true, &scene, 2, design * 768 / 1024, 150, 724},
        {{1440, 1080}, false, &scene, 2, 0.8 * (905.0 - 40) / 395, 183, 1075},
        {{1280, 720}, false, &scene, 3, design * 720 / 1024, 118, 1044},       // a small desktop window
        {{2340, 1080}, true, &small, 3, 1.3 * 1080 / 1024, 554, 1233},         // the configured scale bounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << "x" << c.v.y << (c.mobile ? " phone" : " desktop"));
        const bool compact = game::DisplayProfile::compact_for(c.v, c.mobile);
        const auto l = ShopLayout::compute(c.v, compact, *c.s);
        const auto g = ShopLayout::landscape_grid(l, c.v, c.mobile ? phone_m : desk_m, *c.s);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_NEAR(g.scale, c.scale, 1e-3);
        EXPECT_NEAR(g.cards_area.position.x, c.area_x, 0.5);
        EXPECT_NEAR(g.cards_area.size.x, c.area_w, 0.5);
        EXPECT_EQ(g.cards_area.position.y, l.cards_area.position.y);
        EXPECT_EQ(g.cards_area.size.y, l.cards_area.size.y);
        // Taller screens than 4:3 and narrower than 3:2 reach their cards area down to the button.
        EXPECT_GE(l.cards_area.size.y, 0.55 * c.v.y);
    }
    // The design window's scale is the canvas rule's own, to the last bit.
    const auto l = ShopLayout::compute({1536, 1024}, false, scene);
    EXPECT_EQ(ShopLayout::landscape_grid(l, {1536, 1024}, desk_m, scene).scale,
              ShopLayout::grid_scale(1456 - 48, 3, false, scene));
}

}  // namespace
