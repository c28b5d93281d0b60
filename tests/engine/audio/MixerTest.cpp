// The mixer rendered into buffers without a device: pitch and resampling, gains, mute, loops,
// end events, and concurrent use from a second thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStreamPCM.hpp"
#include "engine/audio/AudioTestUtil.hpp"

using namespace eng;
using namespace audiotest;

namespace {
constexpr int RATE = AudioServer::DEFAULT_MIX_RATE;
}

struct PitchCase {
    double tone_hz;
    int source_rate;
    bool stereo;
    double pitch;
    double expect_hz;
};

TEST(Mixer, PitchAndSourceRateSetTheHeardFrequency) {
    const PitchCase cases[] = {
        {440, 22050, false, 2.0, 880},  // the game's tone rate, an octave up
        {440, 44100, true, 2.0, 880},
        {440, 48000, false, 1.0, 440},  // resampled down
        {440, 8000, false, 1.0, 440},   // resampled up
        {440, 22050, false, 0.5, 220},
        {1000, 22050, true, 1.27, 1270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tone_hz << " Hz at " << c.source_rate << " pitch " << c.pitch);
        AudioServer s;
        auto v = s.create_voice();
        s.voice_set_pitch_scale(v, c.pitch);
        s.voice_play(v, tone(c.tone_hz, c.source_rate, 2.0, 0.5, c.stereo));
        auto left = render(s, RATE / 2, 0);
        EXPECT_NEAR(measure_hz(left, RATE), c.expect_hz, c.expect_hz * 0.002);
        EXPECT_NEAR(peak(left), 0.5, 0.01);
        if (c.stereo) {
            AudioServer s2;
            auto v2 = s2.create_voice();
            s2.voice_set_pitch_scale(v2, c.pitch);
            s2.voice_play(v2, tone(c.tone_hz, c.source_rate, 2.0, 0.5, true));
            EXPECT_NEAR(measure_hz(render(s2, RATE / 2, 1), RATE), c.expect_hz, c.expect_hz * 0.002);
        }
    }
}

TEST(Mixer, PitchShortensTheSoundAlike) {
    AudioServer s;
    auto v = s.create_voice();
    s.voice_set_pitch_scale(v, 2.0);
    s.voice_play(v, tone(440, 22050, 0.5));
    render(s, RATE / 4 - 64);
    EXPECT_TRUE(s.voice_is_playing(v));
    render(s, 128);
    EXPECT_FALSE(s.voice_is_playing(v));
}

struct GainCase {
    double voice_db;
    double bus_db;
    double ratio;
};

TEST(Mixer, VoiceAndBusVolumesInDecibels) {
    const GainCase cases[] = {
        {-6.0, 0.0, 0.5},  // within 1 %: 10^(-6/20) = 0.5012
        {0.0, -6.0, 0.5},
        {-3.0, -3.0, 0.5},
        {-20.0, 0.0, 0.1},
        {0.0, 6.0, 2.0},
        {-80.0, 0.0, 0.0},
    };
    auto amp = [](double vdb, double bdb) {
        AudioServer s;
        s.set_bus_volume_db(0, bdb);
        auto v = s.create_voice();
        s.voice_set_volume_db(v, vdb);
        s.voice_play(v, tone(440, 44100, 1.0, 0.25));
        return peak(render(s, 8192), 1024);  // past the gain ramp
    };
    const float ref = amp(0.0, 0.0);
    ASSERT_NEAR(ref, 0.25, 0.005);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voice_db << " dB voice, " << c.bus_db << " dB bus");
        double r = amp(c.voice_db, c.bus_db) / ref;
        if (c.ratio == 0.0) EXPECT_EQ(r, 0.0);
        else EXPECT_NEAR(r, c.ratio, c.ratio * 0.01);
    }
}

