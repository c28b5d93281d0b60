// Keeping poster controls on a window that cuts the poster: untouched when shown whole, moved
// by the least amount otherwise, neighbours pushed along, parked controls left alone.
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/ScreenFit.hpp"

using eng::Rect2;
using game::ScreenFit;

namespace {

const Rect2 SCREEN(0, 0, 1000, 500);

double gap_y(const Rect2& upper, const Rect2& lower) { return lower.top() - upper.bottom(); }

}  // namespace

TEST(ScreenFitTest, MovedInsideChangesOnlyTheAxesThatLeaveTheScreen) {
    struct Case {
        const char* name;
        Rect2 r, want;
    };
    const Case cases[] = {
        {"whole, even inside the margin", Rect2(2, 495, 100, 5), Rect2(2, 495, 100, 5)},
        {"rounding past the edge is whole", Rect2(900.3, 0, 100, 50), Rect2(900.3, 0, 100, 50)},
        {"above the top", Rect2(300, -148, 250, 90), Rect2(300, 10, 250, 90)},
        {"partly below the bottom", Rect2(300, 440, 250, 90), Rect2(300, 400, 250, 90)},
        {"off the right only: y stays in the margin", Rect2(950, 3, 100, 40), Rect2(890, 3, 100, 40)},
        {"off two sides at once", Rect2(-30, -30, 100, 40), Rect2(10, 10, 100, 40)},
        {"longer than the room is centred", Rect2(-200, 10, 990, 40), Rect2(5, 10, 990, 40)},
        {"longer than the screen is centred", Rect2(-400, 10, 1400, 40), Rect2(-200, 10, 1400, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenFit::moved_inside(c.r, SCREEN, 10), c.want);
        EXPECT_EQ(ScreenFit::lies_inside(c.r, SCREEN), c.r == c.want);
    }
}

TEST(ScreenFitTest, ControlsShownWholeKeepTheirExactPlaces) {
    const std::vector<ScreenFit::Item> items = {
        {Rect2(0, 0, 1000, 500)}, {Rect2(10.25, 20.5, 30.125, 40)}, {Rect2(990, 480, 10, 20)}, {Rect2(400, 100, 50, 50), true, 1}};
    std::vector<Rect2> got = ScreenFit::place(items, SCREEN, 10, 16);
    ASSERT_EQ(got.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(got[i], items[i].rect) << i;
}

// A menu of three stacked buttons on a window that cuts the poster's bottom: the cut one moves
// up, the ones above give way just enough to keep a gap, and a control beside the stack stays.
TEST(ScreenFitTest, AMovedControlPushesTheOnesItWouldRunInto) {
    const std::vector<ScreenFit::Item> items = {
        {Rect2(300, 180, 400, 100)},  // top of the stack, 10 px above the next
        {Rect2(300, 290, 400, 100)},  // 60 px above the next
        {Rect2(300, 450, 400, 100)},  // cut by the bottom edge
        {Rect2(20, 440, 200, 50)},    // beside the stack, shown whole
    };
    std::vector<Rect2> got = ScreenFit::place(items, SCREEN, 10, 16);
    EXPECT_EQ(got[2], Rect2(300, 390, 400, 100));
    EXPECT_NEAR(gap_y(got[1], got[2]), 16, 1e-9);  // the gap shrinks to the small gap, no further
    EXPECT_EQ(got[1].top(), 274);
    EXPECT_NEAR(gap_y(got[0], got[1]), 10, 1e-9) << "a painted gap below the small gap is kept as painted";
    EXPECT_EQ(got[0].top(), 164);
    EXPECT_EQ(got[3], items[3].rect);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(ScreenFit::lies_inside(got[i], SCREEN)) << i;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(got[i].size, items[i].rect.size) << i;

    // A control still clear of the moved one by the small gap is not pushed.
    std::vector<Rect2> clear = ScreenFit::place({{Rect2(300, 150, 400, 100)}, {Rect2(300, 450, 400, 100)}}, SCREEN, 10, 16);
    EXPECT_EQ(clear[0], Rect2(300, 150, 400, 100));
    EXPECT_EQ(clear[1], Rect2(300, 390, 400, 100));
}

TEST(ScreenFitTest, AFollowerSharesItsLeadersMoveAndParkedControlsStayParked) {
    const std::vector<ScreenFit::Item> items = {
        {Rect2(700, -140, 250, 90)},              // a button above the top edge
        {Rect2(500, -30, 450, 60), true, 0},     // its message panel, partly cut
        {Rect2(-400, -120, 120, 40), false},     // parked off the poster on purpose
        {Rect2(650, 0, 300, 80), true, 0},       // shown whole, but follows the button
        {Rect2(100, -20, 200, 60)},              // cut at the top
        {Rect2(150, 20, 100, 30)},               // painted over it: the designer's overlap is kept
    };
    std::vector<Rect2> got = ScreenFit::place(items, SCREEN, 10, 16);
    EXPECT_EQ(got[0], Rect2(700, 10, 250, 90));
    EXPECT_EQ(got[1], Rect2(500, 120, 450, 60)) << "keeps its place under the button";
    EXPECT_EQ(got[2], items[2].rect);
    EXPECT_EQ(got[3].position.y, 150);
    EXPECT_EQ(got[4], Rect2(100, 10, 200, 60));
    EXPECT_EQ(got[5], items[5].rect);
}
