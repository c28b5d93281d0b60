// Helpers for the audio tests: tones, measurements over rendered buffers, and small Ogg Vorbis
// and WAV files authored in memory.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStreamPCM.hpp"

namespace audiotest {

// Synthesizes sine tones, pulls blocks of mixed audio from an AudioServer, measures pitch, level
// and sample-to-sample jumps, and builds Ogg Vorbis and WAV bytes. The integer samples feed both
// the PCM streams to be played and the WAV writer, while the measurements take the single channel
// that rendering returns. The helpers share no state: what carries over from one render to the
// next lives in the server passed in.
inline std::vector<int16_t> sine16(double hz, int rate, double seconds, double amp = 0.5, int channels = 1) {
    // Rounding keeps a length given as a fraction exact: 1000.0 / 44100 seconds at 44100 Hz gives
    // 1000 frames even if the product lands just below.
    size_t n = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<int16_t> v(n * channels);
    for (size_t i = 0; i < n; ++i) {
        // The phase comes from the frame index, so no error builds up over a long tone. An amp
        // above 1 would not fit in 16 bits.
        auto s = static_cast<int16_t>(std::lround(amp * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c) v[i * channels + c] = s;
    }
    return v;
}

inline std::shared_ptr<eng::AudioStreamPCM> tone(double hz, int rate, double seconds, double amp = 0.5,
                                                 bool stereo = false) {
    return eng::AudioStreamPCM::from_samples(sine16(hz, rate, seconds, amp, stereo ? 2 : 1), rate, stereo);
}

// Renders `frames` frames in blocks of `block` (as a device would) and returns channel `ch`.
inline std::vector<float> render(eng::AudioServer& s, int frames, int ch = 0, int block = 512) {
    std::vector<float> out;
    // The mixer writes interleaved stereo, two floats a frame, so `ch` must be 0 or 1.
    std::vector<float> buf(2 * block);
    while (frames > 0) {
        // The last block may be short: 1000 frames in blocks of 512 are mixed as 512 and 488.
        int n = std::min(frames, block);
        s.mix(buf.data(), n);
        for (int i = 0; i < n; ++i) out.push_back(buf[2 * i + ch]);
        frames -= n;
    }
    return out;
}

// Frequency from upward zero crossings, interpolated between samples.
inline double measure_hz(const std::vector<float>& x, int rate) {
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            // Samples of -0.1 and 0.3 put the crossing a quarter of the way: -0.1 / -0.4 = 0.25.
            // The divisor is never zero, as the two differ in sign.
            double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++count;
        }
    }
    if (count < 2) return 0.0;
    // Crossings bound whole cycles, one fewer than their count: 5 crossings over 400 samples at
    // 44100 Hz give 4 * 44100 / 400 = 441 Hz.
    return (count - 1) * rate / (last - first);
}

inline float peak(const std::vector<float>& x, size_t from = 0) {
    float p = 0;
    for (size_t i = from; i < x.size(); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

// A sine steps by at most about 2 * pi * amp * hz / rate, so a larger result reveals a click.
inline float max_step(const std::vector<float>& x) {
    float m = 0;
    for (size_t i = 1; i < x.size(); ++i) m = std::max(m, std::fabs(x[i] - x[i - 1]));
    return m;
}

// Encodes float samples (interleaved) to an Ogg Vorbis file in memory.
inline std::string encode_vorbis(const std::vector<float>& samples, int rate, int channels, float quality = 0.4f) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    // The three headers must go in this order, and the flush below ends their page so that audio
    // starts on a new one.
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    auto put = [&](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), p.header_len);
        out.append(reinterpret_cast<const char*>(p.body), p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) put(og);
    size_t frames = samples.size() / channels;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min<size_t>(1024, frames - pos);
        if (n == 0) {
            // Zero frames signals the end of input, which lets the encoder mark its last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = samples[(pos + i) * channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Page-out holds back a partly filled page, so the tail is flushed here.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og)) {
                put(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// A canonical WAV file of 16-bit PCM (or 8-bit unsigned when bits == 8).
inline std::string make_wav(const std::vector<int16_t>& samples, int rate, int channels, int bits = 16) {
    std::string d;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { d.push_back(static_cast<char>(v & 0xff)); d.push_back(static_cast<char>(v >> 8)); };
    // The sample count already covers every channel.
    uint32_t data_len = static_cast<uint32_t>(samples.size() * (bits / 8));
    d += "RIFF";
    // 36 is the rest of the 44-byte header after this size field.
    u32(36 + data_len);
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    d += "data";
    u32(data_len);
    for (int16_t s : samples) {
        // 8-bit WAV is unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
        if (bits == 8) d.push_back(static_cast<char>((s >> 8) + 128));
        else u16(static_cast<uint16_t>(s));
    }
    return d;
}

}  // namespace audiotest
