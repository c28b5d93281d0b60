#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "engine/render/RasterSpans.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/SoftwareRasterizerShapes.hpp"

using namespace eng;

namespace {
struct Target {
    int w, h;
    std::vector<uint32_t> px;
    Target(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_, 0xFF000000u) {}
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
    int red(int x, int y) const { return (at(x, y) >> 16) & 0xFF; }
    int green(int x, int y) const { return (at(x, y) >> 8) & 0xFF; }
    int blue(int x, int y) const { return at(x, y) & 0xFF; }
};

DeviceVertex vtx(double x, double y, Color c = Color(1, 1, 1, 1), double u = 0, double v = 0) {
    return DeviceVertex{float(x), float(y), c.r8(), c.g8(), c.b8(), c.a8(), float(u), float(v)};
}
}  // namespace

TEST(SoftwareRasterizer, SharedEdgesAreCoveredExactlyOnce) {
    // Half-transparent white over black shows 128 where drawn once and 191 where drawn twice.
    Target t(64, 64);
    SoftwareRasterizer r(t.px.data(), t.w, t.h, t.w);
    Color half(1, 1, 1, 0.5);
    // A quad on whole pixels (its diagonal passes through pixel centres) and a fan of 12 around a centre.
    std::vector<DeviceVertex> v = {vtx(10, 10, half), vtx(30, 10, half), vtx(30, 20, half), vtx(10, 20, half)};
    std::vector<int> idx = {0, 1, 2, 0, 2, 3};
    int centre = static_cast<int>(v.size());
    v.push_back(vtx(44.3, 44.7, half));
    for (int k = 0; k < 12; ++k) v.push_back(vtx(44.3 + 15 * std::cos(k * TAU / 12), 44.7 + 15 * std::sin(k * TAU / 12), half));
    for (int k = 0; k < 12; ++k) idx.insert(idx.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % 12});
    r.draw_triangles(v.data(), int(v.size()), idx.data(), int(idx.size()), nullptr, BlendMode::Mix);
    int quad = 0, twice = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int red = t.red(x, y);
            if (red > 140) twice++;
            if (x < 32 && y < 32 && red > 0) quad++;
            if (red > 0) {
                EXPECT_NEAR(red, 128, 1) << x << "," << y;
            }
        }
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(quad, 20 * 10);
    EXPECT_EQ(t.red(10, 10), 128);
    EXPECT_EQ(t.red(29, 19), 128);
    EXPECT_EQ(t.red(30, 15), 0);
    EXPECT_EQ(t.red(20, 20), 0);
}

TEST(SoftwareRasterizer, TexturesColoursBlendingAndClip) {
    Image tex(2, 2, Color(1, 0, 0, 1));
    tex.set_pixel(1, 0, Color(0, 1, 0, 1));
    tex.set_pixel(0, 1, Color(0, 0, 1, 1));
    tex.set_pixel(1, 1, Color(1, 1, 1, 0));  // transparent corner
    Target t(40, 40);
    t.px.assign(t.px.size(), 0xFF404040u);
    SoftwareRasterizer r(t.px.data(), t.w, t.h, t.w);
    std::vector<DeviceVertex> q = {vtx(0, 0, Color(1, 1, 1, 1), 0, 0), vtx(20, 0, Color(1, 1, 1, 1), 1, 0),
                                   vtx(20, 20, Color(1, 1, 1, 1), 1, 1), vtx(0, 20, Color(1, 1, 1, 1), 0, 1)};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    r.draw_triangles(q.data(), 4, idx, 6, &tex, BlendMode::Mix);
    EXPECT_EQ(t.red(5, 5), 255);
    EXPECT_EQ(t.green(15, 5), 255);
    EXPECT_EQ(t.blue(5, 15), 255);
    EXPECT_EQ(t.at(15, 15), 0xFF404040u);  // alpha 0 leaves the target alone

    // Additive saturates and keeps the target's alpha; vertex colour tints the texture.
    for (auto& v : q) v.x += 20, v.r = 255, v.g = 128, v.b = 0;
    r.draw_triangles(q.data(), 4, idx, 6, &tex, BlendMode::Add);
    r.draw_triangles(q.data(), 4, idx, 6, &tex, BlendMode::Add);
    EXPECT_EQ(t.red(25, 5), 255);
    EXPECT_EQ(t.green(25, 5), 0x40);
    EXPECT_EQ(t.green(35, 5), std::min(255, 0x40 + 2 * 128));
    EXPECT_EQ(t.at(25, 5) >> 24, 0xFFu);

    // A left-to-right colour ramp, clipped to the lower band.
    Target g(64, 8);
    SoftwareRasterizer rg(g.px.data(), g.w, g.h, g.w);
    rg.set_clip(Rect2(0, 4, 64, 4));
    std::vector<DeviceVertex> ramp = {vtx(0, 0, Color(0, 0, 0, 1)), vtx(64, 0, Color(1, 1, 1, 1)),
                                      vtx(64, 8, Color(1, 1, 1, 1)), vtx(0, 8, Color(0, 0, 0, 1))};
    rg.draw_triangles(ramp.data(), 4, idx, 6, nullptr, BlendMode::Mix);
    EXPECT_EQ(g.red(32, 2), 0);  // clipped away
    EXPECT_NEAR(g.red(32, 6), 130, 3);
    EXPECT_LT(g.red(4, 6), g.red(20, 6));
    EXPECT_LT(g.red(20, 6), g.red(60, 6));

    // Bad input is ignored: out-of-range indices, NaN positions, zero area.
    int bad[6] = {0, 1, 9, 0, 0, 0};
    DeviceVertex nan_v[3] = {vtx(std::nan(""), 0), vtx(5, 5), vtx(0, 5)};
    DeviceVertex huge[3] = {vtx(-1e30, -1e30), vtx(1e30, 0), vtx(0, INFINITY)};
    rg.draw_triangles(huge, 3, nullptr, 0, nullptr, BlendMode::Mix);
    rg.set_clip(std::nullopt);
    rg.draw_triangles(ramp.data(), 4, bad, 6, nullptr, BlendMode::Mix);
    rg.draw_triangles(nan_v, 3, nullptr, 0, nullptr, BlendMode::Mix);
    EXPECT_EQ(g.red(32, 2), 0);
}

