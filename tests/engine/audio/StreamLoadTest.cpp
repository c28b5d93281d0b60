// Sound files: Ogg Vorbis streamed from memory, WAV decoded through SDL, and bad input of every
// kind giving a log line and silence, never a crash or an endless mix.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStream.hpp"
#include "engine/audio/AudioStreamOggVorbis.hpp"
#include "engine/audio/AudioTestUtil.hpp"
#include "engine/core/Log.hpp"
#include "engine/audio/AudioStreamWAV.hpp"
#include "support/TestArtifacts.hpp"

using namespace eng;
using namespace audiotest;

using testfiles::case_artifact;

namespace {
constexpr int RATE = AudioServer::DEFAULT_MIX_RATE;

std::vector<float> sine_f(double hz, int rate, double seconds, int channels, double amp = 0.5) {
    size_t n = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> v(n * channels);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) v[i * channels + c] = float(amp * std::sin(2 * M_PI * hz * i / rate));
    return v;
}

// Plays a stream to its end (or for `max_seconds`); returns the rendered left channel.
std::vector<float> play_out(const AudioStreamRef& st, double max_seconds, bool* ended = nullptr) {
    AudioServer s;
    auto v = s.create_voice();
    s.voice_play(v, st);
    std::vector<float> out;
    for (int i = 0; i < int(max_seconds * 60) && s.voice_is_playing(v); ++i) {
        auto part = render(s, RATE / 60);
        out.insert(out.end(), part.begin(), part.end());
    }
    if (ended) *ended = !s.voice_is_playing(v) && s.voice_take_finished(v);
    return out;
}

bool all_finite(const std::vector<float>& x) {
    for (float f : x)
        if (!std::isfinite(f)) return false;
    return true;
}
}  // namespace

TEST(OggVorbis, DecodesRateChannelsLengthAndPitch) {
    struct Case { int rate; int channels; double hz; };
    for (auto c : {Case{44100, 2, 440}, Case{22050, 1, 440}, Case{48000, 2, 660}}) {
        SCOPED_TRACE(c.rate);
        auto st = AudioStreamOggVorbis::from_bytes(encode_vorbis(sine_f(c.hz, c.rate, 1.0, c.channels), c.rate, c.channels));
        ASSERT_TRUE(st);
        EXPECT_EQ(st->get_mix_rate(), c.rate);
        EXPECT_EQ(st->get_channels(), c.channels);
        EXPECT_NEAR(st->get_length(), 1.0, 0.01);
        bool ended = false;
        auto out = play_out(st, 2.0, &ended);
        EXPECT_TRUE(ended);
        EXPECT_NEAR(out.size(), RATE, RATE / 30.0);
        EXPECT_NEAR(measure_hz(out, RATE), c.hz, c.hz * 0.003);
        EXPECT_NEAR(peak(out), 0.5, 0.05);
    }
}

TEST(OggVorbis, MusicLoopsWithoutAGapOrClick) {
    // 440 whole cycles in one second: the loop point is on the waveform.
    auto st = AudioStreamOggVorbis::from_bytes(encode_vorbis(sine_f(440, 44100, 1.0, 2), 44100, 2, 0.8f));
    ASSERT_TRUE(st);
    st->set_loop(true);
    AudioServer s;
    auto v = s.create_voice();
    s.voice_play(v, st);
    auto out = render(s, RATE * 3);
    EXPECT_TRUE(s.voice_is_playing(v));
    EXPECT_FALSE(s.voice_take_finished(v));
    // No silent stretch (a gap at the loop point) and no step beyond the tone's own, with a
    // margin for the codec's error.
    int quiet_run = 0, longest = 0;
    for (float x : out) {
        quiet_run = std::fabs(x) < 0.02f ? quiet_run + 1 : 0;
        longest = std::max(longest, quiet_run);
    }
    EXPECT_LT(longest, 8);
    EXPECT_LE(max_step(out), 0.5f * 2 * float(M_PI) * 440 / RATE * 1.25f);
    EXPECT_NEAR(measure_hz(out, RATE), 440, 0.5);
}

TEST(OggVorbis, LoadsFromFileAndByContent) {
    auto bytes = encode_vorbis(sine_f(440, 22050, 0.3, 1), 22050, 1);
    auto p = case_artifact("audio", "renamed.wav", bytes);  // the name lies; the content decides
    auto st = AudioStream::load(p);
    ASSERT_TRUE(st);
    EXPECT_TRUE(std::dynamic_pointer_cast<AudioStreamOggVorbis>(st));
    EXPECT_TRUE(AudioStreamOggVorbis::load(p));
}

