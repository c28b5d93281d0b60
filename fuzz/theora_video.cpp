// Fuzzes the Ogg Theora reader and its sound track: whatever the file holds, open() either fails
// or leaves a frame of the stated size, and decoding to the end never crashes and always ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Error.hpp"
#include "engine/video/TheoraDecoder.hpp"

using namespace eng;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (set_log_sink([](LogLevel, const std::string&) {}), true);
    (void)quiet;
    static const std::string path = "/tmp/fuzz_theora_" + std::to_string(getpid()) + ".ogv";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    TheoraDecoder d;
    if (d.open(path) != Error::OK) {
        if (d.is_open()) std::abort();
        return 0;
    }
    auto check_frame = [&] {
        if (d.get_rgba().size() != static_cast<size_t>(d.get_width()) * d.get_height() * 4) std::abort();
    };
    check_frame();
    if (d.get_fps() <= 0.0 || d.get_frame_count() < 1) std::abort();
    // Every call consumes input, so a file of N bytes cannot yield more than a few frames a byte.
    long frames = 0;
    std::vector<float> sound;
    d.read_sound_until(0.5);
    d.take_sound(sound);
    if (sound.size() % 2 != 0) std::abort();
    while (d.decode_next_frame()) {
        d.read_sound_until(static_cast<double>(frames + 1) / d.get_fps() + 0.5);
        d.take_sound(sound);
        check_frame();
        if (++frames > static_cast<long>(size) * 8 + 64) std::abort();
    }
    return 0;
}
