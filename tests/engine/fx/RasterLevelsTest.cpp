// Halved pictures for shrunk nearest-texel draws: how a halving is made, which one a draw reads,
// and that rectangles and triangles read the same one, on any number of threads, while linear,
// upscaled and 1:1 draws keep reading the picture itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/RasterSpans.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

using namespace eng;

namespace {

Image picture(int w, int h, const std::vector<uint32_t>& rgba) {
    Image img(w, h);
    for (int i = 0; i < w * h; ++i)
        for (int k = 0; k < 4; ++k) img.data()[size_t(i) * 4 + k] = uint8_t(rgba[size_t(i)] >> (24 - 8 * k));
    return img;
}

uint32_t texel(const Image& img, int x, int y) {
    const uint8_t* p = img.data().data() + (size_t(y) * img.width() + x) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// One-texel black and white squares: any halving of it is an even grey.
Image checker(int w, int h) {
    Image img(w, h, Color(0, 0, 0, 1));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 2) img.set_pixel(x, y, Color(1, 1, 1, 1));
    return img;
}

DeviceVertex vtx(double x, double y, double u, double v, Color c = Color(1, 1, 1, 1)) {
    return DeviceVertex{float(x), float(y), c.r8(), c.g8(), c.b8(), c.a8(), float(u), float(v)};
}

}  // namespace

TEST(RasterLevels, EachHalvingIsTheAlphaWeightedMeanOfTheTexelsItCovers) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<uint32_t> src;  // RGBA words
        int lw, lh;
        std::vector<uint32_t> level1;
    };
    const Case cases[] = {
        {"four opaque colours", 2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}, 1, 1, {0x808080FF}},
        // Clear texels weigh nothing in the colour: white stays white, a quarter covered.
        {"one white among clear black", 2, 2, {0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000}, 1, 1,
         {0xFFFFFF40}},
        {"half red, half faint blue", 2, 1, {0xFF0000FF, 0x0000FF55}, 1, 1, {0xBF0040AA}},
        {"all clear", 2, 2, {0x12345600, 0xFFFFFF00, 0x00FF0000, 0xABCDEF00}, 1, 1, {0x00000000}},
        // An odd last column and row cover their own texels only, not twice.
        {"odd sides", 3, 3,
         {0x000000FF, 0x000000FF, 0xFF0000FF,  //
          0x000000FF, 0x000000FF, 0xFF0000FF,  //
          0x00FF00FF, 0x00FF00FF, 0x0000FFFF},
         2, 2, {0x000000FF, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF}},
    };
    for (const Case& c : cases) {
        const Image src = picture(c.w, c.h, c.src);
        raster::TexLevels levels(c.w, c.h);
        ASSERT_GE(levels.count(), 1) << c.name;
        const raster::TexLevels::Level& l = levels.level(1, src);
        ASSERT_EQ(l.image.width(), c.lw) << c.name;
        ASSERT_EQ(l.image.height(), c.lh) << c.name;
        for (int y = 0; y < c.lh; ++y)
            for (int x = 0; x < c.lw; ++x)
                EXPECT_EQ(texel(l.image, x, y), c.level1[size_t(y) * c.lw + x]) << c.name << " at " << x << "," << y;
        // Its runs describe its own texels.
        ASSERT_TRUE(l.runs);
        EXPECT_EQ(l.runs->w, c.lw);
        EXPECT_EQ(l.runs->h, c.lh);
    }
    // Halvings down to one texel, each from the one before; a single texel has none.
    const Image sprite = checker(279, 267);
    raster::TexLevels levels(279, 267);
    EXPECT_EQ(levels.count(), 9);
    const raster::TexLevels::Level& deep = levels.level(3, sprite);
    EXPECT_EQ(deep.image.width(), 35);
    EXPECT_EQ(deep.image.height(), 34);
    EXPECT_EQ(&levels.level(3, sprite), &deep);  // made once
    EXPECT_EQ(raster::TexLevels(1, 1).count(), 0);
    EXPECT_EQ(raster::TexLevels(1, 5).count(), 3);
}