TEST(OggVorbis, DamagedFilesEndAndStaySilentWhereBroken) {
    // A tone with noise, so the file spans many pages (a pure tone fits in a couple).
    auto pcm = sine_f(440, 44100, 2.0, 2, 0.4);
    uint32_t seed = 1;
    for (float& x : pcm) x += ((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24) * 0.2f - 0.1f;
    auto good = encode_vorbis(pcm, 44100, 2);
    ASSERT_GT(good.size(), 20000u);
    {
        // Cut in the middle: plays what is there, then ends.
        auto st = AudioStreamOggVorbis::from_bytes(good.substr(0, good.size() / 2));
        ASSERT_TRUE(st);
        bool ended = false;
        auto out = play_out(st, 5.0, &ended);
        EXPECT_TRUE(ended);
        EXPECT_LT(out.size(), size_t(RATE * 1.5));
        EXPECT_GT(out.size(), size_t(RATE * 0.3));
    }
    {
        // Garbage written over the middle: no crash, no NaN, and it ends (looping too).
        std::string bad = good;
        for (size_t i = bad.size() / 3; i < bad.size() / 3 + 600; ++i) bad[i] = char(i * 37);
        auto st = AudioStreamOggVorbis::from_bytes(bad);
        ASSERT_TRUE(st);
        bool ended = false;
        auto out = play_out(st, 5.0, &ended);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(all_finite(out));
        st->set_loop(true);
        out = play_out(st, 5.0);
        EXPECT_TRUE(all_finite(out));
    }
    {
        // Only the headers survive: loads as an empty sound that ends at once, or is refused.
        LogCapture log;
        auto st = AudioStreamOggVorbis::from_bytes(good.substr(0, 200));
        if (st) {
            bool ended = false;
            play_out(st, 1.0, &ended);
            EXPECT_TRUE(ended);
        } else {
            EXPECT_FALSE(log.lines().empty());
        }
    }
}

TEST(Wav, DecodesSixteenAndEightBitMonoAndStereo) {
    auto mono = sine16(440, 22050, 0.5, 0.5, 1);
    auto st = AudioStreamWAV::from_bytes(make_wav(mono, 22050, 1));
    ASSERT_TRUE(st);
    EXPECT_EQ(st->get_mix_rate(), 22050);
    EXPECT_FALSE(st->is_stereo());
    EXPECT_EQ(st->get_data(), mono);
    EXPECT_NEAR(measure_hz(play_out(st, 1.0), RATE), 440, 1.0);

    auto stereo = sine16(440, 11025, 0.25, 0.5, 2);
    auto st8 = AudioStreamWAV::from_bytes(make_wav(stereo, 11025, 2, 8));
    ASSERT_TRUE(st8);
    EXPECT_TRUE(st8->is_stereo());
    EXPECT_EQ(st8->get_frame_count(), int64_t(stereo.size() / 2));
    for (size_t i = 0; i < stereo.size(); i += 97) EXPECT_NEAR(st8->get_data()[i], stereo[i], 256);

    auto p = case_artifact("audio", "click.wav", make_wav(mono, 22050, 1));
    auto loaded = AudioStream::load(p);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(std::dynamic_pointer_cast<AudioStreamWAV>(loaded));
}

TEST(SoundFiles, BadInputGivesALogLineAndNoStream) {
    auto wav = make_wav(sine16(440, 22050, 0.2), 22050, 1);
    std::string wav_garbage = "RIFF" + std::string(60, '\x7f');
    std::string wav_cut = wav.substr(0, 30);
    std::string ogg_garbage = "OggS" + std::string(500, '\x11');
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"empty.ogg", ""},
        {"garbage.ogg", ogg_garbage},
        {"garbage.wav", wav_garbage},
        {"header_cut.wav", wav_cut},
        {"song.mp3", "ID3\x03" + std::string(300, '\x55')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = case_artifact("audio", c.name, c.bytes);
        LogCapture log;
        EXPECT_FALSE(AudioStream::load(p));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(p));
        log.clear();
        EXPECT_FALSE(AudioStream::load(p, false));  // a caller with its own fallback
        EXPECT_TRUE(log.lines().empty());
    }
    LogCapture log;
    EXPECT_FALSE(AudioStream::load("/nonexistent/dir/sound.ogg"));
    EXPECT_FALSE(AudioStreamOggVorbis::load("/nonexistent/dir/sound.ogg"));
    EXPECT_FALSE(AudioStreamWAV::load("/nonexistent/dir/sound.wav"));
    EXPECT_FALSE(AudioStreamOggVorbis::from_bytes(wav));
    EXPECT_FALSE(AudioStreamWAV::from_bytes(ogg_garbage));
    EXPECT_EQ(log.lines().size(), 5u);
}

// A data chunk of no bytes (mono and stereo) is a silent sound that ends at once, with no log line.
TEST(Wav, EmptyDataChunkPlaysSilence) {
    for (int channels : {1, 2}) {
        LogCapture log;
        auto st = AudioStreamWAV::from_bytes(make_wav({}, 22050, channels));
        ASSERT_TRUE(st) << channels;
        EXPECT_EQ(st->get_frame_count(), 0);
        EXPECT_DOUBLE_EQ(st->get_length(), 0.0);
        AudioServer s;
        auto v = s.create_voice();
        auto other = s.create_voice();
        s.voice_play(other, audiotest::tone(440, 22050, 0.5));
        s.voice_play(v, st);
        EXPECT_FALSE(s.voice_is_playing(v));
        EXPECT_TRUE(s.voice_take_finished(v));
        // The other voice is heard as it is: the empty one adds nothing.
        auto out = render(s, RATE / 10);
        EXPECT_NEAR(peak(out), 0.5, 0.05);
        EXPECT_TRUE(all_finite(out));
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(SoundFiles, WavWithDataSizeBeyondTheFileLoadsWhatIsThere) {
    auto wav = make_wav(sine16(440, 22050, 0.2), 22050, 1);
    auto cut = wav.substr(0, wav.size() / 2);
    LogCapture log;
    auto st = AudioStreamWAV::from_bytes(cut);
    if (st) {
        EXPECT_LE(st->get_frame_count(), int64_t((cut.size() - 44) / 2));
        bool ended = false;
        play_out(st, 1.0, &ended);
        EXPECT_TRUE(ended);
    } else {
        EXPECT_EQ(log.lines().size(), 1u);
    }
}
