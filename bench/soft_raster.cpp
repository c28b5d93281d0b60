// The battle frame's pixel load (see battle_frame.cpp) drawn by SoftwareRasterizer into a
// 1536 x 1024 CPU target, to compare with the SDL software renderer's path. Same placements:
// 150 sprites (mages upright, enemies leaning and breathing, shots turned), 300 soft particles,
// 40 rounded boxes as fans, 60 text-sized quads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "BattleLoad.hpp"
#include "engine/render/FxTextures.hpp"
#include "engine/render/RasterSpans.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

using namespace eng;

namespace {

using battle_load::disc;
using battle_load::H;
using battle_load::spot;
using battle_load::W;

// Times SoftwareRasterizer on fixed battle scenes and on a few narrower loads. Geometry is built
// as vertex and index vectors, mostly through quad, which numbers its indices from the vector's
// current size so that many quads can share one batch. The frame benchmarks go through run and
// draw_scene, which draw at once with draw_triangles; the crowd and small-particle benchmarks
// queue their triangles and then call draw_queued. Scene and FireCrowd own the pictures and carry
// flags that switch parts off, so a part is timed by the same code as the whole. Set-up stays
// outside the timed loops.
void quad(std::vector<DeviceVertex>& v, std::vector<int>& idx, Vector2 centre, Vector2 half, double rot, Color c) {
    // The two half-axes of the turned rectangle, a quarter turn apart. With rot 0 they are
    // (half.x, 0) and (0, half.y), so p[0] is centre minus half and takes texture corner (0, 0).
    Vector2 ax = Vector2::from_angle(rot) * half.x, ay = Vector2::from_angle(rot + PI / 2) * half.y;
    Vector2 p[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
    const float U[4] = {0, 1, 1, 0}, V[4] = {0, 0, 1, 1};
    // Must be read before the push. For the second quad of a batch b is 4, and its indices become
    // 4, 5, 6, 4, 6, 7.
    int b = static_cast<int>(v.size());
    for (int k = 0; k < 4; ++k) v.push_back({float(p[k].x), float(p[k].y), c.r8(), c.g8(), c.b8(), c.a8(), U[k], V[k]});
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// The pictures are made when a Scene is constructed, before the timed loop starts. The flags let a
// benchmark drop whole groups without touching how the others are drawn.
struct Scene {
    Image mage = disc(96, Color::from_hex("5AA0D8")), enemy = disc(72, Color::from_hex("C8704A")),
          shot = disc(24, Color::from_hex("F7DB72")), dot = FxTextures::make_soft_dot(16),
          text = Image(80, 24, Color(1, 0.95, 0.85, 0.8));
    bool sprites = true, particles = true, boxes = true, labels = true;
};

// The groups are blended over each other in this order, so moving one changes the picture. Both
// vectors are reused: clear() keeps their capacity, which spares allocations once they have grown.
void draw_scene(SoftwareRasterizer& r, const Scene& s) {
    std::vector<DeviceVertex> v;
    std::vector<int> idx;
    if (s.sprites)
        for (int i = 0; i < 150; ++i) {
            // Each sprite is a batch of its own because the texture can change from one to the
            // next.
            v.clear();
            idx.clear();
            // Of every 15 sprites, roles 0 to 3 are mages, 4 to 8 enemies and 9 to 14 shots, which
            // makes 40, 50 and 60 over the 150.
            int role = i % 15;
            const Image* tex = role < 4 ? &s.mage : role < 9 ? &s.enemy : &s.shot;
            double rot = role < 4 ? 0.0 : role < 9 ? (i % 2 ? 0.04 : -0.03) : 0.3 * i;
            double sc = role >= 4 && role < 9 ? 1.02 : 1.0;
            // The factor 0.5 turns a picture's full size into the half extents quad expects, so at
            // scale 1 a texel covers one pixel.
            quad(v, idx, spot(i, 1), Vector2(tex->width(), tex->height()) * (0.5 * sc), rot, Color(1, 1, 1, 1));
            r.draw_triangles(v.data(), int(v.size()), idx.data(), int(idx.size()), tex, BlendMode::Mix);
        }
    if (s.particles) {
        v.clear();
        idx.clear();
        // All particles share a texture and a blend mode, so they go out as one batch of 1200
        // vertices and 1800 indices. i / 30 puts them in ten clusters of 30, spread up to 9 pixels
        // sideways and 40 upwards. Half sizes run from 4.8 to 11.2: i = 8 gives 8 * 1.4.
        for (int i = 0; i < 300; ++i)
            quad(v, idx, spot(i / 30, 2) + Vector2((i % 7) * 3 - 9, -(i % 11) * 4), Vector2(8, 8) * (0.6 + (i % 9) * 0.1),
                 0.0, Color(1, 0.7, 0.3, 0.7));
        r.draw_triangles(v.data(), int(v.size()), idx.data(), int(idx.size()), &s.dot, BlendMode::Add);
    }
    if (s.boxes)
        for (int i = 0; i < 40; ++i) {
            v.clear();
            idx.clear();
            Vector2 o = spot(i, 4);
            Rect2 box(o.x, o.y, 120 + (i % 4) * 30, 44 + (i % 3) * 20);
            Color c(0.08, 0.1, 0.12, 0.9);
            // Rounded outline, fanned from its first point: the worst case for bounding-box rasterizers.
            const double rad = 10;
            // Centres of the four corner arcs, inset by the radius, in the order top left, top
            // right, bottom right, bottom left. The angles below rely on this order.
            Vector2 cs[4] = {box.position + Vector2(rad, rad), Vector2(box.right() - rad, box.top() + rad),
                             box.end() - Vector2(rad, rad), Vector2(box.left() + rad, box.bottom() - rad)};
            for (int k = 0; k < 4; ++k)
                for (int st = 0; st <= 6; ++st) {
                    // Corner k sweeps a quarter turn from PI + k * PI / 2 in seven points 15
                    // degrees apart. The next corner starts at the angle where this one ended, so
                    // the straight edges arise between the arcs.
                    Vector2 p = cs[k] + Vector2::from_angle(PI + k * PI / 2 + st * PI / 12) * rad;
                    v.push_back({float(p.x), float(p.y), c.r8(), c.g8(), c.b8(), c.a8(), 0, 0});
                }
            // The outline is convex, so a fan from vertex 0 covers it without overlap, which
            // matters for a translucent fill. 28 points give 26 triangles and 78 indices.
            for (int k = 1; k + 1 < int(v.size()); ++k) idx.insert(idx.end(), {0, k, k + 1});
            r.draw_triangles(v.data(), int(v.size()), idx.data(), int(idx.size()), nullptr, BlendMode::Mix);
        }
    if (s.labels)
        for (int i = 0; i < 60; ++i) {
            v.clear();
            idx.clear();
            // Outline pass and fill pass, as outlined text draws two textures.
            quad(v, idx, spot(i, 3) + Vector2(40, 12), Vector2(41, 13), 0.0, Color(0.1, 0.05, 0.02, 0.9));
            r.draw_triangles(v.data(), int(v.size()), idx.data(), int(idx.size()), &s.text, BlendMode::Mix);
            v.clear();
            idx.clear();
            // Same centre as the outline quad but one pixel less on each side: 80 x 24, the
            // picture's own size, against 82 x 26.
            quad(v, idx, spot(i, 3) + Vector2(40, 12), Vector2(40, 12), 0.0, Color(1, 1, 1, 1));
            r.draw_triangles(v.data(), int(v.size()), idx.data(), int(idx.size()), &s.text, BlendMode::Mix);
        }
}

void run(benchmark::State& state, Scene s) {
    std::vector<uint32_t> target(size_t(W) * H);
    SoftwareRasterizer r(target.data(), W, H, W);
    for (auto _ : state) {
        // Starting each iteration from the same ground keeps the blending work alike; without it
        // the additive particles would pile up from frame to frame.
        r.clear(Color(0.12, 0.14, 0.1, 1));
        draw_scene(r, s);
        benchmark::DoNotOptimize(target.data());
    }
    // kIsRate divides the iteration count by the measured time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SoftRaster_BattleFrame(benchmark::State& st) { run(st, Scene{}); }
void BM_SoftRaster_Sprites150(benchmark::State& st) {
    Scene s;
    // Only the sprites stay on; the clear in run is still part of the time.
    s.particles = s.boxes = s.labels = false;
    run(st, s);
}
void BM_SoftRaster_Boxes40(benchmark::State& st) {
    Scene s;
    s.particles = s.sprites = s.labels = false;
    run(st, s);
}
void BM_SoftRaster_Particles300(benchmark::State& st) {
    Scene s;
    s.boxes = s.sprites = s.labels = false;
    run(st, s);
}

// An enemy-sized picture: clear margins round an opaque body with a translucent rim.
Image enemy_picture() {
    Image img(279, 267, Color(0, 0, 0, 0));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Distance scaled by the ellipse's radii, 110 across and 115 down, so 1.0 is its edge.
            // The rim from 0.93 to 1.0 is about 8 pixels wide at the sides.
            const double d = Vector2((x - 139.5) / 110.0, (y - 133.5) / 115.0).length();
            if (d < 1.0) img.set_pixel(x, y, Color((x % 7) / 6.0, (y % 5) / 4.0, 0.5, d < 0.93 ? 1.0 : 0.6));
        }
    return img;
}

// What a crowded battle queues of its fire enemies, one drawing thread: bodies leaning 0.5 to 3
// degrees either way at about a third of their picture (read from its first halving), and
// flames as stacks of 16 sheared strips, added on with a tint, of two pictures.
struct FireCrowd {
    // Members are initialised in declaration order, so the pictures must stay above the runs and
    // levels that are built from their pixels and sizes.
    Image body = enemy_picture(), glow = FxTextures::make_flame(96, 136), core = FxTextures::make_flame(72, 116);
    raster::TexelRuns body_runs = raster::TexelRuns::build(body.data().data(), body.width(), body.height());
    raster::TexelRuns glow_runs = raster::TexelRuns::build(glow.data().data(), glow.width(), glow.height());
    raster::TexelRuns core_runs = raster::TexelRuns::build(core.data().data(), core.width(), core.height());
    raster::TexLevels levels{body.width(), body.height()};
    std::vector<std::vector<DeviceVertex>> bodies, flames;
    std::vector<int> body_idx, strip_idx;
    bool draw_bodies = true, draw_flames = true;

    // Builds all geometry once. Bodies and strips each start at vertex 0 of their own vector, so
    // one index list serves every body and another every flame.
    FireCrowd() {
        body_idx = {0, 1, 2, 0, 2, 3};
        for (int j = 0; j < 16; ++j) {
            const int k = 2 * j;
            // Row j holds vertices 2j (left) and 2j + 1 (right), and strip j joins rows j and j +
            // 1. For j = 1 the indices are 2, 3, 5, 2, 5, 4.
            strip_idx.insert(strip_idx.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
        }
        for (int i = 0; i < 110; ++i) {
            const Vector2 at = spot(i, 5);
            // The sign follows the parity of i, so the leans repeat as -0.5, 1, -1.5, 2, -2.5, 3
            // degrees.
            const double deg = (0.5 + (i % 6) * 0.5) * (i % 2 ? 1 : -1);
            std::vector<DeviceVertex> v;
            std::vector<int> unused;
            // Half extents of 46 x 44 draw the 279 x 267 picture at 92 x 88, about a third. The
            // indices go to a throwaway vector because body_idx already holds the same six.
            quad(v, unused, at, Vector2(46, 44), deg * PI / 180.0, Color(1, 1, 1, 1));
            bodies.push_back(v);
            for (int layer = 0; layer < 2; ++layer) {
                const double w = layer == 0 ? 120 : 64, h = layer == 0 ? 170 : 103;
                const Color c = layer == 0 ? Color(1, 0.45, 0.1, 0.7) : Color(1, 0.85, 0.5, 0.9);
                std::vector<DeviceVertex> f;
                // Sixteen strips need 17 rows, hence the 34 vertices that queue passes.
                for (int j = 0; j <= 16; ++j) {
                    // The sway is widest at the top and falls to 40 percent at the bottom: for w =
                    // 120, from 14.4 pixels to 5.76. Adding i gives each enemy another phase,
                    // while its two layers sway together.
                    const double t = j / 16.0, shift = std::sin(10 * t + i) * 0.12 * w * (1 - 0.6 * t);
                    const double x0 = at.x - w / 2 + shift, y = at.y - h * 0.8 + t * h;
                    for (int side = 0; side < 2; ++side)
                        f.push_back({float(x0 + side * w), float(y), c.r8(), c.g8(), c.b8(), c.a8(), float(side), float(t)});
                }
                // Glow goes in before core for each enemy; queue finds them again as flames[2 * i
                // + layer].
                flames.push_back(f);
            }
        }
    }
    void queue(SoftwareRasterizer& r) const {
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (draw_bodies)
                r.queue_triangles(bodies[i].data(), 4, body_idx.data(), 6, &body, BlendMode::Mix, &body_runs, &levels);
            if (draw_flames)
                for (int layer = 0; layer < 2; ++layer)
                    r.queue_triangles(flames[2 * i + layer].data(), 34, strip_idx.data(), int(strip_idx.size()),
                                      layer == 0 ? &glow : &core, BlendMode::Add, layer == 0 ? &glow_runs : &core_runs);
        }
    }
};

void run_crowd(benchmark::State& state, const FireCrowd& crowd) {
    std::vector<uint32_t> target(size_t(W) * H, 0xFF203040u);
    SoftwareRasterizer r(target.data(), W, H, W);
    SoftwareRasterizer::set_thread_limit(1);
    for (auto _ : state) {
        crowd.queue(r);
        r.draw_queued();
        benchmark::DoNotOptimize(target.data());
    }
    // The limit is static and outlives r, so it is put back to 0 or later benchmarks would inherit
    // the single thread.
    SoftwareRasterizer::set_thread_limit(0);
}

void BM_SoftRaster_TurnedBodies(benchmark::State& st) {
    FireCrowd crowd;
    crowd.draw_flames = false;
    run_crowd(st, crowd);
}
void BM_SoftRaster_FlameStacks(benchmark::State& st) {
    FireCrowd crowd;
    crowd.draw_bodies = false;
    run_crowd(st, crowd);
}

}  // namespace

BENCHMARK(BM_SoftRaster_TurnedBodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoftRaster_FlameStacks)->Unit(benchmark::kMicrosecond);

// Making the first halving of an enemy-sized picture (279 x 267, clear margins, opaque and
// translucent texels), as the first shrunk draw of a new texture version pays once.
void BM_SoftRaster_FirstHalving(benchmark::State& st) {
    eng::Image img(279, 267, eng::Color(0, 0, 0, 0));
    for (int y = 30; y < 240; ++y)
        for (int x = 40; x < 240; ++x)
            img.set_pixel(x, y, eng::Color((x % 7) / 6.0, (y % 5) / 4.0, 0.5, (x + y) % 9 ? 1.0 : 0.5));
    for (auto _ : st) {
        // Built inside the loop so that no iteration finds the level already made by an earlier
        // one.
        eng::raster::TexLevels levels(img.width(), img.height());
        benchmark::DoNotOptimize(&levels.level(1, img));
    }
}

// Queueing and drawing 4000 flat particles as a crowded battle's emitters leave them: turned
// quads of 2 to 5 pixels, translucent, a quarter additive, ten emitters a batch each, over an
// opaque ground (which brings each band's rows into the cache first, as a frame's ground does),
// on one drawing thread.
void BM_SoftRaster_QueuedParticles4000(benchmark::State& st) {
    constexpr int PW = 512, PH = 512;
    std::vector<uint32_t> target(size_t(PW) * PH);
    SoftwareRasterizer r(target.data(), PW, PH, PW);
    std::vector<DeviceVertex> ground;
    std::vector<int> ground_idx;
    quad(ground, ground_idx, Vector2(PW / 2.0, PH / 2.0), Vector2(PW / 2.0, PH / 2.0), 0.0, Color(0.2, 0.3, 0.1, 1));
    std::vector<std::vector<DeviceVertex>> verts(10);
    std::vector<std::vector<int>> idx(10);
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps by definition, and the top 24 bits over 2^24 give a value in [0,
    // 1). The fixed start value makes the sequence repeatable.
    auto next = [&seed] { return double((seed = seed * 1664525u + 1013904223u) >> 8) / double(1 << 24); };
    for (int e = 0; e < 10; ++e)
        for (int i = 0; i < 400; ++i) {
            // size is a half extent of 1 to 2.5, hence quads 2 to 5 pixels wide.
            const double size = 1.0 + next() * 1.5, spin = next() * 6.3;
            // The 4 pixel margin exceeds the largest half diagonal, 2.5 * 1.414 = 3.54, so no
            // turned quad crosses the target's edge.
            const Vector2 at(4 + next() * (PW - 8), 4 + next() * (PH - 8));
            quad(verts[size_t(e)], idx[size_t(e)], at, Vector2(size, size), spin,
                 Color(1.0, 0.4 + next() * 0.5, 0.2, 0.3 + next() * 0.6));
        }
    eng::SoftwareRasterizer::set_thread_limit(1);
    for (auto _ : st) {
        // Queued first in every iteration: being opaque and as large as the target, it covers the
        // previous frame and stands in for a clear.
        r.queue_triangles(ground.data(), int(ground.size()), ground_idx.data(), int(ground_idx.size()), nullptr,
                          BlendMode::Mix);
        // Batches 3 and 7 are additive, 800 of the 4000 particles.
        for (int e = 0; e < 10; ++e)
            r.queue_triangles(verts[size_t(e)].data(), int(verts[size_t(e)].size()), idx[size_t(e)].data(),
                              int(idx[size_t(e)].size()), nullptr, e % 4 == 3 ? BlendMode::Add : BlendMode::Mix);
        r.draw_queued();
        benchmark::DoNotOptimize(target.data());
    }
    eng::SoftwareRasterizer::set_thread_limit(0);
}

BENCHMARK(BM_SoftRaster_QueuedParticles4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoftRaster_FirstHalving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoftRaster_BattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftRaster_Sprites150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftRaster_Boxes40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftRaster_Particles300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
