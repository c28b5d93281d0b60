// AudioManager: the sound library. Each key takes the first of its files that loads, else a tone
// synthesised once at start (22050 Hz, 16-bit mono PCM): a short linear attack and release keep
// both ends at zero, so no tone clicks.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioStreamPCM.hpp"
#include "engine/core/OS.hpp"
#include "game/services/AudioManager.hpp"

namespace game {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// Sine at f Hz; a swept f goes straight into the product with the absolute time.
double S(double f, double t) { return std::sin(TAU * f * t); }

// Triangle at f Hz: -1 at phase 0, +1 at phase 0.5.
double T(double f, double t) {
    double x = f * t;
    // Subtracting the floor leaves the phase in [0, 1): x = 2.25 gives phi = 0.25 and a result of
    // 1 - 4 * 0.25 = 0.
    double phi = x - std::floor(x);
    return 1.0 - 4.0 * std::fabs(phi - 0.5);
}

using Wave = double (*)(double t, double p);

// wave is a plain function pointer, so its lambdas cannot capture anything. Keys must stay unique,
// since find_def returns the first match.
struct ToneDef {
    const char* key;
    std::vector<std::string> files;  // tried in order; empty: always the tone
    double duration;                 // seconds of the tone
    Wave wave;
};

// Built on the first call and kept for the whole run, so pointers handed out by find_def stay
// valid.
const std::vector<ToneDef>& tone_defs() {
    static const std::vector<ToneDef> defs = {
        {"ui_click",
         {"assets/audio/sfx/ui/click_ui.ogg", "assets/audio/sfx/ui/click.wav"},
         0.07,
         [](double t, double p) { return 0.75 * S(1500 - 520 * p, t) + 0.18 * S(2300, t); }},
        {"ui_hover",
         {"assets/audio/sfx/ui/hover_ui.ogg"},
         0.05,
         [](double t, double p) { return 0.42 * S(1840 - 560 * p, t) + 0.14 * S(2420, t); }},
        {"reward_panel_open",
         {},
         0.22,
         [](double t, double p) {
             // Since p = t / D, a sweep of 320 + 180 * p multiplied by t has the phase 320 * t +
             // 180 * t * t / D. The pitch heard is its slope, 320 + 360 * p: it ends at 680 Hz,
             // not 500. Changing a sweep factor therefore moves the end pitch by twice as much.
             return 0.38 * S(320 + 180 * p, t) + 0.12 * S(980 + 620 * p, t) + 0.08 * T(220 - 40 * p, t);
         }},
        {"reward_pop",
         {},
         0.1,
         [](double t, double p) { return 0.28 * T(860 - 180 * p, t) + 0.22 * S(1480 + 380 * p, t); }},
        {"reward_button_ready",
         {},
         0.14,
         [](double t, double p) { return 0.34 * S(540 + 260 * p, t) + 0.18 * S(860 + 220 * p, t); }},
        {"projectile_impact",
         {"assets/audio/sfx/impact/projectile_impact.ogg"},
         0.09,
         [](double t, double p) { return 0.32 * T(380 - 160 * p, t) + 0.08 * S(1220, t); }},
        {"shot_fire",
         {"assets/audio/sfx/magic/fire_shot.ogg", "assets/audio/sfx/magic/fireball.wav"},
         0.15,
         [](double t, double p) {
             // Dividing by 3 holds the crackle within -1 and 1, and the factor (1 - p) fades it
             // out. The peak is at most 0.62 + 0.22 = 0.84, below the clamp in tone_bytes.
             double crackle = (S(1700, t) + std::sin(TAU * 2100 * (t + 0.001)) + T(900, t)) / 3.0;
             return 0.62 * S(420 - 280 * p, t) + 0.22 * (1 - p) * crackle;
         }},
        {"death_explosion",
         {"assets/audio/sfx/impact/enemy_explosion.wav"},
         0.18,
         [](double t, double p) { return 0.64 * S(126 - 48 * p, t) + 0.18 * T(260 - 100 * p, t); }},
        {"boss_death_roar",
         {},
         1.45,
         [](double t, double p) {
             // w swings between 0.965 and 1.035 four times a second. It scales a product with the
             // absolute time, so the phase wobble deepens as the tone runs.
             double w = 1 + 0.035 * std::sin(TAU * 4 * t);
             return 0.62 * S((74 - 18 * p) * w, t) + 0.22 * T((148 - 26 * p) * w, t) + 0.08 * S(520 + 120 * p, t);
         }},
        {"life_leak_alarm",
         {},
         0.34,
         [](double t, double p) {
             double w = 1 + 0.035 * std::sin(TAU * 8 * t);
             // w shakes the two lower partials eight times a second, while the third has its own
             // slower wobble added inside the sine.
             return 0.58 * S((172 - 24 * p) * w, t) + 0.22 * T((344 - 36 * p) * w, t) +
                    0.12 * S(516 + 12 * std::sin(TAU * 5 * t), t);
         }},
    };
    return defs;
}

const ToneDef* find_def(const std::string& key) {
    for (const auto& d : tone_defs())
        if (key == d.key) return &d;
    return nullptr;
}

// The tone as little-endian 16-bit bytes. `wave` gets the time t in seconds and the progress
// p = t / D.
std::vector<uint8_t> tone_bytes(double duration, const std::function<double(double, double)>& wave) {
    const double D = duration;
    const double rate = AudioManager::SAMPLE_RATE;
    // At least one sample, so the buffer is not empty even for a zero duration. A tone of 0.1 s
    // gives 2205 samples, or 4410 bytes.
    const int64_t n = std::max<int64_t>(1, std::llround(D * rate));
    const double attack = std::min(0.012, 0.2 * D);
    // The ramps shrink with short tones: for 0.05 s the attack is 0.01 s and the release 0.0225 s.
    // Together they take at most 0.65 of the duration, so they do not overlap.
    const double release = std::min(0.07, 0.45 * D);
    const double p_den = std::max(0.001, D);
    std::vector<uint8_t> bytes(static_cast<size_t>(2 * n));
    for (int64_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        double e = 1.0;
        if (t < attack) e = t / std::max(0.0001, attack);
        else if (t > D - release) e = std::max(0.0, (D - t) / std::max(0.0001, release));
        // Without the clamp, a wave whose partials add up beyond 1 would overflow the 16-bit
        // conversion below.
        double s = std::clamp(wave(t, t / p_den) * e, -1.0, 1.0);
        auto v = static_cast<int16_t>(std::lround(s * 32767.0));
        // Going through unsigned makes the shift yield the plain two's complement bytes: -2
        // becomes 0xfffe, stored as fe, ff.
        auto u = static_cast<uint16_t>(v);
        bytes[2 * i] = static_cast<uint8_t>(u & 0xff);
        bytes[2 * i + 1] = static_cast<uint8_t>(u >> 8);
    }
    return bytes;
}

}  // namespace

