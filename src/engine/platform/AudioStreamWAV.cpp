/*
 * Turns the bytes of a WAV file into 16-bit samples, mono or stereo, at the file's own rate. load
 * reads the file and hands it to from_bytes, which mends chunk lengths in a private copy, lets SDL
 * parse that copy, converts the sound and packs the result into int16 values. A failed step gives
 * a null pointer, with a log line only when log_errors is set. A file with an empty data chunk is
 * not a failure and gives a stream without samples.
 */
#include "engine/audio/AudioStreamWAV.hpp"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.hpp"

namespace eng {

namespace {
// The caller makes sure that at + 3 is inside the string. Going through uint8_t keeps a byte such
// as 0xF0 from being sign-extended over the higher bytes.
uint32_t rd32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
void wr32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Clamps every chunk length of a RIFF file to the bytes really there, so a damaged or cut
// header cannot make the reader reserve gigabytes for data that does not exist.
void clamp_riff_chunks(std::string& b) {
    if (b.size() < 12) return;
    // The RIFF size leaves out its own tag and length field, so a 1000-byte file gets 992.
    wr32(b, 4, static_cast<uint32_t>(b.size() - 8));
    size_t at = 12;
    while (at + 8 <= b.size()) {
        size_t room = b.size() - at - 8;
        uint32_t len = rd32(b, at + 4);
        // In a 1044-byte file a chunk at 36 has 1000 bytes of room, so a declared length of
        // 0xFFFFFFFF becomes 1000 and the walk ends there.
        if (len > room) {
            len = static_cast<uint32_t>(room);
            wr32(b, at + 4, len);
        }
        // Chunks start on even offsets: a 5-byte chunk moves on by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
}
}  // namespace

std::shared_ptr<AudioStreamWAV> AudioStreamWAV::load(const std::string& path, bool log_errors) {
    std::string bytes;
    if (!read_file(path, bytes, log_errors)) return nullptr;
    return from_bytes(bytes, path, log_errors);
}

std::shared_ptr<AudioStreamWAV> AudioStreamWAV::from_bytes(const std::string& bytes, const std::string& name, bool log_errors) {
    if (bytes.empty()) {
        if (log_errors) log_error("[Audio] Empty sound file: " + name);
        return nullptr;
    }
    std::string fixed = bytes;
    clamp_riff_chunks(fixed);
    // SDL reads straight from this memory, so fixed has to outlive rw.
    SDL_RWops* rw = SDL_RWFromConstMem(fixed.data(), static_cast<int>(fixed.size()));
    if (!rw) {
        if (log_errors) log_error("[Audio] Cannot read sound file: " + name);
        return nullptr;
    }
    SDL_AudioSpec wav_format{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close rw on success and on failure, so it is not closed here.
    if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &buf, &len)) {
        if (log_errors) log_error("[Audio] Not a WAV file or corrupt: " + name + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    if (wav_format.freq <= 0 || wav_format.channels == 0) {
        SDL_FreeWAV(buf);
        if (log_errors) log_error("[Audio] WAV file with a bad header: " + name);
        return nullptr;
    }
    const int out_ch = wav_format.channels >= 2 ? 2 : 1;
    if (len == 0 || !buf) {
        // An empty data chunk is a sound of no length: it plays as silence and ends at once.
        SDL_FreeWAV(buf);
        auto s = std::make_shared<AudioStreamWAV>();
        s->set_stereo(out_ch == 2);
        s->set_mix_rate(wav_format.freq);
        return s;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_S16LSB, out_ch, wav_format.freq) < 0) {
        SDL_FreeWAV(buf);
        if (log_errors) log_error("[Audio] Unsupported WAV format: " + name + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    // The conversion works in place and may need len_mult times the input while it runs, so the
    // buffer is sized for that and not for the final length.
    std::vector<Uint8> work(static_cast<size_t>(len) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        if (log_errors) log_error("[Audio] Cannot convert WAV file: " + name + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    // len_cvt is the length in bytes after conversion; two bytes make one sample, and an odd last
    // byte is dropped.
    int out_len = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
    std::vector<int16_t> samples(static_cast<size_t>(out_len) / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(work[2 * i] | (work[2 * i + 1] << 8));
    auto s = std::make_shared<AudioStreamWAV>();
    s->set_stereo(out_ch == 2);
    s->set_mix_rate(wav_format.freq);
    s->set_data(std::move(samples));
    return s;
}

}  // namespace eng
