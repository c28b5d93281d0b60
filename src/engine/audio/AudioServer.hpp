// AudioServer: the engine's mixer. Voices read streams, resample them (linear interpolation,
// with a pitch factor) to one fixed output rate, and sum into stereo float through the master
// bus (volume in dB, mute) and its limiter, which turns loud moments down below full scale rather
// than clipping them. A sound cut by a restart or a stop of its voice fades out over ~6 ms. The platform's audio device pulls mix() from its own thread; tests
// call mix() directly. Game-thread calls take a short lock that the mixer holds only for one
// block, and decoders are created and destroyed outside it.
// Voice end events are delivered on the game thread: by update() once a frame, or by the
// owner polling take_finished().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/audio/AudioStream.hpp"

namespace eng {

class AudioServer {
public:
    static constexpr int DEFAULT_MIX_RATE = 44100;
    static constexpr double MIN_DB = -80.0;  // at or below: silent
    using VoiceId = uint32_t;

    explicit AudioServer(int mix_rate = DEFAULT_MIX_RATE);
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // The process-wide mixer that players and the audio device use.
    static AudioServer& get_singleton();

    int get_mix_rate() const { return mix_rate_; }

    // ---- buses: one, "Master" (index 0) ----
    int get_bus_count() const { return 1; }
    int get_bus_index(std::string_view name) const { return name == "Master" ? 0 : -1; }
    void set_bus_volume_db(int bus, double db);
    double get_bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;

    // ---- voices ----
    VoiceId create_voice();
    void free_voice(VoiceId id);  // stops it; unknown ids are ignored
    // Starts `stream` from `from_seconds`; a null stream (or one that cannot be read) stops the
    // voice instead. Drops an end event still pending from the previous play.
    void voice_play(VoiceId id, const AudioStreamRef& stream, double from_seconds = 0.0);
    void voice_stop(VoiceId id);
    void voice_set_volume_db(VoiceId id, double db);
    void voice_set_pitch_scale(VoiceId id, double pitch);  // clamped to 0.01..16
    void voice_set_paused(VoiceId id, bool paused);
    bool voice_is_playing(VoiceId id) const;  // started, not ended nor stopped (paused counts)
    double voice_get_position(VoiceId id) const;  // seconds into the stream
    // True once for each play that reached the end of its stream.
    bool voice_take_finished(VoiceId id);
    // Called on the game thread by update() when a play of this voice reached its end (the event
    // is taken first, so voice_take_finished then answers false).
    void voice_set_finished_callback(VoiceId id, std::function<void()> fn);
    int get_playing_voice_count() const;

    // Interleaved stereo float, `frames` frames at get_mix_rate(). Overwrites `out`.
    void mix(float* out, int frames);

    // Game thread, once a frame: delivers end events; when no device pulls the mixer
    // (set_self_clocked), first mixes `delta` seconds into nothing so sounds still end on time.
    void update(double delta);
    void set_self_clocked(bool v) { self_clocked_ = v; }
    bool is_self_clocked() const { return self_clocked_; }

    static double db_to_linear(double db);
    static double linear_to_db(double lin);

private:
    struct Reader;
    struct Voice;
    Voice* find(VoiceId id) const;  // call with the lock held
    // Decoders taken out of a voice under the lock; the caller declares this before the lock,
    // so they are destroyed (files closed) after it is released.
    struct Released {
        std::unique_ptr<AudioStreamPlayback> tail, current;
    };
    // Lock held: stops the voice. A sounding voice's sound becomes its fading tail; a tail it had
    // and the decoder it no longer reads go to `out`.
    void stop_current(Voice& v, Released& out);
    void mix_tail(Voice& v, float* out, int frames);
    void mix_voice(Voice& v, float* out, int frames);
    void snap_bus_gain_if_idle();  // call with the lock held

    const int mix_rate_;
    mutable std::mutex mutex_;
    std::map<VoiceId, std::unique_ptr<Voice>> voices_;
    VoiceId next_id_ = 1;
    double bus_db_ = 0.0;
    bool bus_mute_ = false;
    float bus_gain_now_ = 1.0f;  // ramps towards the target over one block (no clicks)
    float limiter_gain_ = 1.0f;  // 1 unless a loud moment is being turned down
    const float limiter_release_;  // per-frame step back towards 1
    // Decoders of faded-out sounds, closed on the game thread (outside the lock).
    std::vector<std::unique_ptr<AudioStreamPlayback>> retired_;
    std::vector<float> scratch_;
    std::atomic<bool> self_clocked_{false};
    double clock_carry_ = 0.0;  // fraction of a frame left by update()
};

}  // namespace eng
