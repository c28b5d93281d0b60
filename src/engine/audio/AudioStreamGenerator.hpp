// AudioStreamGenerator: a stream fed at run time by the game thread (a video's sound track),
// read by the mixer through a lock-free single-producer, single-consumer ring. One player reads
// it at a time; when the ring runs dry the player hears silence and keeps going, so a generator
// never ends by itself: its owner stops the player.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioStream.hpp"

namespace eng {

class AudioStreamGenerator : public AudioStream {
public:
    // `buffer_seconds` of stereo frames can wait in the ring.
    explicit AudioStreamGenerator(int mix_rate, double buffer_seconds = 1.0);

    // Game thread: appends interleaved stereo frames; returns how many fit.
    int push_frames(const float* stereo, int frames);
    int get_frames_free() const;
    int get_frames_queued() const;

    int get_mix_rate() const override { return rate_; }
    int get_channels() const override { return 2; }
    double get_length() const override { return 0.0; }
    std::unique_ptr<AudioStreamPlayback> instantiate_playback() const override;

    struct Ring {
        explicit Ring(size_t frames) : capacity(frames), data(2 * frames) {}
        const size_t capacity;
        std::vector<float> data;
        std::atomic<uint64_t> written{0};  // frames pushed, ever
        std::atomic<uint64_t> read{0};     // frames taken, ever
    };

private:
    int rate_;
    std::shared_ptr<Ring> ring_;
};

}  // namespace eng
