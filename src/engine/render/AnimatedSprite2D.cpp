/*
 * Plays frame animations from a shared SpriteFrames set and draws the current frame through
 * Sprite2D's helpers. The position is a frame number plus a progress from 0 to 1 within it, and
 * advance() moves both by elapsed time while playing. Changing the set or the animation goes
 * through selection_changed(), which drops the remembered lookup that current_animation()
 * otherwise reuses. Signals are emitted in the middle of these calls, so handlers may change the
 * sprite while it is being stepped.
 */
#include "engine/render/AnimatedSprite2D.hpp"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Log.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Sprite2D.hpp"

namespace eng {

namespace {
// A huge delta (a debugger stop) must not spin for long: frames stepped per advance().
constexpr int MAX_STEPS_PER_ADVANCE = 100000;
}

// A selection that also exists in the new set is kept, but playback returns to its first frame.
// playing_ is left alone, so a playing sprite goes on with the new set. A null set keeps the old
// name.
void AnimatedSprite2D::set_sprite_frames(SpriteFramesRef frames) {
    frames_ = std::move(frames);
    if (frames_ && !frames_->has_animation(animation_)) {
        // Keep a valid selection: the first animation of the new set.
        auto names = frames_->get_animation_names();
        animation_ = names.empty() ? std::string() : names.front();
    }
    selection_changed();
    frame_ = 0;
    progress_ = 0.0;
    sprite_frames_changed.emit();
}

// The name is not checked against the set: an unknown one leaves no current frame, and nothing is
// drawn.
void AnimatedSprite2D::set_animation(const std::string& name) {
    if (name == animation_) return;
    animation_ = name;
    selection_changed();
    frame_ = 0;
    progress_ = 0.0;
    animation_changed.emit();
    frame_changed.emit();
}

// An empty name means the current animation. Calling this for the animation already playing
// changes only its speed, so it can be repeated without restarting it.
void AnimatedSprite2D::play(const std::string& name, double custom_speed) {
    std::string target = name.empty() ? animation_ : name;
    if (!frames_ || !frames_->has_animation(target)) {
        log_warning("AnimatedSprite2D: no hay animación \"" + target + "\" en " + get_name() + ".");
        return;
    }
    custom_speed_ = std::isfinite(custom_speed) ? custom_speed : 1.0;
    // The sign of the product decides, so two negative factors play forwards.
    bool backwards = speed_scale * custom_speed_ < 0.0;
    if (target != animation_) {
        animation_ = target;
        selection_changed();
        int n = frames_->get_frame_count(target);
        frame_ = backwards ? std::max(0, n - 1) : 0;
        progress_ = backwards ? 1.0 : 0.0;
        animation_changed.emit();
        frame_changed.emit();
    } else if (!playing_) {
        // Restart a finished one-shot animation instead of sitting on its end.
        int n = frames_->get_frame_count(target);
        // These are the positions where advance() leaves a finished animation: last frame at
        // progress 1, or frame 0 at progress 0 when backwards. Stopped anywhere else, it resumes
        // from where it is.
        bool at_end = backwards ? (frame_ == 0 && progress_ <= 0.0) : (frame_ >= n - 1 && progress_ >= 1.0);
        if (at_end && !frames_->get_animation_loop(target)) {
            frame_ = backwards ? std::max(0, n - 1) : 0;
            progress_ = backwards ? 1.0 : 0.0;
            frame_changed.emit();
        }
    }
    playing_ = true;
}

void AnimatedSprite2D::stop() {
    playing_ = false;
    if (frame_ != 0) {
        frame_ = 0;
        frame_changed.emit();
    }
    progress_ = 0.0;
}

void AnimatedSprite2D::set_frame(int f) { set_frame_and_progress(f, 0.0); }

// The frame is clamped to the animation, or to 0 when there is none. A change of progress alone
// emits nothing.
void AnimatedSprite2D::set_frame_and_progress(int f, double progress) {
    const SpriteFrames::Animation* anim = current_animation();
    int n = anim ? static_cast<int>(anim->frames.size()) : 0;
    f = std::clamp(f, 0, std::max(0, n - 1));
    progress_ = std::isfinite(progress) ? clampd(progress, 0.0, 1.0) : 0.0;
    if (f != frame_) {
        frame_ = f;
        frame_changed.emit();
    }
}

// The counter is shared by all sprites, so no two selections get the same serial.
void AnimatedSprite2D::selection_changed() {
    static uint64_t last = 0;  // main thread only, like the tree
    found_in_ = nullptr;
    selection_serial_ = ++last;
}

const SpriteFrames::Animation* AnimatedSprite2D::current_animation() const {
    if (!frames_) return nullptr;
    // A set's names version is never another set's, so a new set at a freed one's address
    // is searched again too.
    if (found_in_ != frames_.get() || found_names_ != frames_->names_version()) {
        // A failed search is remembered too, and is repeated only when the set, its names or the
        // selection change.
        found_ = frames_->find(animation_);
        found_in_ = frames_.get();
        found_names_ = frames_->names_version();
    }
    return found_;
}

const SpriteFrame* AnimatedSprite2D::get_current_frame() const {
    const SpriteFrames::Animation* anim = current_animation();
    if (!anim || frame_ < 0 || frame_ >= static_cast<int>(anim->frames.size())) return nullptr;
    return &anim->frames[static_cast<size_t>(frame_)];
}

Rect2 AnimatedSprite2D::get_rect() const {
    const SpriteFrame* f = get_current_frame();
    if (!f) return {};
    return Sprite2D::frame_rect(f->size(), centered, offset);
}

// With 0.1 s frames, a delta of 0.25 from the start of frame 0 uses up frames 0 and 1 and stops in
// frame 2 at progress 0.5.
void AnimatedSprite2D::advance(double delta) {
    if (!playing_ || !frames_ || !(delta > 0.0)) return;
    const SpriteFrames::Animation* anim = current_animation();
    if (!anim || anim->frames.empty()) return;
    double speed = anim->speed * speed_scale * custom_speed_;
    if (speed == 0.0 || !std::isfinite(speed)) return;
    int n = static_cast<int>(anim->frames.size());
    frame_ = std::clamp(frame_, 0, n - 1);
    // Remaining time is spent frame by frame, each frame lasting duration / |speed| seconds.
    double remaining = delta;
    // Frames of zero duration use up no time, so a loop made only of them ends by this cap. Time
    // left over at the cap is dropped.
    for (int step = 0; step < MAX_STEPS_PER_ADVANCE && remaining > 0.0; ++step) {
        double frame_time = anim->frames[frame_].duration / std::fabs(speed);
        // Backwards mirrors forwards: a frame is entered at progress 1 and left at 0.
        const bool forward = speed > 0.0;
        const double dir = forward ? 1.0 : -1.0;
        const double entry = forward ? 0.0 : 1.0;
        double left = (forward ? 1.0 - progress_ : progress_) * frame_time;
        if (remaining < left) {
            // Here remaining is above zero and below left, so frame_time cannot be zero in this
            // division.
            progress_ += dir * (remaining / frame_time);
            return;
        }
        remaining -= left;
        int next = frame_ + (forward ? 1 : -1);
        if (next >= 0 && next < n) {
            frame_ = next;
            progress_ = entry;
            frame_changed.emit();
        } else if (anim->loop) {
            frame_ = forward ? 0 : n - 1;
            progress_ = entry;
            animation_looped.emit();
            frame_changed.emit();
        } else {
            // Stays on the final frame with progress at its far end, which is how play()
            // recognises a finished animation.
            progress_ = 1.0 - entry;
            playing_ = false;
            animation_finished.emit();
            return;
        }
        // A signal handler may have changed the set or the animation.
        if (!playing_ || !frames_ || current_animation() != anim) return;
    }
}

void AnimatedSprite2D::_ready() {
    if (!autoplay.empty()) play(autoplay);
}

// The key covers just what _draw() passes on. A subclass or a draw callback may draw something
// else, so those return 0 unless draw_key_callback supplies a key.
uint64_t AnimatedSprite2D::draw_key() const {
    if (draw_key_callback) return draw_key_callback();
    if (typeid(*this) != typeid(AnimatedSprite2D) || draw_callback) return 0;
    const SpriteFrame* f = get_current_frame();
    if (!f || !f->texture) return Sprite2D::key_of(nullptr, Rect2(), centered, offset, flip_h, flip_v);
    return Sprite2D::key_of(f->texture.get(), f->source_rect(), centered, offset, flip_h, flip_v);
}

void AnimatedSprite2D::_draw(Canvas& canvas) {
    const SpriteFrame* f = get_current_frame();
    if (!f || !f->texture) return;
    Sprite2D::draw_frame(canvas, *f->texture, f->source_rect(), centered, offset, flip_h, flip_v);
}

}  // namespace eng
