// The shared overlay sheet: its pieces stay apart on the picture, and the bar and ground discs
// drawn from it land where the rounded-box drawing put them (fill length, colours, disc edge).
#include <gtest/gtest.h>

#include <cmath>

#include "../../support/OffscreenView.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/ActorOverlaySheet.hpp"
#include "game/entities/EnemyHpBar.hpp"

namespace game {
namespace {

using Sheet = ActorOverlaySheet;

bool encloses(const eng::Rect2& outer, const eng::Rect2& inner) {
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// The sheet is kept outside the texture cache: emptied or its key erased, the next ask gets
// the cache's new picture.
TEST(ActorOverlaySheet, KeptSheetFollowsTheCache) {
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "clear" : "erase");
        const eng::TextureRef before = Sheet::texture();
        ASSERT_TRUE(before);
        EXPECT_EQ(Sheet::texture(), before);
        if (whole) eng::TextureCache::clear();
        else eng::TextureCache::erase("actor_overlay_sheet_v1");
        const eng::TextureRef after = Sheet::texture();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, eng::TextureCache::generated("actor_overlay_sheet_v1", [] { return eng::Image(1, 1); }));
        EXPECT_TRUE(after->image().data() == before->image().data());
    }
}

TEST(ActorOverlaySheet, PiecesLieApartInsideTheSheet) {
    const eng::Image img = Sheet::paint();
    const eng::Rect2 sheet(0, 0, img.width(), img.height());
    for (int i = 0; i < Sheet::PIECE_COUNT; ++i) {
        const auto& a = Sheet::piece(Sheet::Piece(i));
        EXPECT_TRUE(encloses(sheet, a.region)) << i;
        EXPECT_TRUE(encloses(a.region, a.box)) << i;
        // Every piece keeps a transparent texel at its region's corner, so nearest or linear
        // sampling at its edge never reads a neighbour.
        EXPECT_EQ(img.get_pixel(int(a.region.position.x), int(a.region.position.y)).a8(), 0) << i;
        for (int j = i + 1; j < Sheet::PIECE_COUNT; ++j)
            EXPECT_FALSE(a.region.intersects(Sheet::piece(Sheet::Piece(j)).region)) << i << " and " << j;
    }
}

// Draws `paint` over a black 160 x 60 target.
template <typename F>
eng::Image draw_on_black(F&& paint) {
    eng::SceneTree tree;
    tree.set_viewport_size({160, 60});
    auto root = std::make_unique<eng::Node2D>("Root");
    root->draw_callback = [&](eng::Canvas& c) { paint(c); };
    tree.set_current_scene_now(std::move(root), "test");
    testfiles::OffscreenView view;
    if (!view.open(160, 60)) return {};
    view.renderer->clear_color = eng::Color(0, 0, 0, 1);
    return view.draw(tree);
}

TEST(ActorOverlaySheet, BarFillRunsWithTheRatioInItsColour) {
    struct Case {
        double ratio;
        double filled_to;  // px from the bar's left where the fill ends
    };
    for (const Case& k : {Case{1.0, 82.0}, Case{0.5, 42.0}, Case{0.25, 22.0}, Case{0.02, 8.0}}) {
        EnemyHpBar bar;
        bar.max_value = 100;
        bar.value = 100 * k.ratio;
        bar.update_look(k.ratio, 0.0, 0.0, 0.0);
        bar.glow_visible = bar.shine_visible = false;
        eng::Image img = draw_on_black([&](eng::Canvas& c) {
            c.set_transform(eng::Transform2D::from_trs({30, 20}, 0.0, {1, 1}));
            bar._draw(c);
        });
        ASSERT_FALSE(img.empty());
        const eng::Color want = EnemyHpBar::fill_for_ratio(k.ratio);
        const int y = 20 + 6;  // the bar's middle row
        const eng::Color in = img.get_pixel(30 + int(k.filled_to) - 4, y);
        EXPECT_NEAR(in.r, want.r, 0.04) << k.ratio;
        EXPECT_NEAR(in.g, want.g, 0.04) << k.ratio;
        EXPECT_NEAR(in.b, want.b, 0.04) << k.ratio;
        if (k.filled_to < 70) {
            // Past the fill: the bar's dark inside.
            const eng::Color past = img.get_pixel(30 + int(k.filled_to) + 5, y);
            EXPECT_LT(past.r + past.g + past.b, 0.4) << k.ratio;
        }
        // The rim stays in the border colour at both ends.
        const eng::Color rim = img.get_pixel(30 + 42, 20);
        EXPECT_NEAR(rim.r, bar.border_color.r, 0.06) << k.ratio;
        // Nothing is drawn outside the bar and its 5 px shadow.
        EXPECT_EQ(img.get_pixel(30 + 84 + 7, y).r8(), 0) << k.ratio;
    }
}

TEST(ActorOverlaySheet, EllipseCoversItsRadiiWithASoftEdge) {
    const eng::TextureRef tex = Sheet::texture();
    ASSERT_TRUE(tex);
    eng::Image img = draw_on_black([&](eng::Canvas& c) {
        c.set_blend_mode(eng::BlendMode::Mix);
        Sheet::draw_ellipse(c, *tex, {80, 30}, 40, 12, eng::Color(1, 1, 1, 0.5));
    });
    ASSERT_FALSE(img.empty());
    EXPECT_NEAR(img.get_pixel(80, 30).r, 0.5, 0.02);
    EXPECT_NEAR(img.get_pixel(80 + 37, 30).r, 0.5, 0.02);  // inside, near the long end
    EXPECT_NEAR(img.get_pixel(80, 30 + 10).r, 0.5, 0.06);  // inside, near the short end
    EXPECT_EQ(img.get_pixel(80 + 42, 30).r8(), 0);
    EXPECT_EQ(img.get_pixel(80, 30 + 14).r8(), 0);
    EXPECT_EQ(img.get_pixel(80 + 36, 30 + 10).r8(), 0);  // outside, off the curve
}

}  // namespace
}  // namespace game
