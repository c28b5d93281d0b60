/*
 * Checks where controls end up once anchors, minimum sizes, size flags and container rules have
 * been applied. A test hangs its nodes under the root of the fixture's SceneTree, sets a viewport
 * or container size, and compares the resulting rectangles with figures worked out by hand.
 * Expectations are read straight after a change, except in the hiding test, which processes a
 * frame first. Boxes without a separation override rest on a default gap of 4.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/CenterContainer.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/HFlowContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/ScrollContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"

using namespace eng;
using uitest::box;

namespace {

// googletest builds a new fixture for each test, so the tree, its viewport size and its nodes
// never carry over from one test to the next.
class Layout : public ::testing::Test {
protected:
    SceneTree tree;
    // Gives the control to the tree and returns a plain pointer that stays usable after the move;
    // the tree owns the node, so tests must not delete it.
    template <class T>
    T* add_root(std::unique_ptr<T> c) {
        return tree.get_root()->add_child(std::move(c));
    }
};

}  // namespace

TEST_F(Layout, AnchorsFollowTheViewportAtTwoSizes) {
    tree.set_viewport_size({800, 600});
    auto* full = add_root(std::make_unique<Control>("Full"));
    full->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* corner = full->add_child(std::make_unique<Control>("Corner"));
    corner->set_anchors_preset(LayoutPreset::BottomRight);
    // The anchors sit on the bottom right corner, so the offsets are distances from it: at 800x600
    // the left edge is 800 - 110 = 690 and the right edge 790, and the 100x50 size holds at either
    // viewport.
    corner->set_offset(Side::Left, -110);
    corner->set_offset(Side::Top, -60);
    corner->set_offset(Side::Right, -10);
    corner->set_offset(Side::Bottom, -10);
    auto* centred = full->add_child(std::make_unique<Control>("Centred"));
    // Center works from this minimum, set beforehand: (800 - 100) / 2 = 350 and (600 - 40) / 2 =
    // 280.
    centred->set_custom_minimum_size({100, 40});
    centred->set_anchors_and_offsets_preset(LayoutPreset::Center);
    auto* bar = full->add_child(std::make_unique<Control>("Bar"));
    bar->set_custom_minimum_size({0, 30});
    bar->set_anchors_and_offsets_preset(LayoutPreset::TopWide, 5);

    struct Case {
        Vector2 viewport;
        Rect2 corner, centred, bar;
    };
    const Case cases[] = {
        {{800, 600}, {690, 540, 100, 50}, {350, 280, 100, 40}, {5, 5, 790, 30}},
        {{1536, 1024}, {1426, 964, 100, 50}, {718, 492, 100, 40}, {5, 5, 1526, 30}},
    };
    int resized = 0;
    // Connected with the first size already in place, so just the step to 1536x1024 is counted.
    full->resized.connect([&] { ++resized; });
    for (const Case& c : cases) {
        tree.set_viewport_size(c.viewport);
        EXPECT_EQ(full->get_rect(), Rect2(Vector2(), c.viewport));
        EXPECT_EQ(corner->get_rect(), c.corner) << c.viewport.x;
        EXPECT_EQ(centred->get_rect(), c.centred) << c.viewport.x;
        EXPECT_EQ(bar->get_rect(), c.bar) << c.viewport.x;
    }
    EXPECT_EQ(resized, 1);  // 800x600 was already the size
}

TEST_F(Layout, SetPositionAndSizeKeepAnchorsAndMinimumWins) {
    tree.set_viewport_size({1000, 500});
    auto* c = add_root(std::make_unique<Control>("C"));
    c->set_anchors_preset(LayoutPreset::TopRight);
    // The anchors stay at the right edge and the offsets are rewritten: 900 - 1000 = -100. At a
    // width of 1200 the same offset gives 1100.
    c->set_rect(Rect2(900, 10, 80, 20));
    EXPECT_DOUBLE_EQ(c->get_offset(Side::Left), -100);
    tree.set_viewport_size({1200, 500});
    EXPECT_EQ(c->get_position(), Vector2(1100, 10));
    c->set_custom_minimum_size({120, 30});
    EXPECT_EQ(c->get_size(), Vector2(120, 30));
    c->set_size({10, 10});
    EXPECT_EQ(c->get_size(), Vector2(120, 30));
}

TEST_F(Layout, PivotRotationAndScaleMoveTheGlobalRect) {
    auto* c = add_root(std::make_unique<Control>("C"));
    c->set_rect(Rect2(100, 100, 40, 20));
    c->set_pivot_offset({20, 10});
    // The pivot stays put while the rest grows away from it: the origin moves to 100 + 20 - 2 * 20
    // = 80 and 100 + 10 - 2 * 10 = 90.
    c->set_scale({2, 2});
    Rect2 g = c->get_global_rect();
    EXPECT_EQ(g.position, Vector2(80, 90));  // grown about its centre
    EXPECT_EQ(g.size, Vector2(80, 40));
    c->set_scale({1, 1});
    // Half a turn about the pivot at (120, 110) carries the origin to the opposite corner. The
    // sine of PI is not exactly zero in floating point, hence EXPECT_NEAR.
    c->set_rotation(PI);
    Vector2 o = c->get_global_transform().origin;
    EXPECT_NEAR(o.x, 140, 1e-9);
    EXPECT_NEAR(o.y, 120, 1e-9);
}

TEST_F(Layout, BoxSeparationExpandAndAlignment) {
    auto* hb = add_root(std::make_unique<HBoxContainer>("H"));
    hb->add_theme_constant_override("separation", 10);
    auto* a = hb->add_child(box("A", 50, 20));
    auto* b = hb->add_child(box("B", 60, 30, SizeFlags::FILL, SizeFlags::SHRINK_CENTER));
    auto* c = hb->add_child(box("C", 70, 20));
    // Widths add up with two gaps, 50 + 60 + 70 + 20 = 200, while the height is that of the
    // tallest child.
    EXPECT_EQ(hb->get_combined_minimum_size(), Vector2(200, 30));
    hb->set_size({400, 50});
    EXPECT_EQ(a->get_rect(), Rect2(0, 0, 50, 50));
    // SHRINK_CENTER keeps B at its own height of 30, placed (50 - 30) / 2 = 10 down, where A and C
    // fill all 50.
    EXPECT_EQ(b->get_rect(), Rect2(60, 10, 60, 30));
    EXPECT_EQ(c->get_rect(), Rect2(130, 0, 70, 50));

    // 200 of the 400 is unused, so centring starts A at 100.
    hb->set_alignment(BoxAlignment::Center);
    EXPECT_EQ(a->get_position().x, 100);
    hb->set_alignment(BoxAlignment::End);
    EXPECT_EQ(c->get_rect().right(), 400);

    // EXPAND takes the leftover; the alignment then has nothing to place.
    b->set_h_size_flags(SizeFlags::EXPAND_FILL);
    EXPECT_EQ(a->get_rect(), Rect2(0, 0, 50, 50));
    // B's own 60 plus the 200 left over.
    EXPECT_EQ(b->get_rect().size.x, 260);
    EXPECT_EQ(c->get_rect(), Rect2(330, 0, 70, 50));

    // Two expanders split by stretch ratio; one whose share is below its minimum keeps it.
    a->set_h_size_flags(SizeFlags::EXPAND_FILL);
    // The ratio is assigned directly and not through a setter, so the test asks for the new sort
    // itself.
    a->size_flags_stretch_ratio = 3;
    hb->queue_sort();
    EXPECT_NEAR(a->get_size().x, 232.5, 1.0);  // 3/4 of 400 - 70 - 2 gaps
    EXPECT_NEAR(b->get_size().x, 77.5, 1.0);
    // A quarter share of 77.5 is under the new minimum, so B gets 100 and A the remaining 310 -
    // 100 = 210.
    b->set_custom_minimum_size({100, 30});
    EXPECT_EQ(b->get_size().x, 100);
    EXPECT_EQ(a->get_size().x, 210);
    EXPECT_EQ(c->get_rect().right(), 400);
}

TEST_F(Layout, VBoxAtTwoWindowSizesWithAnExpandingChild) {
    tree.set_viewport_size({800, 600});
    auto* vb = add_root(std::make_unique<VBoxContainer>("V"));
    vb->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* top = vb->add_child(box("Top", 0, 40));
    auto* mid = vb->add_child(box("Mid", 0, 10, SizeFlags::FILL, SizeFlags::EXPAND_FILL));
    auto* bottom = vb->add_child(box("Bottom", 100, 40, SizeFlags::SHRINK_END));
    for (Vector2 vp : {Vector2(800, 600), Vector2(1536, 1024)}) {
        tree.set_viewport_size(vp);
        EXPECT_EQ(top->get_rect(), Rect2(0, 0, vp.x, 40));
        // Mid takes what its two 40 high neighbours and two gaps of 4 leave: 600 - 88 = 512 at the
        // first size.
        EXPECT_EQ(mid->get_rect(), Rect2(0, 44, vp.x, vp.y - 88));
        EXPECT_EQ(bottom->get_rect(), Rect2(vp.x - 100, vp.y - 40, 100, 40));
    }
}

TEST_F(Layout, GridColumnsAndSeparations) {
    auto* g = add_root(std::make_unique<GridContainer>("G"));
    g->set_columns(3);
    g->add_theme_constant_override("h_separation", 5);
    g->add_theme_constant_override("v_separation", 7);
    // Column widths 40, 60, 30; row heights 20, 35.
    const double sizes[5][2] = {{40, 20}, {60, 10}, {30, 20}, {10, 35}, {20, 5}};
    std::vector<Control*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(g->add_child(box(("K" + std::to_string(i)).c_str(), sizes[i][0], sizes[i][1])));
    EXPECT_EQ(g->get_combined_minimum_size(), Vector2(40 + 60 + 30 + 10, 20 + 35 + 7));
    g->set_size(g->get_combined_minimum_size());
    EXPECT_EQ(kids[0]->get_rect(), Rect2(0, 0, 40, 20));
    EXPECT_EQ(kids[1]->get_rect(), Rect2(45, 0, 60, 20));
    EXPECT_EQ(kids[2]->get_rect(), Rect2(110, 0, 30, 20));
    EXPECT_EQ(kids[3]->get_rect(), Rect2(0, 27, 40, 35));
    // A 20x5 child still fills its cell, whose size comes from the widest child in the column and
    // the tallest in the row.
    EXPECT_EQ(kids[4]->get_rect(), Rect2(45, 27, 60, 35));
    // A column with an expanding child takes the extra width.
    kids[1]->set_h_size_flags(SizeFlags::EXPAND_FILL);
    // This is 100 wider than the minimum, and the middle column takes it all: 60 + 100 = 160,
    // which puts the third column at 45 + 160 + 5 = 210.
    g->set_size({240, 62});
    EXPECT_EQ(kids[1]->get_rect(), Rect2(45, 0, 160, 20));
    EXPECT_EQ(kids[2]->get_position().x, 210);
}

TEST_F(Layout, FlowWrapsAtTwoWidths) {
    auto* f = add_root(std::make_unique<HFlowContainer>("F"));
    f->add_theme_constant_override("h_separation", 10);
    f->add_theme_constant_override("v_separation", 4);
    std::vector<Control*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(f->add_child(box(("K" + std::to_string(i)).c_str(), 100, 30)));
    // Three children need 3 * 100 + 2 * 10 = 320 and a fourth would need 430, so it wraps. Two
    // lines need 30 + 4 + 30 = 64, which overrides the height of 10.
    f->set_size({350, 10});
    EXPECT_EQ(f->get_line_count(), 2);
    EXPECT_EQ(kids[2]->get_position(), Vector2(220, 0));
    EXPECT_EQ(kids[3]->get_position(), Vector2(0, 34));
    // The minimum width is that of one child, since the rest can wrap, but the minimum height
    // follows the line count at the current width.
    EXPECT_EQ(f->get_combined_minimum_size(), Vector2(100, 64));
    EXPECT_EQ(f->get_size().y, 64);  // grew to its lines
    // Two children fit in 210 and a third would need 320, so there are three lines: 3 * 30 + 2 * 4
    // = 98.
    f->set_size({250, 10});
    EXPECT_EQ(f->get_line_count(), 3);
    EXPECT_EQ(kids[2]->get_position(), Vector2(0, 34));
    EXPECT_EQ(kids[4]->get_position(), Vector2(0, 68));
    EXPECT_EQ(f->get_size().y, 98);
}

TEST_F(Layout, MarginCenterAndPanelContainers) {
    tree.set_viewport_size({800, 600});
    auto* m = add_root(std::make_unique<MarginContainer>("M"));
    m->set_margins(10, 20, 30, 40);
    m->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* cc = m->add_child(std::make_unique<CenterContainer>("CC"));
    auto* panel = cc->add_child(std::make_unique<PanelContainer>("P"));
    auto style = StyleBoxFlat::make(Color(0, 0, 0));
    style->set_content_margin_all(8);
    // Side 1 is the top, as Inner's y of 12 shows. It must be set after the call for all sides,
    // which would overwrite it. The panel becomes 100 + 16 wide and 50 + 12 + 8 high.
    style->set_content_margin(1, 12);
    panel->add_theme_stylebox_override("panel", style);
    auto* inner = panel->add_child(box("Inner", 100, 50));
    for (Vector2 vp : {Vector2(800, 600), Vector2(1280, 720)}) {
        tree.set_viewport_size(vp);
        EXPECT_EQ(cc->get_rect(), Rect2(10, 20, vp.x - 40, vp.y - 60));
        Vector2 psize(116, 70);
        // At 800x600 the centre container is 760x540, which puts the panel at (322, 235).
        EXPECT_EQ(panel->get_rect(), Rect2(((cc->get_size() - psize) * 0.5).floor(), psize));
        EXPECT_EQ(inner->get_rect(), Rect2(8, 12, 100, 50));
    }
    EXPECT_EQ(m->get_combined_minimum_size(), Vector2(116 + 40, 70 + 60));
}

TEST_F(Layout, HidingAChildResortsOnTheNextFrame) {
    auto* hb = add_root(std::make_unique<HBoxContainer>("H"));
    auto* a = hb->add_child(box("A", 50, 20));
    auto* b = hb->add_child(box("B", 50, 20));
    hb->set_size({300, 20});
    EXPECT_EQ(b->get_position().x, 54);
    // The hidden child drops out together with its gap, so B moves from 50 + 4 to 0 and the
    // minimum width is B's alone.
    a->hide();
    tree.process_frame(1.0 / 60);
    EXPECT_EQ(b->get_position().x, 0);
    EXPECT_EQ(hb->get_combined_minimum_size().x, 50);
}

TEST_F(Layout, ScrollContainerSizesContentAndClampsScroll) {
    auto* sc = add_root(std::make_unique<ScrollContainer>("S"));
    auto* content = sc->add_child(std::make_unique<VBoxContainer>("Content"));
    for (int i = 0; i < 10; ++i) content->add_child(box(("R" + std::to_string(i)).c_str(), 50, 40));
    sc->set_size({200, 150});
    EXPECT_TRUE(sc->is_v_bar_visible());
    // Ten rows of 40 and nine gaps of 4 make 436; the bar takes its thickness off the width.
    EXPECT_EQ(content->get_size(), Vector2(200 - sc->bar_thickness, 436));
    EXPECT_EQ(sc->get_max_scroll().y, 436 - 150);
    sc->set_v_scroll(10000);
    EXPECT_EQ(sc->get_v_scroll(), 286);
    EXPECT_EQ(content->get_position().y, -286);
    // Row 5 spans 220..260: shown at the bottom when scrolling down to it, at the top going up.
    auto* row5 = content->get_child(5);
    sc->set_v_scroll(0);
    sc->ensure_control_visible(dynamic_cast<Control*>(row5));
    EXPECT_EQ(sc->get_v_scroll(), 260 - 150);
    sc->set_v_scroll(280);
    sc->ensure_control_visible(dynamic_cast<Control*>(row5));
    EXPECT_EQ(sc->get_v_scroll(), 220);
    // A 600 high view holds all 436, so the bar goes and the scroll of 220 has to fall back to 0.
    sc->set_size({200, 600});
    EXPECT_FALSE(sc->is_v_bar_visible());
    EXPECT_EQ(sc->get_v_scroll(), 0);
}

TEST_F(Layout, WrappedLabelGrowsInAVBox) {
    auto* vb = add_root(std::make_unique<VBoxContainer>("V"));
    auto* l = vb->add_child(std::make_unique<Label>("L", "uno dos tres cuatro cinco seis siete ocho"));
    l->set_autowrap_mode(AutowrapMode::Word);
    vb->set_size({2000, 10});
    // The height of a single line becomes the unit for the wrapped case, so no font metrics are
    // written into the test.
    double one_line = l->get_size().y;
    EXPECT_EQ(l->get_line_count(), 1);
    vb->set_size({60, 10});
    EXPECT_GT(l->get_line_count(), 2);
    EXPECT_NEAR(l->get_size().y, one_line * l->get_line_count(), 1e-6);
    EXPECT_GE(vb->get_size().y, l->get_size().y);
}
