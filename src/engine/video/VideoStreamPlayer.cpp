/*
 * Plays a video's pictures, without sound, on the time passed to _process. open() shows frame 0,
 * play() starts the clock, and _process decodes the frames that are due and uploads the last of
 * them to the texture that _draw stretches over the control. at_start_ records whether the decoder
 * still holds an unplayed frame 0, which spares play() and stop() a rewind.
 */
#include "engine/video/VideoStreamPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/ResourcePath.hpp"
#include "engine/render/Canvas.hpp"

namespace eng {

VideoStreamPlayer::VideoStreamPlayer(std::string name) : Control(std::move(name)) {}

VideoStreamPlayer::~VideoStreamPlayer() = default;

Error VideoStreamPlayer::open(const std::string& path) {
    playing_ = paused_ = false;
    position_ = 0.0;
    frames_decoded_ = 0;
    // Dropped so that the new video gets a texture of its own size and name.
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
        paused_ = false;
        return;
    }
    if (!at_start_ && decoder_.rewind() != Error::OK) return;
    at_start_ = false;
    playing_ = true;
    paused_ = false;
    position_ = 0.0;
    // Frame 0 was decoded by open() or rewind() and counts as the first.
    frames_decoded_ = 1;
    upload_frame();
}

void VideoStreamPlayer::stop() {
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
    // At 25 fps with frame 0 held and position_ at 0.1, frames 1 (0.04) and 2 (0.08) are decoded;
    // frame 3 (0.12) waits.
    const double fps = decoder_.get_fps();
    // Decode every frame whose time has come (Theora frames depend on the previous ones),
    // then show only the newest.
    bool changed = false, ended = false;
    // The tolerance absorbs the rounding of summed frame times (30 x 1/60 s is just under 0.5).
    while (static_cast<double>(decoder_.get_frame_index() + 1) / fps <= position_ + 1e-9) {
        // Tried only when the following frame would be due, so the last picture stays for its full
        // time: 300 frames at 30 fps end at 10 s.
        if (!decoder_.decode_next_frame()) {
            ended = true;
            break;
        }
        ++frames_decoded_;
        changed = true;
    }
    if (changed) upload_frame();
    if (ended) {
        playing_ = false;
        finished.emit();
    }
}

void VideoStreamPlayer::upload_frame() {
    const auto& rgba = decoder_.get_rgba();
    int w = decoder_.get_width(), h = decoder_.get_height();
    // Without a video both sizes are 0 and would match, hence the separate test of w.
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
