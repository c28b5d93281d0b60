// The vector span loops must give exactly what the one-pixel-at-a-time loops give, for every
// length (whole groups of four and the remainders), alpha edge values and texel walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/RasterSpans.hpp"

using namespace eng;

namespace {

std::vector<uint32_t> random_row(std::mt19937& rng, int n) {
    std::vector<uint32_t> row(size_t(n) + 2);
    for (auto& p : row) p = rng();
    return row;
}

// Texels with every kind of alpha: clear, opaque (in runs, so whole groups of eight are opaque) and between.
std::vector<uint32_t> random_texture(std::mt19937& rng, int w, int h) {
    std::vector<uint32_t> t(size_t(w) * h);
    for (size_t i = 0; i < t.size(); ++i) {
        uint32_t rgb = rng() & 0xFFFFFF;
        int kind = int(i / 9 % 4);
        uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
        t[i] = (a << 24) | rgb;
    }
    return t;
}

using FillFn = void (*)(uint32_t*, int, uint32_t, uint32_t, uint32_t, uint32_t, bool);
using TexturedFn = void (*)(uint32_t*, int, const raster::TexWalk&, uint32_t, uint32_t, uint32_t, uint32_t, bool);
struct Form {
    const char* name;
    FillFn fill;
    TexturedFn textured;
};

// Every vector form this processor runs, and the one the rasteriser picks.
std::vector<Form> forms() {
    std::vector<Form> f = {{"chosen", raster::fill, raster::textured}, {"sse2", raster::sse2::fill, raster::sse2::textured}};
    if (raster::avx2::supported()) f.push_back({"avx2", raster::avx2::fill, raster::avx2::textured});
    return f;
}

}  // namespace

TEST(RasterSpans, FillMatchesThePerPixelLoop) {
    std::mt19937 rng(7);
    const uint32_t alphas[] = {0, 1, 127, 128, 129, 200, 254, 255};
    for (const Form& form : forms())
        for (bool add : {false, true})
            for (uint32_t a : alphas)
                for (int n = 0; n <= 19; ++n) {
                    uint32_t r = rng() & 0xFF, g = rng() & 0xFF, b = rng() & 0xFF;
                    auto expect = random_row(rng, n);
                    auto got = expect;
                    raster::scalar::fill(expect.data() + 1, n, r, g, b, a, add);
                    form.fill(got.data() + 1, n, r, g, b, a, add);
                    ASSERT_EQ(got, expect) << form.name << " add " << add << " alpha " << a << " length " << n;
                }
}

// A small shape's rows at once: each span as a fill of its own, held inside the clip, the
// pixels beside it (inside the clip and out) kept, spans of every length up to past the short
// ones, against the clip's edges and the target's.
TEST(RasterSpans, ShortRowsMatchAFillARow) {
    using ShortRowsFn = void (*)(uint32_t*, size_t, int, const int16_t*, const uint8_t*, int, int, uint32_t, uint32_t,
                                 uint32_t, uint32_t, bool);
    std::vector<std::pair<const char*, ShortRowsFn>> fns = {{"chosen", raster::fill_short_rows},
                                                            {"scalar", raster::scalar::fill_short_rows}};
    if (raster::avx2::supported()) fns.push_back({"avx2", raster::avx2::fill_short_rows});
    constexpr int W = 40, ROWS = 8;
    struct Clip {
        int x0, x1;
    };
    const Clip clips[] = {{0, W}, {3, 29}, {10, 14}};
    const uint32_t alphas[] = {0, 1, 128, 200, 255};
    std::mt19937 rng(11);
    for (const auto& [name, fn] : fns)
        for (const Clip& clip : clips)
            for (bool add : {false, true})
                for (uint32_t a : alphas)
                    for (int round = 0; round < 12; ++round) {
                        int16_t xs[ROWS];
                        uint8_t len[ROWS];
                        for (int k = 0; k < ROWS; ++k) {
                            xs[k] = int16_t(int(rng() % (W + 6)) - 3);
                            len[k] = uint8_t(k == 0 ? raster::SHORT_ROW_SPAN : rng() % 13);
                            if (k == 1) xs[k] = int16_t(W - len[k]);  // up to the target's last column
                        }
                        const uint32_t r = rng() & 0xFF, g = rng() & 0xFF, b = rng() & 0xFF;
                        std::vector<uint32_t> expect(size_t(W) * ROWS);
                        for (auto& p : expect) p = rng();
                        std::vector<uint32_t> got = expect;
                        for (int k = 0; k < ROWS; ++k) {
                            const int x0 = std::max<int>(xs[k], clip.x0), x1 = std::min<int>(xs[k] + len[k], clip.x1);
                            if (x1 > x0) raster::scalar::fill(expect.data() + size_t(k) * W + x0, x1 - x0, r, g, b, a, add);
                        }
                        fn(got.data(), W, ROWS, xs, len, clip.x0, clip.x1, r, g, b, a, add);
                        ASSERT_EQ(got, expect) << name << " clip " << clip.x0 << "-" << clip.x1 << " add " << add
                                               << " alpha " << a << " round " << round;
                    }
}

