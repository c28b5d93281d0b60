// AudioStreamPCM: 16-bit PCM held in memory, mono or stereo, at any sample rate (the mixer
// resamples). Used for synthesised tones and decoded short effects (WAV files load into it).
// The sample data is shared immutably with running playbacks, so replacing it is safe.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioStream.hpp"

namespace eng {

class AudioStreamPCM : public AudioStream {
public:
    enum class LoopMode { Disabled, Forward };

    AudioStreamPCM() = default;
    // `samples` interleaved when stereo.
    static std::shared_ptr<AudioStreamPCM> from_samples(std::vector<int16_t> samples, int mix_rate, bool stereo);

    // Samples as signed 16-bit little-endian bytes (an odd trailing byte is ignored).
    void set_data_bytes(const std::vector<uint8_t>& bytes);
    void set_data(std::vector<int16_t> samples);
    const std::vector<int16_t>& get_data() const { return *data_; }

    void set_mix_rate(int hz);  // clamped to 1..384000
    int get_mix_rate() const override { return mix_rate_; }
    void set_stereo(bool s) { stereo_ = s; }
    bool is_stereo() const { return stereo_; }
    int get_channels() const override { return stereo_ ? 2 : 1; }
    int64_t get_frame_count() const;
    double get_length() const override;

    // Forward loop over [loop_begin, loop_end) in frames; loop_end <= 0 means the end of the data.
    // Taken when a player starts.
    void set_loop_mode(LoopMode m) { loop_mode_ = m; }
    LoopMode get_loop_mode() const { return loop_mode_; }
    void set_loop_begin(int64_t frame) { loop_begin_ = frame; }
    int64_t get_loop_begin() const { return loop_begin_; }
    void set_loop_end(int64_t frame) { loop_end_ = frame; }
    int64_t get_loop_end() const { return loop_end_; }

    std::unique_ptr<AudioStreamPlayback> instantiate_playback() const override;

private:
    std::shared_ptr<const std::vector<int16_t>> data_ = std::make_shared<const std::vector<int16_t>>();
    int mix_rate_ = 44100;
    bool stereo_ = false;
    LoopMode loop_mode_ = LoopMode::Disabled;
    int64_t loop_begin_ = 0;
    int64_t loop_end_ = 0;
};

}  // namespace eng