TEST(SoftwareRasterizer, LinearFilterBlendsTexelsWithoutDarkFringes) {
    // Red | blue, stretched to 40 px: nearest keeps a hard step, linear a ramp through purple.
    Image tex(2, 1, Color(1, 0, 0, 1));
    tex.set_pixel(1, 0, Color(0, 0, 1, 1));
    // White | fully transparent black: linear must not pull the colour towards black.
    Image edge(2, 1, Color(1, 1, 1, 1));
    edge.set_pixel(1, 0, Color(0, 0, 0, 0));
    Target t(40, 4);
    SoftwareRasterizer r(t.px.data(), t.w, t.h, t.w);
    auto draw = [&](const Image& img, double y) {
        std::vector<DeviceVertex> q = {vtx(0, y, Color(1, 1, 1, 1), 0, 0), vtx(40, y, Color(1, 1, 1, 1), 1, 0),
                                       vtx(40, y + 1, Color(1, 1, 1, 1), 1, 1), vtx(0, y + 1, Color(1, 1, 1, 1), 0, 1)};
        int idx[6] = {0, 1, 2, 0, 2, 3};
        r.draw_triangles(q.data(), 4, idx, 6, &img, BlendMode::Mix);
    };
    draw(tex, 0);
    r.set_linear_filter(true);
    draw(tex, 1);
    t.px.assign(size_t(40) * 4, 0xFF000000u);  // black backdrop for the fringe check
    draw(tex, 1);
    draw(edge, 2);
    // Nearest row was cleared; redraw it for the comparison.
    r.set_linear_filter(false);
    draw(tex, 0);
    EXPECT_EQ(t.red(19, 0), 255);
    EXPECT_EQ(t.blue(20, 0), 255);
    EXPECT_NEAR(t.red(20, 1), 127, 8);
    EXPECT_NEAR(t.blue(19, 1), 127, 8);
    EXPECT_EQ(t.red(2, 1), 255);   // the ends hold the texel colours
    EXPECT_EQ(t.blue(37, 1), 255);
    // Half way across the white edge: half covered, and the covered part is white, not grey.
    int lum = t.red(20, 2);
    EXPECT_NEAR(lum, 127, 10);
    EXPECT_EQ(t.red(20, 2), t.green(20, 2));
}

namespace {

// Clear margins, a clear gap wider than TexelRuns::MIN_GAP (so rows have two runs), a clear
// row, and opaque, translucent and faint texels in between.
Image gapped_texture() {
    Image img(48, 10, Color(0, 0, 0, 0));
    for (int y = 1; y < 10; ++y)
        for (int x = 0; x < 48; ++x) {
            if (x < 2 || (x >= 10 && x < 30) || x >= 44) continue;
            const double a = (x + y) % 3 == 0 ? 1.0 : (x * 7 + y) % 5 == 0 ? 0.01 : 0.6;
            img.set_pixel(x, y, Color((x * 23 % 256) / 255.0, (y * 41 % 256) / 255.0, ((x ^ y) * 13 % 256) / 255.0, a));
        }
    return img;
}

}  // namespace