TEST(RasterLevels, ADrawReadsTheDeepestHalvingThatStillStepsMoreThanATexel) {
    struct Case {
        double su, sv;
        int count, level;
    };
    const Case cases[] = {
        {1.0, 1.0, 8, 0},    {0.3, 0.3, 8, 0},   {2.0, 2.0, 8, 0},   // 1:1, upscaled, exactly half: the picture
        {2.01, 2.01, 8, 1},  {3.0, 3.0, 8, 1},   {-3.0, 3.0, 8, 1},  // a third, mirrored
        {4.0, 9.0, 8, 1},    {4.5, 9.0, 8, 2},   {40.0, 40.0, 8, 5},
        {3.0, 1.5, 8, 0},                                            // shrunk along one axis only
        {40.0, 40.0, 2, 2},                                          // no deeper than there are halvings
        {NAN, 3.0, 8, 0},    {INFINITY, INFINITY, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raster::TexLevels::choose(c.su, c.sv, c.count), c.level) << c.su << " x " << c.sv;
}

// A checker drawn at a third of its size: from the picture itself nearest texels pick black or
// white by where each pixel falls; from the halving every pixel is the checker's grey, upright
// (a rectangle) or turned (triangles), on one thread or many.
TEST(RasterLevels, ShrunkDrawsReadTheHalvingUprightOrTurned) {
    const Image tex = checker(60, 60);
    const raster::TexelRuns runs = raster::TexelRuns::build(tex.data().data(), 60, 60);
    const raster::TexLevels levels(60, 60);
    auto quad = [](double cx, double cy, double half, double angle) {
        std::vector<DeviceVertex> v;
        const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : uv) {
            const double dx = (c[0] - 0.5) * 2 * half, dy = (c[1] - 0.5) * 2 * half;
            v.push_back(vtx(cx + dx * std::cos(angle) - dy * std::sin(angle), cy + dx * std::sin(angle) + dy * std::cos(angle),
                            c[0], c[1]));
        }
        return v;
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (double angle : {0.0, 0.5, PI / 2}) {
        for (int threads : {1, 0}) {
            SoftwareRasterizer::set_thread_limit(threads);
            for (bool with_levels : {true, false}) {
                std::vector<uint32_t> px(48 * 48, 0xFF0000FFu);  // blue backdrop
                SoftwareRasterizer r(px.data(), 48, 48, 48);
                const auto v = quad(24, 24, 10, angle);
                r.queue_triangles(v.data(), 4, idx, 6, &tex, BlendMode::Mix, &runs, with_levels ? &levels : nullptr);
                r.draw_queued();
                int grey = 0, other = 0;
                for (uint32_t p : px) {
                    if (p == 0xFF0000FFu) continue;
                    (p == 0xFF808080u ? grey : other)++;
                }
                EXPECT_GT(grey + other, 300) << angle;
                if (with_levels) EXPECT_EQ(other, 0) << "angle " << angle << " threads " << threads;
                else EXPECT_EQ(grey, 0) << "angle " << angle;
            }
        }
    }
    SoftwareRasterizer::set_thread_limit(0);
}

// An upright picture queued as a rectangle and as two triangles of its own chooses the same
// halving and gives the same pixels; where no halving is due (linear filtering, 1:1, upscaled,
// shrunk along one axis only) the pixels are those of the picture itself.
TEST(RasterLevels, RectanglesAndTrianglesChooseTheSameHalving) {
    // Clear margins and a clear gap (two runs a row), translucent and faint texels, odd sides.
    Image tex(93, 41, Color(0, 0, 0, 0));
    for (int y = 2; y < 39; ++y)
        for (int x = 3; x < 90; ++x) {
            if (x >= 30 && x < 60) continue;
            const double a = (x + y) % 3 == 0 ? 1.0 : (x * 7 + y) % 5 == 0 ? 0.02 : 0.6;
            tex.set_pixel(x, y, Color((x * 23 % 256) / 255.0, (y * 41 % 256) / 255.0, ((x ^ y) * 13 % 256) / 255.0, a));
        }
    const raster::TexelRuns runs = raster::TexelRuns::build(tex.data().data(), tex.width(), tex.height());
    const raster::TexLevels levels(tex.width(), tex.height());
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        bool linear;
        Color color;
        BlendMode blend;
        bool halved;  // expected to differ from drawing the picture itself
    };
    const Color white(1, 1, 1, 1), tint(0.8, 0.4, 0.2, 0.7);
    const Case cases[] = {
        {"a third", 5.3, 4.6, 36.3, 18.2, false, white, BlendMode::Mix, true},
        {"a fifth, tinted, additive", 3.5, 2.2, 22.1, 10.4, false, tint, BlendMode::Add, true},
        {"a tenth", 10.2, 9.7, 19.5, 13.8, false, tint, BlendMode::Mix, true},
        {"mirrored, a third", 36.3, 4.6, 5.3, 18.2, false, tint, BlendMode::Mix, true},
        {"linear, a third", 5.3, 4.6, 36.3, 18.2, true, white, BlendMode::Mix, false},
        {"1:1", 0.5, 0.5, 93.5, 41.5, false, white, BlendMode::Mix, false},
        {"upscaled", 1, 1, 63, 47, false, tint, BlendMode::Mix, false},
        {"shrunk across only", 2, 3, 30, 44, false, white, BlendMode::Mix, false},
    };
    for (const Case& c : cases) {
        const std::vector<DeviceVertex> v = {vtx(c.x0, c.y0, 0, 0, c.color), vtx(c.x1, c.y0, 1, 0, c.color),
                                             vtx(c.x1, c.y1, 1, 1, c.color), vtx(c.x0, c.y1, 0, 1, c.color)};
        const int as_rect[6] = {0, 1, 2, 0, 2, 3}, as_triangles[6] = {0, 1, 2, 2, 3, 0};
        auto draw = [&](const int* idx, const raster::TexLevels* lv, int threads, size_t rects) {
            SoftwareRasterizer::set_thread_limit(threads);
            std::vector<uint32_t> px(64 * 48);
            for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
            SoftwareRasterizer r(px.data(), 64, 48, 64);
            r.set_linear_filter(c.linear);
            r.queue_triangles(v.data(), 4, idx, 6, &tex, c.blend, &runs, lv);
            EXPECT_EQ(r.queued_rects(), rects) << c.name;
            r.draw_queued();
            SoftwareRasterizer::set_thread_limit(0);
            return px;
        };
        const std::vector<uint32_t> rect = draw(as_rect, &levels, 1, 1);
        EXPECT_TRUE(draw(as_triangles, &levels, 1, 0) == rect) << c.name;
        EXPECT_TRUE(draw(as_rect, &levels, 0, 1) == rect) << c.name;
        EXPECT_TRUE(draw(as_triangles, &levels, 0, 0) == rect) << c.name;
        EXPECT_EQ(draw(as_rect, nullptr, 1, 1) != rect, c.halved) << c.name;
    }
}

