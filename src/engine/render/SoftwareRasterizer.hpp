// SoftwareRasterizer: draws triangles (plain or textured, mix or additive blending) straight into
// a 32-bit CPU target, row span by row span. It stands in for the SDL software renderer's
// triangle path, which tests every pixel of each triangle's bounding box and blends through a
// generic per-pixel routine (about 30 ns a pixel for rotated sprites). Pure CPU, no SDL.
// Target pixels are 0xAARRGGBB words (SDL's ARGB8888); textures are straight RGBA Images.
// Sampling is nearest-neighbour unless linear filtering is on; a pixel is covered when its centre is inside the triangle
// (top-left rule, so triangles sharing an edge never blend a pixel twice).
// Queued quads that are upright rectangles (sprites, glyphs, bars, boxes: most of a frame) skip
// the triangles: they are clipped and set up once and filled row by row. A texture laid along
// the axes is sampled by one rule on both paths (texel coordinates taken from the quad's edges,
// fixed-point columns counted from the rectangle's left edge), so either path gives the same
// pixels.
// Stacks of strips with horizontal tops and bottoms (a flame's sheared strips, two triangles
// each) are drawn as one shape: one span a row, texels stepped along it by each strip's plane.
// They cover the pixels of their triangles; the texels may differ from the triangles' where a
// texel boundary falls within rounding of a pixel centre.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

namespace raster {
struct TexelRuns;
struct TexWalk;

// Box-filtered halvings of one picture, for nearest-texel draws at less than half its size:
// such a draw reads texels two or more apart, so thin parts flicker in and out as a sprite moves
// and each pixel's read lands on another cache line. Level k is ceil(w / 2^k) x ceil(h / 2^k),
// each texel the alpha-weighted mean of the texels of level k - 1 it covers (clear texels do not
// darken the edges), with its own texel runs. A level is built the first time a draw asks for
// it, once, on whichever thread asks; it belongs to one version of one picture, so whoever keeps
// it drops it when the picture changes.
class TexLevels {
public:
    static constexpr int MAX_LEVEL = 15;  // a 32768-texel side halves to 1 in 15 steps
    struct Level {
        Image image;
        std::unique_ptr<TexelRuns> runs;
    };
    // For a picture of w x h texels.
    TexLevels(int w, int h);
    ~TexLevels();
    TexLevels(const TexLevels&) = delete;
    TexLevels& operator=(const TexLevels&) = delete;
    int width() const { return w_; }
    int height() const { return h_; }
    // Halvings there are: until both sides are one texel.
    int count() const { return count_; }
    // Level k in 1..count() of `src`, the w x h picture these levels are for.
    const Level& level(int k, const Image& src) const;
    // The halving a nearest-texel draw stepping (su, sv) texels of the whole picture a pixel
    // reads: the most halvings that still step more than one of their texels a pixel along both
    // axes, at most `count`. Rectangles and triangles both choose by this, so an upright picture
    // takes the same level whichever way it is drawn.
    static int choose(double su, double sv, int count);

private:
    int w_, h_, count_;
    mutable std::mutex m_;
    mutable std::atomic<Level*> levels_[MAX_LEVEL + 1] = {};
};
}
namespace raster_shapes {
struct PolyEdge;
}

class SoftwareRasterizer {
public:
    SoftwareRasterizer(uint32_t* pixels, int width, int height, int pitch_pixels);