// A quad that is an upright rectangle is queued as one rectangle, filled row by row and passing
// over the texture's clear runs; it must give exactly the pixels of its two triangles, on one
// thread or many.
TEST(SoftwareRasterizer, RectanglesGiveThePixelsOfTheirTriangles) {
    const Image tex = gapped_texture();
    const raster::TexelRuns runs = raster::TexelRuns::build(tex.data().data(), tex.width(), tex.height());
    struct Case {
        const char* name;
        double x0, y0, x1, y1;  // corners a and c; b = (x1, y0), d = (x0, y1)
        double u0, v0, u1, v1;
        bool textured, linear;
        Color color;
        BlendMode blend;
        std::optional<Rect2> clip;
        bool rect;  // expected to take the rectangle path
        bool down = false;  // corners listed going down first: a, d, c, b
    };
    const Color white(1, 1, 1, 1), tint(0.8, 0.4, 0.2, 0.7);
    const Case cases[] = {
        {"plain fill", 5, 4, 50, 30, 0, 0, 0, 0, false, false, Color(0.2, 0.6, 0.9, 1), BlendMode::Mix, {}, true},
        {"translucent fill, additive", 5.4, 4.6, 50.5, 30.2, 0, 0, 0, 0, false, false, tint, BlendMode::Add, {}, true},
        {"textured 1:1", 8, 6, 56, 16, 0, 0, 1, 1, true, false, white, BlendMode::Mix, {}, true},
        {"textured, stretched", 3, 2, 61, 45, 0, 0, 1, 1, true, false, white, BlendMode::Mix, {}, true},
        {"textured, shrunk", 3, 2, 27, 9, 0, 0, 1, 1, true, false, white, BlendMode::Mix, {}, true},
        {"textured, linear", 3, 2, 61, 45, 0, 0, 1, 1, true, true, white, BlendMode::Mix, {}, true},
        {"modulated", 3, 2, 61, 45, 0, 0, 1, 1, true, false, tint, BlendMode::Mix, {}, true},
        {"modulated, additive", 3, 2, 61, 45, 0, 0, 1, 1, true, false, tint, BlendMode::Add, {}, true},
        {"linear, modulated, additive", 3, 2, 61, 45, 0, 0, 1, 1, true, true, tint, BlendMode::Add, {}, true},
        {"sub-pixel corners", 3.3, 2.7, 40.61, 30.49, 0.1, 0.05, 0.93, 0.97, true, false, white, BlendMode::Mix, {},
         true},
        {"sub-pixel corners, linear", 3.3, 2.7, 40.61, 30.49, 0.1, 0.05, 0.93, 0.97, true, true, tint, BlendMode::Mix,
         {}, true},
        {"part of the texture", 10, 10, 50, 40, 0.25, 0.3, 0.75, 0.8, true, false, white, BlendMode::Mix, {}, true},
        {"coordinates past the texture", 10, 10, 50, 40, -0.2, -0.3, 1.3, 1.4, true, false, tint, BlendMode::Mix, {},
         true},
        {"mirrored across", 4, 3, 60, 40, 1, 0, 0, 1, true, false, white, BlendMode::Mix, {}, true},
        {"mirrored down, linear", 4, 3, 60, 40, 0, 1, 1, 0, true, true, white, BlendMode::Mix, {}, true},
        {"corners right to left", 60.2, 40.7, 4.5, 3.1, 0, 0, 1, 1, true, false, tint, BlendMode::Mix, {}, true},
        {"listed going down", 4.5, 3.1, 60.2, 40.7, 0, 0, 1, 1, true, false, tint, BlendMode::Mix, {}, true, true},
        {"off every edge", -7.5, -5.2, 70.3, 52.8, 0, 0, 1, 1, true, false, white, BlendMode::Mix, {}, true},
        {"clipped left", 4, 3, 60, 40, 0, 0, 1, 1, true, false, tint, BlendMode::Mix, Rect2(20.5, 0, 64, 48), true},
        {"clipped top", 4, 3, 60, 40, 0, 0, 1, 1, true, false, tint, BlendMode::Mix, Rect2(0, 17.2, 64, 48), true},
        {"clipped right", 4, 3, 60, 40, 1, 0, 0, 1, true, false, tint, BlendMode::Add, Rect2(0, 0, 33.7, 48), true},
        {"clipped bottom", 4, 3, 60, 40, 0, 0, 1, 1, true, true, white, BlendMode::Mix, Rect2(0, 0, 64, 21.4), true},
        {"clipped away", 4, 3, 60, 40, 0, 0, 1, 1, true, false, white, BlendMode::Mix, Rect2(61, 41, 3, 3), false},
    };
    auto corners = [](const Case& c, std::vector<DeviceVertex>& v) {
        const Color col = c.color;
        v = {vtx(c.x0, c.y0, col, c.u0, c.v0), vtx(c.x1, c.y0, col, c.u1, c.v0), vtx(c.x1, c.y1, col, c.u1, c.v1),
             vtx(c.x0, c.y1, col, c.u0, c.v1)};
        if (c.down) v = {v[0], v[3], v[2], v[1]};
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    auto backdrop = [] {
        Target t(64, 48);
        for (size_t i = 0; i < t.px.size(); ++i) t.px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        return t;
    };
    for (const Case& c : cases) {
        std::vector<DeviceVertex> v;
        corners(c, v);
        const Image* img = c.textured ? &tex : nullptr;
        Target tri = backdrop();
        SoftwareRasterizer rt(tri.px.data(), tri.w, tri.h, tri.w);
        rt.set_clip(c.clip);
        rt.set_linear_filter(c.linear);
        rt.draw_triangles(v.data(), 4, idx, 6, img, c.blend);
        for (int threads : {1, 0}) {
            SoftwareRasterizer::set_thread_limit(threads);
            Target rect = backdrop();
            SoftwareRasterizer rr(rect.px.data(), rect.w, rect.h, rect.w);
            rr.set_clip(c.clip);
            rr.set_linear_filter(c.linear);
            rr.queue_triangles(v.data(), 4, idx, 6, img, c.blend, c.textured ? &runs : nullptr);
            EXPECT_EQ(rr.queued_rects(), c.rect ? 1u : 0u) << c.name;
            rr.draw_queued();
            SoftwareRasterizer::set_thread_limit(0);
            int diff = 0, first = -1;
            for (size_t i = 0; i < rect.px.size(); ++i)
                if (rect.px[i] != tri.px[i] && diff++ == 0) first = int(i);
            EXPECT_EQ(diff, 0) << c.name << " threads " << threads << ": first at " << first % 64 << "," << first / 64;
        }
    }
}

// What is not an upright rectangle stays triangles: turned or skewed corners, vertex colours, a
// texture turned within the quad, and triangles that only look like a quad's.
TEST(SoftwareRasterizer, OnlyUprightFlatQuadsAreRectangles) {
    const Image tex = gapped_texture();
    auto quad = [](double x0, double y0, double x1, double y1, Color c0, Color c1) {
        return std::vector<DeviceVertex>{vtx(x0, y0, c0, 0, 0), vtx(x1, y0, c0, 1, 0), vtx(x1, y1, c1, 1, 1),
                                         vtx(x0, y1, c1, 0, 1)};
    };
    const Color w(1, 1, 1, 1), grey(0.5, 0.5, 0.5, 1);
    auto skewed = quad(4, 4, 40, 30, w, w);
    skewed[2].x += 3;
    auto turned_texture = quad(4, 4, 40, 30, w, w);
    std::swap(turned_texture[1].u, turned_texture[3].u);
    std::swap(turned_texture[1].v, turned_texture[3].v);
    auto gradient = quad(4, 4, 40, 30, w, grey);
    struct Case {
        const char* name;
        std::vector<DeviceVertex> v;
        std::vector<int> idx;
        size_t rects;
    };
    const Case cases[] = {
        {"upright", quad(4, 4, 40, 30, w, w), {0, 1, 2, 0, 2, 3}, 1},
        {"skewed", skewed, {0, 1, 2, 0, 2, 3}, 0},
        {"texture turned in the quad", turned_texture, {0, 1, 2, 0, 2, 3}, 0},
        {"vertex colours", gradient, {0, 1, 2, 0, 2, 3}, 0},
        {"not sharing the diagonal", quad(4, 4, 40, 30, w, w), {0, 1, 2, 2, 3, 0}, 0},
        {"two quads", [&] {
             auto a = quad(4, 4, 20, 20, w, w), b = quad(30, 4, 50, 20, w, w);
             a.insert(a.end(), b.begin(), b.end());
             return a;
         }(), {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, 2},
    };
    for (const Case& c : cases) {
        Target tri(64, 48), rect(64, 48);
        SoftwareRasterizer rt(tri.px.data(), 64, 48, 64), rr(rect.px.data(), 64, 48, 64);
        rt.draw_triangles(c.v.data(), int(c.v.size()), c.idx.data(), int(c.idx.size()), &tex, BlendMode::Mix);
        rr.queue_triangles(c.v.data(), int(c.v.size()), c.idx.data(), int(c.idx.size()), &tex, BlendMode::Mix);
        EXPECT_EQ(rr.queued_rects(), c.rects) << c.name;
        rr.draw_queued();
        EXPECT_TRUE(rect.px == tri.px) << c.name;
    }
}

// Fans of flat colour (discs, rounded boxes, wide lines) are queued as convex polygons, one span
// a row; they must cover exactly the pixels their triangles cover, once each.
TEST(SoftwareRasterizer, ConvexFansGiveThePixelsOfTheirTriangles) {
    struct Shape {
        std::vector<DeviceVertex> v;
        std::vector<int> idx;
    };
    const Color half(0.9, 0.6, 0.3, 0.5);
    // A disc as the canvas draws one: a centre and a ring, the last triangle closing on the first corner.
    auto disc = [&](double cx, double cy, double r, int seg, Color c = Color(0.9, 0.6, 0.3, 0.5)) {
        Shape s;
        s.v.push_back(vtx(cx, cy, c));
        for (int i = 0; i < seg; ++i)
            s.v.push_back(vtx(cx + r * std::cos(TAU * i / seg), cy + r * std::sin(TAU * i / seg), c));
        for (int i = 0; i < seg; ++i) s.idx.insert(s.idx.end(), {0, 1 + i, 1 + (i + 1) % seg});
        return s;
    };
    // A convex outline fanned from its first corner.
    auto fan = [&](std::vector<Vector2> pts, Color c = Color(0.9, 0.6, 0.3, 0.5)) {
        Shape s;
        for (const Vector2& p : pts) s.v.push_back(vtx(p.x, p.y, c));
        for (int k = 1; k + 1 < int(pts.size()); ++k) s.idx.insert(s.idx.end(), {0, k, k + 1});
        return s;
    };
    auto line = [&](Vector2 a, Vector2 b, double w) {
        const Vector2 n = Vector2(-(b - a).y, (b - a).x) / (b - a).length() * (w / 2);
        return fan({a + n, b + n, b - n, a - n});
    };
    std::vector<Vector2> rounded;
    for (int k = 0; k < 4; ++k)
        for (int st = 0; st <= 6; ++st) {
            const Vector2 corner[4] = {{14, 12}, {50, 12}, {50, 36}, {14, 36}};
            rounded.push_back(corner[k] + Vector2::from_angle(PI + k * PI / 2 + st * PI / 12) * 9.0);
        }
    struct Case {
        const char* name;
        Shape shape;
        BlendMode blend;
        std::optional<Rect2> clip;
        size_t polygons;
    };
    const Case cases[] = {
        {"disc", disc(30.3, 22.6, 15.2, 24), BlendMode::Mix, {}, 1},
        {"disc on pixel centres", disc(30.5, 22.5, 10.0, 20), BlendMode::Mix, {}, 1},
        {"disc whose corners land on pixel centres", disc(30, 24.5, 10.5, 12), BlendMode::Add, {}, 1},
        {"disc off the corner, clipped", disc(2, 3, 14, 30), BlendMode::Mix, Rect2(1.5, 0, 40, 9.5), 1},
        {"rounded box", fan(rounded), BlendMode::Mix, {}, 1},
        {"wide line", line({5.2, 40.1}, {58.7, 6.3}, 3.0), BlendMode::Mix, {}, 1},
        {"thin steep line", line({20.5, 2.5}, {23.5, 45.5}, 1.0), BlendMode::Add, {}, 1},
        {"triangle pair with a flat top", fan({{6, 5}, {44, 5}, {50.5, 30.2}, {12, 30.2}}), BlendMode::Mix, {}, 1},
        {"concave outline", fan({{5, 5}, {40, 5}, {20, 15}, {40, 40}, {5, 40}}), BlendMode::Mix, {}, 0},
        {"star: turning one way, round twice", [&] {
             std::vector<Vector2> star;
             for (int k = 0; k < 5; ++k) star.push_back(Vector2(32, 24) + Vector2::from_angle(-PI / 2 + k * 4 * PI / 5) * 20.0);
             return fan(star);
         }(), BlendMode::Mix, {}, 0},
        {"fan round a point outside", [&] {
             Shape s = fan({{30, 30}, {10, 5}, {50, 5}, {55, 20}});  // (0 1 2) (0 2 3): convex, from a corner
             s.idx = {0, 1, 2, 0, 2, 3, 0, 3, 1};  // closing back to the first corner: the fan turns twice
             return s;
         }(), BlendMode::Mix, {}, 0},
        {"vertex colours", [&] {
             Shape s = disc(30, 24, 12, 16);
             s.v[0].r = 10;
             return s;
         }(), BlendMode::Mix, {}, 0},
    };
    for (const Case& c : cases) {
        const Shape& s = c.shape;
        Target tri(64, 48);
        for (size_t i = 0; i < tri.px.size(); ++i) tri.px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        Target poly = tri;
        SoftwareRasterizer rt(tri.px.data(), 64, 48, 64);
        rt.set_clip(c.clip);
        rt.draw_triangles(s.v.data(), int(s.v.size()), s.idx.data(), int(s.idx.size()), nullptr, c.blend);
        for (int threads : {1, 0}) {
            SoftwareRasterizer::set_thread_limit(threads);
            Target out = poly;
            SoftwareRasterizer rp(out.px.data(), 64, 48, 64);
            rp.set_clip(c.clip);
            rp.queue_triangles(s.v.data(), int(s.v.size()), s.idx.data(), int(s.idx.size()), nullptr, c.blend);
            EXPECT_EQ(rp.queued_polygons(), c.polygons) << c.name;
            rp.draw_queued();
            SoftwareRasterizer::set_thread_limit(0);
            int diff = 0, first = -1;
            for (size_t i = 0; i < out.px.size(); ++i)
                if (out.px[i] != tri.px[i] && diff++ == 0) first = int(i);
            EXPECT_EQ(diff, 0) << c.name << " threads " << threads << ": first at " << first % 64 << "," << first / 64;
        }
    }
}

// Polygons of a few rows (particles: turned quads of a few pixels, small discs) are queued with
// their spans worked out; many of them, overlapping, across band edges and the clip, must give
// exactly the pixels of their triangles.
TEST(SoftwareRasterizer, SmallPolygonsGiveThePixelsOfTheirTriangles) {
    constexpr int W = 300, H = 48;
    struct Shape {
        std::vector<DeviceVertex> v;
        std::vector<int> idx;
    };
    auto add_fan = [](Shape& s, const std::vector<Vector2>& pts, Color c, bool centred) {
        const int base = int(s.v.size());
        if (centred) {
            Vector2 m;
            for (const Vector2& p : pts) m += p / double(pts.size());
            s.v.push_back(vtx(m.x, m.y, c));
            for (const Vector2& p : pts) s.v.push_back(vtx(p.x, p.y, c));
            const int n = int(pts.size());
            for (int k = 0; k < n; ++k) s.idx.insert(s.idx.end(), {base, base + 1 + k, base + 1 + (k + 1) % n});
            return;
        }
        for (const Vector2& p : pts) s.v.push_back(vtx(p.x, p.y, c));
        for (int k = 1; k + 1 < int(pts.size()); ++k) s.idx.insert(s.idx.end(), {base, base + k, base + k + 1});
    };
    // `count` regular polygons of `corners` corners, turned at random, of radius [r0, r1), spread
    // over the target and a little past its edges.
    auto scatter = [&](uint32_t seed, int count, int corners, double r0, double r1, double alpha, bool centred) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> x(-3, W + 3), y(-3, H + 3), r(r0, r1), turn(0, TAU), unit(0, 1);
        Shape s;
        for (int i = 0; i < count; ++i) {
            const Vector2 at(x(rng), y(rng));
            const double rad = r(rng), t = turn(rng), stretch = 0.5 + unit(rng);
            std::vector<Vector2> pts;
            for (int k = 0; k < corners; ++k) {
                const Vector2 d = Vector2::from_angle(t + TAU * k / corners) * rad;
                pts.push_back(at + Vector2(d.x * stretch, d.y));
            }
            const Color c(unit(rng), unit(rng), unit(rng), alpha < 0 ? unit(rng) : alpha);
            add_fan(s, pts, c, centred);
        }
        return s;
    };
    // Quads with a flat top or bottom, and long thin bars either side of the widest small span.
    auto flats = [&] {
        Shape s;
        for (int i = 0; i < 40; ++i) {
            const double x0 = 3 + i * 7.13, y0 = (i * 5.37) - std::floor(i * 5.37 / 40) * 40, k = (i % 3) - 1.0;
            if (i % 2) add_fan(s, {{x0, y0}, {x0 + 3.5, y0}, {x0 + 3.5 + k, y0 + 3.2}, {x0 - 0.5, y0 + 3.2}}, Color(0.9, 0.5, 0.1, 0.6), false);
            else add_fan(s, {{x0, y0}, {x0 + 2.5 + k, y0 + 2.5}, {x0 - 2, y0 + 2.5}}, Color(0.2, 0.5, 0.9, 0.7), false);
        }
        for (double len : {250.0, 253.7, 256.0, 290.0})
            add_fan(s, {{4, 10 + len / 20}, {4 + len, 12 + len / 20}, {4 + len, 14.5 + len / 20}, {4, 12.5 + len / 20}},
                    Color(0.3, 0.8, 0.4, 0.5), false);
        return s;
    };
    struct Case {
        const char* name;
        Shape shape;
        BlendMode blend;
        std::optional<Rect2> clip;
        bool all_small;  // every polygon drawn takes the small path
    };
    const Case cases[] = {
        {"turned quads of a few pixels", scatter(1, 600, 4, 0.3, 3.5, 0.6, false), BlendMode::Mix, {}, true},
        {"translucent quads of every alpha, additive", scatter(2, 600, 4, 0.3, 3.5, -1, false), BlendMode::Add, {}, true},
        {"opaque quads", scatter(3, 400, 4, 0.5, 3.5, 1.0, false), BlendMode::Mix, {}, true},
        {"quads up to nineteen rows", scatter(4, 300, 4, 2.0, 9.5, -1, false), BlendMode::Mix, {}, false},
        {"quads, clipped", scatter(5, 600, 4, 0.3, 3.5, -1, false), BlendMode::Mix, Rect2(20.5, 7.3, 211.2, 30.4), true},
        {"hexagons from a corner", scatter(6, 300, 6, 0.5, 3.5, -1, false), BlendMode::Mix, {}, true},
        {"discs round a centre", scatter(7, 300, 8, 0.5, 3.0, -1, true), BlendMode::Add, {}, true},
        {"discs of twelve corners up to sixteen rows", scatter(8, 200, 12, 0.5, 7.5, -1, true), BlendMode::Mix, {}, true},
        {"flat tops and bottoms, long bars", flats(), BlendMode::Mix, {}, false},
    };
    for (const Case& c : cases) {
        const Shape& s = c.shape;
        Target tri(W, H);
        for (size_t i = 0; i < tri.px.size(); ++i) tri.px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        const Target start = tri;
        SoftwareRasterizer rt(tri.px.data(), W, H, W);
        rt.set_clip(c.clip);
        rt.draw_triangles(s.v.data(), int(s.v.size()), s.idx.data(), int(s.idx.size()), nullptr, c.blend);
        for (int threads : {1, 0}) {
            SoftwareRasterizer::set_thread_limit(threads);
            Target out = start;
            SoftwareRasterizer rp(out.px.data(), W, H, W);
            rp.set_clip(c.clip);
            rp.queue_triangles(s.v.data(), int(s.v.size()), s.idx.data(), int(s.idx.size()), nullptr, c.blend);
            EXPECT_GT(rp.queued_small_polygons(), 0u) << c.name;
            if (c.all_small) EXPECT_EQ(rp.queued_small_polygons(), rp.queued_polygons()) << c.name;
            else EXPECT_LT(rp.queued_small_polygons(), rp.queued_polygons()) << c.name;
            rp.draw_queued();
            SoftwareRasterizer::set_thread_limit(0);
            int diff = 0, first = -1;
            for (size_t i = 0; i < out.px.size(); ++i)
                if (out.px[i] != tri.px[i] && diff++ == 0) first = int(i);
            EXPECT_EQ(diff, 0) << c.name << " threads " << threads << ": first at " << first % W << "," << first / W;
        }
    }
}

// Turned, skewed and lone triangles queued with the texture's runs pass over its clear texels
// (its clear border and the gap inside); they must give exactly the pixels of drawing every texel.
TEST(SoftwareRasterizer, TrianglesSkippingClearTexelsGiveThePixelsOfEveryTexel) {
    const Image tex = gapped_texture();
    const raster::TexelRuns runs = raster::TexelRuns::build(tex.data().data(), tex.width(), tex.height());
    const Image clear(8, 8, Color(0, 0, 0, 0));
    const raster::TexelRuns no_runs = raster::TexelRuns::build(clear.data().data(), 8, 8);
    ASSERT_EQ(no_runs.y1, 0);
    // A quad turned by `angle` round (cx, cy), half sizes hx, hy, texture corners (u0, v0)-(u1, v1).
    auto turned = [](double cx, double cy, double hx, double hy, double angle, double u0, double v0, double u1,
                     double v1, Color c) {
        const double ca = std::cos(angle), sa = std::sin(angle);
        const double cx_[4] = {-hx, hx, hx, -hx}, cy_[4] = {-hy, -hy, hy, hy};
        const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        std::vector<DeviceVertex> v;
        for (int k = 0; k < 4; ++k)
            v.push_back(vtx(cx + cx_[k] * ca - cy_[k] * sa, cy + cx_[k] * sa + cy_[k] * ca, c, us[k], vs[k]));
        return v;
    };
    const Color white(1, 1, 1, 1), tint(0.8, 0.4, 0.2, 0.7);
    // Upright top and bottom, slanted sides: the texture walks along one texel row.
    std::vector<DeviceVertex> skewed = {vtx(10.3, 5.2, white, 0, 0), vtx(52.1, 5.2, white, 1, 0),
                                        vtx(58.6, 40.7, white, 1, 1), vtx(16.8, 40.7, white, 0, 1)};
    std::vector<DeviceVertex> corner = {vtx(4.5, 3.5, tint, 0, 0), vtx(60.2, 3.5, tint, 1, 0),
                                        vtx(4.5, 44.1, tint, 0, 1)};
    struct Case {
        const char* name;
        std::vector<DeviceVertex> v;
        std::vector<int> idx;
        BlendMode blend;
        std::optional<Rect2> clip;
        bool no_texels = false;  // drawn with the clear texture
    };
    const std::vector<int> quad = {0, 1, 2, 0, 2, 3};
    const Case cases[] = {
        {"turned", turned(32.2, 24.7, 28, 9, 0.41, 0, 0, 1, 1, white), quad, BlendMode::Mix, {}},
        {"turned, modulated, additive", turned(30.6, 22.1, 30, 12, -1.13, 0, 0, 1, 1, tint), quad, BlendMode::Add,
         {}},
        {"turned a quarter, mirrored", turned(31.5, 23.5, 20, 14, 1.5707963, 1, 0, 0, 1, white), quad,
         BlendMode::Mix, {}},
        {"coordinates past the texture", turned(33.1, 24.2, 26, 16, 0.2, -0.3, -0.4, 1.2, 1.5, tint), quad,
         BlendMode::Mix, {}},
        {"turned, clipped", turned(32.2, 24.7, 28, 9, 0.41, 0, 0, 1, 1, white), quad, BlendMode::Mix,
         Rect2(17.5, 11.2, 30, 20)},
        {"skewed", skewed, quad, BlendMode::Mix, {}},
        {"skewed, clipped", skewed, quad, BlendMode::Add, Rect2(0, 20.5, 40.5, 28)},
        {"lone upright triangle", corner, {0, 1, 2}, BlendMode::Mix, {}},
        {"a clear texture", turned(32.2, 24.7, 28, 9, 0.41, 0, 0, 1, 1, white), quad, BlendMode::Mix, {}, true},
    };
    auto backdrop = [] {
        Target t(64, 48);
        for (size_t i = 0; i < t.px.size(); ++i) t.px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        return t;
    };
    for (const Case& c : cases) {
        const Image* img = c.no_texels ? &clear : &tex;
        Target every = backdrop();
        SoftwareRasterizer re(every.px.data(), 64, 48, 64);
        re.set_clip(c.clip);
        re.draw_triangles(c.v.data(), int(c.v.size()), c.idx.data(), int(c.idx.size()), img, c.blend);
        for (int threads : {1, 0}) {
            SoftwareRasterizer::set_thread_limit(threads);
            Target skip = backdrop();
            SoftwareRasterizer rs(skip.px.data(), 64, 48, 64);
            rs.set_clip(c.clip);
            rs.queue_triangles(c.v.data(), int(c.v.size()), c.idx.data(), int(c.idx.size()), img, c.blend,
                               c.no_texels ? &no_runs : &runs);
            EXPECT_EQ(rs.queued_rects(), 0u) << c.name;
            rs.draw_queued();
            SoftwareRasterizer::set_thread_limit(0);
            int diff = 0, first = -1;
            for (size_t i = 0; i < skip.px.size(); ++i)
                if (skip.px[i] != every.px[i] && diff++ == 0) first = int(i);
            EXPECT_EQ(diff, 0) << c.name << " threads " << threads << ": first at " << first % 64 << "," << first / 64;
            if (!c.no_texels) EXPECT_NE(skip.px, backdrop().px) << c.name << ": drew nothing";
        }
    }
}

namespace {

// A stack of n strips as a flame draws one: levels j = 0..n at heights y0 + j * h / n, each a
// left and a right corner w apart, the left one shifted by shift(j); u across, v down.
struct Stack {
    std::vector<DeviceVertex> v;
    std::vector<int> idx;
};
template <class Shift>
Stack strip_stack(double x0, double y0, double w, double h, int n, Shift shift, Color c, bool mirrored = false,
                  double u0 = 0, double u1 = 1, double v0 = 0, double v1 = 1) {
    Stack s;
    for (int j = 0; j <= n; ++j) {
        const double y = y0 + h * j / n, x = x0 + shift(j), v = v0 + (v1 - v0) * j / n;
        DeviceVertex l = vtx(x, y, c, u0, v), r = vtx(x + w, y, c, u1, v);
        if (mirrored) std::swap(l.x, r.x);  // listed right to left, the texture turned with it
        s.v.push_back(l);
        s.v.push_back(r);
    }
    for (int j = 0; j < n; ++j) s.idx.insert(s.idx.end(), {2 * j, 2 * j + 1, 2 * j + 3, 2 * j, 2 * j + 3, 2 * j + 2});
    return s;
}

// Smooth, opaque: a texel further along changes red or green by 8.
Image ramp_texture() {
    Image img(32, 16, Color(0, 0, 0, 1));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) img.set_pixel(x, y, Color(x * 8 / 255.0, y * 16 / 255.0, 0.5, 1));
    return img;
}

}  // namespace