TEST(RasterSpans, GradientsMatchThePerPixelLoop) {
    std::mt19937 rng(5);
    struct Ramp {
        const char* name;
        float c[4], dc[4];
    };
    // Fading in and out, crossing 0 and 255 (held there), and flat within a hair of a rounding edge.
    const Ramp ramps[] = {
        {"fade in", {255, 128, 0, 0}, {0, 0, 0, 23.5f}},
        {"fade out", {10, 200, 40, 255}, {1.5f, -3, 7, -19.25f}},
        {"crossing the ends", {-30, 250, 128, -12}, {40, 3.3f, -60, 37}},
        {"at a rounding edge", {127.5f, 0.49f, 254.5f, 128.5f}, {0, 0, 0, 0}},
    };
    for (const Ramp& rp : ramps)
        for (bool add : {false, true})
            for (int n = 0; n <= 9; ++n) {
                raster::ColorWalk w;
                for (int k = 0; k < 4; ++k) w.c[k] = rp.c[k], w.dc[k] = rp.dc[k];
                auto expect = random_row(rng, n);
                auto got = expect;
                raster::scalar::gradient(expect.data() + 1, n, w, add);
                raster::gradient(got.data() + 1, n, w, add);
                ASSERT_EQ(got, expect) << rp.name << " add " << add << " length " << n;
            }
}

TEST(RasterSpans, TexturedWalksMatchThePerPixelLoop) {
    std::mt19937 rng(11);
    const int tw = 29, th = 6;
    auto tex = random_texture(rng, tw, th);
    struct Walk {
        const char* name;
        double u, v, du, dv;
    };
    // Texel units: 1.0 = one texel. Inside, along a row, turned, shrunk, and running off every side.
    // Along a row, steps of up to one texel and up to two are fetched by loads within eight and
    // sixteen texels, others gathered; the rows at the end of the texture leave no room to load
    // past the last texel. Walks turned a little cross a row every few pixels, at the texture's
    // last rows too.
    const Walk walks[] = {
        {"row", 0.5, 2.5, 1.0, 0.0},         {"row magnified", 0.2, 0.1, 0.37, 0.0},
        {"row mirrored", 28.9, 1.5, -0.93, 0.0}, {"row shrunk", 0.3, 3.5, 1.37, 0.0},
        {"row mirrored, shrunk", 28.7, 4.2, -1.99, 0.0}, {"row, fast", 0.1, 0.5, 3.7, 0.0},
        {"last row, to its end", 3.6, 5.5, 1.21, 0.0}, {"last row, mirrored", 28.99, 5.9, -0.61, 0.0},
        {"turned", 0.4, 0.6, 0.55, 0.31},    {"shrunk", 8.9, 5.9, -0.7, -0.4},
        {"turned a little", 0.3, 1.2, 0.93, 0.11}, {"turned a little, mirrored", 28.6, 3.9, -0.8, -0.13},
        {"turned a little, shrunk", 0.7, 0.4, 1.3, 0.14}, {"turned a little, shrunk, mirrored", 28.9, 4.6, -1.97, -0.1},
        {"turned a little into the last row", 1.1, 4.1, 1.2, 0.09}, {"turned a little along the last row", 20.5, 5.05, 0.4, 0.04},
        {"turned a little into the last row's end", 24.5, 4.85, 0.2, 0.04},
        {"turned a little, fast", 0.2, 0.3, 2.4, 0.05},
        {"off the left", -3.2, 1.5, 0.9, 0}, {"off the right", 6.5, 3.5, 1.3, 0.2},
        {"off the top", 2.0, -2.5, 0.4, 0.6}, {"off the bottom", 1.0, 7.5, 0.8, -0.1},
    };
    const uint32_t mods[][4] = {{255, 255, 255, 255}, {255, 240, 200, 180}, {30, 128, 255, 255}, {255, 255, 255, 1}};
    for (const Form& form : forms())
    for (const Walk& wk : walks)
        for (const auto& m : mods)
            for (bool add : {false, true})
                for (int n = 0; n <= 21; ++n) {
                    raster::TexWalk w;
                    w.texels = tex.data();
                    w.tw = tw;
                    w.th = th;
                    w.fu = int64_t(wk.u * 65536);
                    w.fv = int64_t(wk.v * 65536);
                    w.dfu = int64_t(wk.du * 65536);
                    w.dfv = int64_t(wk.dv * 65536);
                    auto expect = random_row(rng, n);
                    auto got = expect;
                    raster::scalar::textured(expect.data() + 1, n, w, m[0], m[1], m[2], m[3], add);
                    form.textured(got.data() + 1, n, w, m[0], m[1], m[2], m[3], add);
                    ASSERT_EQ(got, expect) << form.name << " " << wk.name << " add " << add << " modulate alpha "
                                           << m[3] << " length " << n;
                }
}

