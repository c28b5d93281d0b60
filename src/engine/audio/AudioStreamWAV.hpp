// AudioStreamWAV: a WAV file decoded through SDL into 16-bit PCM in memory (short effects).
// Any format SDL reads (8/16/32-bit integer, float, mono to surround) becomes mono or stereo
// 16-bit at the file's own rate; the mixer resamples. Declared here for the stream loader; the
// decoding lives with SDL in engine/platform.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioStreamPCM.hpp"

namespace eng {

class AudioStreamWAV : public AudioStreamPCM {
public:
    // Null plus a log line when missing, empty, not a WAV file or corrupt.
    static std::shared_ptr<AudioStreamWAV> load(const std::string& path, bool log_errors = true);
    static std::shared_ptr<AudioStreamWAV> from_bytes(const std::string& bytes, const std::string& name = "memory",
                                                      bool log_errors = true);
};

}  // namespace eng
