// Synthesised tones: every library key without a file gets its tone, sample for sample as the
// formulas give it, and that is what the mixer plays; files that load win over tones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "AudioRig.hpp"
#include "engine/audio/AudioStreamPCM.hpp"
#include "engine/core/Log.hpp"

using game::AudioManager;
using game::testing::AudioRig;
using game::testing::write_text;

namespace {

// Turns cycles into radians, so the helpers below take a frequency in Hz and a time in seconds.
constexpr double PI2 = 2.0 * std::numbers::pi;

// The phase is f × t at this instant, not a running sum, so a gliding frequency sweeps twice as
// far as its formula reads: 1500 - 520p with p = t / D really ends near 1500 - 1040 = 460 Hz.
double S(double f, double t) { return std::sin(PI2 * f * t); }
// Triangle wave between -1 and 1. A phase of 0 gives -1, 0.25 gives 0 and 0.5 gives 1, so unlike
// the sine it starts at its lowest point and relies on the envelope for a silent first sample.
double T(double f, double t) {
    double ph = std::fmod(f * t, 1.0);
    if (ph < 0) ph += 1.0;
    return 1.0 - 4.0 * std::fabs(ph - 0.5);
}

// One tone before its envelope: `duration` in seconds, and `f` taking the time t in seconds and
// the progress p = t / duration.
struct Ref {
    double duration;
    std::function<double(double t, double p)> f;
};

// Written out from the sound design sheet, independently of the service's table.
const std::map<std::string, Ref>& reference() {
    // Static, so the map is built once and the references handed out stay valid.
    static const std::map<std::string, Ref> r = {
        {"ui_click", {0.07, [](double t, double p) { return 0.75 * S(1500 - 520 * p, t) + 0.18 * S(2300, t); }}},
        {"ui_hover", {0.05, [](double t, double p) { return 0.42 * S(1840 - 560 * p, t) + 0.14 * S(2420, t); }}},
        {"reward_panel_open",
         {0.22, [](double t, double p) {
              return 0.38 * S(320 + 180 * p, t) + 0.12 * S(980 + 620 * p, t) + 0.08 * T(220 - 40 * p, t);
          }}},
        {"reward_pop", {0.1, [](double t, double p) { return 0.28 * T(860 - 180 * p, t) + 0.22 * S(1480 + 380 * p, t); }}},
        {"reward_button_ready",
         {0.14, [](double t, double p) { return 0.34 * S(540 + 260 * p, t) + 0.18 * S(860 + 220 * p, t); }}},
        {"projectile_impact", {0.09, [](double t, double p) { return 0.32 * T(380 - 160 * p, t) + 0.08 * S(1220, t); }}},
        {"shot_fire",
         {0.15, [](double t, double p) {
              // Three voices divided by 3 to stay within ±1. The middle one runs 1 ms ahead, which
              // at 2100 Hz is 2.1 cycles, a shift of a tenth of a cycle.
              double c = (S(1700, t) + std::sin(PI2 * 2100 * (t + 0.001)) + T(900, t)) / 3;
              return 0.62 * S(420 - 280 * p, t) + 0.22 * (1 - p) * c;
          }}},
        {"death_explosion", {0.18, [](double t, double p) { return 0.64 * S(126 - 48 * p, t) + 0.18 * T(260 - 100 * p, t); }}},
        {"boss_death_roar",
         {1.45, [](double t, double p) {
              // A 4 Hz wobble of ±3.5 %. It scales the frequency before the multiplication by t,
              // so the phase swing widens as the tone goes on.
              double w = 1 + 0.035 * std::sin(PI2 * 4 * t);
              return 0.62 * S((74 - 18 * p) * w, t) + 0.22 * T((148 - 26 * p) * w, t) + 0.08 * S(520 + 120 * p, t);
          }}},
        {"life_leak_alarm",
         {0.34, [](double t, double p) {
              double w = 1 + 0.035 * std::sin(PI2 * 8 * t);
              return 0.58 * S((172 - 24 * p) * w, t) + 0.22 * T((344 - 36 * p) * w, t) +
                     0.12 * S(516 + 12 * std::sin(PI2 * 5 * t), t);
          }}},
    };
    return r;
}

// The reference tone as 16-bit values, envelope and rounding included.
std::vector<int> reference_samples(const std::string& key) {
    // at() throws for a key without a reference, so callers check the key first or name a known
    // one.
    const Ref& r = reference().at(key);
    const double D = r.duration;
    // The tiny addend keeps an exact half from slipping below it in floating point: 0.05 × 22050 =
    // 1102.5 must become 1103.
    int n = std::max(1, static_cast<int>(std::floor(D * 22050 + 0.5 + 1e-9)));
    // Attack and release lengths. Short tones use the fractions: 0.05 s gives 0.01 and 0.0225 s,
    // while 1.45 s gives the caps 0.012 and 0.07 s. Together they take at most 0.65 D, so the
    // ramps cannot overlap.
    double a = std::min(0.012, 0.2 * D), rel = std::min(0.07, 0.45 * D);
    std::vector<int> out(n);
    for (int i = 0; i < n; ++i) {
        double t = i / 22050.0;
        double e = t < a ? t / a : (t > D - rel ? std::max(0.0, (D - t) / rel) : 1.0);
        double s = std::clamp(r.f(t, t / D) * e, -1.0, 1.0);
        out[i] = static_cast<int>(std::lround(s * 32767));
    }
    return out;
}

// Joins low byte first, then the cast restores the sign: FF FF is 65535, which becomes -1.
std::vector<int> decode(const std::vector<uint8_t>& bytes) {
    std::vector<int> v(bytes.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return v;
}

}  // namespace

TEST(AudioTones, EveryKeyMatchesItsFormulaSampleForSample) {
    // Equal counts, with each key looked up below, also expose a reference entry the library
    // lacks.
    ASSERT_EQ(AudioManager::library_keys().size(), reference().size());
    for (const auto& key : AudioManager::library_keys()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(reference().count(key));
        EXPECT_DOUBLE_EQ(AudioManager::tone_duration(key), reference().at(key).duration);
        std::vector<int> got = decode(AudioManager::synthesize_tone_bytes(key));
        std::vector<int> want = reference_samples(key);
        // Fatal, because the loop below indexes both vectors with the same i.
        ASSERT_EQ(got.size(), want.size());
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
        EXPECT_LE(worst, 1) << "largest difference in 16-bit steps";
        // Both ends sit at zero: the tone starts and stops without a click.
        EXPECT_EQ(got.front(), 0);
        // The last sample lies just before D, so the release is not quite zero: for 0.05 s it is
        // about 0.001, or 33 steps at full level.
        EXPECT_LE(std::abs(got.back()), 200);
        // And it is actually audible in between.
        int peak = 0;
        for (int v : got) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 6000);
    }
    // Halves round away from zero: 0.05 s is 1103 samples, 0.07 s is 1544.
    EXPECT_EQ(AudioManager::synthesize_tone_bytes("ui_hover").size(), 2u * 1103);
    EXPECT_EQ(AudioManager::synthesize_tone_bytes("ui_click").size(), 2u * 1544);
    EXPECT_EQ(AudioManager::synthesize_tone_bytes("boss_death_roar").size(), 2u * 31973);
    EXPECT_TRUE(AudioManager::synthesize_tone_bytes("no_such_key").empty());
}

