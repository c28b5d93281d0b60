/*
 * Plays a tween as a list of steps run one after another, each holding tracks that run side by
 * side. The builder calls add tracks through append_tweener, and custom_step advances them by a
 * slice of time. A track's step() takes the time offered, writes back what it did not use and
 * returns true while it needs more, so leftover time flows into the next step or round within the
 * same call. Callbacks run in the middle of this and may kill, stop or extend the tween, so its
 * state is checked again after them.
 */
#include "engine/scene/Tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.hpp"

namespace eng {

// ---------------------------------------------------------------- tweeners

bool IntervalTweener::step(double& delta) {
    // A finished track leaves delta untouched, so it does not limit the leftover of its step.
    if (finished_) return false;
    elapsed_ += delta;
    if (elapsed_ < duration_) {
        delta = 0.0;
        return true;
    }
    // With a duration of 0.5, 0.4 elapsed and a delta of 0.25, the track ends and hands on 0.15.
    delta = elapsed_ - duration_;
    finished_ = true;
    return false;
}

bool CallbackTweener::step(double& delta) {
    if (finished_) return false;
    elapsed_ += delta;
    if (elapsed_ < delay_) {
        delta = 0.0;
        return true;
    }
    delta = elapsed_ - delay_;
    finished_ = true;
    // Copy: the callback may kill the tween or add to it.
    auto fn = fn_;
    if (fn) fn();
    return false;
}

void ValueTweenerBase::start() {
    Tweener::start();
    // Clearing this makes begin() run again in each round, once the delay has passed.
    begun_ = false;
    used_trans_ = trans_ ? *trans_ : (tween_ ? tween_->_default_trans() : Trans::Linear);
    used_ease_ = ease_ ? *ease_ : (tween_ ? tween_->_default_ease() : Ease::InOut);
}

bool ValueTweenerBase::step(double& delta) {
    if (finished_) return false;
    elapsed_ += delta;
    if (elapsed_ < delay_) {
        delta = 0.0;
        return true;
    }
    double t = elapsed_ - delay_;
    if (!begun_) {
        begun_ = true;
        if (!begin()) {
            // The target is gone: the track ends at once, without a call.
            finished_ = true;
            delta = t;
            return false;
        }
    }
    if (!target_alive()) {
        finished_ = true;
        delta = std::max(0.0, t - duration_);
        return false;
    }
    // A zero duration always ends here, which also keeps the division below from seeing zero. The
    // end value is applied as exactly 1.0, not through the easing curve.
    if (t >= duration_) {
        apply(1.0);
        finished_ = true;
        delta = t - duration_;
        return false;
    }
    apply(ease(used_trans_, used_ease_, t / duration_));
    delta = 0.0;
    return true;
}

// ---------------------------------------------------------------- Tween

Tween::Tween(SceneTree* tree, Node* owner) : tree_(tree) { bind_node(owner); }

Tween::~Tween() = default;

void Tween::append_tweener(std::unique_ptr<Tweener> w) {
    w->tween_ = this;
    // chain() wins over set_parallel(true) for one track: that track opens a new step and the ones
    // after it join it. Both one-time flags are used up here.
    bool new_step = steps_.empty() || chain_next_ || !(parallel_all_ || parallel_next_);
    parallel_next_ = false;
    chain_next_ = false;
    if (new_step) steps_.emplace_back();
    Tweener* raw = w.get();
    steps_.back().push_back(std::move(w));
    // Joined the step that is running right now (added from a callback): start it at once.
    if (!new_step && step_started_ && current_ == steps_.size() - 1) raw->start();
}

IntervalTweener& Tween::tween_interval(double seconds) {
    return append(std::make_unique<IntervalTweener>(std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0));
}

CallbackTweener& Tween::tween_callback(std::function<void()> fn) {
    return append(std::make_unique<CallbackTweener>(std::move(fn)));
}

Tween& Tween::set_parallel(bool parallel) {
    parallel_all_ = parallel;
    return *this;
}

Tween& Tween::parallel() {
    parallel_next_ = true;
    chain_next_ = false;
    return *this;
}

Tween& Tween::chain() {
    chain_next_ = true;
    parallel_next_ = false;
    return *this;
}

Tween& Tween::set_loops(int loops) {
    loops_ = std::max(0, loops);
    return *this;
}

// -1 means endless; with 3 loops set and 1 done the result is 2.
int Tween::get_loops_left() const { return loops_ == 0 ? -1 : std::max(0, loops_ - loops_done_); }

Tween& Tween::set_trans(Trans t) {
    trans_ = t;
    return *this;
}

Tween& Tween::set_ease(Ease e) {
    ease_ = e;
    return *this;
}

Tween& Tween::set_pause_mode(TweenPauseMode m) {
    pause_mode_ = m;
    return *this;
}

Tween& Tween::set_ignore_time_scale(bool ignore) {
    ignore_time_scale_ = ignore;
    return *this;
}

Tween& Tween::set_speed_scale(double s) {
    speed_scale_ = std::isfinite(s) && s > 0 ? s : 0.0;
    return *this;
}

Tween& Tween::bind_node(Node* node) {
    bound_ = node != nullptr;
    // The id is kept instead of the pointer, so a freed owner is noticed by lookup. bound_ tells a
    // lost owner from a tween that never had one.
    owner_id_ = node ? node->get_instance_id() : 0;
    return *this;
}

void Tween::kill() {
    valid_ = false;
    running_ = false;
    // The tracks hold callbacks into game objects; drop them now unless one is running.
    if (!processing_) steps_.clear();
}

// Rewinds but keeps the tracks and validity, so play() starts again from the first step; pause()
// keeps the position.
void Tween::stop() {
    running_ = false;
    current_ = 0;
    step_started_ = false;
    loops_done_ = 0;
    total_elapsed_ = 0.0;
}

void Tween::pause() { running_ = false; }

void Tween::play() {
    if (valid_) running_ = true;
}

bool Tween::_owner_gone() const { return bound_ && Node::from_instance_id(owner_id_) == nullptr; }

bool Tween::_can_process(bool tree_paused) const {
    if (pause_mode_ == TweenPauseMode::Process) return true;
    if (pause_mode_ == TweenPauseMode::Bound && bound_) {
        if (Node* n = Node::from_instance_id(owner_id_)) return n->can_process();
    }
    return !tree_paused;
}

void Tween::start_step(size_t index) {
    step_started_ = true;
    for (size_t i = 0; i < steps_[index].size(); ++i) steps_[index][i]->start();
}

void Tween::finish() {
    valid_ = false;
    running_ = false;
    finished.emit();
}

bool Tween::custom_step(double delta) {
    if (!valid_) return false;
    // A paused tween still reports true, because it is valid and can be resumed.
    if (!running_) return true;
    if (_owner_gone() || steps_.empty()) {
        kill();
        return false;
    }
    if (processing_) return true;  // called again from one of its own callbacks
    // Whoever holds us may drop the last reference from a callback; stay alive to the end.
    std::shared_ptr<Tween> keep = weak_from_this().lock();
    processing_ = true;
    double rem = std::isfinite(delta) ? std::max(0.0, delta) * speed_scale_ : 0.0;
    total_elapsed_ += rem;
    double rem_at_loop_start = rem;
    auto stopped = [this] { return !valid_ || !running_ || _owner_gone(); };

    while (!stopped()) {
        if (current_ >= steps_.size()) current_ = 0;
        if (!step_started_) start_step(current_);
        bool active = false;
        double left = rem;
        size_t here = current_;
        for (size_t i = 0; i < steps_[here].size(); ++i) {
            double d = rem;
            if (steps_[here][i]->step(d)) active = true;
            // The slowest track decides: with 0.5 offered, tracks that need 0.2 and 0.3 leave 0.3
            // and 0.2, and the next step gets 0.2.
            left = std::min(left, d);
            // A callback may have called stop() and then play(); the cleared step_started_ shows
            // it, and the rewound tween starts on the next call.
            if (stopped() || current_ != here || !step_started_) break;
        }
        if (stopped() || current_ != here || !step_started_) break;
        if (active) break;
        rem = left;
        ++current_;
        step_started_ = false;
        step_finished.emit(static_cast<int>(here));
        if (stopped()) break;
        // The size is read after the signal, so a step appended by a callback still runs in this
        // round.
        if (current_ < steps_.size()) continue;
        ++loops_done_;
        if (loops_ > 0 && loops_done_ >= loops_) {
            finish();
            break;
        }
        current_ = 0;
        loop_finished.emit(loops_done_);
        // An endless loop that takes no time would spin forever: the next round waits a frame.
        if (loops_ == 0 && rem >= rem_at_loop_start) break;
        rem_at_loop_start = rem;
    }
    processing_ = false;
    if (_owner_gone()) valid_ = false;
    if (!valid_) {
        running_ = false;
        // Does the clearing that kill() puts off while tracks are running.
        steps_.clear();
    }
    return valid_;
}

}  // namespace eng
