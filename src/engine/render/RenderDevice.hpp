// RenderDevice: the drawing target Canvas draws through. It takes triangles (optionally
// textured) and gathers them in batches: what one GPU draw call can take. A batch holds runs of
// triangles, each with its own texture and blend mode, that share one sheet page (TextureSheet)
// or one texture of its own, and one clip; plain colour joins any batch, and on devices that
// fold the blend modes (premultiplied alpha: an additive draw is a mixed draw of zero alpha)
// mixed and additive draws share a batch too. Batches wait in a queue until the target must be
// up to date (flush); a batch joins an earlier queued batch it can share when no batch queued
// between them overlaps it, so a frame of many sprites, bars and texts becomes few draw calls
// with the same pixels. Each kind of target says how a batch reaches its pixels:
// SoftwareRenderDevice (beside this file) rasterises each run into a CPU buffer with our own
// SoftwareRasterizer, reading each run's own picture (headless runs and tests); the platform's
// window devices draw a batch as one call on the GPU or copy such a buffer to the window.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

// Same layout as SDL_Vertex: position in target pixels, 8-bit colour, normalised UV.
struct DeviceVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

class RenderDevice;

// What one device keeps for one Texture: the target's own copy (`handle`, for GPU targets) or
// just the link that lets the device flush before the texture goes away (CPU targets read its
// image).
struct NativeTexture {
    RenderDevice* owner = nullptr;
    const Texture* src = nullptr;
    void* handle = nullptr;
    uint64_t version = 0;
    uint64_t serial = 0;  // unique for the process's life: a reused address is another texture
    int w = 0, h = 0;
    bool failed = false;  // this version could not be uploaded; do not retry every frame
    int page = -1;        // the sheet page the copy sits on (GPU targets), -1 for its own texture
    uint64_t handed = 0;  // the last frame handed to a drawing thread that reads it
};

// An allocator whose resize leaves new elements unset: the device's arrays are resized and then
// written whole, so zeroing them first is wasted.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// Triangles of one texture (null: plain colour) and one blend mode, inside a batch.
struct DrawRun {
    uint32_t first_index = 0;  // into the batch's indices
    uint32_t first_vert = 0;   // its vertices start here and end where the next run's start
    NativeTexture* tex = nullptr;
    BlendMode blend = BlendMode::Mix;
};

// One draw call's worth of triangles: runs that share a sheet page (page >= 0), one texture
// of its own (solo), or plain colour only (neither).
struct DrawBatch {
    std::vector<DeviceVertex, UnsetAllocator<DeviceVertex>> verts;
    std::vector<int, UnsetAllocator<int>> indices;
    std::vector<DrawRun> runs;
    int page = -1;
    NativeTexture* solo = nullptr;
    uint32_t run_end_vert(size_t r) const {
        return r + 1 < runs.size() ? runs[r + 1].first_vert : static_cast<uint32_t>(verts.size());
    }
    uint32_t run_end_index(size_t r) const {
        return r + 1 < runs.size() ? runs[r + 1].first_index : static_cast<uint32_t>(indices.size());
    }
};

// Draws as they reached the device, kept to be drawn again unchanged: every draw's vertices and
// indices in one block, so drawing them again reads memory in order.
struct RecordedDraws {
    struct Draw {
        uint32_t first_vert = 0, nverts = 0, first_index = 0, nindices = 0;
        const Texture* tex = nullptr;
        uint64_t tex_serial = 0, tex_version = 0;
        BlendMode blend = BlendMode::Mix;
        std::optional<Rect2> clip;
    };
    std::vector<Draw> draws;
    std::vector<DeviceVertex> verts;
    std::vector<int> indices;
    void clear() {
        draws.clear();
        verts.clear();
        indices.clear();
    }
};

class RenderDevice {
public:
    // A CPU target of w x h pixels (never null; sizes below 1 become 1).
    static std::unique_ptr<RenderDevice> create_offscreen(int w, int h);
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    Vector2 size() const { return Vector2(w_, h_); }
    // Drawn by our rasteriser into memory (offscreen devices, and windows without a GPU).
    virtual bool is_offscreen() const = 0;
    virtual bool uses_rasterizer() const = 0;
    virtual bool is_software() const = 0;
    // Window devices follow the window's size; offscreen devices get a new (cleared) surface.
    virtual void resize(int w, int h) = 0;

