// Large batches are drawn in bands of rows on several threads: the pixels must be exactly those
// of one thread, and the pool must run every band once, round after round.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <vector>

#include "engine/render/RasterWorkers.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

using namespace eng;

namespace {

struct Batch {
    std::vector<DeviceVertex> verts;
    std::vector<int> idx;
};

// Overlapping translucent quads and triangles of every size, some with vertex colours, some off
// the target, over a 640 x 480 target: well above the size that is split into bands.
Batch random_batch(uint32_t seed, bool gradients) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-60.f, 700.f), y(-60.f, 540.f), size(2.f, 220.f), uv(0.f, 1.f);
    auto byte = [&] { return uint8_t(rng() & 0xFF); };
    Batch b;
    for (int i = 0; i < 260; ++i) {
        float cx = x(rng), cy = y(rng), s = size(rng), t = float(i) * 0.37f;
        uint8_t r = byte(), g = byte(), bl = byte(), a = byte();
        int base = int(b.verts.size());
        for (int k = 0; k < 4; ++k) {
            float ang = t + float(k) * 1.5707963f;
            DeviceVertex v{cx + s * std::cos(ang), cy + s * 0.6f * std::sin(ang), r, g, bl, a, uv(rng), uv(rng)};
            if (gradients && k % 2) v.a = byte(), v.r = byte();
            b.verts.push_back(v);
        }
        b.idx.insert(b.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return b;
}

Image checker() {
    Image img(13, 9, Color(0, 0, 0, 0));
    for (int yy = 0; yy < 9; ++yy)
        for (int xx = 0; xx < 13; ++xx)
            img.set_pixel(xx, yy, Color((xx * 19 % 255) / 255.0, (yy * 29 % 255) / 255.0, 0.5, ((xx + yy) % 3) * 0.5));
    return img;
}

struct Drawn {
    std::vector<uint32_t> px;
    uint64_t touched = 0;
};

Drawn draw(const Batch& b, const Image* tex, BlendMode blend, int threads) {
    SoftwareRasterizer::set_thread_limit(threads);
    Drawn d;
    d.px.assign(640 * 480, 0xFF203040u);
    SoftwareRasterizer r(d.px.data(), 640, 480, 640);
    r.set_clip(Rect2(3, 5, 630, 471));
    r.draw_triangles(b.verts.data(), int(b.verts.size()), b.idx.data(), int(b.idx.size()), tex, blend);
    d.touched = r.pixels_touched();
    SoftwareRasterizer::set_thread_limit(0);
    return d;
}

}  // namespace

TEST(RasterBands, SplitBatchesDrawExactlyWhatOneThreadDraws) {
    if (RasterWorkers::instance().size() == 0) GTEST_SKIP() << "one processor: batches are never split";
    const Image tex = checker();
    struct Case {
        const char* name;
        bool textured, gradients;
        BlendMode blend;
    };
    const Case cases[] = {{"flat", false, false, BlendMode::Mix},
                          {"vertex colours, additive", false, true, BlendMode::Add},
                          {"textured", true, false, BlendMode::Mix},
                          {"textured, vertex colours, additive", true, true, BlendMode::Add}};
    for (const Case& c : cases) {
        Batch b = random_batch(7, c.gradients);
        Drawn one = draw(b, c.textured ? &tex : nullptr, c.blend, 1);
        Drawn many = draw(b, c.textured ? &tex : nullptr, c.blend, 0);
        EXPECT_GT(one.touched, 200000u) << c.name;  // big enough to be split
        EXPECT_EQ(many.touched, one.touched) << c.name;
        EXPECT_TRUE(many.px == one.px) << c.name;
    }
}

// A frame queued batch by batch (each with its own clip) and drawn in tiles gives exactly the
// pixels of drawing each batch at once, on one thread or many.
TEST(RasterBands, QueuedTilesDrawExactlyWhatImmediateDrawingDraws) {
    const Image tex = checker();
    struct Step {
        uint32_t seed;
        bool textured, gradients, linear;
        BlendMode blend;
        Rect2 clip;
    };
    const Step steps[] = {{1, false, false, false, BlendMode::Mix, Rect2(0, 0, 640, 480)},
                          {2, true, false, false, BlendMode::Mix, Rect2(17.5, 3, 500, 300)},
                          {3, false, true, false, BlendMode::Add, Rect2(100, 90, 540, 390)},
                          {4, true, true, false, BlendMode::Mix, Rect2(0, 0, 640, 480)},
                          {5, true, false, true, BlendMode::Add, Rect2(-20, 200, 400, 400)}};
    std::vector<Batch> batches;
    for (const Step& st : steps) batches.push_back(random_batch(st.seed, st.gradients));
    auto frame = [&](bool queued, int threads) {
        SoftwareRasterizer::set_thread_limit(threads);
        std::vector<uint32_t> px(640 * 480, 0xFF000000u);
        SoftwareRasterizer r(px.data(), 640, 480, 640);
        if (queued) r.queue_clear(Color::from_hex("203040"));
        else r.clear(Color::from_hex("203040"));
        for (size_t i = 0; i < batches.size(); ++i) {
            const Step& st = steps[i];
            r.set_clip(st.clip);
            r.set_linear_filter(st.linear);
            const Batch& b = batches[i];
            if (queued)
                r.queue_triangles(b.verts.data(), int(b.verts.size()), b.idx.data(), int(b.idx.size()),
                                  st.textured ? &tex : nullptr, st.blend);
            else
                r.draw_triangles(b.verts.data(), int(b.verts.size()), b.idx.data(), int(b.idx.size()),
                                 st.textured ? &tex : nullptr, st.blend);
        }
        if (queued) {
            EXPECT_TRUE(r.has_queued());
            r.draw_queued();
            EXPECT_FALSE(r.has_queued());
        }
        SoftwareRasterizer::set_thread_limit(0);
        return px;
    };
    const std::vector<uint32_t> immediate = frame(false, 1);
    EXPECT_TRUE(frame(true, 1) == immediate);
    EXPECT_TRUE(frame(true, 8) == immediate);
    EXPECT_TRUE(frame(true, 0) == immediate);
}

TEST(RasterBands, PoolRunsEveryJobOnceRoundAfterRound) {
    RasterWorkers& pool = RasterWorkers::instance();
    std::vector<std::atomic<int>> hits(16);
    for (int round = 0; round < 2000; ++round) {
        const int jobs = 1 + round % 16;
        for (auto& h : hits) h.store(0);
        pool.run(jobs, [&](int j) { hits[size_t(j)].fetch_add(1); });
        for (int j = 0; j < 16; ++j) ASSERT_EQ(hits[size_t(j)].load(), j < jobs ? 1 : 0) << "round " << round;
    }
}
