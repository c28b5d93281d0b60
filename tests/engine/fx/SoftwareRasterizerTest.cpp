#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/SoftwareRasterizer.hpp"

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
