/*
 * Pins the layout arithmetic for a 1536 x 1024 design size with hand-computed results. The smaller
 * axis ratio gives the UI scale and the centred frame that fits; the larger gives the frame that
 * covers the screen. The functions are static and share no state, so the tests can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "game/services/DisplayProfile.hpp"

using eng::Rect2;
using eng::Vector2;
using game::DisplayProfile;

namespace {
void expect_rect(const Rect2& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.position.x, x);
    EXPECT_DOUBLE_EQ(r.position.y, y);
    EXPECT_DOUBLE_EQ(r.size.x, w);
    EXPECT_DOUBLE_EQ(r.size.y, h);
}
}  // namespace

// For 2400 x 1080 the ratios are 1.5625 and 1.0546875. Fitting gives 1536 * 1.0546875 = 1620 wide,
// leaving 390 each side; covering gives 1024 * 1.5625 = 1600 high, so y is (1080 - 1600) / 2 =
// -260. The 1280 x 720 cover frame is expected in whole pixels: 853.33 becomes 853.
TEST(DisplayProfile, FitAndCoverFramesOfWideScreens) {
    EXPECT_DOUBLE_EQ(DisplayProfile::ui_scale_for({2400, 1080}), 1.0546875);
    expect_rect(DisplayProfile::design_frame_for({2400, 1080}), 390, 0, 1620, 1080);
    expect_rect(DisplayProfile::cover_frame_for({2400, 1080}), 0, -260, 2400, 1600);
    expect_rect(DisplayProfile::design_frame_for({1280, 720}), 100, 0, 1080, 720);
    expect_rect(DisplayProfile::cover_frame_for({1280, 720}), 0, -67, 1280, 853);
    expect_rect(DisplayProfile::design_frame_for({1536, 1024}), 0, 0, 1536, 1024);
}

TEST(DisplayProfile, ScaleIsCapped) {
    EXPECT_DOUBLE_EQ(DisplayProfile::ui_scale_for({6000, 4000}), 3.90625);
    EXPECT_DOUBLE_EQ(DisplayProfile::ui_scale_for({8000, 6000}), 4.0);
    // The fitting ratio would be about 0.29; the lower limit holds it at 0.5.
    EXPECT_DOUBLE_EQ(DisplayProfile::ui_scale_for({500, 300}), 0.5);
}

TEST(DisplayProfile, DegenerateSizesGetNeutralAnswers) {
    EXPECT_DOUBLE_EQ(DisplayProfile::ui_scale_for({0, 0}), 1.0);
    EXPECT_DOUBLE_EQ(DisplayProfile::ui_scale_for({1000, 800}, {0, 100}), 1.0);
    expect_rect(DisplayProfile::cover_frame_for({-1, 500}), 0, 0, 1536, 1024);
    // With no usable source size the rect keeps its size and is only moved by the frame's origin:
    // 10 + 5, 20 + 6.
    expect_rect(DisplayProfile::get_scaled_rect_in_frame(Rect2(10, 20, 30, 40), Rect2(5, 6, 100, 100), {0, 0}), 15,
                26, 30, 40);
    EXPECT_FALSE(DisplayProfile::compact_for({0, 0}, false));
    EXPECT_TRUE(DisplayProfile::compact_for({0, 0}, true));
}

TEST(DisplayProfile, CompactLayoutRules) {
    struct Case {
        Vector2 vp;
        bool mobile;
        bool compact;
    } cases[] = {
        {{1280, 720}, false, true},   {{2400, 1080}, false, false}, {{1000, 1400}, false, true},
        {{1300, 1400}, false, false}, {{2400, 1080}, true, true},   {{1536, 1024}, false, false},
        {{1536, 760}, false, true},
    };
    // Mobile is compact even at 2400 x 1080. On desktop either side can decide: 1000 and 1300 wide
    // differ at height 1400, as do 760 and 1024 high at width 1536.
    for (const auto& c : cases)
        EXPECT_EQ(DisplayProfile::compact_for(c.vp, c.mobile), c.compact) << c.vp.x << "x" << c.vp.y;
}

TEST(DisplayProfile, RectInFrameUsesSeparateAxisScales) {
    Rect2 frame(0, -260, 2400, 1600);
    // Both axes scale by 1.5625 here: y is 512 * 1.5625 - 260 = 540.
    Rect2 r = DisplayProfile::get_scaled_rect_in_frame(Rect2(768, 512, 100, 50), frame);
    expect_rect(r, 1200, 540, 156.25, 78.125);
}

TEST(DisplayProfile, ScaleIntRoundsHalvesAwayFromZero) {
    EXPECT_EQ(DisplayProfile::scale_int(3, 0.5), 2);
    // 0.2 rounds to 0, then the minimum of 1 lifts it.
    EXPECT_EQ(DisplayProfile::scale_int(1, 0.2, 1), 1);
    EXPECT_EQ(DisplayProfile::scale_int(-3, 0.5, -10), -2);
    EXPECT_EQ(DisplayProfile::scale_int(10, 1.24), 12);
}
