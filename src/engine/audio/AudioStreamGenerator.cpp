/*
 * Carries stereo frames from the pushing thread to the mixer through a shared ring, which a
 * playback keeps alive even after its stream is gone. Two counters only grow: their difference is
 * the number of frames waiting, and each one modulo the capacity is the next index to use. Each
 * side stores just its own counter, so no lock is needed.
 */
#include "engine/audio/AudioStreamGenerator.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

class PlaybackGenerator : public AudioStreamPlayback {
public:
    explicit PlaybackGenerator(std::shared_ptr<AudioStreamGenerator::Ring> ring) : ring_(std::move(ring)) {}

    int read(float* dst, int frames) override {
        auto& r = *ring_;
        uint64_t rd = r.read.load(std::memory_order_relaxed);
        // The acquire load pairs with the release store in push_frames, so the samples behind the
        // counter are visible before they are copied.
        uint64_t avail = r.written.load(std::memory_order_acquire) - rd;
        int n = static_cast<int>(std::min<uint64_t>(avail, static_cast<uint64_t>(frames)));
        for (int i = 0; i < n; ++i) {
            size_t at = static_cast<size_t>((rd + i) % r.capacity);
            dst[2 * i] = r.data[2 * at];
            dst[2 * i + 1] = r.data[2 * at + 1];
        }
        r.read.store(rd + n, std::memory_order_release);
        std::fill(dst + 2 * n, dst + 2 * frames, 0.0f);  // ran dry: silence, not the end
        pos_ += frames;
        return frames;
    }
    void seek(double) override {}
    int64_t tell() const override { return pos_; }

private:
    std::shared_ptr<AudioStreamGenerator::Ring> ring_;
    int64_t pos_ = 0;
};

}  // namespace

AudioStreamGenerator::AudioStreamGenerator(int mix_rate, double buffer_seconds)
    : rate_(std::clamp(mix_rate, 1, 384000)) {
    double secs = std::isfinite(buffer_seconds) ? std::clamp(buffer_seconds, 0.01, 30.0) : 1.0;
    // Rounding up keeps the capacity at one frame or more (rate 1 with 0.01 s gives 1), which the
    // modulo needs.
    ring_ = std::make_shared<Ring>(static_cast<size_t>(std::ceil(secs * rate_)));
}

int AudioStreamGenerator::push_frames(const float* stereo, int frames) {
    if (!stereo || frames <= 0) return 0;
    auto& r = *ring_;
    uint64_t wr = r.written.load(std::memory_order_relaxed);
    uint64_t used = wr - r.read.load(std::memory_order_acquire);
    // With capacity 100, written 130 and read 70, 60 frames wait and 40 fit: a push of 50 takes
    // 40, starting at index 30.
    int n = static_cast<int>(std::min<uint64_t>(r.capacity - used, static_cast<uint64_t>(frames)));
    for (int i = 0; i < n; ++i) {
        size_t at = static_cast<size_t>((wr + i) % r.capacity);
        r.data[2 * at] = stereo[2 * i];
        r.data[2 * at + 1] = stereo[2 * i + 1];
    }
    r.written.store(wr + n, std::memory_order_release);
    return n;
}

int AudioStreamGenerator::get_frames_queued() const {
    return static_cast<int>(ring_->written.load(std::memory_order_acquire) - ring_->read.load(std::memory_order_acquire));
}

int AudioStreamGenerator::get_frames_free() const {
    // The mixer can only raise this number, so a following push of that many frames fits whole.
    return static_cast<int>(ring_->capacity) - get_frames_queued();
}

std::unique_ptr<AudioStreamPlayback> AudioStreamGenerator::instantiate_playback() const {
    return std::make_unique<PlaybackGenerator>(ring_);
}

}  // namespace eng
