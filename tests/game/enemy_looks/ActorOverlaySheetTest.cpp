// The shared overlay sheet: its pieces stay apart on the picture, and the bar and ground discs
// drawn from it land where the rounded-box drawing put them (fill length, colours, disc edge).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// Pieces first, then the baked bar states.
std::vector<Sheet::PieceRect> all_rects() {
    std::vector<Sheet::PieceRect> v;
    for (int i = 0; i < Sheet::PIECE_COUNT; ++i) v.push_back(Sheet::piece(Sheet::Piece(i)));
    for (int i = 0; i < EnemyHpBar::FILL_STATES; ++i) v.push_back(Sheet::bar_state(i));
    return v;
}

TEST(ActorOverlaySheet, PiecesLieApartInsideTheSheet) {
    const eng::Image img = Sheet::paint();
    const eng::Rect2 sheet(0, 0, img.width(), img.height());
    const std::vector<Sheet::PieceRect> rects = all_rects();
    for (size_t i = 0; i < rects.size(); ++i) {
        const auto& a = rects[i];
        EXPECT_TRUE(encloses(sheet, a.region)) << i;
        EXPECT_TRUE(encloses(a.region, a.box)) << i;
        // Every piece keeps a transparent texel at its region's corner, so nearest or linear
        // sampling at its edge never reads a neighbour.
        EXPECT_EQ(img.get_pixel(int(a.region.position.x), int(a.region.position.y)).a8(), 0) << i;
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(a.region.grow(1.0).intersects(rects[j].region)) << i << " and " << j;
    }
    // A baked state leaves nothing outside its region: the layers' shadow ends inside it.
    for (int i = 0; i < EnemyHpBar::FILL_STATES; ++i) {
        const eng::Rect2 r = Sheet::bar_state(i).region;
        for (int x = int(r.left()) - 1; x <= int(r.right()); ++x) {
            EXPECT_EQ(img.get_pixel(x, int(r.top()) - 1).a8(), 0) << i;
            EXPECT_EQ(img.get_pixel(x, int(r.bottom())).a8(), 0) << i;
        }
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

// Every ratio is drawn by a state whose colours are within the bar's tolerance of its own and
// whose fill ends within half a pixel of its own, and the colour steps are never crossed.
TEST(ActorOverlaySheet, EveryRatioHasAStateOfItsOwnColourAndLength) {
    const auto fill_px = [](double r) { return r > 0.0 ? std::max(6.0, (EnemyHpBar::WIDTH - 4.0) * r) : 0.0; };
    const auto band = [](double r) { return r <= 0.0 ? 0 : r <= 0.25 ? 1 : r <= 0.5 ? 2 : 3; };
    for (int i = 0; i <= 100000; ++i) {
        const double r = i / 100000.0;
        const int s = EnemyHpBar::fill_state(r);
        ASSERT_GE(s, 0);
        ASSERT_LT(s, EnemyHpBar::FILL_STATES);
        const double q = EnemyHpBar::state_ratio(s);
        ASSERT_EQ(band(q), band(r)) << r;
        ASSERT_LE(std::fabs(fill_px(q) - fill_px(r)), 0.5 + 1e-9) << r;
        const eng::Color a = EnemyHpBar::fill_for_ratio(r), b = EnemyHpBar::fill_for_ratio(q);
        const eng::Color ra = EnemyHpBar::border_for_ratio(r), rb = EnemyHpBar::border_for_ratio(q);
        for (double d : {a.r - b.r, a.g - b.g, a.b - b.b, ra.r - rb.r, ra.g - rb.g, ra.b - rb.b})
            ASSERT_LE(std::fabs(d), 2.0 / 255.0) << r;
    }
    struct Case {
        double ratio;
        int state;
    };
    for (const Case& k : {Case{-1.0, 0}, Case{std::nan(""), 0}, Case{0.0, 0}, Case{0.001, EnemyHpBar::FILL_STEPS + 3}, Case{0.01, 1}, Case{0.25, 20},
                          Case{0.2501, EnemyHpBar::FILL_STEPS + 1}, Case{0.5, 40}, Case{0.5001, EnemyHpBar::FILL_STEPS + 2},
                          Case{1.0, 80}, Case{7.0, 80}})
        EXPECT_EQ(EnemyHpBar::fill_state(k.ratio), k.state) << k.ratio;
}

// A bar in its ratio's colours is drawn from its baked state: the same pixels as its layers drawn
// one by one, to within rounding, over a coloured ground and at a position between pixels.
TEST(ActorOverlaySheet, BakedStateDrawsWhatItsLayersDraw) {
    const eng::TextureRef tex = Sheet::texture();
    ASSERT_TRUE(tex);
    for (double ratio : {0.0, 0.03, 0.25, 0.2501, 0.41, 0.5001, 0.77, 1.0}) {
        const int state = EnemyHpBar::fill_state(ratio);
        const double q = EnemyHpBar::state_ratio(state);
        const auto ground = [](eng::Canvas& c) {
            c.draw_rect(eng::Rect2(0, 0, 160, 60), eng::Color(0.35, 0.5, 0.3, 1));
            c.draw_rect(eng::Rect2(0, 0, 70, 60), eng::Color(0.9, 0.85, 0.8, 1));
        };
        const auto at = [](eng::Canvas& c) { c.set_transform(eng::Transform2D::from_trs({30.4, 20.7}, 0.0, {1, 1})); };
        const eng::Image layered = draw_on_black([&](eng::Canvas& c) {
            ground(c);
            at(c);
            EnemyHpBar::plate_quads(q, EnemyHpBar::fill_for_ratio(q), EnemyHpBar::border_for_ratio(q),
                                    [&](const eng::Rect2& to, const eng::Rect2& from, const eng::Color& m) {
                                        c.draw_texture_rect_region(*tex, to, from, m);
                                    });
        });
        const eng::Image baked = draw_on_black([&](eng::Canvas& c) {
            ground(c);
            at(c);
            Sheet::draw(c, *tex, Sheet::bar_state(state), eng::Rect2(0, 0, EnemyHpBar::WIDTH, EnemyHpBar::HEIGHT),
                        eng::Color(1, 1, 1, 1));
        });
        ASSERT_FALSE(layered.empty());
        ASSERT_FALSE(baked.empty());
        int worst = 0, changed = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 160; ++x) {
                const eng::Color a = layered.get_pixel(x, y), b = baked.get_pixel(x, y);
                const int d = std::max({std::abs(a.r8() - b.r8()), std::abs(a.g8() - b.g8()), std::abs(a.b8() - b.b8())});
                worst = std::max(worst, d);
                changed += d > 0;
            }
        EXPECT_LE(worst, 2) << ratio;
        // The bar really is drawn: its rim lies over the green ground.
        EXPECT_GT(baked.get_pixel(30 + 42, 21).r, 0.7) << ratio;
        RecordProperty("changed_" + std::to_string(state), changed);
    }
}

// Colours that no state holds are drawn layer by layer in those colours.
TEST(ActorOverlaySheet, BarInColoursOfItsOwnKeepsThem) {
    EnemyHpBar bar;
    bar.value = bar.max_value = 1.0;
    bar.update_look(1.0, 0.0, 0.0, 0.0);
    bar.fill_color = eng::Color(0.2, 0.3, 0.95, 1);
    bar.border_color = eng::Color(1, 0, 0, 1);
    bar.glow_visible = bar.shine_visible = false;
    eng::Image img = draw_on_black([&](eng::Canvas& c) {
        c.set_transform(eng::Transform2D::from_trs({30, 20}, 0.0, {1, 1}));
        bar._draw(c);
    });
    ASSERT_FALSE(img.empty());
    const eng::Color in = img.get_pixel(30 + 40, 20 + 6), rim = img.get_pixel(30 + 42, 20);
    EXPECT_NEAR(in.b, 0.95, 0.04);
    EXPECT_NEAR(in.r, 0.2, 0.04);
    EXPECT_NEAR(rim.r, 1.0, 0.06);
    EXPECT_LT(rim.g, 0.1);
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
