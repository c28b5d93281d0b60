// RenderDevice: the drawing target Canvas draws through. It takes triangles (optionally
// textured) and batches consecutive ones that share texture, blend mode and clip, so a frame of
// many sprites becomes a few SDL_RenderGeometry calls. One device draws to a window; an
// offscreen device draws into a CPU surface (headless runs and tests) whose pixels can be read.
// Window devices draw through SDL_Renderer (textures uploaded on first use and again when their
// version changes). Offscreen devices rasterise straight into a CPU buffer with our own
// SoftwareRasterizer, reading textures' CPU images; SDL's software triangle path is far slower.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;

namespace eng {

// Same layout as SDL_Vertex: position in target pixels, 8-bit colour, normalised UV.
struct DeviceVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct NativeTexture;
class SoftwareRasterizer;

class RenderDevice {
public:
    // A CPU target of w x h pixels (never null; sizes below 1 become 1).
    static std::unique_ptr<RenderDevice> create_offscreen(int w, int h);
    // A renderer for a window: accelerated (with vsync when asked); without one, our rasteriser
    // draws into memory and each frame is copied to the window surface.
    static std::unique_ptr<RenderDevice> create_for_window(SDL_Window* window, bool vsync);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    Vector2 size() const { return Vector2(w_, h_); }
    // Drawn by our rasteriser into memory (offscreen devices, and windows without a GPU).
    bool is_offscreen() const { return raster_ != nullptr && window_ == nullptr; }
    bool uses_rasterizer() const { return raster_ != nullptr; }
    bool is_software() const { return software_; }
    // Window devices follow the window's size; offscreen devices get a new (cleared) surface.
    void resize(int w, int h);

    // Offscreen devices: bilinear texture sampling (smoother scaled art, slower); off by default.
    // Window devices always filter linearly.
    void set_linear_filter(bool on);

    void clear(const Color& c);
    // Clip in target pixels; nullopt = none. An empty rect clips everything away.
    void set_clip(std::optional<Rect2> r);
    // Triangles: `indices` index `verts` (three per triangle). `tex` may be null (plain colour).
    void draw_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                        const Texture* tex, BlendMode blend);
    // Sends the pending batch to SDL (done by every call that needs the target up to date).
    void flush();
    // The target's pixels as straight RGBA (offscreen and window devices).
    Image read_pixels();
    // Shows the frame (window devices); offscreen devices just flush.
    void present();

    // Number of SDL draw calls issued since the last reset (benchmarks).
    uint64_t draw_calls() const { return draw_calls_; }
    void reset_stats() { draw_calls_ = 0; }

    // Null for offscreen devices.
    SDL_Renderer* sdl_renderer() const { return renderer_; }

    // Internal: a texture's native copy going away.
    void _forget(NativeTexture* nt);

private:
    RenderDevice();
    NativeTexture* texture_for(const Texture& tex);
    void apply_clip();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;
    // Offscreen target: 0xAARRGGBB words, row-major, and the rasteriser over them.
    std::vector<uint32_t> pixels_;
    std::unique_ptr<SoftwareRasterizer> raster_;
    bool software_ = false;
    int max_tex_ = 0;  // largest texture side the window renderer takes; 0 = no limit
    int w_ = 0, h_ = 0;

    // Pending batch.
    std::vector<DeviceVertex> verts_;
    std::vector<int> indices_;
    std::vector<uint8_t> bad_;  // scratch: vertices to drop
    NativeTexture* batch_tex_ = nullptr;  // null: plain colour
    BlendMode batch_blend_ = BlendMode::Mix;
    std::optional<Rect2> clip_;
    bool clip_dirty_ = true;
    bool clip_empty_ = false;

    std::unordered_set<NativeTexture*> natives_;
    uint64_t draw_calls_ = 0;
};

}  // namespace eng