// Strips with horizontal tops and bottoms stacked one on another (a flame) are drawn as one
// shape. It must cover exactly the pixels of its triangles, with texels within one texel of
// theirs, and give the same pixels on any number of threads; other quads stay triangles.
TEST(SoftwareRasterizer, StripStacksCoverThePixelsOfTheirTriangles) {
    const Image ramp = ramp_texture();
    const Color white(1, 1, 1, 1), flame(1.0, 0.55, 0.2, 0.8);
    auto sway = [](double k) { return [k](int j) { return k * std::sin(1.7 * j) * (1.0 - 0.05 * j); }; };
    auto none = [](int) { return 0.0; };
    auto lean = [](double k) { return [k](int j) { return k * j; }; };
    struct Case {
        const char* name;
        Stack s;
        BlendMode blend;
        std::optional<Rect2> clip;
        size_t stacks;
    };
    const Case cases[] = {
        {"one strip sheared right", strip_stack(10.3, 6.2, 40.5, 30.1, 1, lean(9.4), white), BlendMode::Mix, {}, 1},
        {"one strip sheared left", strip_stack(30.7, 5.5, 35.2, 28.8, 1, lean(-17.3), white), BlendMode::Mix, {}, 1},
        {"flame of 16 strips over several tiles", strip_stack(20.2, 3.3, 46.6, 71.4, 16, sway(6.1), white),
         BlendMode::Mix, {}, 1},
        {"flame, tinted, additive", strip_stack(20.2, 3.3, 46.6, 71.4, 16, sway(6.1), flame), BlendMode::Add, {}, 1},
        {"mirrored", strip_stack(18.6, 4.1, 50.3, 66.7, 8, sway(4.4), flame, true), BlendMode::Mix, {}, 1},
        {"off the screen's top left", strip_stack(-20.4, -12.6, 60.2, 50.3, 6, sway(5.0), white), BlendMode::Mix,
         {}, 1},
        {"off the screen's bottom right", strip_stack(60.4, 50.6, 60.2, 50.3, 6, sway(5.0), flame), BlendMode::Add,
         {}, 1},
        {"clipped across strips and tiles", strip_stack(12.2, 3.3, 56.6, 71.4, 16, sway(6.1), white), BlendMode::Mix,
         Rect2(21.5, 14.2, 40.3, 35.5), 1},
        {"one-row strips on sub-pixel heights", strip_stack(15.3, 10.35, 44.4, 7.3, 9, sway(3.3), white),
         BlendMode::Mix, {}, 1},
        {"strip edges on pixel centres", strip_stack(9.5, 4.5, 52.0, 48.0, 16, sway(5.5), white), BlendMode::Mix, {},
         1},
        {"strips between pixel centres", strip_stack(15.3, 10.6, 44.4, 2.8, 4, lean(0.7), white), BlendMode::Mix, {},
         1},
        {"part of the texture, upside down", strip_stack(8.8, 7.7, 70.1, 60.6, 5, sway(8.0), white, false, 0.2, 0.9,
                                                          0.95, 0.1),
         BlendMode::Mix, {}, 1},
        {"upright strips are rectangles", strip_stack(10, 10, 40, 30, 3, none, white), BlendMode::Mix, {}, 0},
        {"a strip out of line starts a new stack", [&] {
             Stack s = strip_stack(10.5, 6.5, 40, 50, 4, lean(3.0), white);
             s.v[4].x += 2, s.v[5].x += 2;  // the second strip's top, so the first one's bottom too
             s.v.insert(s.v.end(), {s.v[4], s.v[5]});
             s.idx[6 + 0] = 10, s.idx[6 + 3] = 10, s.idx[6 + 1] = 11;  // second strip: its own top corners
             s.v[10].x -= 2, s.v[11].x -= 2;
             return s;
         }(), BlendMode::Mix, {}, 2},
        {"wider at the bottom", [&] {
             Stack s = strip_stack(10.5, 6.5, 40, 50, 2, lean(3.0), white);
             s.v[3].x += 4;
             return s;
         }(), BlendMode::Mix, {}, 0},
        {"texture not laid evenly", [&] {
             Stack s = strip_stack(10.5, 6.5, 40, 50, 2, lean(3.0), white);
             s.v[3].u = 0.7f;
             return s;
         }(), BlendMode::Mix, {}, 0},
        {"vertex colours", [&] {
             Stack s = strip_stack(10.5, 6.5, 40, 50, 2, lean(3.0), white);
             s.v[2].g = 10;
             return s;
         }(), BlendMode::Mix, {}, 0},
    };
    constexpr int W = 96, H = 80;
    auto backdrop = [] {
        Target t(W, H);
        for (size_t i = 0; i < t.px.size(); ++i) t.px[i] = 0x00FFFFFFu & uint32_t(i * 2654435761u >> 8);  // alpha 0
        return t;
    };
    for (const Case& c : cases) {
        const Stack& s = c.s;
        Target tri = backdrop();
        SoftwareRasterizer rt(tri.px.data(), W, H, W);
        rt.set_clip(c.clip);
        rt.draw_triangles(s.v.data(), int(s.v.size()), s.idx.data(), int(s.idx.size()), &ramp, c.blend);
        std::vector<uint32_t> one;
        for (int threads : {1, 0}) {
            SoftwareRasterizer::set_thread_limit(threads);
            Target out = backdrop();
            SoftwareRasterizer rs(out.px.data(), W, H, W);
            rs.set_clip(c.clip);
            rs.queue_triangles(s.v.data(), int(s.v.size()), s.idx.data(), int(s.idx.size()), &ramp, c.blend);
            EXPECT_EQ(rs.queued_strip_stacks(), c.stacks) << c.name;
            rs.draw_queued();
            SoftwareRasterizer::set_thread_limit(0);
            if (threads == 1) {
                one = out.px;
            } else {
                EXPECT_TRUE(out.px == one) << c.name << ": threads change the pixels";
            }
        }
        // Opaque texels over a clear backdrop: a covered pixel has alpha 255 after mixing.
        int covered = 0, coverage_diff = 0, texel_diff = 0, far = 0;
        for (size_t i = 0; i < one.size(); ++i) {
            if (c.blend == BlendMode::Mix) {
                const bool a = (tri.px[i] >> 24) != 0, b = (one[i] >> 24) != 0;
                covered += a;
                coverage_diff += a != b;
            }
            if (one[i] == tri.px[i]) continue;
            ++texel_diff;
            for (int sh : {0, 8, 16})
                if (std::abs(int((one[i] >> sh) & 0xFF) - int((tri.px[i] >> sh) & 0xFF)) > 8) ++far;
        }
        if (c.blend == BlendMode::Mix) {
            EXPECT_GT(covered, 0) << c.name;
        }
        EXPECT_EQ(coverage_diff, 0) << c.name;
        EXPECT_EQ(far, 0) << c.name << ": texels further than one texel away";
        EXPECT_LE(texel_diff, std::max(4, covered / 50)) << c.name;  // a texel boundary within rounding now and then
        if (c.stacks == 0) {
            EXPECT_EQ(texel_diff, 0) << c.name;
        }
    }
}

