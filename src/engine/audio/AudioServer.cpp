#include "engine/audio/AudioServer.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr int BLOCK_FRAMES = 256;  // source frames a voice decodes at a time
constexpr int RAMP_FRAMES = 256;   // output frames over which a gain change is spread (~6 ms)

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

struct AudioServer::Voice {
    std::unique_ptr<AudioStreamPlayback> pb;
    std::vector<float> block = std::vector<float>(2 * BLOCK_FRAMES);
    int block_pos = 0, block_len = 0;
    int src_rate = DEFAULT_MIX_RATE;
    double step = 1.0;  // source frames per output frame at pitch 1
    double pitch = 1.0;
    double volume_db = 0.0;
    float gain_now = 1.0f, gain_target = 1.0f;
    float f0[2] = {0, 0}, f1[2] = {0, 0};  // the two source frames around the read position
    double frac = 0.0;
    bool playing = false, paused = false, src_done = false;
    bool finished_pending = false;
    std::function<void()> on_finished;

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
};

AudioServer::AudioServer(int mix_rate) : mix_rate_(std::clamp(mix_rate, 8000, 192000)) {}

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

void AudioServer::voice_play(VoiceId id, const AudioStreamRef& stream, double from_seconds) {
    // The decoder is opened (and the old one closed) outside the lock.
    std::unique_ptr<AudioStreamPlayback> pb = stream ? stream->instantiate_playback() : nullptr;
    if (pb && from_seconds > 0.0) pb->seek(from_seconds);
    std::lock_guard lock(mutex_);
    Voice* v = find(id);
    if (!v) return;
    std::swap(v->pb, pb);  // pb now holds the previous decoder
    v->block_len = v->block_pos = 0;
    v->frac = 0.0;
    v->src_done = false;
    v->paused = false;
    v->finished_pending = false;
    v->gain_now = v->gain_target;
    v->playing = false;
    if (!v->pb) return;
    v->src_rate = std::max(1, stream->get_mix_rate());
    v->step = static_cast<double>(v->src_rate) / mix_rate_;
    if (!v->next_frame(v->f0)) {
        v->finished_pending = true;  // an empty sound is over at once
        return;
    }
    if (!v->next_frame(v->f1)) {
        v->src_done = true;
        v->f1[0] = v->f1[1] = 0.0f;
    }
    v->playing = true;
    // `pb` (the previous decoder) is destroyed when the lock is gone: declared before it.
}

void AudioServer::voice_stop(VoiceId id) {
    std::unique_ptr<AudioStreamPlayback> old;
    std::lock_guard lock(mutex_);
    Voice* v = find(id);
    if (!v) return;
    old = std::move(v->pb);
    v->playing = false;
    v->paused = false;
    v->finished_pending = false;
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
    if (!v || !v->pb) return 0.0;
    // The read head is behind the decoder by what is buffered (the block and f1).
    int64_t at = v->pb->tell() - (v->block_len - v->block_pos) - (v->src_done ? 0 : 1);
    double frames = std::max<double>(0.0, static_cast<double>(at) + v->frac);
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

void AudioServer::mix_voice(Voice& v, float* out, int frames) {
    if (!v.playing || v.paused || !v.pb) return;
    const double step = v.step * v.pitch;
    Ramp gain(v.gain_now, v.gain_target);
    for (int i = 0; i < frames; ++i) {
        float g = gain.next();
        float t = static_cast<float>(v.frac);
        out[2 * i] += (v.f0[0] + (v.f1[0] - v.f0[0]) * t) * g;
        out[2 * i + 1] += (v.f0[1] + (v.f1[1] - v.f0[1]) * t) * g;
        v.frac += step;
        while (v.frac >= 1.0) {
            v.frac -= 1.0;
            if (v.src_done) {
                // f0 was the last frame of the sound.
                v.playing = false;
                v.finished_pending = true;
                v.gain_now = gain.target;
                return;
            }
            v.f0[0] = v.f1[0];
            v.f0[1] = v.f1[1];
            if (!v.next_frame(v.f1)) {
                v.src_done = true;
                v.f1[0] = v.f1[1] = 0.0f;  // the last frame fades to zero over one source frame
            }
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
        out[2 * i] = l == l ? std::clamp(l, -1.0f, 1.0f) : 0.0f;
        out[2 * i + 1] = r == r ? std::clamp(r, -1.0f, 1.0f) : 0.0f;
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
    {
        std::lock_guard lock(mutex_);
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