TEST(Mixer, MuteGivesSilenceAndUnmuteRestoresWithoutAJump) {
    AudioServer s;
    s.set_bus_mute(0, true);
    EXPECT_TRUE(s.is_bus_mute(0));
    auto v = s.create_voice();
    s.voice_play(v, tone(440, 44100, 2.0, 0.8));
    auto quiet = render(s, 4096);
    EXPECT_EQ(peak(quiet), 0.0f);
    EXPECT_TRUE(s.voice_is_playing(v));  // muted sounds still run their course

    s.set_bus_mute(0, false);
    auto loud = render(s, 4096);
    EXPECT_NEAR(peak(loud, 1024), 0.8, 0.01);
    // The gain change is ramped: the first samples after unmuting stay small.
    EXPECT_LT(std::fabs(loud[0]), 0.01f);
    EXPECT_LE(max_step(loud), 0.8f * 2.0f * float(M_PI) * 440.0f / RATE * 1.05f);

    // Muting a sounding bus fades out within a few milliseconds, then exact silence.
    s.set_bus_mute(0, true);
    auto fading = render(s, 4096);
    EXPECT_EQ(peak(fading, 512), 0.0f);
    EXPECT_LT(peak(fading), 0.81f);
}

// Twelve loud voices at once are turned down below full scale, not clipped; once they end the
// bus comes back to full gain, so a quiet sound after them is heard at its own level.
TEST(Mixer, ManyVoicesAreLimitedBelowFullScale) {
    AudioServer s;
    for (int i = 0; i < 12; ++i) s.voice_play(s.create_voice(), tone(440, 44100, 0.2, 0.5));
    EXPECT_EQ(s.get_playing_voice_count(), 12);
    auto out = render(s, RATE / 4);
    EXPECT_GT(peak(out), 0.85f);
    EXPECT_LT(peak(out), 0.9f);
    int clipped = 0;
    for (float x : out) clipped += std::fabs(x) >= 0.999f;
    EXPECT_EQ(clipped, 0);
    // Held while loud: the limited tone is still a sine of one level, not a squared-off wave.
    EXPECT_NEAR(peak(out, RATE / 20), peak(out, RATE / 10), 0.02);
    EXPECT_LE(max_step(std::vector<float>(out.begin() + RATE / 100, out.end())),
              0.9f * 2.0f * float(M_PI) * 440.0f / RATE * 1.1f);

    render(s, RATE);  // silence: the limiter lets go
    auto v = s.create_voice();
    s.voice_play(v, tone(440, 44100, 0.5, 0.25));
    EXPECT_NEAR(peak(render(s, RATE / 4)), 0.25, 0.005);
}

// A sound cut by a restart or a stop fades out over a few milliseconds instead of jumping to
// zero; the restarted sound starts at once, and a stop is exact silence soon after.
TEST(Mixer, RestartAndStopFadeTheCutSoundWithoutAJump) {
    const float sine_step = 0.4f * 2.0f * float(M_PI) * 440.0f / RATE;
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "restart");
        AudioServer s;
        auto v = s.create_voice();
        s.voice_play(v, tone(440, 44100, 2.0, 0.4));
        // Cut near a crest, where a jump would be largest.
        auto before = render(s, 25 + RATE / 440 * 10);
        ASSERT_GT(std::fabs(before.back()), 0.35f);
        if (stop) s.voice_stop(v);
        else s.voice_play(v, tone(660, 44100, 2.0, 0.4));
        EXPECT_EQ(s.voice_is_playing(v), !stop);
        auto after = render(s, RATE / 10);
        std::vector<float> joined = before;
        joined.insert(joined.end(), after.begin(), after.end());
        // A cut would step by about 0.35 in one sample; the fade adds a few thousandths.
        EXPECT_LT(max_step(joined), stop ? sine_step * 1.2f : sine_step * 2.6f);
        if (stop) {
            EXPECT_EQ(peak(after, 300), 0.0f);
        } else {
            EXPECT_NEAR(peak(after, 300), 0.4, 0.005);
            EXPECT_NEAR(measure_hz(std::vector<float>(after.begin() + 300, after.end()), RATE), 660, 2);
        }
    }
    // Restarts faster than the fade, many times over, stay bounded and finite.
    AudioServer s;
    auto v = s.create_voice();
    std::vector<float> all;
    for (int i = 0; i < 50; ++i) {
        s.voice_play(v, tone(440 + i * 10, 44100, 1.0, 0.8));
        auto part = render(s, 37);
        all.insert(all.end(), part.begin(), part.end());
    }
    EXPECT_LT(peak(all), 0.9f);
    s.update(0.0);  // the faded decoders are closed here
}

