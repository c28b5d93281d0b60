// Drawing into an offscreen device and reading the pixels back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/TextCache.hpp"
#include "engine/render/Canvas.hpp"

using namespace eng;

namespace {

// Draws with a Canvas into a 128 x 128 offscreen device and checks the pixels that come back, plus
// text metrics, clip state, cache sizes and draw calls. gtest builds a fresh fixture for each
// test, so SetUp hands it a new device cleared to opaque black. Drawing goes through the canvas,
// reading goes through the device, and count_lit turns an area into a number where single samples
// are not enough. Transform, blend mode and clip stay set on the canvas until changed, so
// multi-step tests reset them. TextCache is static and outlives a test, so tests counting its
// lines clear it first.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev = RenderDevice::create_offscreen(128, 128);
        // A fatal failure here leaves SetUp before the canvas is built on a null device, and gtest
        // then skips the test body.
        ASSERT_TRUE(dev);
        canvas = std::make_unique<Canvas>(dev.get());
        canvas->clear(Color(0, 0, 0, 1));
    }
    // Tests call this without flushing first, so the read has to include quads that still wait in
    // a batch.
    Image pixels() { return dev->read_pixels(); }
    // Pixels with any red in the given area.
    static int count_lit(const Image& img, const Rect2& area) {
        // A pixel counts once if any of its three colour channels is above 16 of 255, so green or
        // blue ink counts too, while very faint edges do not.
        int n = 0;
        // The start is cut down to a whole pixel but the end is compared as a fraction, so an area
        // ending at x = 50.4 still includes column 50.
        for (int y = static_cast<int>(area.top()); y < area.bottom(); ++y)
            for (int x = static_cast<int>(area.left()); x < area.right(); ++x)
                if (img.get_pixel(x, y).r8() > 16 || img.get_pixel(x, y).g8() > 16 || img.get_pixel(x, y).b8() > 16) ++n;
        return n;
    }
    // The canvas holds a raw pointer to the device. Members are destroyed in reverse order, so
    // keeping the device first lets it outlive the canvas.
    std::unique_ptr<RenderDevice> dev;
    std::unique_ptr<Canvas> canvas;
};

}  // namespace

TEST_F(CanvasTest, FilledRectCoversExactlyItsPixels) {
    // Covers columns 10 to 39 and rows 20 to 59, since the far edges are exclusive: 10 + 30 = 40
    // is the first column left black.
    canvas->draw_rect(Rect2(10, 20, 30, 40), Color(1, 0.5, 0, 1));
    Image img = pixels();
    EXPECT_EQ(img.get_pixel(10, 20).r8(), 255);
    // 0.5 * 255 = 127.5, which has to round up to 128.
    EXPECT_EQ(img.get_pixel(25, 40).g8(), 128);
    EXPECT_EQ(img.get_pixel(39, 59).r8(), 255);
    EXPECT_EQ(img.get_pixel(40, 40).r8(), 0);  // right edge exclusive
    EXPECT_EQ(img.get_pixel(9, 40).r8(), 0);
    EXPECT_EQ(img.get_pixel(25, 60).r8(), 0);
    // The samples check the borders; the count of 1200 also rules out holes and stray pixels
    // elsewhere.
    EXPECT_EQ(count_lit(img, Rect2(0, 0, 128, 128)), 30 * 40);
}

TEST_F(CanvasTest, TransformAndModulateApply) {
    // Scale applies before translation, so the local 10 x 10 rect lands on 50 to 70 on both axes:
    // 69 is inside, 49 and 71 are outside.
    canvas->set_transform(Transform2D::from_trs(Vector2(50, 50), 0, Vector2(2, 2)));
    canvas->set_modulate(Color(1, 1, 1, 0.5));
    canvas->draw_rect(Rect2(0, 0, 10, 10), Color(1, 1, 1, 1));
    Image img = pixels();
    EXPECT_NEAR(img.get_pixel(60, 60).r8(), 128, 2);  // half alpha over black
    EXPECT_NEAR(img.get_pixel(69, 69).r8(), 128, 2);
    EXPECT_EQ(img.get_pixel(71, 60).r8(), 0);
    EXPECT_EQ(img.get_pixel(49, 60).r8(), 0);
}