// A stack skipping the flame texture's clear texels draws exactly what drawing every texel does.
TEST(SoftwareRasterizer, StripStacksSkippingClearTexelsGiveThePixelsOfEveryTexel) {
    const Image tex = gapped_texture();
    const raster::TexelRuns runs = raster::TexelRuns::build(tex.data().data(), tex.width(), tex.height());
    const Color tint(0.8, 0.4, 0.2, 0.7);
    const Stack s = strip_stack(3.2, 2.7, 88.3, 70.6, 16, [](int j) { return 5.0 * std::sin(0.9 * j); }, tint);
    for (BlendMode blend : {BlendMode::Mix, BlendMode::Add}) {
        std::vector<uint32_t> px[2];
        for (int k = 0; k < 2; ++k) {
            Target t(96, 80);
            for (size_t i = 0; i < t.px.size(); ++i) t.px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
            SoftwareRasterizer r(t.px.data(), 96, 80, 96);
            r.queue_triangles(s.v.data(), int(s.v.size()), s.idx.data(), int(s.idx.size()), &tex, blend,
                              k ? &runs : nullptr);
            ASSERT_EQ(r.queued_strip_stacks(), 1u);
            r.draw_queued();
            px[k] = t.px;
        }
        EXPECT_TRUE(px[0] == px[1]) << (blend == BlendMode::Add ? "additive" : "mix");
    }
}