TEST(Mixer, LoopingPcmLoopsWithoutAClick) {
    // 441 Hz at 44100 Hz: exactly 100 frames a cycle; the loop holds 10 cycles.
    for (double pitch : {1.0, 1.37, 0.61}) {
        SCOPED_TRACE(pitch);
        auto st = tone(441, 44100, 1000.0 / 44100, 0.7);
        ASSERT_EQ(st->get_frame_count(), 1000);
        st->set_loop_mode(AudioStreamPCM::LoopMode::Forward);
        AudioServer s;
        auto v = s.create_voice();
        s.voice_set_pitch_scale(v, pitch);
        s.voice_play(v, st);
        auto out = render(s, 20000);  // crosses the loop point many times
        EXPECT_TRUE(s.voice_is_playing(v));
        const float signal_step = 0.7f * 2.0f * float(M_PI) * 441.0f * float(pitch) / RATE;
        EXPECT_LE(max_step(out), signal_step * 1.02f);
        EXPECT_NEAR(peak(out), 0.7, 0.01);
        EXPECT_NEAR(measure_hz(out, RATE), 441 * pitch, 441 * pitch * 0.002);
    }
}

TEST(Mixer, LoopRegionInsideTheSound) {
    // Frames 0..99 are silence, then 10 cycles of a 441 Hz tone looped from frame 100.
    auto samples = sine16(441, 44100, 1100.0 / 44100, 0.5);
    std::vector<int16_t> data(100, 0);
    data.insert(data.end(), samples.begin(), samples.begin() + 1000);
    auto st = AudioStreamPCM::from_samples(data, 44100, false);
    st->set_loop_mode(AudioStreamPCM::LoopMode::Forward);
    st->set_loop_begin(100);
    AudioServer s;
    auto v = s.create_voice();
    s.voice_play(v, st);
    auto out = render(s, 10000);
    std::vector<float> after(out.begin() + 200, out.end());
    EXPECT_GT(std::fabs(*std::min_element(after.begin(), after.end())), 0.4f);  // never back to the silence
    EXPECT_LE(max_step(after), 0.5f * 2.0f * float(M_PI) * 441.0f / RATE * 1.02f);
}

TEST(Mixer, OneShotEndsOnceAndRaisesOneEndEvent) {
    AudioServer s;
    auto v = s.create_voice();
    int fired = 0;
    s.voice_set_finished_callback(v, [&] { ++fired; });
    s.voice_play(v, tone(440, 22050, 0.1));
    for (int i = 0; i < 20; ++i) {  // 20 frames of 1/60 s: twice the sound's length
        render(s, RATE / 60);
        s.update(1.0 / 60);
    }
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(s.voice_is_playing(v));
    EXPECT_FALSE(s.voice_take_finished(v));  // the callback took it

    // A new play can end again; a stopped or restarted one does not.
    s.voice_play(v, tone(440, 22050, 0.05));
    render(s, RATE / 10);
    s.update(0.0);
    EXPECT_EQ(fired, 2);
    s.voice_play(v, tone(440, 22050, 0.05));
    render(s, RATE / 100);
    s.voice_stop(v);
    render(s, RATE / 10);
    s.update(0.0);
    s.voice_play(v, tone(440, 22050, 0.05));
    render(s, RATE / 10);  // ended, but restarted before the game saw it
    s.voice_play(v, tone(440, 22050, 0.5));
    s.update(0.0);
    EXPECT_EQ(fired, 2);
}

TEST(Mixer, PollingWithoutCallbackAndEmptyStreams) {
    AudioServer s;
    auto v = s.create_voice();
    s.voice_play(v, tone(440, 22050, 0.02));
    render(s, RATE / 10);
    EXPECT_TRUE(s.voice_take_finished(v));
    EXPECT_FALSE(s.voice_take_finished(v));

    // An empty sound is over at once; a null stream plays nothing and never ends.
    s.voice_play(v, AudioStreamPCM::from_samples({}, 22050, false));
    EXPECT_FALSE(s.voice_is_playing(v));
    EXPECT_TRUE(s.voice_take_finished(v));
    s.voice_play(v, nullptr);
    render(s, 1024);
    EXPECT_FALSE(s.voice_is_playing(v));
    EXPECT_FALSE(s.voice_take_finished(v));

    // Freed and unknown voices are ignored.
    s.free_voice(v);
    s.voice_play(v, tone(440, 22050, 0.1));
    EXPECT_FALSE(s.voice_is_playing(v));
    EXPECT_FALSE(s.voice_take_finished(9999));
}

