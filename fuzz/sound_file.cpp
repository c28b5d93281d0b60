// Fuzzes the sound file readers (Ogg Vorbis, WAV) and the mixer over what they accept: whatever
// the bytes, nothing may crash, the mix stays finite and within full scale, and every one-shot ends.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStreamOggVorbis.hpp"
#include "engine/core/Log.hpp"
#include "engine/audio/AudioStreamWAV.hpp"

using namespace eng;

namespace {
void play_through(const AudioStreamRef& st, bool loop_seconds) {
    AudioServer s(8000);  // a low rate keeps each run short
    auto v = s.create_voice();
    s.voice_set_pitch_scale(v, 3.0);
    s.voice_play(v, st);
    std::vector<float> buf(2 * 1024);
    // A one-shot must end within its length at this pitch (plus a block); a loop just runs.
    double len = st->get_length();
    int blocks = loop_seconds ? 8 : static_cast<int>(len * 8000 / 3.0 / 1024) + 64;
    for (int i = 0; i < blocks; ++i) {
        s.mix(buf.data(), 1024);
        for (float x : buf)
            if (!std::isfinite(x) || std::fabs(x) > 1.0f) std::abort();
    }
    if (!loop_seconds && s.voice_is_playing(v) && len < 600.0) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (set_log_sink([](LogLevel, const std::string&) {}), true);
    (void)quiet;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto ogg = AudioStreamOggVorbis::from_bytes(bytes)) {
        play_through(ogg, false);
        ogg->set_loop(true);
        play_through(ogg, true);
    }
    if (auto wav = AudioStreamWAV::from_bytes(bytes)) {
        if (wav->get_frame_count() < 0) std::abort();
        play_through(wav, false);
    }
    return 0;
}
