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

// Each three entries of idx name the corners of one triangle in verts, counted from the start of
// this batch's own vertices.
struct Batch {
    std::vector<DeviceVertex> verts;
    std::vector<int> idx;
};

// Overlapping translucent quads and triangles of every size, some with vertex colours, some off
// the target, over a 640 x 480 target: well above the size that is split into bands.
Batch random_batch(uint32_t seed, bool gradients) {
    std::mt19937 rng(seed);
    // Centres reach 60 px beyond the target on every side, so shapes get cut by its edges as well
    // as by the clip.
    std::uniform_real_distribution<float> x(-60.f, 700.f), y(-60.f, 540.f), size(2.f, 220.f), uv(0.f, 1.f);
    auto byte = [&] { return uint8_t(rng() & 0xFF); };
    Batch b;
    for (int i = 0; i < 260; ++i) {
        // The draws from rng happen in the order written, so adding or moving one changes every
        // later shape of the same seed.
        float cx = x(rng), cy = y(rng), s = size(rng), t = float(i) * 0.37f;
        uint8_t r = byte(), g = byte(), bl = byte(), a = byte();
        int base = int(b.verts.size());
        // The corners sit a quarter turn apart on an ellipse squashed to 0.6 in height, so most
        // quads come out slanted.
        for (int k = 0; k < 4; ++k) {
            float ang = t + float(k) * 1.5707963f;
            DeviceVertex v{cx + s * std::cos(ang), cy + s * 0.6f * std::sin(ang), r, g, bl, a, uv(rng), uv(rng)};
            // Only corners 1 and 3 get a new alpha and red, which makes the colour vary across
            // both triangles. Without gradients all four corners share one colour.
            if (gradients && k % 2) v.a = byte(), v.r = byte();
            b.verts.push_back(v);
        }
        // Both triangles share the diagonal from corner 0 to corner 2. With translucent colours, a
        // pixel drawn twice or missed along it would change the result.
        b.idx.insert(b.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return b;
}

// The small, odd size makes texels fall unevenly on screen. Alpha cycles through 0, 0.5 and 1
// along each row, so the texture has clear, translucent and solid texels.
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
    // The limit is shared by all rasterizers, so it is set before drawing and put back to 0 at the
    // end; a value left behind would carry over into the next draw.
    SoftwareRasterizer::set_thread_limit(threads);
    Drawn d;
    // Blending reads what is already there, so each run has to start from the same fill to be
    // comparable.
    d.px.assign(640 * 480, 0xFF203040u);
    SoftwareRasterizer r(d.px.data(), 640, 480, 640);
    // The clip is inset from the target and covers rows 5 to 475, so the bands have to respect its
    // edges and leave the border at the fill colour.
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
        // The run limited to one thread is the reference; the second draws the very same batch
        // with the limit lifted.
        Drawn one = draw(b, c.textured ? &tex : nullptr, c.blend, 1);
        Drawn many = draw(b, c.textured ? &tex : nullptr, c.blend, 0);
        EXPECT_GT(one.touched, 200000u) << c.name;  // big enough to be split
        // The bands' counts must add up to the single-thread total. A row handled by two bands, or
        // by none, would show here even where the colours happened to agree.
        EXPECT_EQ(many.touched, one.touched) << c.name;
        // Every one of the 307,200 pixels must match bit for bit, with no tolerance for rounding.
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
    // The clips include a fractional edge at 17.5 and one that starts at -20 and runs past the
    // bottom of the target, so both paths must round and trim them alike.
    const Step steps[] = {{1, false, false, false, BlendMode::Mix, Rect2(0, 0, 640, 480)},
                          {2, true, false, false, BlendMode::Mix, Rect2(17.5, 3, 500, 300)},
                          {3, false, true, false, BlendMode::Add, Rect2(100, 90, 540, 390)},
                          {4, true, true, false, BlendMode::Mix, Rect2(0, 0, 640, 480)},
                          {5, true, false, true, BlendMode::Add, Rect2(-20, 200, 400, 400)}};
    // The batches are built once and outlive every frame, so the vertex and index pointers handed
    // over stay valid until drawing is done.
    std::vector<Batch> batches;
    for (const Step& st : steps) batches.push_back(random_batch(st.seed, st.gradients));
    auto frame = [&](bool queued, int threads) {
        SoftwareRasterizer::set_thread_limit(threads);
        std::vector<uint32_t> px(640 * 480, 0xFF000000u);
        SoftwareRasterizer r(px.data(), 640, 480, 640);
        // The clear has to go through the queue as well, so that it keeps its place ahead of the
        // triangles.
        if (queued) r.queue_clear(Color::from_hex("203040"));
        else r.clear(Color::from_hex("203040"));
        for (size_t i = 0; i < batches.size(); ++i) {
            const Step& st = steps[i];
            // Clip and filter change on each pass, while queued drawing happens after the loop.
            // Each batch must therefore keep the state it was queued with, or all five would be
            // drawn with the last one.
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
    // A single thread tests queueing and tiling alone; the runs with 8 and with no limit add the
    // threading.
    EXPECT_TRUE(frame(true, 1) == immediate);
    EXPECT_TRUE(frame(true, 8) == immediate);
    EXPECT_TRUE(frame(true, 0) == immediate);
}

// A frame held batch by batch and queued at once is split into stretches queued on several
// threads and copied together: the pixels must be those of queueing each batch in turn, with
// its own clip and filter, and a batch queued directly after held ones must still come after
// them. Upright rectangles, polygons large and small, triangles and stacks of strips all cross
// the stretches.
TEST(RasterBands, HeldFrameQueuedOnManyThreadsDrawsWhatOneQueueDraws) {
    const Image tex = checker();
    std::vector<Batch> slices;
    // Runs parallel to slices: textured[i] belongs to slices[i], so each push or insert below is
    // made in both at the same place.
    std::vector<bool> textured;
    for (uint32_t seed = 11; seed < 19; ++seed) {
        Batch b = random_batch(seed, seed % 3 == 0);
        if (seed % 2) {
            // Upright rectangles, every fourth one mirrored.
            for (size_t i = 0; i < b.verts.size(); i += 4) {
                DeviceVertex* q = &b.verts[i];
                // These are worked out before the corners are overwritten below. The added 3 keeps
                // the width positive even if the two corners share an x.
                const float x0 = q[0].x, y0 = q[0].y, x1 = x0 + std::fabs(q[2].x - q[0].x) + 3, y1 = y0 + 40;
                // Swapping u between left and right mirrors the texture while the outline stays
                // the same.
                const float u0 = (i / 4) % 4 == 0 ? 1.f : 0.f;
                q[0].x = q[3].x = x0, q[1].x = q[2].x = x1, q[0].y = q[1].y = y0, q[2].y = q[3].y = y1;
                q[0].u = q[3].u = u0, q[1].u = q[2].u = 1.f - u0, q[0].v = q[1].v = 0.f, q[2].v = q[3].v = 1.f;
                // One colour per rectangle, which also undoes the gradients of seed 15, the one
                // seed here that is both odd and a multiple of 3.
                for (int k = 1; k < 4; ++k) q[k].r = q[0].r, q[k].g = q[0].g, q[k].b = q[0].b, q[k].a = q[0].a;
            }
        }
        // Slices of 20 quads, so the frame holds many batches.
        for (size_t first = 0; first < b.idx.size(); first += 120) {
            Batch s;
            // The whole vertex array is copied so that the indices still fit without being
            // renumbered, though a slice uses just 80 of its 1040 vertices.
            s.verts = b.verts;
            s.idx.assign(b.idx.begin() + ptrdiff_t(first), b.idx.begin() + ptrdiff_t(std::min(b.idx.size(), first + 120)));
            slices.push_back(std::move(s));
            textured.push_back((seed + first / 120) % 3 != 0);
        }
    }
    // Stacks of sheared textured strips, five a stack, one stack a slice, among the others.
    for (int stack = 0; stack < 24; ++stack) {
        Batch s;
        const float x0 = float(stack % 6) * 100.f + 7.3f, y0 = float(stack / 6) * 110.f + 4.6f, shear = float(stack % 5) - 2.f;
        for (int k = 0; k < 5; ++k) {
            const float top = y0 + float(k) * 17.f, bottom = top + 17.f, l = x0 + shear * float(k) * 4.f, r = l + 61.f;
            // The lower edge of a strip lands on the upper edge of the next, in position and in v.
            // With shear 2 and x0 = 407.3, strip 0 runs from 407.3 to 415.3 on its left side, and
            // strip 1 starts at 415.3.
            const float l2 = l + shear * 4.f, r2 = r + shear * 4.f, v0 = float(k) / 5.f, v1 = float(k + 1) / 5.f;
            // The last stack has 120 + 23 * 5 = 235, still within a byte.
            const uint8_t a = uint8_t(120 + stack * 5);
            const int base = int(s.verts.size());
            s.verts.push_back({l, top, 255, 240, 200, a, 0.f, v0});
            s.verts.push_back({r, top, 255, 240, 200, a, 1.f, v0});
            s.verts.push_back({r2, bottom, 255, 240, 200, a, 1.f, v1});
            s.verts.push_back({l2, bottom, 255, 240, 200, a, 0.f, v1});
            s.idx.insert(s.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        // Spreads the stacks through the list, five places apart, so that they lie between other
        // shapes. The remainder keeps the position valid for the insert.
        const size_t at = size_t(stack) * 5 % slices.size();
        slices.insert(slices.begin() + ptrdiff_t(at), std::move(s));
        textured.insert(textured.begin() + ptrdiff_t(at), true);
    }
    // Particles: turned quads of a few pixels, queued as small polygons, a slice of 150 each.
    for (uint32_t seed = 40; seed < 44; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(-4.f, 644.f), y(-4.f, 484.f), size(0.4f, 3.f), turn(0.f, 6.3f);
        Batch s;
        for (int i = 0; i < 150; ++i) {
            const float cx = x(rng), cy = y(rng), r = size(rng), t = turn(rng);
            const uint8_t a = uint8_t(rng() & 0xFF), g = uint8_t(rng() & 0xFF);
            const int base = int(s.verts.size());
            for (int k = 0; k < 4; ++k)
                s.verts.push_back({cx + r * std::cos(t + float(k) * 1.5707963f), cy + r * std::sin(t + float(k) * 1.5707963f),
                                   250, g, 40, a, 0.f, 0.f});
            s.idx.insert(s.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        // There are 128 slices by now, so seed 40 goes in at 280 % 128 = 24, and the next three at
        // 29, 34 and 39.
        const size_t at = size_t(seed) * 7 % slices.size();
        slices.insert(slices.begin() + ptrdiff_t(at), std::move(s));
        textured.insert(textured.begin() + ptrdiff_t(at), false);
    }
    // The three modes send the same slices in the same order: all queued directly, all held, or
    // all held but the middle one.
    enum class Mode { OneByOne, Held, HeldThenOneQueued };
    struct Shapes {
        size_t rects = 0, polygons = 0, small_polygons = 0, stacks = 0;
        bool operator==(const Shapes&) const = default;
    };
    // Each call of frame overwrites this, so the reference counts are copied out before the next
    // frame is drawn.
    Shapes shapes;
    auto frame = [&](Mode mode, int threads, size_t* parts) {
        SoftwareRasterizer::set_thread_limit(threads);
        std::vector<uint32_t> px(640 * 480, 0xFF000000u);
        SoftwareRasterizer r(px.data(), 640, 480, 640);
        r.queue_clear(Color::from_hex("203040"));
        for (size_t i = 0; i < slices.size(); ++i) {
            // Clip, filter and blend depend on the index alone, so they are the same in every
            // mode. Slice 8, for example, gets a clip at (9.5, 39) of 520 x 450.
            r.set_clip(Rect2(float(i % 7) * 9.5f, float(i % 5) * 13.f, 600.f - float(i % 3) * 40.f, 450.f));
            r.set_linear_filter(i % 4 == 1);
            const Batch& b = slices[i];
            const BlendMode blend = i % 5 == 2 ? BlendMode::Add : BlendMode::Mix;
            // With 132 slices the direct one is number 66, so there are held batches both before
            // and after it.
            const bool direct = mode == Mode::OneByOne || (mode == Mode::HeldThenOneQueued && i == slices.size() / 2);
            if (direct)
                r.queue_triangles(b.verts.data(), int(b.verts.size()), b.idx.data(), int(b.idx.size()),
                                  textured[i] ? &tex : nullptr, blend);
            else
                r.hold_triangles(b.verts.data(), int(b.verts.size()), b.idx.data(), int(b.idx.size()),
                                 textured[i] ? &tex : nullptr, blend);
        }
        // Held batches that have not been queued yet join the queue here, so this comes before the
        // counts and the drawing.
        r.queue_held();
        if (parts) *parts = r.last_held_parts();
        // Read before draw_queued, which empties the queue.
        shapes = Shapes{r.queued_rects(), r.queued_polygons(), r.queued_small_polygons(), r.queued_strip_stacks()};
        EXPECT_TRUE(r.has_queued());
        r.draw_queued();
        EXPECT_FALSE(r.has_queued());
        SoftwareRasterizer::set_thread_limit(0);
        return px;
    };
    const std::vector<uint32_t> one_by_one = frame(Mode::OneByOne, 1, nullptr);
    const Shapes queued = shapes;
    EXPECT_GT(queued.rects, 0u);
    // These checks make sure the frame really contains each kind of shape; otherwise the
    // comparisons below could pass without covering one.
    EXPECT_GT(queued.polygons, queued.small_polygons);
    EXPECT_GT(queued.small_polygons, 0u);
    EXPECT_GT(queued.stacks, 0u);
    for (int threads : {1, 3, 8, 0}) {
        size_t parts = 0;
        EXPECT_TRUE(frame(Mode::Held, threads, &parts) == one_by_one) << threads << " threads";
        // Splitting must not change how shapes are sorted into kinds. A stack cut at the border of
        // two stretches, for instance, could leave the pixels right but the counts different.
        EXPECT_TRUE(shapes == queued) << threads << " threads";
        // With a limit of one thread, or with no workers in the pool, a single stretch is fine, so
        // a split is not demanded.
        if (threads != 1 && RasterWorkers::instance().size() > 0) EXPECT_GT(parts, 1u) << threads << " threads";
        EXPECT_TRUE(frame(Mode::HeldThenOneQueued, threads, nullptr) == one_by_one) << threads << " threads";
    }
}

TEST(RasterBands, PoolRunsEveryJobOnceRoundAfterRound) {
    RasterWorkers& pool = RasterWorkers::instance();
    // Atomics can be neither copied nor moved, so the vector is made at its full size and only
    // reset afterwards.
    std::vector<std::atomic<int>> hits(16);
    for (int round = 0; round < 2000; ++round) {
        // The count climbs from 1 to 16 and drops back to 1, so a full round is followed by a tiny
        // one, where a job left over from before would show up.
        const int jobs = 1 + round % 16;
        for (auto& h : hits) h.store(0);
        // The counters are read right after this returns, so run has to wait until every job has
        // finished.
        pool.run(jobs, [&](int j) { hits[size_t(j)].fetch_add(1); });
        // Slots at or above the job count must stay 0, which catches indices out of range as well
        // as jobs that are skipped or run twice.
        for (int j = 0; j < 16; ++j) ASSERT_EQ(hits[size_t(j)].load(), j < jobs ? 1 : 0) << "round " << round;
    }
}