    // Offscreen devices: bilinear texture sampling (smoother scaled art, slower); off by default.
    // Window devices always filter linearly.
    virtual void set_linear_filter(bool on) = 0;

    virtual void clear(const Color& c) = 0;
    // Clip in target pixels; nullopt = none. An empty rect clips everything away.
    void set_clip(std::optional<Rect2> r);
    // Triangles: `indices` index `verts` (three per triangle). `tex` may be null (plain colour).
    void draw_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                        const Texture* tex, BlendMode blend);
    // While set, every draw is also kept here (null stops).
    void record_into(RecordedDraws* out) { record_ = out; }
    // Draws what was kept, with the clips it was drawn with; false (and nothing drawn) when one
    // of its pictures is gone or has changed since.
    bool replay(const RecordedDraws& draws);

    // Sends every queued batch to the target (done by every call that needs the target up to date).
    // A target that draws on a thread of its own returns at once: the next flush that hands
    // something over, and anything that reads the pixels or changes a picture the frame uses,
    // waits for it first; a flush with nothing queued does not wait.
    void flush();
    // CPU targets: draw each flushed frame on a thread of their own while the caller goes on
    // (builds the next frame); off by default, and for every other target.
    virtual void set_deferred_drawing(bool /*on*/) {}

    // ---- unchanged frames ----
    // A frame drawn without a clear first (its batches wait in the queue) can be compared with
    // the last frame kept this way: same target size, clear colour, textures and versions,
    // batches, vertices and clips give the same pixels. flushes() counts flushes, so a caller
    // can tell whether any of the frame reached the target before the comparison.
    uint64_t flushes() const { return flushes_; }
    // Whether the queue holds exactly the last kept frame; otherwise keeps this one for the next
    // comparison. Any change of the target since (resize, filter) counts as a difference.
    bool queued_frame_is_last(const Color& clear);
    // A clear that waits until the queue is first drawn (flush), then goes under it; dropped
    // with the queue by discard_queued.
    void defer_clear(const Color& c);
    // Forgets the queued batches and a deferred clear (an unchanged frame is not drawn again).
    void discard_queued();
    // The next comparison fails (the window lost its pixels, or the target was drawn otherwise).
    void forget_last_frame() { last_frame_.clear(); }
    // The target's pixels as straight RGBA (offscreen and window devices).
    virtual Image read_pixels() = 0;
    // Shows the frame (window devices); offscreen devices just flush.
    virtual void present() = 0;

    // Whether mixed and additive draws may share a batch (the target blends premultiplied).
    bool folds_blend() const { return grouping_ && can_fold_blend(); }
    // Whether pictures on sheet pages are batched by page (GPU targets that hold the pages, and
    // CPU targets, which batch as such a GPU would).
    bool uses_sheets() const { return grouping_ && can_use_sheets(); }
    // Off: one texture and one blend mode a batch, as before the sheets (tests compare the two).
    void set_grouping(bool on);

    // Number of draw batches issued since the last reset (benchmarks).
    uint64_t draw_calls() const { return draw_calls_; }
    // Seconds spent filling pixels since the last reset (CPU targets; benchmarks). With deferred
    // drawing a frame's time is added when it has been drawn.
    double raster_seconds() const { return raster_s_.load(); }
    // Seconds spent handing the batches to the rasteriser before filling (CPU targets: on the
    // drawing thread, alone, before raster_seconds; benchmarks).
    double queue_seconds() const { return queue_s_.load(); }
    // Seconds the caller waited for an earlier frame to be drawn (deferred drawing; benchmarks).
    double wait_seconds() const { return wait_s_; }
    void reset_stats() { draw_calls_ = 0; raster_s_ = 0.0; queue_s_ = 0.0; wait_s_ = 0.0; }

    // Internal: a texture's native copy going away, or its pixels about to change.
    void _forget(NativeTexture* nt);
    void _changing(NativeTexture* nt);

