// AudioStreamPlayer: a node that plays one stream at a time on its own mixer voice (volume in
// dB, pitch scale, bus). `finished` is emitted on the game thread, once for each play that
// reaches the end of a non-looping stream; a play cut short by stop() or by another play() does
// not emit it. Players keep sounding while the tree is paused (stop or pause them explicitly).
#pragma once

#include <string>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStream.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Signal.hpp"

namespace eng {

class AudioStreamPlayer : public Node {
public:
    explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
    // Tests may pass their own mixer; it must outlive the player.
    AudioStreamPlayer(std::string name, AudioServer& server);
    ~AudioStreamPlayer() override;
    const char* class_name() const override { return "AudioStreamPlayer"; }

    // Changing the stream stops the current sound.
    void set_stream(AudioStreamRef stream);
    const AudioStreamRef& get_stream() const { return stream_; }
    void set_volume_db(double db);
    double get_volume_db() const { return volume_db_; }
    void set_pitch_scale(double pitch);  // > 0; applies at once to a playing sound
    double get_pitch_scale() const { return pitch_scale_; }
    // Only "Master" exists; another name is kept but plays on Master.
    void set_bus(std::string bus) { bus_ = std::move(bus); }
    const std::string& get_bus() const { return bus_; }
    void set_stream_paused(bool paused);
    bool get_stream_paused() const { return paused_; }

    // Starts from `from_position` seconds (restarts when already playing). Without a stream
    // nothing plays and nothing is emitted.
    void play(double from_position = 0.0);
    void stop();
    bool is_playing() const;
    double get_playback_position() const;

    Signal<> finished;

    void _process(double delta) override;
    void _exit_tree() override;

private:
    void poll_finished();

    AudioServer& server_;
    AudioServer::VoiceId voice_ = 0;
    AudioStreamRef stream_;
    double volume_db_ = 0.0;
    double pitch_scale_ = 1.0;
    std::string bus_ = "Master";
    bool paused_ = false;
};

}  // namespace eng
