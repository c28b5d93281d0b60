#include "engine/audio/AudioServer.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr int BLOCK_FRAMES = 256;  // source frames a voice decodes at a time
constexpr int RAMP_FRAMES = 256;   // output frames over which a gain change is spread (~6 ms)
constexpr int RESTART_FADE_FRAMES = 256;  // output frames over which a cut sound fades out (~6 ms)
constexpr float LIMITER_CEILING = 0.891f;  // -1 dBFS: the master bus never goes above it
constexpr double LIMITER_RELEASE_SECONDS = 0.12;

// Moves `now` towards `target` over RAMP_FRAMES frames; returns the gain for this frame.
struct Ramp {
    float now, target, inc;
    int left;
    Ramp(float n, float t) : now(n), target(t), inc((t - n) / RAMP_FRAMES), left(n == t ? 0 : RAMP_FRAMES) {}
    float next() {
        if (left > 0) {
            now += inc;
            if (--left == 0) now = target;
        }
        return now;
    }
};
}  // namespace

// One playback being read: its decoder, the block in hand and the two source frames around the
// read position.
struct AudioServer::Reader {
    std::unique_ptr<AudioStreamPlayback> pb;
    std::vector<float> block = std::vector<float>(2 * BLOCK_FRAMES);
    int block_pos = 0, block_len = 0;
    float f0[2] = {0, 0}, f1[2] = {0, 0};
    double frac = 0.0;
    bool src_done = false;

    bool next_frame(float* f) {
        if (block_pos >= block_len) {
            block_len = pb ? pb->read(block.data(), BLOCK_FRAMES) : 0;
            block_pos = 0;
            if (block_len <= 0) {
                block_len = 0;
                return false;
            }
        }
        f[0] = block[2 * block_pos];
        f[1] = block[2 * block_pos + 1];
        ++block_pos;
        return true;
    }
    // The frame at the read position, linearly interpolated.
    float at(int ch) const { return f0[ch] + (f1[ch] - f0[ch]) * static_cast<float>(frac); }
    // Moves the read position by `step` source frames; false once past the last frame.
    bool advance(double step) {
        frac += step;
        while (frac >= 1.0) {
            frac -= 1.0;
            if (src_done) return false;  // f0 was the last frame of the sound
            f0[0] = f1[0];
            f0[1] = f1[1];
            if (!next_frame(f1)) {
                src_done = true;
                f1[0] = f1[1] = 0.0f;  // the last frame fades to zero over one source frame
            }
        }
        return true;
    }
};

struct AudioServer::Voice {
    Reader r;
    int src_rate = DEFAULT_MIX_RATE;
    double step = 1.0;  // source frames per output frame at pitch 1
    double pitch = 1.0;
    double volume_db = 0.0;
    float gain_now = 1.0f, gain_target = 1.0f;
    bool playing = false, paused = false;
    bool finished_pending = false;
    std::function<void()> on_finished;
    // The sound cut by a restart or a stop, fading out over RESTART_FADE_FRAMES.
    Reader tail;
    double tail_step = 1.0;
    float tail_gain = 0.0f;
    int tail_left = 0;
};

AudioServer::AudioServer(int mix_rate)
    : mix_rate_(std::clamp(mix_rate, 8000, 192000)),
      limiter_release_(static_cast<float>(1.0 - std::exp(-1.0 / (LIMITER_RELEASE_SECONDS * mix_rate_)))) {
    retired_.reserve(32);
}

AudioServer::~AudioServer() = default;

AudioServer& AudioServer::get_singleton() {
    // Never destroyed: the device thread may still pull from it while statics are torn down.
    static AudioServer* server = new AudioServer();
    return *server;
}

double AudioServer::db_to_linear(double db) { return db <= MIN_DB ? 0.0 : std::pow(10.0, db / 20.0); }

double AudioServer::linear_to_db(double lin) { return lin <= 0.0001 ? MIN_DB : 20.0 * std::log10(lin); }

void AudioServer::set_bus_volume_db(int bus, double db) {
    if (bus != 0 || std::isnan(db)) return;
    std::lock_guard lock(mutex_);
    bus_db_ = std::clamp(db, MIN_DB, 24.0);
    snap_bus_gain_if_idle();
}

double AudioServer::get_bus_volume_db(int bus) const {
    std::lock_guard lock(mutex_);
    return bus == 0 ? bus_db_ : 0.0;
}

