// SoftwareRenderDevice: a RenderDevice whose target is a CPU buffer of 0xAARRGGBB words drawn by
// our SoftwareRasterizer, reading textures' CPU images. Its copy of a texture is where the
// texture has texels to draw (row runs), so sprites pass over their clear margins unread. Offscreen targets (headless runs, tests)
// are this device; a window without a GPU uses it too and copies the buffer to the window.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.hpp"

namespace eng {

class SoftwareRasterizer;

class SoftwareRenderDevice : public RenderDevice {
public:
    // Sizes are clamped to 1..16384.
    SoftwareRenderDevice(int w, int h);
    ~SoftwareRenderDevice() override;

    bool is_offscreen() const override { return true; }
    bool uses_rasterizer() const override { return true; }
    bool is_software() const override { return true; }
    void resize(int w, int h) override;
    void set_linear_filter(bool on) override;
    void clear(const Color& c) override;
    Image read_pixels() override;
    void present() override { flush(); }
    void set_deferred_drawing(bool on) override;

protected:
    bool upload(NativeTexture& nt, const Texture& tex) override;
    void release(NativeTexture& nt) override;
    void apply_clip(const std::optional<Rect2>& clip) override;
    // Batches are held by the rasteriser, then queued in its screen tiles and drawn together in finish().
    void submit(const DrawBatch& batch) override;
    void finish() override;
    void begin() override;
    bool defers() const override { return deferred_; }
    void start_drawing() override;
    void wait_drawn() override;
    bool drawing() const override;
    bool has_pending() const override { return pending_clear_.has_value(); }
    void take_pending() override;
    // The frame, row-major, width() words a row.
    const uint32_t* pixels() const { return pixels_.data(); }

private:
    void drawing_loop();

    std::vector<uint32_t> pixels_;
    std::unique_ptr<SoftwareRasterizer> raster_;
    std::optional<Color> pending_clear_;  // cleared since the last flush
    std::optional<Color> frame_clear_;    // the clear of the frame being drawn
    std::chrono::steady_clock::time_point queue_t0_;  // when the frame being drawn began queueing

    bool deferred_ = false;
    std::thread thread_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool job_ = false, busy_ = false, stop_ = false;  // guarded by m_
};

}  // namespace eng