// Does not call start() in SetUp, so a test can put files in place first.
class AudioToneRig : public AudioRig {};

TEST_F(AudioToneRig, AMissingFilePlaysItsToneThroughTheMixer) {
    start();
    ASSERT_TRUE(audio->has_library());
    for (const auto& key : AudioManager::library_keys()) {
        SCOPED_TRACE(key);
        auto s = std::dynamic_pointer_cast<eng::AudioStreamPCM>(audio->get_library_stream(key));
        ASSERT_TRUE(s);
        EXPECT_FALSE(audio->is_library_stream_from_file(key));
        EXPECT_EQ(s->get_mix_rate(), 22050);
        EXPECT_FALSE(s->is_stereo());
        EXPECT_EQ(s->get_loop_mode(), eng::AudioStreamPCM::LoopMode::Disabled);
    }

    audio->set_master_volume_ratio(0.5);
    audio->play_ui_click();
    eng::AudioStreamPlayer* p = audio->get_key_player("ui_click");
    ASSERT_NE(p, nullptr);
    // The pitch is drawn at random per play, so it is read back and used to predict the output.
    double pitch = p->get_pitch_scale();
    EXPECT_GE(pitch, 0.98);
    EXPECT_LT(pitch, 1.03);
    EXPECT_DOUBLE_EQ(p->get_volume_db(), -18.0);

    std::vector<int> ref = reference_samples("ui_click");
    // Long enough for the slowest pitch: 1544 / 0.98 is about 1576 frames, which leaves a silent
    // tail to check.
    std::vector<float> out = audiotest::render(server, 2000);
    // Player and master gains multiply: -18 dB is about 0.126, halved by the ratio 0.5 to about
    // 0.063.
    double gain = eng::AudioServer::db_to_linear(-18.0) * eng::AudioServer::db_to_linear(20 * std::log10(0.5));
    // Each output frame reads the tone at i × pitch, between two samples.
    double worst = 0;
    size_t played = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double x = i * pitch;
        size_t k = static_cast<size_t>(x);
        // The last sample has no right-hand neighbour to blend with, so the comparison stops
        // there.
        if (k + 1 >= ref.size()) break;
        double want = (ref[k] + (ref[k + 1] - ref[k]) * (x - k)) / 32768.0 * gain;
        worst = std::max(worst, std::fabs(out[i] - want));
        ++played;
    }
    // Guards against a loop that compared too little: even at pitch 1.03 about 1498 frames are
    // covered.
    EXPECT_GT(played, 1400u);
    EXPECT_LT(worst, 2e-4);
    // Then silence: the tone is a one-shot.
    size_t end = static_cast<size_t>(ref.size() / pitch) + 2;
    EXPECT_EQ(audiotest::peak(out, end), 0.0f);
    EXPECT_FALSE(p->is_playing());
}