const std::vector<std::string>& AudioManager::library_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& d : tone_defs()) k.emplace_back(d.key);
        return k;
    }();
    return keys;
}

// The length of the synthesised tone, even when the key plays from a file; 0 for an unknown key.
double AudioManager::tone_duration(const std::string& key) {
    const ToneDef* d = find_def(key);
    return d ? d->duration : 0.0;
}

// Does not look at the files or the stream cache, so it gives the tone of a key that normally
// plays from a file. An unknown key gives an empty vector.
std::vector<uint8_t> AudioManager::synthesize_tone_bytes(const std::string& key) {
    const ToneDef* d = find_def(key);
    if (!d) return {};
    return tone_bytes(d->duration, d->wave);
}

eng::AudioStreamRef AudioManager::_make_stream(double duration, const std::function<double(double, double)>& wave) {
    auto s = std::make_shared<eng::AudioStreamPCM>();
    // Must be the rate tone_bytes samples at, or pitch and length would both shift.
    s->set_mix_rate(SAMPLE_RATE);
    s->set_stereo(false);
    s->set_loop_mode(eng::AudioStreamPCM::LoopMode::Disabled);
    s->set_data_bytes(tone_bytes(duration, wave));
    return s;
}

eng::AudioStreamRef AudioManager::_load_audio_stream(const std::string& path) {
    // A missing or broken file is a normal case (the caller falls back), so nothing is logged.
    std::string res = "res://" + path;
    if (path.empty() || !eng::OS::file_exists(res)) return nullptr;
    return eng::AudioStream::load(res, false);
}

eng::AudioStreamRef AudioManager::_load_first_audio_stream(const std::vector<std::string>& paths) {
    for (const auto& p : paths)
        if (auto s = _load_audio_stream(p)) return s;
    return nullptr;
}

// Loads nothing itself: it empties both caches and opens the library, and _library_stream then
// fills them key by key. Calling it again makes the files be tried afresh.
void AudioManager::_build_library() {
    _streams.clear();
    _stream_from_file.clear();
    _library_built = true;
}

// Resolves a key on its first request and caches the outcome, file or tone, until _build_library
// runs again. Before the library is built, or for a key without a definition, the result is null
// and nothing is cached.
eng::AudioStreamRef AudioManager::_library_stream(const std::string& key) const {
    if (!_library_built) return nullptr;
    auto it = _streams.find(key);
    if (it != _streams.end()) return it->second;
    const ToneDef* d = find_def(key);
    if (!d) return nullptr;
    eng::AudioStreamRef s = _load_first_audio_stream(d->files);
    // Recorded before the tone replaces a null s; afterwards a file and a tone could not be told
    // apart.
    _stream_from_file[key] = s != nullptr;
    if (!s) s = _make_stream(d->duration, d->wave);
    _streams[key] = s;
    return s;
}

eng::AudioStreamRef AudioManager::get_library_stream(const std::string& key) const { return _library_stream(key); }

bool AudioManager::is_library_stream_from_file(const std::string& key) const {
    // This call comes first because resolving the key is what writes its entry in
    // _stream_from_file.
    if (!_library_stream(key)) return false;
    auto it = _stream_from_file.find(key);
    return it != _stream_from_file.end() && it->second;
}

}  // namespace game
