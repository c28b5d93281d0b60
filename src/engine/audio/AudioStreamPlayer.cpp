/*
 * Drives one mixer voice, created in the constructor and freed in the destructor. Volume, pitch
 * and pause are kept here as well as sent to the server, so their getters answer locally, while
 * the playing state and position are asked from it. An end event arrives through the server's
 * callback or the poll in _process, and both emit finished.
 */
#include "engine/audio/AudioStreamPlayer.hpp"

#include <cmath>

namespace eng {

AudioStreamPlayer::AudioStreamPlayer(std::string name) : AudioStreamPlayer(std::move(name), AudioServer::get_singleton()) {}

AudioStreamPlayer::AudioStreamPlayer(std::string name, AudioServer& server) : Node(std::move(name)), server_(server) {
    voice_ = server_.create_voice();
    // Delivered by AudioServer::update even while this node does not process (paused tree).
    server_.voice_set_finished_callback(voice_, [this] { finished.emit(); });
}

AudioStreamPlayer::~AudioStreamPlayer() { server_.free_voice(voice_); }

void AudioStreamPlayer::set_stream(AudioStreamRef stream) {
    // Setting the same handle again leaves a running sound alone.
    if (stream == stream_) return;
    server_.voice_stop(voice_);
    stream_ = std::move(stream);
}

void AudioStreamPlayer::set_volume_db(double db) {
    if (std::isnan(db)) return;
    volume_db_ = db;
    server_.voice_set_volume_db(voice_, db);
}

void AudioStreamPlayer::set_pitch_scale(double pitch) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(pitch > 0.0) || !std::isfinite(pitch)) return;
    pitch_scale_ = pitch;
    server_.voice_set_pitch_scale(voice_, pitch);
}

void AudioStreamPlayer::set_stream_paused(bool paused) {
    paused_ = paused;
    server_.voice_set_paused(voice_, paused);
}

void AudioStreamPlayer::play(double from_position) {
    paused_ = false;
    server_.voice_set_volume_db(voice_, volume_db_);
    server_.voice_set_pitch_scale(voice_, pitch_scale_);
    server_.voice_play(voice_, stream_, std::isfinite(from_position) ? from_position : 0.0);
}

void AudioStreamPlayer::stop() {
    paused_ = false;
    server_.voice_stop(voice_);
}

bool AudioStreamPlayer::is_playing() const { return server_.voice_is_playing(voice_); }

double AudioStreamPlayer::get_playback_position() const { return server_.voice_get_position(voice_); }

void AudioStreamPlayer::poll_finished() {
    // The server gives out an end event once, so this poll and the callback cannot both emit for
    // one play.
    if (server_.voice_take_finished(voice_)) finished.emit();
}

void AudioStreamPlayer::_process(double) { poll_finished(); }

void AudioStreamPlayer::_exit_tree() { stop(); }

}  // namespace eng