void AudioServer::set_bus_mute(int bus, bool mute) {
    if (bus != 0) return;
    std::lock_guard lock(mutex_);
    bus_mute_ = mute;
    snap_bus_gain_if_idle();
}

void AudioServer::snap_bus_gain_if_idle() {
    // With nothing sounding there is no click to avoid: the next sound starts at the new gain.
    for (auto& [id, v] : voices_)
        if (v->playing) return;
    bus_gain_now_ = bus_mute_ ? 0.0f : static_cast<float>(db_to_linear(bus_db_));
}

bool AudioServer::is_bus_mute(int bus) const {
    std::lock_guard lock(mutex_);
    return bus == 0 && bus_mute_;
}

AudioServer::Voice* AudioServer::find(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : it->second.get();
}

AudioServer::VoiceId AudioServer::create_voice() {
    auto v = std::make_unique<Voice>();
    std::lock_guard lock(mutex_);
    VoiceId id = next_id_++;
    voices_[id] = std::move(v);
    return id;
}

void AudioServer::free_voice(VoiceId id) {
    std::unique_ptr<Voice> gone;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    gone = std::move(it->second);
    voices_.erase(it);
}

void AudioServer::stop_current(Voice& v, Released& out) {
    // A sounding voice is not cut (a click): it goes on fading under the next sound.
    out.tail = std::move(v.tail.pb);  // a tail still fading is cut: it is quiet already
    v.tail_left = 0;
    if (v.playing && !v.paused && v.r.pb) {
        std::swap(v.tail, v.r);
        v.tail_step = v.step * v.pitch;
        v.tail_gain = v.gain_now;
        v.tail_left = RESTART_FADE_FRAMES;
    }
    out.current = std::move(v.r.pb);
    v.playing = false;
    v.paused = false;
    v.finished_pending = false;
}

void AudioServer::voice_play(VoiceId id, const AudioStreamRef& stream, double from_seconds) {
    // The decoder is opened (and old ones closed) outside the lock.
    std::unique_ptr<AudioStreamPlayback> pb = stream ? stream->instantiate_playback() : nullptr;
    if (pb && from_seconds > 0.0) pb->seek(from_seconds);
    Released released;
    std::lock_guard lock(mutex_);
    Voice* v = find(id);
    if (!v) return;
    stop_current(*v, released);
    v->r.pb = std::move(pb);
    v->r.block_len = v->r.block_pos = 0;
    v->r.frac = 0.0;
    v->r.src_done = false;
    v->gain_now = v->gain_target;
    if (!v->r.pb) return;
    v->src_rate = std::max(1, stream->get_mix_rate());
    v->step = static_cast<double>(v->src_rate) / mix_rate_;
    if (!v->r.next_frame(v->r.f0)) {
        v->finished_pending = true;  // an empty sound is over at once
        return;
    }
    if (!v->r.next_frame(v->r.f1)) {
        v->r.src_done = true;
        v->r.f1[0] = v->r.f1[1] = 0.0f;
    }
    v->playing = true;
    // The old decoders are destroyed when the lock is gone: declared before it.
}

void AudioServer::voice_stop(VoiceId id) {
    Released released;
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) stop_current(*v, released);
}

void AudioServer::voice_set_volume_db(VoiceId id, double db) {
    if (std::isnan(db)) return;
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        v->volume_db = std::clamp(db, MIN_DB, 24.0);
        v->gain_target = static_cast<float>(db_to_linear(v->volume_db));
    }
}

void AudioServer::voice_set_pitch_scale(VoiceId id, double pitch) {
    if (std::isnan(pitch)) return;
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->pitch = std::clamp(pitch, 0.01, 16.0);
}

void AudioServer::voice_set_paused(VoiceId id, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->paused = paused;
}

bool AudioServer::voice_is_playing(VoiceId id) const {
    std::lock_guard lock(mutex_);
    Voice* v = find(id);
    return v && v->playing;
}

double AudioServer::voice_get_position(VoiceId id) const {
    std::lock_guard lock(mutex_);
    Voice* v = find(id);
    if (!v || !v->r.pb) return 0.0;
    // The read head is behind the decoder by what is buffered (the block and f1).
    int64_t at = v->r.pb->tell() - (v->r.block_len - v->r.block_pos) - (v->r.src_done ? 0 : 1);
    double frames = std::max<double>(0.0, static_cast<double>(at) + v->r.frac);
    return frames / v->src_rate;
}