TEST(RasterSpans, OpaqueAndClearTexelsWriteAndKeepPixelsExactly) {
    // Opaque white-modulated texels replace the pixel (alpha 255, R and B in target order); clear ones leave it.
    const uint32_t tex[8] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF336699u, 0, 0, 0, 0};
    raster::TexWalk w;
    w.texels = tex;
    w.tw = 8;
    w.th = 1;
    w.dfu = 65536;
    std::vector<uint32_t> row(8, 0x12345678u);
    raster::textured(row.data(), 8, w, 255, 255, 255, 255, false);
    const std::vector<uint32_t> expect = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF996633u,
                                          0x12345678u, 0x12345678u, 0x12345678u, 0x12345678u};
    EXPECT_EQ(row, expect);
}

TEST(RasterSpans, TexelRunsHoldEveryVisibleTexelAndSkipLongClearGaps) {
    const int G = raster::TexelRuns::MIN_GAP;
    const int w = 2 * G + 12;
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> visible;  // texels with alpha above 0
        std::vector<std::pair<int, int>> runs;
    };
    const Row rows[] = {
        {"clear", {}, {}},
        {"whole row", {{0, w}}, {{0, w}}},
        {"one texel at each end", {{0, 1}, {w - 1, w}}, {{0, 1}, {w - 1, w}}},
        {"a gap just short of skipping", {{2, 5}, {5 + G - 1, 5 + G}}, {{2, 5 + G}}},
        {"a gap long enough to skip", {{2, 5}, {5 + G, 6 + G}}, {{2, 5}, {5 + G, 6 + G}}},
        {"faint texels count", {{7, 8}}, {{7, 8}}},
    };
    const int h = int(std::size(rows));
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (auto [x0, x1] : rows[y].visible)
            for (int x = x0; x < x1; ++x) px[(size_t(y) * w + x) * 4 + 3] = y == 5 ? 1 : 255;
    const raster::TexelRuns t = raster::TexelRuns::build(px.data(), w, h);
    ASSERT_EQ(t.h, h);
    EXPECT_FALSE(t.opaque);
    for (int y = 0; y < h; ++y) {
        std::vector<std::pair<int, int>> got;
        for (const auto* r = t.begin(y); r != t.end(y); ++r) got.emplace_back(r->x0, r->x1);
        EXPECT_EQ(got, rows[y].runs) << rows[y].name;
    }
    std::vector<uint8_t> solid(4 * 6, 255);
    EXPECT_TRUE(raster::TexelRuns::build(solid.data(), 3, 2).opaque);
    EXPECT_EQ(raster::TexelRuns::build(nullptr, 3, 2).h, 0);  // nothing to describe
}