// A shrunk draw reads its halving where drawing that halving itself would: upright or turned,
// at a third (one halving) or a fifth (two), the pixels of the smaller picture drawn as it is.
TEST(RasterLevels, AShrunkDrawGivesThePixelsOfItsHalvingDrawnItself) {
    Image tex(96, 40, Color(0, 0, 0, 0));
    for (int y = 0; y < 40; ++y)
        for (int x = 4; x < 92; ++x)
            tex.set_pixel(x, y, Color((x * 23 % 256) / 255.0, (y * 41 % 256) / 255.0, ((x ^ y) * 13 % 256) / 255.0,
                                      (x / 8 + y / 4) % 3 ? 1.0 : 0.4));
    const raster::TexelRuns runs = raster::TexelRuns::build(tex.data().data(), 96, 40);
    const raster::TexLevels levels(96, 40);
    for (double scale : {3.0, 5.0})
        for (double angle : {0.0, 0.4, 2.2}) {
            const int k = scale < 4 ? 1 : 2;
            const raster::TexLevels::Level& l = levels.level(k, tex);
            ASSERT_EQ(l.image.width() << k, 96);
            std::vector<DeviceVertex> v;
            const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : uv) {
                const double dx = (c[0] - 0.5) * 96 / scale, dy = (c[1] - 0.5) * 40 / scale;
                v.push_back(vtx(32.3 + dx * std::cos(angle) - dy * std::sin(angle),
                                20.6 + dx * std::sin(angle) + dy * std::cos(angle), c[0], c[1], Color(0.9, 0.7, 1, 0.9)));
            }
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            std::vector<uint32_t> shrunk(64 * 40, 0xFF203040u), itself(64 * 40, 0xFF203040u);
            SoftwareRasterizer a(shrunk.data(), 64, 40, 64), b(itself.data(), 64, 40, 64);
            a.queue_triangles(v.data(), 4, idx, 6, &tex, BlendMode::Mix, &runs, &levels);
            b.queue_triangles(v.data(), 4, idx, 6, &l.image, BlendMode::Mix, l.runs.get());
            a.draw_queued();
            b.draw_queued();
            EXPECT_TRUE(shrunk == itself) << "scale 1/" << scale << " angle " << angle;
            EXPECT_NE(std::count(shrunk.begin(), shrunk.end(), 0xFF203040u), ptrdiff_t(shrunk.size()));
        }
}