bool AudioServer::voice_take_finished(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = find(id);
    if (!v || !v->finished_pending) return false;
    v->finished_pending = false;
    return true;
}

void AudioServer::voice_set_finished_callback(VoiceId id, std::function<void()> fn) {
    std::function<void()> old;
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        old = std::move(v->on_finished);
        v->on_finished = std::move(fn);
    }
}

int AudioServer::get_playing_voice_count() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [id, v] : voices_) n += v->playing ? 1 : 0;
    return n;
}

void AudioServer::mix_tail(Voice& v, float* out, int frames) {
    for (int i = 0; i < frames && v.tail_left > 0; ++i) {
        const float g = v.tail_gain * static_cast<float>(v.tail_left) / RESTART_FADE_FRAMES;
        --v.tail_left;
        out[2 * i] += v.tail.at(0) * g;
        out[2 * i + 1] += v.tail.at(1) * g;
        if (!v.tail.advance(v.tail_step)) v.tail_left = 0;
    }
    // Its decoder is closed later on the game thread, never on the device's.
    if (v.tail_left <= 0 && v.tail.pb) retired_.push_back(std::move(v.tail.pb));
}

void AudioServer::mix_voice(Voice& v, float* out, int frames) {
    if (v.tail_left > 0) mix_tail(v, out, frames);
    if (!v.playing || v.paused || !v.r.pb) return;
    const double step = v.step * v.pitch;
    Ramp gain(v.gain_now, v.gain_target);
    for (int i = 0; i < frames; ++i) {
        float g = gain.next();
        out[2 * i] += v.r.at(0) * g;
        out[2 * i + 1] += v.r.at(1) * g;
        if (!v.r.advance(step)) {
            v.playing = false;
            v.finished_pending = true;
            v.gain_now = gain.target;
            return;
        }
    }
    v.gain_now = gain.now;
}

void AudioServer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& [id, v] : voices_) mix_voice(*v, out, frames);
    float target = bus_mute_ ? 0.0f : static_cast<float>(db_to_linear(bus_db_));
    Ramp gain(bus_gain_now_, target);
    for (int i = 0; i < frames; ++i) {
        float g = gain.next();
        // A NaN from a broken decoder becomes silence, never noise or a poisoned device.
        float l = out[2 * i] * g, r = out[2 * i + 1] * g;
        if (l != l) l = 0.0f;
        if (r != r) r = 0.0f;
        // The limiter: many sounds at once are turned down together (at once, then back over
        // LIMITER_RELEASE_SECONDS) instead of being clipped at full scale.
        const float level = std::max(std::fabs(l), std::fabs(r));
        const float want = level > LIMITER_CEILING ? LIMITER_CEILING / level : 1.0f;
        if (want < limiter_gain_) limiter_gain_ = want;
        else limiter_gain_ += (want - limiter_gain_) * limiter_release_;
        out[2 * i] = std::clamp(l * limiter_gain_, -LIMITER_CEILING, LIMITER_CEILING);
        out[2 * i + 1] = std::clamp(r * limiter_gain_, -LIMITER_CEILING, LIMITER_CEILING);
    }
    bus_gain_now_ = gain.now;
}

void AudioServer::update(double delta) {
    if (self_clocked_ && delta > 0.0 && std::isfinite(delta)) {
        double want = std::min(delta, 2.0) * mix_rate_ + clock_carry_;
        int64_t frames = static_cast<int64_t>(want);
        clock_carry_ = want - static_cast<double>(frames);
        scratch_.resize(2 * 1024);
        while (frames > 0) {
            int n = static_cast<int>(std::min<int64_t>(frames, 1024));
            mix(scratch_.data(), n);
            frames -= n;
        }
    }
    std::vector<VoiceId> ended;
    std::vector<std::unique_ptr<AudioStreamPlayback>> retired;  // destroyed after the lock
    {
        std::lock_guard lock(mutex_);
        retired.swap(retired_);
        retired_.reserve(32);
        for (auto& [id, v] : voices_)
            if (v->finished_pending && v->on_finished) ended.push_back(id);
    }
    // A callback may free or restart any voice: look each one up again.
    for (VoiceId id : ended) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            Voice* v = find(id);
            if (!v || !v->finished_pending || !v->on_finished) continue;
            v->finished_pending = false;
            fn = v->on_finished;
        }
        fn();
    }
}

}  // namespace eng
