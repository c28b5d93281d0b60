// SoftwareRasterizer: draws triangles (plain or textured, mix or additive blending) straight into
// a 32-bit CPU target, row span by row span. It stands in for the SDL software renderer's
// triangle path, which tests every pixel of each triangle's bounding box and blends through a
// generic per-pixel routine (about 30 ns a pixel for rotated sprites). Pure CPU, no SDL.
// Target pixels are 0xAARRGGBB words (SDL's ARGB8888); textures are straight RGBA Images.
// Sampling is nearest-neighbour unless linear filtering is on; a pixel is covered when its centre is inside the triangle
// (top-left rule, so triangles sharing an edge never blend a pixel twice).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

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

private:
    struct Tri {
        int a, b, c;
        int y0, y1;  // rows it may cover, clipped, half-open
    };
    void draw_bands(const DeviceVertex* verts, const Tri* tris, size_t count, int y0, int y1, double area,
                    const Image* tex, BlendMode blend);
    void triangle(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c, const Image* tex,
                  BlendMode blend);

    uint32_t* px_;
    int w_, h_, pitch_;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // clip, half-open
    uint64_t touched_ = 0;
    bool linear_ = false;
};

}  // namespace eng
