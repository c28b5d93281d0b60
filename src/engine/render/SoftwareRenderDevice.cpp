/*
 * Draws batches into a CPU pixel buffer through a software rasteriser, with a drawing thread
 * started on first use. A clear is parked until take_pending moves it into the frame; begin then
 * queues it, submit holds the triangles of each run, and finish queues and rasterises them. The
 * flags job_, busy_ and stop_, guarded by m_, pass frames to the thread. Whatever replaces the
 * buffer, changes the filter or reads pixels must flush and wait for the thread first.
 */
#include "engine/render/SoftwareRenderDevice.hpp"

#include <algorithm>
#include <chrono>

#include "engine/render/RasterSpans.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

namespace eng {

namespace {

// The device's copy of one version of a texture: where its picture has texels, and the
// halvings drawn from when it is shrunk, made as draws first need them. A new version or a
// freed texture drops it (upload, release) only once no frame being drawn reads it.
struct Copy {
    raster::TexelRuns runs;
    raster::TexLevels levels;
    explicit Copy(const Image& img)
        : runs(raster::TexelRuns::build(img.data().data(), img.width(), img.height())),
          levels(img.width(), img.height()) {}
};

}  // namespace

SoftwareRenderDevice::SoftwareRenderDevice(int w, int h) {
    // A clamped size is at least 1, so -1 can't match it and the first resize always builds the
    // buffer and the rasteriser.
    w_ = -1;
    resize(w, h);
}

SoftwareRenderDevice::~SoftwareRenderDevice() {
    if (thread_.joinable()) {
        {
            std::unique_lock<std::mutex> lock(m_);
            // drawing_loop tests stop_ before it takes a job, so stopping with a job still set
            // would drop that frame.
            cv_.wait(lock, [this] { return !job_ && !busy_; });
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // Called here because a base class destructor could no longer reach this class's release. The
    // thread is joined by now, so no copy is still being read.
    release_all();
}

void SoftwareRenderDevice::set_deferred_drawing(bool on) {
    if (on == deferred_) return;
    // What is queued is finished under the old mode, and the thread is idle before defers()
    // changes its answer.
    flush();
    wait_drawn();
    deferred_ = on;
}

void SoftwareRenderDevice::start_drawing() {
    if (!thread_.joinable()) thread_ = std::thread([this] { drawing_loop(); });
    {
        std::lock_guard<std::mutex> lock(m_);
        // A flag and not a count: a second call before the loop takes the first would merge with
        // it. Setting it under the lock keeps the wake-up from falling between the loop's test and
        // its sleep.
        job_ = true;
    }
    cv_.notify_all();
}

void SoftwareRenderDevice::drawing_loop() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return job_ || stop_; });
        if (stop_) return;
        job_ = false;
        // Set under the same lock that cleared job_, so a waiter never sees both false while a
        // frame is outstanding.
        busy_ = true;
        // Drawing runs unlocked, so drawing() can answer without waiting for the frame.
        lock.unlock();
        draw_handed();
        lock.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

void SoftwareRenderDevice::wait_drawn() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return !job_ && !busy_; });
}

bool SoftwareRenderDevice::drawing() const {
    std::lock_guard<std::mutex> lock(m_);
    return job_ || busy_;
}

void SoftwareRenderDevice::take_pending() {
    // Moved out so that a clear() made while this frame is drawn belongs to the next one.
    frame_clear_ = pending_clear_;
    pending_clear_.reset();
}

void SoftwareRenderDevice::begin() {
    queue_t0_ = std::chrono::steady_clock::now();
    if (frame_clear_) raster_->queue_clear(*frame_clear_);
    // Used once: a later frame without a clear of its own draws over the existing picture.
    frame_clear_.reset();
}

void SoftwareRenderDevice::resize(int w, int h) {
    flush();
    // The rasteriser holds a raw pointer into pixels_, which assign may reallocate, so nothing may
    // be drawing from here on.
    wait_drawn();
    w = std::clamp(w, 1, 16384);
    h = std::clamp(h, 1, 16384);
    if (w == w_ && h == h_) return;
    w_ = w;
    h_ = h;
    // The new rasteriser starts without the old one's filter setting, so it is carried over; the
    // first build has none to carry and uses false.
    bool linear = raster_ && raster_->is_linear_filter();
    pixels_.assign(static_cast<size_t>(w) * h, 0xFF000000u);
    raster_ = std::make_unique<SoftwareRasterizer>(pixels_.data(), w, h, w);
    raster_->set_linear_filter(linear);
}

void SoftwareRenderDevice::set_linear_filter(bool on) {
    flush();
    wait_drawn();
    raster_->set_linear_filter(on);
}

void SoftwareRenderDevice::clear(const Color& c) {
    // The whole target is cleared: what was queued before cannot show.
    drop_queued();
    pending_clear_ = c;
}

bool SoftwareRenderDevice::upload(NativeTexture& nt, const Texture& tex) {
    release(nt);
    const Image& img = tex.image();
    nt.handle = new Copy(img);
    nt.w = img.width();
    nt.h = img.height();
    return true;
}

void SoftwareRenderDevice::release(NativeTexture& nt) {
    delete static_cast<Copy*>(nt.handle);
    // Deleting null does nothing, so a second release of the same texture has no effect.
    nt.handle = nullptr;
}

void SoftwareRenderDevice::apply_clip(const std::optional<Rect2>& clip) { raster_->set_clip(clip); }

void SoftwareRenderDevice::submit(const DrawBatch& b) {
    // Each run reads its own picture: the sheet pages only group the draws. The frame's runs are
    // queued together in finish(), over the drawing threads.
    for (size_t r = 0; r < b.runs.size(); ++r) {
        const DrawRun& run = b.runs[r];
        // A run covers the indices from first_index up to end: 6 to 18 hands over 12 indices, four
        // triangles.
        const uint32_t end = b.run_end_index(r);
        const Copy* copy = run.tex ? static_cast<const Copy*>(run.tex->handle) : nullptr;
        raster_->hold_triangles(b.verts.data(), static_cast<int>(b.verts.size()), b.indices.data() + run.first_index,
                                static_cast<int>(end - run.first_index), run.tex ? &run.tex->src->image() : nullptr,
                                run.blend, copy ? &copy->runs : nullptr, copy ? &copy->levels : nullptr);
    }
}

void SoftwareRenderDevice::finish() {
    // The first resize flushes before a rasteriser exists, hence the null tests.
    if (raster_) raster_->queue_held();
    const auto t0 = std::chrono::steady_clock::now();
    // Queueing time runs from begin() to here and is added even when nothing was queued; raster
    // time counts only the drawing below.
    queue_s_.fetch_add(std::chrono::duration<double>(t0 - queue_t0_).count());
    if (!raster_ || !raster_->has_queued()) return;
    raster_->draw_queued();
    raster_s_.fetch_add(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

Image SoftwareRenderDevice::read_pixels() {
    flush();
    wait_drawn();
    Image img(w_, h_);
    uint8_t* out = img.data().data();
    for (size_t i = 0; i < pixels_.size(); ++i) {
        // Shifts turn the word into R, G, B, A bytes whatever the machine's byte order: 0xFF336699
        // becomes 33 66 99 FF.
        uint32_t p = pixels_[i];
        out[i * 4] = static_cast<uint8_t>(p >> 16);
        out[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        out[i * 4 + 2] = static_cast<uint8_t>(p);
        out[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    return img;
}

}  // namespace eng