protected:
    RenderDevice() = default;

    virtual bool can_fold_blend() const { return true; }
    virtual bool can_use_sheets() const { return true; }
    // Brings the target's copy of `tex` up to date; false when it cannot be drawn.
    virtual bool upload(NativeTexture& nt, const Texture& tex) = 0;
    // Drops the target's copy (the link itself stays with the texture).
    virtual void release(NativeTexture& /*nt*/) {}
    // Whether a copy uploaded before is still usable.
    virtual bool holds_copy(const NativeTexture& /*nt*/) const { return true; }
    // The clip the next batch is drawn with; nullopt = the whole target.
    virtual void apply_clip(const std::optional<Rect2>& clip) = 0;
    // Draws one batch.
    virtual void submit(const DrawBatch& batch) = 0;
    // After the last submit of a flush (a target that defers its drawing finishes it here).
    virtual void finish() {}
    // Before the first submit of a flush, on the thread that draws.
    virtual void begin() {}
    // Deferred drawing: whether flushes hand their batches over; start_drawing has the drawing
    // thread call draw_handed(); wait_drawn returns once nothing handed over is left to draw.
    virtual bool defers() const { return false; }
    virtual void start_drawing() {}
    virtual void wait_drawn() {}
    virtual bool drawing() const { return false; }
    // Whether a flush with no batch still has work (a clear); taken on the flushing thread.
    virtual bool has_pending() const { return false; }
    virtual void take_pending() {}
    void draw_handed();
    // Waits when the frame being drawn reads this texture.
    void wait_if_drawing(const NativeTexture* nt);
    // Forgets the queued batches without drawing them (a clear of the whole target hides them).
    void drop_queued();
    // Called from a derived destructor: releases every copy while the derived part still exists.
    void release_all();
    // The clip must be sent again (the target changed).
    void mark_clip_dirty() { clip_dirty_ = true; }

    int w_ = 0, h_ = 0;
    std::atomic<double> raster_s_{0.0}, queue_s_{0.0};
    double wait_s_ = 0.0;

private:
    struct Batch : DrawBatch {
        BlendMode blend = BlendMode::Mix;  // of every run, where blends are not folded
        bool any_page = true;              // plain colour only so far: joins any page or texture
        std::optional<Rect2> clip;
        bool clip_empty = false;
        // Pixels it may touch (its vertices' bounds, inside the clip); empty when it has none.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        void reset();
        bool overlaps(const Batch& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        bool empty() const { return indices.empty(); }
    };
    // Whether draws of these two batches' kinds may share one batch.
    bool compatible(const Batch& a, bool b_any, int b_page, const NativeTexture* b_solo, BlendMode b_blend) const;
    NativeTexture* texture_for(const Texture& tex);
    // Keeps one draw in record_.
    void record(const DeviceVertex* verts, int nverts, const int* indices, int nindices, const Texture* tex,
                BlendMode blend);
    // Puts the open batch in the queue, into an earlier batch of the same state when allowed.
    void close_batch();
    bool queue_uses(const NativeTexture* nt) const;

    void draw_batches(std::vector<Batch>& batches, size_t count);

    // The open batch and the queue (batches [0, queued_) of queue_; spare ones keep capacity).
    Batch open_;
    std::vector<Batch> queue_;
    size_t queued_ = 0;
    // Deferred drawing: the batches handed over ([0, handed_count_)), drawn on the other thread.
    std::vector<Batch> handed_;
    size_t handed_count_ = 0;
    uint64_t handed_serial_ = 0;
    std::vector<uint8_t> bad_;  // scratch: vertices to drop
    std::optional<Rect2> clip_;
    bool clip_empty_ = false;
    std::optional<Rect2> applied_clip_;  // the target's clip; sent again when dirty
    bool clip_dirty_ = true;

    bool grouping_ = true;
    RecordedDraws* record_ = nullptr;
    std::unordered_set<NativeTexture*> natives_;
    uint64_t draw_calls_ = 0;
    uint64_t flushes_ = 0;
    std::optional<Color> deferred_clear_;
    std::vector<unsigned char> last_frame_, this_frame_;  // kept frames, serialised
};

}  // namespace eng