// The columns of a walk that read a run of texels, worked out without dividing in integers, are
// exactly those a column-by-column walk finds: stepping either way, magnified and shrunk, landing
// on texel edges exactly, with runs at either end of the row (where clamped texels also count).
TEST(SoftwareRasterizer, TexelColumnsAreTheColumnsThatReadTheRun) {
    struct Walk {
        int64_t fu, dfu;
    };
    const Walk walks[] = {{0, 65536},           {32768, 65536},      {5 * 65536, 52429},    {70 * 65536 + 7, -52429},
                          {-3 * 65536, 98304},  {65 * 65536, -98304}, {12345, 3 * 65536},    {40 * 65536, -65536},
                          {-20 * 65536 + 1, 1}, {2 * 65536, 0},       {30 * 65536, -700001}, {123456789, -4096}};
    const int tw = 64;
    const int runs[][2] = {{0, 64}, {0, 5}, {10, 11}, {17, 40}, {63, 64}, {30, 64}};
    for (const Walk& w : walks)
        for (const auto& run : runs) {
            int64_t k0, k1;
            raster_shapes::texel_columns(w.fu, w.dfu, run[0], run[1], tw, k0, k1);
            for (int64_t k = -400; k <= 400; ++k) {
                const int64_t t = std::clamp<int64_t>((w.fu + k * w.dfu) >> 16, 0, tw - 1);
                const bool reads = t >= run[0] && t < run[1];
                ASSERT_EQ(k >= k0 && k < k1, reads) << "walk " << w.fu << " + k x " << w.dfu << " run [" << run[0]
                                                    << ", " << run[1] << ") column " << k;
            }
        }
}

// The first pixel centre at or right of v is ceil(v - 0.5) exactly: on centres and between them,
// a hair either side of both, negative, far out (held at 1e8) and not a number.
TEST(SoftwareRasterizer, FirstCentreIsTheCeilingOfHalfBelow) {
    std::vector<double> vs = {0.0, 0.5, 1.0, 1.5, -0.5, -1.0, -1.5, 2.25, -2.75, 1e6 + 0.5, -1e6 - 0.5, 12345.678,
                              0.49999999999999994, 8388608.5, 1e8, -1e8, 3e9, -3e9, 1e300, -1e300};
    for (size_t i = 0, n = vs.size(); i < n; ++i) {
        vs.push_back(std::nextafter(vs[i], 1e301));
        vs.push_back(std::nextafter(vs[i], -1e301));
    }
    for (int k = -2000; k <= 2000; ++k) vs.push_back(k * 0.125 + 1e-9 * (k % 3));
    for (double v : vs)
        ASSERT_EQ(raster_shapes::first_centre(v), int(std::ceil(std::clamp(v, -1e8, 1e8) - 0.5))) << v;
    EXPECT_EQ(raster_shapes::first_centre(std::nan("")), 0);
}
