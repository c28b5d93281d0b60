// AudioStreamOggVorbis: an Ogg Vorbis file kept compressed in memory and decoded as it plays
// (music: minutes of audio cost only the file's size). The file is checked when loaded; each
// playback opens its own decoder over the shared bytes, so no disk access happens while mixing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioStream.hpp"
#include "engine/core/Error.hpp"

namespace eng {

class AudioStreamOggVorbis : public AudioStream {
public:
    // Null plus a log line when missing, empty or not a decodable Ogg Vorbis file.
    static std::shared_ptr<AudioStreamOggVorbis> load(const std::string& path, bool log_errors = true);
    // Same check over bytes already in memory; `name` is for the log line.
    static std::shared_ptr<AudioStreamOggVorbis> from_bytes(std::string bytes, const std::string& name = "memory",
                                                            bool log_errors = true);

    int get_mix_rate() const override { return rate_; }
    int get_channels() const override { return channels_; }
    double get_length() const override;
    int64_t get_frame_count() const { return frames_; }

    // Taken when a player starts. The loop restarts at `loop_offset` seconds.
    void set_loop(bool v) { loop_ = v; }
    bool has_loop() const { return loop_; }
    void set_loop_offset(double seconds) { loop_offset_ = seconds < 0 ? 0 : seconds; }
    double get_loop_offset() const { return loop_offset_; }

    std::unique_ptr<AudioStreamPlayback> instantiate_playback() const override;

private:
    std::shared_ptr<const std::string> bytes_;
    int rate_ = 44100;
    int channels_ = 2;
    int64_t frames_ = 0;
    bool loop_ = false;
    double loop_offset_ = 0.0;
};

}  // namespace eng