TEST_F(CanvasTest, WideLineIsDrawnAlongItsPathOnly) {
    // A width of 6 centred on y = 64 spans 61 to 67, so rows 62 and 65 are inside the stroke and
    // rows 58 and 70 are well clear of it.
    canvas->draw_line(Vector2(10, 64), Vector2(110, 64), Color(1, 1, 1, 1), 6.0);
    Image img = pixels();
    for (int x : {12, 60, 108}) {
        EXPECT_GT(img.get_pixel(x, 62).r8(), 200) << x;
        EXPECT_GT(img.get_pixel(x, 65).r8(), 200) << x;
        EXPECT_EQ(img.get_pixel(x, 58).r8(), 0) << x;
        EXPECT_EQ(img.get_pixel(x, 70).r8(), 0) << x;
    }
    // These samples lie 5 px past the ends, further than the half width of 3.
    EXPECT_EQ(img.get_pixel(5, 64).r8(), 0);
    EXPECT_EQ(img.get_pixel(115, 64).r8(), 0);
    // About 100 x 6 pixels.
    int lit = count_lit(img, Rect2(0, 0, 128, 128));
    // The slack of 120 leaves room for how edges and ends are rasterized, yet a stroke of half or
    // double width would still fail.
    EXPECT_NEAR(lit, 600, 120);
}

TEST_F(CanvasTest, DiagonalPolylineWithJoinsStaysOnThePath) {
    // With y pointing down this is a V whose joint is at the bottom. At y = 30 its arms pass x =
    // 30 and x = 90, so (60, 30) lies midway between them.
    std::vector<Vector2> pts = {{10, 10}, {60, 60}, {110, 10}};
    canvas->draw_polyline(pts, Color(1, 1, 1, 1), 4.0);
    Image img = pixels();
    EXPECT_GT(img.get_pixel(35, 35).r8(), 200);
    EXPECT_GT(img.get_pixel(60, 59).r8(), 200);  // the joint
    EXPECT_GT(img.get_pixel(85, 35).r8(), 200);
    EXPECT_EQ(img.get_pixel(60, 30).r8(), 0);  // inside the V
    EXPECT_EQ(img.get_pixel(60, 70).r8(), 0);  // below the joint
    EXPECT_EQ(img.get_pixel(10, 60).r8(), 0);
}

TEST_F(CanvasTest, SharpPolylineCornerUsesBevelNotASpike) {
    // A near-reversal would make a miter spike far beyond the stroke.
    std::vector<Vector2> pts = {{10, 60}, {100, 64}, {10, 68}};
    // Each leg leans about 2.5 degrees from horizontal, so a miter tip would reach 3 / sin(2.5°),
    // roughly 68 px, past the corner at x = 100. The strip checked below starts at x = 108 and
    // would catch it.
    canvas->draw_polyline(pts, Color(1, 1, 1, 1), 6.0);
    Image img = pixels();
    EXPECT_GT(img.get_pixel(98, 64).r8(), 200);
    EXPECT_EQ(count_lit(img, Rect2(108, 0, 20, 128)), 0);
}