TEST(Mixer, PlayFromAPositionAndReadThePosition) {
    AudioServer s;
    auto v = s.create_voice();
    auto st = tone(440, 22050, 1.0);
    s.voice_play(v, st, 0.75);
    EXPECT_NEAR(s.voice_get_position(v), 0.75, 0.001);
    render(s, RATE / 10);
    EXPECT_NEAR(s.voice_get_position(v), 0.85, 0.002);
    render(s, RATE / 4);
    EXPECT_FALSE(s.voice_is_playing(v));

    s.voice_play(v, st, 5.0);  // past the end: over at once
    EXPECT_FALSE(s.voice_is_playing(v));
    s.voice_play(v, st, -1.0);  // before the start: from the start
    EXPECT_NEAR(s.voice_get_position(v), 0.0, 0.001);
}

TEST(Mixer, PausedVoiceHoldsItsPlace) {
    AudioServer s;
    auto v = s.create_voice();
    s.voice_play(v, tone(440, 22050, 0.2));
    render(s, RATE / 20);
    s.voice_set_paused(v, true);
    double at = s.voice_get_position(v);
    EXPECT_EQ(peak(render(s, RATE)), 0.0f);
    EXPECT_TRUE(s.voice_is_playing(v));
    EXPECT_DOUBLE_EQ(s.voice_get_position(v), at);
    s.voice_set_paused(v, false);
    render(s, RATE / 5);
    EXPECT_FALSE(s.voice_is_playing(v));
}

TEST(Mixer, SelfClockedUpdateRunsSoundsToTheirEndWithoutADevice) {
    AudioServer s;
    s.set_self_clocked(true);
    auto v = s.create_voice();
    int fired = 0;
    s.voice_set_finished_callback(v, [&] { ++fired; });
    s.voice_play(v, tone(440, 22050, 0.25));
    for (int i = 0; i < 14; ++i) s.update(1.0 / 60);  // 0.233 s
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 2; ++i) s.update(1.0 / 60);  // 0.267 s
    EXPECT_EQ(fired, 1);
    s.update(1e9);  // a huge step is capped, not a stall
    s.update(std::nan(""));
}

TEST(Mixer, CallbackMayFreeOtherVoices) {
    AudioServer s;
    auto a = s.create_voice();
    auto b = s.create_voice();
    int b_fired = 0;
    s.voice_set_finished_callback(a, [&] { s.free_voice(b); });
    s.voice_set_finished_callback(b, [&] { ++b_fired; });
    s.voice_play(a, tone(440, 22050, 0.01));
    s.voice_play(b, tone(440, 22050, 0.01));
    render(s, RATE / 10);
    s.update(0.0);
    EXPECT_EQ(b_fired, 0);
}

TEST(Mixer, GameThreadCallsWhileTheDeviceThreadMixes) {
    AudioServer s;
    std::atomic<bool> run{true};
    std::thread device([&] {
        std::vector<float> buf(2 * 256);
        while (run) s.mix(buf.data(), 256);
    });
    auto st = tone(440, 22050, 0.01);
    std::vector<AudioServer::VoiceId> ids;
    for (int i = 0; i < 2000; ++i) {
        if (ids.size() < 12) ids.push_back(s.create_voice());
        auto id = ids[i % ids.size()];
        s.voice_play(id, st);
        s.voice_set_pitch_scale(id, 0.5 + (i % 7) * 0.3);
        s.voice_set_volume_db(id, -(i % 30));
        s.voice_get_position(id);
        s.update(0.0);
        if (i % 97 == 0) {
            s.free_voice(id);
            ids.erase(ids.begin() + (i % ids.size()));
        }
    }
    run = false;
    device.join();
    SUCCEED();
}