    // Clip in target pixels; nullopt = the whole target.
    void set_clip(const std::optional<Rect2>& clip);
    void clear(const Color& c);
    // Bilinear texture sampling (smooth art); off = nearest texel (pixel art, and faster).
    void set_linear_filter(bool on) { linear_ = on; }
    bool is_linear_filter() const { return linear_; }
    // `indices` index `verts` three per triangle; tex may be null (vertex colours only).
    void draw_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices, const Image* tex,
                        BlendMode blend);

    // Pixels written by the last draw_triangles (benchmarks).
    uint64_t pixels_touched() const { return touched_; }

    // Large batches are drawn in bands of rows on several threads (same pixels as one thread).
    // At most this many threads, caller included; 0 = as many as the pool has, 1 = never split.
    static void set_thread_limit(int threads);

    // Deferred drawing in screen tiles (bands of rows). queue_triangles records a batch with the clip and filter
    // of this moment (the vertices must stay valid until draw_queued); queue_clear forgets what
    // was queued, as a clear of the whole target hides it. draw_queued draws it all: each tile
    // of TILE_W x TILE_H pixels takes the triangles that reach it in queue order, and tiles are
    // drawn in parallel, so small draws spread over threads too and the pixels are the same
    // whatever the thread count.
    // Tiles are whole rows: a row's set-up costs more than many of its pixels, so splitting rows
    // across tiles would cost one thread more than it gives the others.
    static constexpr int TILE_W = 16384, TILE_H = 16;
    // `runs` (optional) says where `tex` has texels to draw, so rectangles pass over clear ones
    // without reading them; it must describe tex's current pixels and live until draw_queued.
    void queue_clear(const Color& c);
    // `levels` (optional) are tex's halvings, read where a nearest-texel draw shrinks it to less
    // than half along both axes; they must be for tex's current pixels and live until draw_queued.
    void queue_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices, const Image* tex,
                         BlendMode blend, const raster::TexelRuns* runs = nullptr,
                         const raster::TexLevels* levels = nullptr);
    void draw_queued();
    bool has_queued() const { return q_ && (q_->clear_queued || !q_->items.empty() || !q_->held.empty()); }
    // Queueing a whole frame at once: hold_triangles keeps a batch to be queued as queue_triangles
    // would queue it now (this moment's clip and filter), queue_held queues every batch held, in
    // order. On several threads a long frame is queued in stretches, each thread queueing its
    // own into a queue of its own, then copied into the frame's queue in order: the same queue as
    // one call a batch. queue_triangles and draw_queued queue what is held first.
    void hold_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices, const Image* tex,
                        BlendMode blend, const raster::TexelRuns* runs = nullptr,
                        const raster::TexLevels* levels = nullptr);
    void queue_held();
    // How many stretches the last queue_held split its batches into (tests).
    size_t last_held_parts() const { return q_ ? q_->last_parts : 0; }
    // Quads queued as rectangles and fans as convex polygons since the last draw_queued (tests).
    size_t queued_rects() const { return q_ ? q_->rects.size() : 0; }
    size_t queued_polygons() const { return q_ ? q_->polys.size() + q_->small_polys.size() : 0; }
    // Of those, the polygons of a few rows queued with their spans worked out (tests).
    size_t queued_small_polygons() const { return q_ ? q_->small_polys.size() : 0; }
    // Stacks of strips queued since the last draw_queued (tests).
    size_t queued_strip_stacks() const { return q_ ? q_->stacks.size() : 0; }