TEST_F(CanvasTest, FullArcIsTheStrokeOfItsPoints) {
    // A whole turn is stroked in closed form; it must give the pixels of the general stroke of
    // the same points (translucent, so a triangle drawn twice or left out shows).
    struct Case {
        // Width and radius are in local units; the scale multiplies both on screen.
        double radius, width, scale;
        int segments;
    };
    // The cases include strokes thinner than a pixel (0.3), coarse polygons (4 and 12 segments),
    // scales either side of 1, and a stroke whose half width of 4 exceeds its radius of 3, so its
    // inner edge crosses the centre.
    const Case cases[] = {{16.0, 1.8, 1.0, 40}, {30.5, 6.0, 1.0, 12}, {9.0, 1.2, 1.7, 40},
                          {20.0, 0.3, 1.0, 64}, {3.0, 8.0, 1.0, 4}, {25.0, 2.0, 0.6, 96}};
    const Color col(1.0, 0.6, 0.2, 0.5);
    for (const Case& k : cases) {
        // The fractional offset keeps the vertices off the pixel grid, where a small difference
        // between the two ways of stroking would otherwise be easier to miss.
        const Transform2D xf = Transform2D::from_trs(Vector2(64.3, 63.7), 0.0, Vector2(k.scale, k.scale));
        canvas->clear(Color(0, 0, 0, 1));
        canvas->set_transform(xf);
        canvas->draw_arc(Vector2(0.25, -0.5), k.radius, 0.0, TAU, k.segments, col, k.width);
        const Image arc = pixels();
        std::vector<Vector2> pts;
        // Stops before i == segments: that point would repeat the first one, and the closed flag
        // passed to draw_polyline already joins the last point back to it.
        for (int i = 0; i < k.segments; ++i) {
            const double a = TAU * i / k.segments;
            pts.push_back(Vector2(0.25, -0.5) + Vector2(std::cos(a), std::sin(a)) * k.radius);
        }
        // Without this clear the second translucent stroke would blend over the first and the
        // pictures could not match.
        canvas->clear(Color(0, 0, 0, 1));
        canvas->draw_polyline(pts, col, k.width, true);
        const Image stroke = pixels();
        canvas->set_transform(Transform2D());
        int differing = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (arc.get_pixel(x, y) != stroke.get_pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << "radius " << k.radius << " width " << k.width << " segments " << k.segments;
        // Two empty pictures would also match, so the arc must have left some ink.
        EXPECT_GT(count_lit(arc, Rect2(0, 0, 128, 128)), 20);
    }
}

TEST_F(CanvasTest, RectOutlineIsAFrameWithEmptyInside) {
    // With filled set to false only the border is stroked. The samples sit on the rect's own first
    // and last columns and rows: x = 20 and 20 + 80 - 1 = 99, y = 20 and 20 + 60 - 1 = 79.
    canvas->draw_rect(Rect2(20, 20, 80, 60), Color(0, 1, 0, 1), false, 4.0);
    Image img = pixels();
    EXPECT_GT(img.get_pixel(20, 50).g8(), 200);  // left edge
    EXPECT_GT(img.get_pixel(99, 50).g8(), 200);  // right edge
    EXPECT_GT(img.get_pixel(60, 20).g8(), 200);  // top edge
    EXPECT_GT(img.get_pixel(60, 79).g8(), 200);  // bottom edge
    EXPECT_EQ(img.get_pixel(60, 50).g8(), 0);    // inside
    EXPECT_EQ(img.get_pixel(10, 10).g8(), 0);    // outside
    EXPECT_EQ(img.get_pixel(110, 90).g8(), 0);
}

TEST_F(CanvasTest, TranslucentOutlineCornersAreNotDoubled) {
    canvas->draw_rect(Rect2(20, 20, 80, 60), Color(1, 1, 1, 0.5), false, 6.0);
    Image img = pixels();
    // Half-transparent white over black gives about 128. If two sides overlapped at the corner, it
    // would be blended twice and reach about 191, so comparing it with a plain edge pixel shows
    // the overlap.
    int corner = img.get_pixel(19, 19).r8(), edge = img.get_pixel(60, 19).r8();
    EXPECT_NEAR(corner, edge, 2);
}

TEST_F(CanvasTest, AdditiveBlendingAdds) {
    // The base is drawn in the default mode before switching to Add, giving a known 0.25 to add
    // to.
    canvas->draw_rect(Rect2(0, 0, 64, 64), Color(0.25, 0.25, 0.25, 1));
    canvas->set_blend_mode(BlendMode::Add);
    canvas->draw_rect(Rect2(0, 0, 64, 64), Color(0.5, 0.25, 0, 1));
    canvas->draw_rect(Rect2(0, 0, 32, 32), Color(0.5, 0.5, 0.5, 1));
    Image img = pixels();
    // Red is 0.25 + 0.5 = 0.75, or 191; green is 0.25 + 0.25 = 0.5, or 128. The pixel (40, 40)
    // lies outside the third, smaller rect.
    EXPECT_NEAR(img.get_pixel(40, 40).r8(), 191, 3);
    EXPECT_NEAR(img.get_pixel(40, 40).g8(), 128, 3);
    // Here the third rect adds another 0.5, making 1.25, which must clamp to 255 and not wrap
    // around.
    EXPECT_EQ(img.get_pixel(10, 10).r8(), 255);  // saturates
    canvas->set_blend_mode(BlendMode::Mix);
    // Back in Mix mode, half-transparent black halves what is there: 191 becomes about 96. The
    // mode change must affect only drawing that follows it.
    canvas->draw_rect(Rect2(0, 0, 64, 64), Color(0, 0, 0, 0.5));
    EXPECT_NEAR(pixels().get_pixel(40, 40).r8(), 96, 3);
    // Textured additive quads (lights) add too, scaled by the texture's alpha.
    canvas->clear(Color(0.25, 0.25, 0.25, 1));
    TextureRef glow = Texture::from_image(Image(4, 4, Color(1, 1, 1, 0.5)), "test:glow");
    canvas->set_blend_mode(BlendMode::Add);
    // Adds 0.5 * 0.5 = 0.25 to red, so 64 becomes 128. Green gets nothing and stays at 64, as does
    // the untouched pixel at (100, 100).
    canvas->draw_texture_rect(*glow, Rect2(0, 0, 64, 64), Color(0.5, 0, 0, 1));
    Image lit = pixels();
    EXPECT_NEAR(lit.get_pixel(30, 30).r8(), 128, 4);
    EXPECT_NEAR(lit.get_pixel(30, 30).g8(), 64, 3);
    EXPECT_NEAR(lit.get_pixel(100, 100).r8(), 64, 3);
}

TEST_F(CanvasTest, RingHasAHoleAndDiscIsFull) {
    canvas->draw_ring(Vector2(40, 40), 20, 30, Color(1, 1, 1, 1));
    canvas->draw_circle(Vector2(100, 100), 15, Color(1, 0, 0, 1));
    // Angles grow from +x towards +y, which is down on screen, so 0 to PI is the lower half. PI /
    // 2 lands at (100, 30 + 20), the pixel sampled below.
    canvas->draw_arc(Vector2(100, 30), 20, 0, PI, 24, Color(0, 0, 1, 1), 3.0);
    Image img = pixels();
    EXPECT_EQ(img.get_pixel(40, 40).r8(), 0);    // hole
    EXPECT_EQ(img.get_pixel(40, 28).r8(), 0);    // still the hole, 12 px up
    EXPECT_GT(img.get_pixel(40, 15).r8(), 200);  // on the ring, 25 px up
    EXPECT_GT(img.get_pixel(65, 40).r8(), 200);
    EXPECT_EQ(img.get_pixel(40, 5).r8(), 0);     // outside
    EXPECT_GT(img.get_pixel(100, 100).r8(), 200);
    EXPECT_GT(img.get_pixel(112, 100).r8(), 200);
    EXPECT_EQ(img.get_pixel(118, 100).r8(), 0);
    EXPECT_GT(img.get_pixel(100, 50).b8(), 200);  // bottom of the half arc (y down)
    EXPECT_EQ(img.get_pixel(100, 10).b8(), 0);    // top half not drawn
}

TEST_F(CanvasTest, ConcavePolygonLeavesItsNotchEmpty) {
    // An L shape (both windings): the notch at the top right must stay empty.
    std::vector<Vector2> l = {{10, 10}, {50, 10}, {50, 80}, {110, 80}, {110, 110}, {10, 110}};
    // Reversing the points flips the winding, so a triangulation that assumes one orientation
    // would fail one of the two passes.
    for (bool reversed : {false, true}) {
        canvas->clear(Color(0, 0, 0, 1));
        std::vector<Vector2> pts = l;
        if (reversed) std::reverse(pts.begin(), pts.end());
        canvas->draw_colored_polygon(pts, Color(1, 1, 1, 1));
        Image img = pixels();
        EXPECT_GT(img.get_pixel(30, 50).r8(), 200) << reversed;
        EXPECT_GT(img.get_pixel(100, 100).r8(), 200) << reversed;
        EXPECT_EQ(img.get_pixel(80, 40).r8(), 0) << reversed;
        EXPECT_NEAR(count_lit(img, Rect2(0, 0, 128, 128)), 40 * 70 + 100 * 30, 150) << reversed;
    }
}

TEST_F(CanvasTest, DegeneratePolygonsDoNotCrash) {
    // Up to the clear below, the calls have no expectation of their own: they only have to return,
    // whatever they draw.
    canvas->draw_colored_polygon({}, Color(1, 1, 1, 1));
    canvas->draw_colored_polygon({{1, 1}, {2, 2}}, Color(1, 1, 1, 1));
    canvas->draw_colored_polygon({{1, 1}, {2, 2}, {3, 3}, {4, 4}}, Color(1, 1, 1, 1));  // collinear
    // Self-intersecting bow tie: some triangles, no hang.
    canvas->draw_colored_polygon({{10, 10}, {50, 50}, {50, 10}, {10, 50}}, Color(1, 1, 1, 1));
    // Repeated points give segments of zero length, which have no direction to offset the stroke
    // along.
    canvas->draw_polyline({{5, 5}, {5, 5}, {5, 5}}, Color(1, 1, 1, 1), 3);
    canvas->draw_line(Vector2(5, 5), Vector2(5, 5), Color(1, 1, 1, 1), 3);
    canvas->draw_circle(Vector2(5, 5), -1, Color(1, 1, 1, 1));
    // The inner radius is larger than the outer one.
    canvas->draw_ring(Vector2(5, 5), 10, 5, Color(1, 1, 1, 1));
    // NaN and far-away coordinates (a zero scale, a runaway tween) draw nothing and hang nothing.
    canvas->clear(Color(0, 0, 0, 1));
    const double nan = std::nan("");
    canvas->draw_rect(Rect2(nan, 0, 10, 10), Color(1, 1, 1, 1));
    // The line starts inside the picture, yet its far end is so distant that the whole line is
    // expected to be dropped.
    canvas->draw_line(Vector2(0, 0), Vector2(1e12, 1e12), Color(1, 1, 1, 1), 5);
    canvas->set_transform(Transform2D::from_trs(Vector2(), 0, Vector2(1e9, 1e9)));
    canvas->draw_circle(Vector2(1, 1), 1, Color(1, 1, 1, 1));
    canvas->set_transform(Transform2D());
    // Long enough that rendering the line as one picture would be far wider than the device; the
    // check below expects no ink from it at all.
    std::string long_line(40000, 'W');
    TextStyle st;
    canvas->draw_text(Vector2(0, 0), long_line, st);
    EXPECT_EQ(count_lit(pixels(), Rect2(0, 0, 128, 128)), 0);
    // A rect given from its far corner is the same rect.
    canvas->draw_rect(Rect2(50, 50, -20, -20), Color(1, 1, 1, 1));
    canvas->draw_rect(Rect2(120, 120, -20, -20), Color(1, 1, 1, 1), false, 2);
    Image img = pixels();
    EXPECT_EQ(count_lit(img, Rect2(30, 30, 20, 20)), 400);
    EXPECT_GT(img.get_pixel(100, 110).r8(), 200);
    EXPECT_EQ(img.get_pixel(110, 110).r8(), 0);
}

TEST_F(CanvasTest, ClipRectLimitsDrawing) {
    // The clip has to take effect when something is drawn. It is changed twice before the pixels
    // are read, so applying only the last value would let everything through.
    canvas->set_clip_rect(Rect2(20, 20, 30, 30));
    canvas->draw_rect(Rect2(0, 0, 128, 128), Color(1, 1, 1, 1));
    canvas->set_clip_rect(Rect2(0, 0, 0, 0));  // empty: nothing at all
    canvas->draw_rect(Rect2(0, 0, 128, 128), Color(1, 0, 0, 1));
    // nullopt means no clip, unlike the empty rect above, which lets nothing through.
    canvas->set_clip_rect(std::nullopt);
    Image img = pixels();
    EXPECT_EQ(count_lit(img, Rect2(0, 0, 128, 128)), 30 * 30);
    // count_lit cannot tell white from red. Green at 255 shows that the red rect drawn under the
    // empty clip did not cover the white one.
    EXPECT_EQ(img.get_pixel(30, 30).g8(), 255);
}

// Widgets clip their text to a rect of their own: under a mirroring, scaling transform it becomes
// its screen bounds, narrows any clip already set, and hands that clip back for restoring.
TEST_F(CanvasTest, LocalClipFollowsTheTransformAndNarrowsTheClipBefore) {
    // A local x lands at 100 - 2x and a local y at 10 + 2y. Local x from 5 to 15 becomes 90 down
    // to 70 and y becomes 20 to 40, so the bounds have to be reordered into Rect2(70, 20, 20, 20).
    canvas->set_transform(Transform2D::from_trs(Vector2(100, 10), 0, Vector2(-2, 2)));
    // No clip was set before, so there is none to hand back.
    EXPECT_EQ(canvas->clip_to_local_rect(Rect2(5, 5, 10, 10)), std::nullopt);
    ASSERT_TRUE(canvas->get_clip_rect());
    EXPECT_EQ(*canvas->get_clip_rect(), Rect2(70, 20, 20, 20));

    // Set while the mirroring transform is still active: set_clip_rect takes screen pixels and
    // ignores the transform.
    canvas->set_clip_rect(Rect2(0, 0, 80, 128));
    std::optional<Rect2> before = canvas->clip_to_local_rect(Rect2(5, 5, 10, 10));
    ASSERT_TRUE(before);
    EXPECT_EQ(*before, Rect2(0, 0, 80, 128));
    // Dropping the transform must not move the clip, which was turned into screen pixels when it
    // was set.
    canvas->set_transform(Transform2D());
    canvas->draw_rect(Rect2(0, 0, 128, 128), Color(1, 1, 1, 1));
    canvas->set_clip_rect(before);
    EXPECT_EQ(canvas->get_clip_rect(), before);
    canvas->set_clip_rect(std::nullopt);
    Image img = pixels();
    // The old clip ends at x = 80 and the new bounds start at x = 70, leaving 10 columns by 20
    // rows. (85, 30) is inside the local rect's bounds but past the old clip.
    EXPECT_EQ(count_lit(img, Rect2(0, 0, 128, 128)), 10 * 20);
    EXPECT_EQ(img.get_pixel(75, 30).g8(), 255);
    EXPECT_EQ(img.get_pixel(85, 30).g8(), 0);
}

TEST_F(CanvasTest, TexturedQuadsSampleTheirRegionAndModulate) {
    Image img(4, 2);
    img.fill_rect(0, 0, 2, 2, Color(1, 0, 0, 1));
    img.fill_rect(2, 0, 2, 2, Color(0, 0, 1, 1));
    TextureRef tex = Texture::from_image(img, "test:two-halves");
    // Each texel becomes 10 x 10 pixels: red fills x from 0 to 20 and blue from 20 to 40.
    canvas->draw_texture_rect(*tex, Rect2(0, 0, 40, 20));
    // The source rect is in texels and picks the blue half. Half alpha over black brings it to
    // about 128.
    canvas->draw_texture_rect_region(*tex, Rect2(60, 0, 20, 20), Rect2(2, 0, 2, 2), Color(1, 1, 1, 0.5));
    // Drawn at its own size of 4 x 2, so x = 105 is already past it.
    canvas->draw_texture(*tex, Vector2(100, 100));
    Image out = pixels();
    EXPECT_GT(out.get_pixel(5, 10).r8(), 200);
    EXPECT_GT(out.get_pixel(35, 10).b8(), 200);
    EXPECT_NEAR(out.get_pixel(70, 10).b8(), 128, 4);
    EXPECT_EQ(out.get_pixel(70, 10).r8(), 0);
    EXPECT_GT(out.get_pixel(100, 100).r8(), 200);
    EXPECT_EQ(out.get_pixel(105, 100).b8(), 0);
    // A texture changed after drawing is uploaded again.
    Image green(4, 2, Color(0, 1, 0, 1));
    // The first quad has been read back by now, so the same texture object must show its new
    // pixels in a later batch.
    tex->update(green);
    canvas->draw_texture_rect(*tex, Rect2(0, 0, 40, 20));
    EXPECT_GT(pixels().get_pixel(5, 10).g8(), 200);
}

TEST_F(CanvasTest, MirroredAndRotatedTexturesKeepTheirOrientation) {
    Image img(4, 2);
    img.fill_rect(0, 0, 2, 2, Color(1, 0, 0, 1));
    img.fill_rect(2, 0, 2, 2, Color(0, 0, 1, 1));
    TextureRef tex = Texture::from_image(img, "test:halves");
    // Mirrored by the transform (a flipped sprite): blue on the left.
    canvas->set_transform(Transform2D::from_trs(Vector2(60, 0), 0, Vector2(-1, 1)));
    canvas->draw_texture_rect(*tex, Rect2(0, 0, 40, 20));
    // Mirrored by a negative source width.
    canvas->set_transform(Transform2D());
    // The source starts at its right edge and runs left, so blue comes first while the target rect
    // stays unmirrored.
    canvas->draw_texture_rect_region(*tex, Rect2(0, 40, 40, 20), Rect2(4, 0, -4, 2));
    // Turned a quarter clockwise around (100, 60): red on top.
    canvas->set_transform(Transform2D::from_trs(Vector2(110, 60), PI / 2, Vector2(1, 1)));
    canvas->draw_texture_rect(*tex, Rect2(0, 0, 40, 20));
    Image out = pixels();
    EXPECT_GT(out.get_pixel(25, 10).b8(), 200);
    EXPECT_GT(out.get_pixel(55, 10).r8(), 200);
    EXPECT_GT(out.get_pixel(5, 50).b8(), 200);
    EXPECT_GT(out.get_pixel(35, 50).r8(), 200);
    EXPECT_GT(out.get_pixel(100, 65).r8(), 200);
    EXPECT_GT(out.get_pixel(100, 95).b8(), 200);
}

TEST_F(CanvasTest, TextureFreedInsideAPendingBatchIsSafe) {
    {
        // The inner scope drops the test's own reference before pixels() makes the device draw the
        // batch.
        TextureRef tex = Texture::from_image(Image(8, 8, Color(1, 1, 1, 1)), "test:short-lived");
        canvas->draw_texture(*tex, Vector2(10, 10));
    }  // freed while its quad still waits in the batch
    Image out = pixels();
    EXPECT_GT(out.get_pixel(12, 12).r8(), 200);
}

TEST_F(CanvasTest, TextDrawsPixelsAndMeasuresSanely) {
    TextStyle st;
    st.size = 20;
    st.color = Color(1, 1, 1, 1);
    Vector2 sz = Canvas::measure_text("Oro 120", st);
    EXPECT_GT(sz.x, 40);
    EXPECT_LT(sz.x, 120);
    // One line is at least as tall as the font size, with some room for line spacing.
    EXPECT_GE(sz.y, 20);
    EXPECT_LT(sz.y, 32);
    EXPECT_GT(Canvas::measure_text("Oro 1200", st).x, sz.x);
    EXPECT_EQ(Canvas::measure_text("", st).x, 0);
    Vector2 two = Canvas::measure_text("a\nb", st);
    // A second line adds exactly one line height, give or take rounding.
    EXPECT_NEAR(two.y, sz.y + Canvas::line_height(st), 1);

    canvas->draw_text(Vector2(4, 4), "Oro 120", st);
    Image img = pixels();
    int inside = count_lit(img, Rect2(4, 4, sz.x, sz.y));
    EXPECT_GT(inside, 40);
    // The line ends above y = 36, since it starts at 4 and is less than 32 tall; ink below y = 60
    // would mean stray quads.
    EXPECT_EQ(count_lit(img, Rect2(0, 60, 128, 68)), 0);
}

TEST_F(CanvasTest, ScaledTextLandsOneTexelAPixel) {
    // Text under a scaled transform is rendered at its on-screen size and must then be drawn one
    // texel a pixel: resampling it by even a few percent drops the thin stems ("Debil" read "Debl").
    // Drawn at (20, 20) on screen either way, it must match the same text set at that size directly.
    TextStyle st;
    st.color = Color(1, 1, 1, 1);
    // 16 * 0.74 = 11.84, 16 * 0.8 = 12.8 and 16 * 1.3 = 20.8 are not whole sizes, so the glyphs
    // are set at 12, 13 and 21. Stretching those to the exact fraction would resample them.
    for (double scale : {0.74, 0.8, 1.3}) {
        // Reset on each pass, because the direct drawing below overwrites the size.
        st.size = 16;
        canvas->clear(Color(0, 0, 0, 1));
        canvas->set_transform(Transform2D::from_trs(Vector2(20, 20), 0.0, Vector2(scale, scale)));
        canvas->draw_text(Vector2(0, 0), "Debil a lili", st);
        Image scaled = pixels();
        canvas->clear(Color(0, 0, 0, 1));
        canvas->set_transform(Transform2D());
        st.size = static_cast<int>(std::lround(16 * scale));
        canvas->draw_text(Vector2(20, 20), "Debil a lili", st);
        Image direct = pixels();
        int differing = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (scaled.get_pixel(x, y) != direct.get_pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << "scale " << scale;
        EXPECT_GT(count_lit(direct, Rect2(0, 0, 128, 128)), 30);
    }
}

TEST_F(CanvasTest, TextOutlineAndShadowWidenTheInk) {
    TextStyle plain;
    plain.size = 24;
    plain.color = Color(1, 1, 1, 1);
    // The same word without effects is the baseline for the ink comparison below.
    canvas->draw_text(Vector2(10, 10), "Hola", plain);
    int plain_ink = count_lit(pixels(), Rect2(0, 0, 128, 128));
    canvas->clear(Color(0, 0, 0, 1));
    TextStyle outlined = plain;
    outlined.outline_size = 3;
    outlined.outline_color = Color(1, 0, 0, 1);
    outlined.shadow_color = Color(0, 0, 1, 1);
    outlined.shadow_offset = Vector2(4, 4);
    canvas->draw_text(Vector2(10, 10), "Hola", outlined);
    Image img = pixels();
    EXPECT_GT(count_lit(img, Rect2(0, 0, 128, 128)), plain_ink * 3 / 2);
    int red = 0, blue = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            Color c = img.get_pixel(x, y);
            // Low green keeps the white fill out of the red count, and low red does the same for
            // the blue count, so only outline and shadow pixels are counted.
            if (c.r8() > 200 && c.g8() < 60) ++red;
            if (c.b8() > 200 && c.r8() < 60) ++blue;
        }
    EXPECT_GT(red, 20);
    // The shadow is offset by 4 px and the outline reaches 3 px, so little of the shadow has to
    // show, hence the low bound.
    EXPECT_GT(blue, 5);
}

TEST_F(CanvasTest, CenteredAndRightAlignedText) {
    TextStyle st;
    st.size = 16;
    double w = Canvas::measure_text("XX", st).x;
    // In a box 128 wide the text should start near 128 - w. The 2 px of slack on both checks allow
    // for rounding and glyph overhang.
    canvas->draw_text(Vector2(0, 0), "XX", st, HAlign::Right, 128);
    Image img = pixels();
    EXPECT_EQ(count_lit(img, Rect2(0, 0, 128 - w - 2, 30)), 0);
    EXPECT_GT(count_lit(img, Rect2(128 - w - 2, 0, w + 2, 30)), 10);
}

TEST_F(CanvasTest, StarsEmojiAndBrokenUtf8DoNotCrash) {
    TextStyle st;
    st.size = 18;
    st.outline_size = 2;
    // Mixes joined emoji, accented letters, invalid bytes, a sequence cut off after its lead byte,
    // and control characters. The NUL string is given its length of 10, as it would otherwise end
    // at the NUL.
    const std::string texts[] = {
        "★★☆",
        "💎 x3 🔥❄️⚡",
        "Niño ¡Victoria! ¿Seguro? áéíóú ÁÉÍÓÚ ñÑ ü",
        "👩‍🚀 family 👨‍👩‍👧",
        std::string("bad \xff\xfe bytes \xc3"),
        std::string("nul\0inside", 10),
        "\t\r\n\n",
    };
    for (const std::string& t : texts) {
        canvas->draw_text(Vector2(2, 2), t, st);
        Vector2 m = Canvas::measure_text(t, st);
        EXPECT_GE(m.x, 0) << t;
    }
    canvas->draw_text(Vector2(2, 2), "★", st);
    EXPECT_GT(count_lit(pixels(), Rect2(0, 0, 40, 40)), 10);  // DejaVu has the star
    // The invalid byte and the zero-width joiner (e2 80 8d) are dropped. The literals are split
    // because a hex escape would otherwise swallow the b or c that follows.
    EXPECT_EQ(TextCache::sanitize(std::string("a\xff" "b\xe2\x80\x8d" "c")), "abc");
    EXPECT_EQ(TextCache::sanitize("★"), "★");
}

TEST_F(CanvasTest, MissingFontFallsBackToDefault) {
    // Must exist before the first lookup of the missing font, or its log line would go uncounted.
    LogCapture log;
    TextStyle st;
    st.size = 16;
    st.font_path = "fonts/does_not_exist.ttf";
    TextStyle def;
    def.size = 16;
    EXPECT_EQ(Canvas::measure_text("Jugar", st).x, Canvas::measure_text("Jugar", def).x);
    canvas->draw_text(Vector2(0, 0), "Jugar", st);
    EXPECT_GT(count_lit(pixels(), Rect2(0, 0, 128, 40)), 10);
    // A text not seen before cannot come from the line cache, so the font is needed again, still
    // without a second log line.
    Canvas::measure_text("otra vez", st);
    int lines = 0;
    for (const std::string& l : log.lines())
        if (l.find("does_not_exist") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(CanvasTest, RasterRatioKeepsOneRenderingWhileTheScaleChanges) {
    // A popping number: its scale grows to 1 while the ratio keeps the glyphs of scale 1. One
    // rendering serves every size, drawn at the size the transform asks; without the ratio each
    // size is a rendering of its own.
    const std::vector<double> scales = {0.4, 0.55, 0.7, 0.85, 1.0};
    // Draws the number at each scale and returns the ink of each. The cache is cleared on entry so
    // that its line count afterwards belongs to this run alone.
    auto pop = [&](bool keep) {
        TextCache::clear();
        std::vector<int> ink;
        for (double s : scales) {
            TextStyle st;
            st.size = 21;
            st.outline_size = 3;
            // Cancels the scale in the rendering size: at 0.4 the text shows at 21 * 0.4 = 8.4,
            // and a ratio of 2.5 brings the glyphs back to 21.
            st.raster_ratio = keep ? 1.0 / s : 1.0;
            canvas->clear(Color(0, 0, 0, 1));
            canvas->set_transform(Transform2D::from_trs(Vector2(4, 4), 0.0, Vector2(s, s)));
            canvas->draw_text(Vector2(0, 0), "-123", st);
            ink.push_back(count_lit(pixels(), Rect2(0, 0, 128, 128)));
        }
        canvas->set_transform(Transform2D());
        return ink;
    };
    const std::vector<int> fresh = pop(false);
    // Checked before the second run, which clears the cache. Five scales give five sizes, from 8.4
    // to 21, and so five renderings.
    EXPECT_EQ(TextCache::cached_lines(), scales.size());
    const std::vector<int> kept = pop(true);
    EXPECT_EQ(TextCache::cached_lines(), 1u);
    for (size_t i = 0; i < scales.size(); ++i) {
        // Stretched glyphs cover about what glyphs rendered at that size cover (at the smallest,
        // the kept outline is its true share of the glyph, where a fresh one rounds up to 1 px).
        EXPECT_NEAR(kept[i], fresh[i], 0.4 * fresh[i]) << "scale " << scales[i];
        // The stretched text must grow with the scale even though its glyphs stay the same.
        if (i > 0) EXPECT_GT(kept[i], kept[i - 1]);
    }
    EXPECT_EQ(kept.back(), fresh.back());  // at rest it is the text as always drawn
}

TEST_F(CanvasTest, TextCacheIsBoundedAndReused) {
    TextStyle st;
    st.size = 12;
    TextCache::clear();
    TextCache::set_capacity(8);
    // Fifty different strings are far more than eight lines can hold, so older ones must be
    // evicted.
    for (int i = 0; i < 50; ++i) canvas->draw_text(Vector2(0, 0), "Oro " + std::to_string(i), st);
    EXPECT_LE(TextCache::cached_lines(), 8u);
    TextLine a = TextCache::get_line("same", "", 12, false, 0);
    TextLine b = TextCache::get_line("same", "", 12, false, 0);
    // Equal pointers show that the second call shared the stored picture. Both lines are still
    // held here, so a reused address cannot fake the match.
    EXPECT_EQ(a.fill.get(), b.fill.get());
    // The capacity is static; left at 8, it would shrink the cache for tests that run later in
    // this process.
    TextCache::set_capacity(1024);
}

TEST_F(CanvasTest, BatchesShareOneDrawCall) {
    // Starts the count after SetUp, so its clear cannot add to the draw calls.
    dev->reset_stats();
    for (int i = 0; i < 200; ++i) canvas->draw_rect(Rect2(i % 100, i / 2, 3, 3), Color(1, 1, 1, 1));
    // Quads wait until something flushes them, so without this the counter would be read too
    // early. The 200 rects share their state and can go out together.
    dev->flush();
    EXPECT_EQ(dev->draw_calls(), 1u);
}
