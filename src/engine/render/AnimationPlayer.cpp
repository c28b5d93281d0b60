/*
 * Moves a position through the current clip, applies the clip's values there and then fires the
 * call keys that were passed. play, stop and seek only prepare state (position, speed, the fresh
 * flag), and advance consumes it. Call keys and signal handlers may re-enter the player, so
 * advance holds its own reference to the clip and checks the shared state again after calls have
 * run.
 */
#include "engine/render/AnimationPlayer.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace eng {

AnimationRef AnimationPlayer::add_animation(const std::string& name, AnimationRef anim) {
    if (name.empty() || !anim) return nullptr;
    for (auto& [n, a] : anims_) {
        if (n == name) {
            a = anim;
            // Swaps the clip under a running playback; position and playing state carry over to
            // the replacement.
            if (current_ == name) current_anim_ = anim;
            return anim;
        }
    }
    anims_.emplace_back(name, anim);
    return anim;
}

Animation& AnimationPlayer::create_animation(const std::string& name, double length, bool loop) {
    // A negative, NaN or infinite length becomes 0, which advance handles as a clip with a single
    // instant.
    auto anim = std::make_shared<Animation>(std::isfinite(length) ? std::max(0.0, length) : 0.0, loop);
    if (!add_animation(name.empty() ? std::string("default") : name, anim)) {
        // Unreachable with a non-empty name; keep the reference valid anyway.
        anims_.emplace_back("default", anim);
    }
    return *anim;
}

bool AnimationPlayer::has_animation(const std::string& name) const { return get_animation(name) != nullptr; }

AnimationRef AnimationPlayer::get_animation(const std::string& name) const {
    for (auto& [n, a] : anims_)
        if (n == name) return a;
    return nullptr;
}

void AnimationPlayer::remove_animation(const std::string& name) {
    std::erase_if(anims_, [&](const auto& p) { return p.first == name; });
    if (current_ == name) {
        playing_ = false;
        current_anim_.reset();
        current_.clear();
    }
}

std::vector<std::string> AnimationPlayer::get_animation_list() const {
    std::vector<std::string> out;
    for (auto& p : anims_) out.push_back(p.first);
    return out;
}

double AnimationPlayer::get_current_animation_length() const { return current_anim_ ? current_anim_->length : 0.0; }

void AnimationPlayer::play(const std::string& name, double custom_speed) {
    // A copy, because name may refer to current_ itself, which is assigned further down.
    std::string target = !name.empty() ? name : (!current_.empty() ? current_ : autoplay);
    AnimationRef anim = get_animation(target);
    if (!anim) {
        log_warning("AnimationPlayer: no hay animación \"" + target + "\" en " + get_name() + ".");
        return;
    }
    custom_speed_ = std::isfinite(custom_speed) ? custom_speed : 1.0;
    bool backwards = speed_scale * custom_speed_ < 0.0;
    bool same = target == current_ && current_anim_ == anim;
    // The end depends on direction. On a stopped, non-looping 2 s clip at position 2, playing
    // forwards rewinds to 0, while playing backwards keeps 2 and runs down from there. A clip
    // paused at 1.2 resumes at 1.2 either way.
    bool at_end = backwards ? position_ <= 0.0 : position_ >= anim->length;
    if (!same || (!playing_ && at_end && !anim->loop)) {
        position_ = backwards ? anim->length : 0.0;
        fresh_ = true;
    }
    current_ = target;
    current_anim_ = anim;
    bool was_playing = playing_;
    playing_ = true;
    // Emitted last, so a handler sees the new state; playing what already plays emits nothing.
    if (!same || !was_playing) animation_started.emit(target);
}

void AnimationPlayer::stop(bool keep_state) {
    playing_ = false;
    if (!keep_state) {
        position_ = 0.0;
        fresh_ = true;
    }
}

void AnimationPlayer::seek(double seconds, bool update) {
    if (!current_anim_ || !std::isfinite(seconds)) return;
    position_ = clampd(seconds, 0.0, current_anim_->length);
    // Lets a call key exactly at the new position fire on the next advance.
    fresh_ = true;
    if (update) current_anim_->apply_values(position_);
}

void AnimationPlayer::advance(double delta) {
    if (!playing_ || !current_anim_ || !std::isfinite(delta) || delta < 0.0) return;
    AnimationRef anim = current_anim_;  // keeps it alive while its calls run
    std::string name = current_;
    const double len = anim->length;
    double d = delta * speed_scale * custom_speed_;
    if (!std::isfinite(d)) return;
    double from = position_;
    bool inclusive = fresh_;
    fresh_ = false;
    bool finished = false;

    if (len <= 0.0) {
        position_ = 0.0;
        // Values go first in each branch, so call keys see the properties already updated.
        anim->apply_values(0.0);
        anim->fire_calls(0.0, 0.0, true);
        finished = !anim->loop;
    } else if (d >= 0.0) {
        double to = from + d;
        if (to < len) {
            position_ = to;
            anim->apply_values(position_);
            anim->fire_calls(from, to, inclusive);
        } else if (anim->loop) {
            // Passes the end: keys up to the end, then from the start of the next cycle.
            position_ = std::fmod(to, len);
            // With length 2, from 1.8 and a step of 0.5, the position becomes 0.3; keys in (1.8,
            // 2] fire, then those in [0, 0.3].
            anim->apply_values(position_);
            anim->fire_calls(from, len, inclusive);
            // A call in the first part may have stopped playback or switched clips; the second
            // part must not run then.
            if (playing_ && current_anim_ == anim) anim->fire_calls(0.0, position_, true);
        } else {
            position_ = len;
            anim->apply_values(len);
            anim->fire_calls(from, len, inclusive);
            finished = true;
        }
    } else {
        double to = from + d;
        if (to > 0.0) {
            position_ = to;
            anim->apply_values(position_);
            // Backwards the window is closed at its low end, so the key at from already fired in
            // the previous step. nextafter moves the upper bound to the next double below from to
            // leave it out, unless the position is fresh.
            anim->fire_calls(to, inclusive ? from : std::nextafter(from, -1.0), true);
        } else if (anim->loop) {
            // With length 2 and to at -0.3, the position wraps to 1.7. A result equal to the
            // length is stored as 0.
            double wrapped = len - std::fmod(-to, len);
            position_ = wrapped >= len ? 0.0 : wrapped;
            anim->apply_values(position_);
            anim->fire_calls(0.0, inclusive ? from : std::nextafter(from, -1.0), true);
            if (playing_ && current_anim_ == anim) anim->fire_calls(position_, len, false);
        } else {
            position_ = 0.0;
            anim->apply_values(0.0);
            anim->fire_calls(0.0, inclusive ? from : std::nextafter(from, -1.0), true);
            finished = true;
        }
    }
    // A call key may have started another animation: only finish the one that ran.
    if (finished && current_anim_ == anim && current_ == name) {
        // Cleared before the signal, so a handler that calls play() on this clip finds it stopped
        // at its end and restarts it.
        playing_ = false;
        animation_finished.emit(name);
    }
}

void AnimationPlayer::_ready() {
    // The check avoids the warning play would log for an unknown name.
    if (!autoplay.empty() && has_animation(autoplay)) play(autoplay);
}

}  // namespace eng