private:
    struct QBatch {
        const Image* tex;
        const raster::TexelRuns* runs;
        const raster::TexLevels* levels;  // tex's halvings (nearest texels only), or null
        BlendMode blend;
        bool linear;
        int cx0, cy0, cx1, cy1;
    };
    // An upright rectangle, set up once: flat colour, and for a texture its columns' texel
    // coordinates (16.16, `fu` at column `xa`, `dfu` a column) and its rows' (v0 + (y + 0.5 - y0) * sv).
    struct QRect {
        uint8_t r, g, b, a;
        int xa;
        int level;  // the halving of the batch's picture it reads (0: the picture itself)
        int64_t fu, dfu;
        double v0, y0, sv;
    };
    // A flat-coloured convex polygon: its corners in order round it, poly_verts[first, first + count),
    // and `count` places in poly_edges from `edges` on for its sides.
    struct QPoly {
        uint32_t first, count, edges, batch;
    };
    // A polygon of a few rows (a particle) with its spans worked out as it is queued: row y0 + k
    // covers columns [xs[k], xs[k] + len[k]) inside its batch's clip. Drawing it costs a fill a
    // row, without the set-up and edge walk of a polygon, which cost more than its pixels.
    static constexpr int SMALL_ROWS = 16, SMALL_CORNERS = 16, SMALL_WIDTH = 255;
    struct QSmallPoly {
        uint8_t r, g, b, a;
        int16_t y0;
        uint8_t rows;
        int16_t xs[SMALL_ROWS];
        uint8_t len[SMALL_ROWS];
    };
    struct TriSetup;
    struct PolySetup;
    // A stack of `count` textured strips, each from its top to its bottom edge (both horizontal),
    // each bottom the next one's top: corners stack_verts[4 * first...], four a strip, top
    // left, top right, bottom right, bottom left.
    struct QStack {
        uint32_t first, count, batch;
    };
    struct StackSetup;
    struct StripRows;
    enum class Kind : uint8_t { Triangle, Rect, Polygon, Strips, SmallPoly };
    // A shape in queue order: a triangle (tris[index], set-up setups[index]), a rectangle
    // (rects[index]), a polygon (polys[index], set-up poly_setups[index]), a small polygon
    // (small_polys[index]) or a stack of strips (stacks[index], set-up stack_setups[index]).
    // Kept small: a frame queues about ten thousand, and binning and every tile read them again.
    struct QItem {
        uint32_t batch : 28;
        Kind kind : 4;
        uint32_t index;
        int x0, y0, x1, y1;  // pixels it may cover, clipped, half-open
    };
    static_assert(sizeof(QItem) == 24);
    // A triangle's corners, as queued.
    struct QTri {
        const DeviceVertex *a, *b, *c;
        uint32_t batch;
    };
    // A batch held to be queued, with the clip and filter it was held with.
    struct Held {
        const DeviceVertex* verts;
        const int* indices;
        int nverts, nindices;
        const Image* tex;
        const raster::TexelRuns* runs;
        const raster::TexLevels* levels;
        BlendMode blend;
        bool linear;
        int cx0, cy0, cx1, cy1;
    };
    // The queue, shared by the copies each band or tile draws with (copies never queue).
    struct Queue {
        std::vector<Held> held, holding;
        // The stretches of a frame queued on other threads, kept for their capacity.
        std::vector<std::shared_ptr<Queue>> parts;
        size_t last_parts = 0;
        std::vector<QBatch> batches;
        std::vector<QRect> rects;
        std::vector<QPoly> polys;
        std::vector<QSmallPoly> small_polys;
        std::vector<const DeviceVertex*> poly_verts;
        uint32_t poly_edge_count = 0;
        std::vector<QItem> items;
        std::vector<QTri> tris;  // the triangles of `items`, in order
        // Made by draw_queued: one set-up for each of tris and of polys, and the polygons' sides.
        std::vector<TriSetup> setups;
        std::vector<PolySetup> poly_setups;
        std::vector<raster_shapes::PolyEdge> poly_edges;
        std::vector<QStack> stacks;
        std::vector<const DeviceVertex*> stack_verts;
        std::vector<StackSetup> stack_setups;
        std::vector<StripRows> strip_rows;  // each stack's strips, in stack order
        std::vector<uint32_t> tile_start, tile_items, jobs;  // binning scratch
        std::vector<int> scratch;
        uint32_t clear_value = 0;
        bool clear_queued = false;
        Queue();
        ~Queue();
        void forget();       // everything queued, kept for the capacity
        void clear_lists();  // the same, without taking the lines back (parts)
    };
    void draw_tile(const Queue& q, int tile) const;
    // Queues held batches [from, to) of `held` into q (the frame's queue or a part of it).
    void queue_stretch(const std::shared_ptr<Queue>& q, const Held* held, size_t from, size_t to) const;
    // Appends part `p` at the given offsets into the frame's queue q (already sized for it).
    struct Offsets {
        size_t batches, rects, polys, small_polys, poly_verts, items, tris, stacks, stack_verts;
        uint32_t poly_edges;
    };
    static void append_part(Queue& q, const Queue& p, const Offsets& at);

    struct Tri {
        int a, b, c;
        int y0, y1;  // rows it may cover, clipped, half-open
    };
    void draw_bands(const DeviceVertex* verts, const Tri* tris, size_t count, int y0, int y1, double area,
                    const Image* tex, BlendMode blend);
    void triangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c, const Image* tex,
                  BlendMode blend);
    // false when it covers nothing inside the clip.
    // With `levels`, it reads the halving its size chooses (TriSetup::level).
    static bool setup_triangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c, const Image* tex,
                               const raster::TexLevels* levels, int cx0, int cy0, int cx1, int cy1, TriSetup& t);
    // The picture and runs of halving `level` of batch b's picture (its own at 0).
    static void level_of(const QBatch& b, int level, const Image*& tex, const raster::TexelRuns*& runs);
    // Its rows inside the clip; with `runs`, only where it reads texels that may show.
    void triangle_rows(const TriSetup& t, const Image* tex, const raster::TexelRuns* runs, BlendMode blend);
    // Set-up j of the queue: its triangles first, then its polygons, then its stacks of strips.
    static void setup_queued(Queue& q, size_t j);
    // The rows and columns of [x0, x1) x [y0, y1) inside the clip.
    void rect(const QRect& q, int x0, int y0, int x1, int y1, const Image* tex, const raster::TexelRuns* runs,
              BlendMode blend) const;
    // A quad a, b, c, d (triangles a b c and a c d) as a rectangle, when it is one; false to draw triangles.
    bool queue_rect(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c, const DeviceVertex& d,
                    const Image* tex, const raster::TexLevels* levels, uint32_t batch);
    // A flat-coloured fan as one polygon, when its `n` corners in order are convex and (with an
    // inner `centre` >= 0) every triangle turns their way; false to draw triangles.
    bool queue_fan(const DeviceVertex* verts, const int* corners, int n, int centre, uint32_t batch);
    // Its sides into edges[from, from + n) and the rest of its set-up; a polygon of nothing
    // inside the clip gets no rows.
    static void setup_polygon(const DeviceVertex* const* p, int n, int cx0, int cy0, int cx1, int cy1,
                              raster_shapes::PolyEdge* edges, uint32_t from, PolySetup& s);
    void polygon_rows(const PolySetup& s, const raster_shapes::PolyEdge* edges, BlendMode blend);
    // The spans of a convex polygon of at most SMALL_CORNERS corners whose pixels inside the clip
    // are [x0, x1) x [y0, y1), at most SMALL_WIDTH x SMALL_ROWS, as polygon_rows would draw them;
    // false when it covers nothing.
    static bool setup_small_polygon(const DeviceVertex* const* p, int n, int x0, int y0, int x1, int y1,
                                    QSmallPoly& s);
    void small_polygon_rows(const QSmallPoly& s, BlendMode blend) const;
    // Strips from triangle t on (two a strip: a b c, a c d) as a stack, as many as follow one
    // another; the number of triangles taken, 0 when the first two are not a strip.
    int queue_strips(const DeviceVertex* verts, int nverts, const int* indices, int t, int count, const Image* tex,
                     uint32_t batch);
    static void setup_strips(const DeviceVertex* const* p, uint32_t n, const Image* tex, int cx0, int cy0, int cx1,
                             int cy1, StripRows* rows, StackSetup& s);
    void strip_rows(const StackSetup& s, const StripRows* rows, const Image* tex, const raster::TexelRuns* runs,
                    BlendMode blend);
    // A nearest-texel walk over [xs, xs + n) of a row, modulated by (r, g, b, a); with `runs`,
    // only where it reads texels the runs may hold (along one texel row, that row's runs;
    // otherwise the runs' bounds). `walk` is the caller's, its position moved at will: rows set
    // theirs afresh, and a walk passed by value was copied through the stack at every row.
    static void texel_span(uint32_t* row, int xs, int n, raster::TexWalk& walk, const raster::TexelRuns* runs,
                           uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);

    uint32_t* px_;
    int w_, h_, pitch_;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // clip, half-open
    uint64_t touched_ = 0;
    bool linear_ = false;
    std::shared_ptr<Queue> q_;
    int tiles_x_ = 0, tiles_y_ = 0;
};

}  // namespace eng