TEST_F(AudioToneRig, TheFirstFileThatLoadsWinsOverTheTone) {
    // The first click file is broken, the second one loads.
    write_text(data_file("assets/audio/sfx/ui/click_ui.ogg"), "not a sound");
    write_wav("assets/audio/sfx/ui/click.wav", 880, 0.2);
    // Begins with the Ogg signature, so a check of the first bytes alone would accept it.
    write_text(data_file("assets/audio/sfx/ui/hover_ui.ogg"), "OggS but no stream");
    write_wav("assets/audio/sfx/impact/enemy_explosion.wav", 200, 0.3);
    eng::LogCapture log;
    // The files and the log capture come first, so the service starts with both in place.
    start();
    EXPECT_TRUE(audio->is_library_stream_from_file("ui_click"));
    // The length tells the sources apart: the file lasts 0.2 s, the tone 0.07 s.
    EXPECT_NEAR(audio->get_library_stream("ui_click")->get_length(), 0.2, 1e-3);
    EXPECT_TRUE(audio->is_library_stream_from_file("death_explosion"));
    EXPECT_FALSE(audio->is_library_stream_from_file("ui_hover"));
    // Keys that are always synthesised ignore any file.
    EXPECT_FALSE(audio->is_library_stream_from_file("reward_pop"));
    // Missing and broken files are normal here: the tone or the next file takes over quietly.
    EXPECT_TRUE(log.lines().empty());
}
