/*
 * Plays a video on the time passed to _process and feeds its sound to an audio voice slightly
 * ahead of the picture. open() leaves frame 0 decoded and shown, play() starts the clock at zero,
 * and a running _process adds delta to position_, decodes the frames that are due, uploads the
 * newest and tops up the sound. Pictures and samples come from the same decoder, so start_sound()
 * has to follow any rewind and the reset of position_.
 */
#include "engine/ui/VideoStreamPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioStreamGenerator.hpp"
#include "engine/core/ResourcePath.hpp"
#include "engine/render/Canvas.hpp"

namespace eng {

namespace {
constexpr double SOUND_LEAD = 0.4;    // seconds of sound queued ahead of the picture
constexpr double SOUND_BUFFER = 2.0;  // seconds the generator can hold
}  // namespace

VideoStreamPlayer::VideoStreamPlayer(std::string name) : VideoStreamPlayer(std::move(name), AudioServer::get_singleton()) {}

VideoStreamPlayer::VideoStreamPlayer(std::string name, AudioServer& server) : Control(std::move(name)), server_(server) {}

VideoStreamPlayer::~VideoStreamPlayer() {
    if (voice_) server_.free_voice(voice_);
}

void VideoStreamPlayer::set_volume_db(double db) {
    if (std::isnan(db)) return;
    volume_db_ = db;
    if (voice_) server_.voice_set_volume_db(voice_, db);
}

// _process returns early while paused, which halts both the clock and the feeding. The voice is
// paused too, or it would play on through the sound already queued.
void VideoStreamPlayer::set_paused(bool p) {
    paused_ = p;
    if (voice_) server_.voice_set_paused(voice_, p);
}

void VideoStreamPlayer::start_sound() {
    stop_sound();
    if (!decoder_.has_sound_track() || decoder_.get_sound_rate() <= 0) return;
    // The voice is kept for later plays, while the generator is rebuilt for the current track's
    // rate.
    if (!voice_) voice_ = server_.create_voice();
    sound_ = std::make_shared<AudioStreamGenerator>(decoder_.get_sound_rate(), SOUND_BUFFER);
    // Fed before voice_play so that playback begins with sound queued, up to 0.4 s at position 0.
    feed_sound();
    // set_volume_db only stores the value while there is no voice, so it is sent here.
    server_.voice_set_volume_db(voice_, volume_db_);
    server_.voice_play(voice_, sound_);
}

void VideoStreamPlayer::feed_sound() {
    if (!sound_) return;
    decoder_.read_sound_until(position_ + SOUND_LEAD);
    std::vector<float> fresh;
    decoder_.take_sound(fresh);
    sound_buf_.insert(sound_buf_.end(), fresh.begin(), fresh.end());
    int frames = static_cast<int>(sound_buf_.size() / 2);
    int pushed = sound_->push_frames(sound_buf_.data(), frames);
    // Removes just what the generator accepted, two floats per frame; the rest waits for the next
    // call.
    sound_buf_.erase(sound_buf_.begin(), sound_buf_.begin() + 2 * static_cast<size_t>(pushed));
    // Nobody is draining the generator (no device, or far ahead of it): keep at most its size.
    size_t cap = static_cast<size_t>(2 * SOUND_BUFFER * decoder_.get_sound_rate());
    // At 48000 Hz the cap is 2 * 2.0 * 48000 = 192000 floats, or 2 s of stereo. The oldest samples
    // go, and as both sizes are even, left and right stay paired.
    if (sound_buf_.size() > cap) sound_buf_.erase(sound_buf_.begin(), sound_buf_.end() - cap);
}

void VideoStreamPlayer::stop_sound() {
    if (voice_) server_.voice_stop(voice_);
    sound_.reset();
    sound_buf_.clear();
}

Error VideoStreamPlayer::open(const std::string& path) {
    stop_sound();
    playing_ = paused_ = false;
    position_ = 0.0;
    frames_decoded_ = 0;
    texture_.reset();
    path_ = path;
    Error e = decoder_.open(ResourcePath::resolve(path));
    if (e != Error::OK) return e;
    at_start_ = true;
    upload_frame();
    return Error::OK;
}

void VideoStreamPlayer::play() {
    if (!decoder_.is_open()) return;
    if (playing_) {
        set_paused(false);
        return;
    }
    // After open() or stop() the decoder already holds frame 0, so the file is reopened only once
    // something was played.
    if (!at_start_ && decoder_.rewind() != Error::OK) return;
    at_start_ = false;
    playing_ = true;
    paused_ = false;
    position_ = 0.0;
    frames_decoded_ = 1;
    upload_frame();
    start_sound();
}

void VideoStreamPlayer::stop() {
    stop_sound();
    bool was_used = !at_start_;
    playing_ = paused_ = false;
    position_ = 0.0;
    if (was_used && decoder_.is_open() && decoder_.rewind() == Error::OK) {
        at_start_ = true;
        upload_frame();
    }
}

void VideoStreamPlayer::_process(double delta) {
    if (!playing_ || paused_ || !(delta > 0.0) || !std::isfinite(delta)) return;
    position_ += delta;
    const double fps = decoder_.get_fps();
    // Decode every frame whose time has come (Theora frames depend on the previous ones),
    // then show only the newest.
    bool changed = false, ended = false;
    // The tolerance absorbs the rounding of summed frame times (30 x 1/60 s is just under 0.5).
    while (static_cast<double>(decoder_.get_frame_index() + 1) / fps <= position_ + 1e-9) {
        if (!decoder_.decode_next_frame()) {
            ended = true;
            break;
        }
        ++frames_decoded_;
        changed = true;
    }
    if (changed) upload_frame();
    feed_sound();
    if (ended) {
        // Cleared before the signal, so a handler that calls play() restarts the video instead of
        // just unpausing it.
        playing_ = false;
        stop_sound();
        finished.emit();
    }
}

void VideoStreamPlayer::upload_frame() {
    const auto& rgba = decoder_.get_rgba();
    int w = decoder_.get_width(), h = decoder_.get_height();
    if (rgba.size() != static_cast<size_t>(w) * h * 4 || w <= 0) return;
    Image img(w, h);
    std::memcpy(img.data().data(), rgba.data(), rgba.size());
    if (texture_) texture_->update(img);
    else texture_ = Texture::from_image(img, "video:" + path_);
}

void VideoStreamPlayer::_draw(Canvas& canvas) {
    Rect2 r = get_item_rect();
    if (!texture_ || r.size.x <= 0 || r.size.y <= 0) return;
    canvas.draw_texture_rect(*texture_, r);
}

}  // namespace eng
