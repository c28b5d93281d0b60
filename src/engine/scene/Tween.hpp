// Tween: a small timeline of value tracks, waits and callbacks, made by SceneTree::create_tween
// and processed by the tree after the nodes each frame. Steps run in sequence; tweeners added with
// parallel() (or after set_parallel()) share a step and run together. A tween bound to a node
// dies with it and pauses with it, so it never calls into a freed node.
//
//   auto tw = tree->create_tween(this);
//   tw->tween_property(panel, &Node2D::get_position, &Node2D::set_position, Vector2(0, 40), 0.3)
//       .set_trans(Trans::Back).set_ease(Ease::Out);
//   tw->parallel().tween_property(panel, &CanvasItem::get_modulate, &CanvasItem::set_modulate,
//                                 Color(1, 1, 1, 0), 0.3);
//   tw->tween_callback([this] { queue_free(); });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/Easing.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Signal.hpp"

namespace eng {

class SceneTree;
class Tween;

// When a tween runs relative to the tree's pause.
enum class TweenPauseMode {
    Bound,    // as its bound node (can_process); unbound: stops while the tree is paused
    Stop,     // stops while the tree is paused
    Process,  // runs paused or not
};

// Values a tween can interpolate.
inline double tween_lerp(double a, double b, double t) { return a + (b - a) * t; }
inline Vector2 tween_lerp(const Vector2& a, const Vector2& b, double t) { return a.lerp(b, t); }
inline Color tween_lerp(const Color& a, const Color& b, double t) { return a.lerp(b, t); }

// One entry of a tween's timeline.
class Tweener {
public:
    virtual ~Tweener() = default;

protected:
    friend class Tween;
    // Called when its step begins (again on every loop).
    virtual void start() {
        elapsed_ = 0.0;
        finished_ = false;
    }
    // Advances by `delta` seconds. Returns true while still running; once finished, `delta`
    // becomes the time left over after the end.
    virtual bool step(double& delta) = 0;

    double delay_ = 0.0;  // seconds before it starts acting
    double elapsed_ = 0.0;
    bool finished_ = false;
    Tween* tween_ = nullptr;
};

// A wait of fixed length.
class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double seconds) : duration_(seconds) {}

protected:
    bool step(double& delta) override;

private:
    double duration_;
};

// Calls a function once, after an optional delay.
class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}
    CallbackTweener& set_delay(double seconds) {
        delay_ = seconds > 0 ? seconds : 0;
        return *this;
    }

protected:
    bool step(double& delta) override;

private:
    std::function<void()> fn_;
};

// Shared, untyped part of a value track: timing and curve.
class ValueTweenerBase : public Tweener {
protected:
    friend class Tween;
    void start() override;
    bool step(double& delta) override;
    // Reads the start value (when the delay has passed); false when the target is gone.
    virtual bool begin() = 0;
    virtual void apply(double progress) = 0;
    virtual bool target_alive() const = 0;

    double duration_ = 0.0;
    std::optional<Trans> trans_;
    std::optional<Ease> ease_;
    Trans used_trans_ = Trans::Linear;
    Ease used_ease_ = Ease::InOut;
    bool begun_ = false;
};

// A typed value track from a start value to a target, through a setter.
template <class T>
class PropertyTweener : public ValueTweenerBase {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Alive = std::function<bool()>;

    PropertyTweener(Getter get, Setter set, Alive alive, const T& to, double seconds)
        : get_(std::move(get)), set_(std::move(set)), alive_(std::move(alive)), to_(to) {
        duration_ = seconds > 0 ? seconds : 0;
    }

    PropertyTweener& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    PropertyTweener& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    PropertyTweener& set_delay(double seconds) {
        delay_ = seconds > 0 ? seconds : 0;
        return *this;
    }
    // Starts from this value instead of the current one.
    PropertyTweener& from(const T& v) {
        from_ = v;
        return *this;
    }
    // The target is an offset added to the start value.
    PropertyTweener& as_relative() {
        relative_ = true;
        return *this;
    }

protected:
    bool target_alive() const override { return !alive_ || alive_(); }
    bool begin() override {
        if (!target_alive()) return false;
        start_value_ = from_ ? *from_ : (get_ ? get_() : T{});
        end_value_ = relative_ ? start_value_ + to_ : to_;
        return true;
    }
    void apply(double p) override {
        // The last frame lands exactly on the target, whatever rounding the blend would do.
        if (set_ && target_alive()) set_(p == 1.0 ? end_value_ : tween_lerp(start_value_, end_value_, p));
    }

private:
    Getter get_;
    Setter set_;
    Alive alive_;
    T to_;
    std::optional<T> from_;
    bool relative_ = false;
    T start_value_{};
    T end_value_{};
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    // Made by SceneTree::create_tween; `owner` may be null (bound to nothing).
    Tween(SceneTree* tree, Node* owner);
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- tracks ----
    // Calls `setter` with values from `from` to `to` over `seconds`.
    template <class T>
    PropertyTweener<T>& tween_method(std::function<void(const std::type_identity_t<T>&)> setter, const T& from,
                                     const std::type_identity_t<T>& to, double seconds) {
        auto tw = std::make_unique<PropertyTweener<T>>(nullptr, std::move(setter), nullptr, to, seconds);
        tw->from(from);
        return append(std::move(tw));
    }
    // From the getter's value when the track starts, to `to`.
    template <class T>
    PropertyTweener<T>& tween_property(std::function<std::type_identity_t<T>()> getter,
                                       std::function<void(const std::type_identity_t<T>&)> setter, const T& to,
                                       double seconds) {
        return append(std::make_unique<PropertyTweener<T>>(std::move(getter), std::move(setter), nullptr, to, seconds));
    }
    // A node's getter and setter; the track stops (without calling) if the node is gone.
    template <class N, class C, class T, class A>
    PropertyTweener<T>& tween_property(N* node, T (C::*getter)() const, void (C::*setter)(A),
                                       const std::type_identity_t<T>& to, double seconds) {
        static_assert(std::is_base_of_v<C, N>, "the getter and setter must belong to the node's class");
        NodeRef<N> ref(node);
        return append(std::make_unique<PropertyTweener<T>>(
            [ref, getter]() -> T {
                N* n = ref.get();
                return n ? (n->*getter)() : T{};
            },
            [ref, setter](const T& v) {
                if (N* n = ref.get()) (n->*setter)(v);
            },
            [ref]() { return ref.get() != nullptr; }, to, seconds));
    }
    // A node's public field (Node2D::position, rotation, scale).
    template <class N, class C, class T>
    PropertyTweener<T>& tween_property(N* node, T C::*field, const std::type_identity_t<T>& to, double seconds) {
        static_assert(std::is_base_of_v<C, N>, "the field must belong to the node's class");
        NodeRef<N> ref(node);
        return append(std::make_unique<PropertyTweener<T>>(
            [ref, field]() -> T {
                N* n = ref.get();
                return n ? n->*field : T{};
            },
            [ref, field](const T& v) {
                if (N* n = ref.get()) n->*field = v;
            },
            [ref]() { return ref.get() != nullptr; }, to, seconds));
    }
    IntervalTweener& tween_interval(double seconds);
    CallbackTweener& tween_callback(std::function<void()> fn);

    // ---- composition ----
    // Every following tweener runs together with the one before (until chain()).
    Tween& set_parallel(bool parallel = true);
    // Only the next tweener runs together with the one before.
    Tween& parallel();
    // The next tweener starts a new step.
    Tween& chain();
    // Runs the whole timeline `loops` times; 0 = forever.
    Tween& set_loops(int loops = 0);
    int get_loops_left() const;  // -1 when looping forever

    // Defaults for value tracks that do not set their own (read when the track starts).
    Tween& set_trans(Trans t);
    Tween& set_ease(Ease e);
    Tween& set_pause_mode(TweenPauseMode m);
    TweenPauseMode get_pause_mode() const { return pause_mode_; }
    // When set, advances by real frame time, not scaled by the tree's time scale.
    Tween& set_ignore_time_scale(bool ignore = true);
    bool is_ignoring_time_scale() const { return ignore_time_scale_; }
    Tween& set_speed_scale(double s);
    // Binds (or rebinds) to a node: dies with it, pauses with it in Bound mode.
    Tween& bind_node(Node* node);

    // ---- control ----
    void kill();   // stops for good; nothing more is called
    void stop();   // back to the start, not running; play() starts over
    void pause();  // keeps its place
    void play();
    bool is_running() const { return valid_ && running_; }
    // False once finished or killed.
    bool is_valid() const { return valid_; }
    double get_total_elapsed_time() const { return total_elapsed_; }
    // Advances by `delta` seconds now, whatever the tree does. False when it is done.
    bool custom_step(double delta);

    Signal<> finished;
    Signal<int> step_finished;  // index of the step
    Signal<int> loop_finished;  // loops done so far

    // Internal (SceneTree): whether it advances this frame, and the frame step itself.
    bool _can_process(bool tree_paused) const;
    bool _owner_gone() const;
    bool _process(double delta) { return custom_step(delta); }
    Trans _default_trans() const { return trans_; }
    Ease _default_ease() const { return ease_; }

private:
    template <class W>
    W& append(std::unique_ptr<W> w) {
        W& ref = *w;
        append_tweener(std::move(w));
        return ref;
    }
    void append_tweener(std::unique_ptr<Tweener> w);
    void start_step(size_t index);
    void finish();

    SceneTree* tree_;
    uint64_t owner_id_ = 0;
    bool bound_ = false;
    std::vector<std::vector<std::unique_ptr<Tweener>>> steps_;
    size_t current_ = 0;
    bool step_started_ = false;
    bool parallel_all_ = false;
    bool parallel_next_ = false;
    bool chain_next_ = false;
    int loops_ = 1;
    int loops_done_ = 0;
    Trans trans_ = Trans::Linear;
    Ease ease_ = Ease::InOut;
    TweenPauseMode pause_mode_ = TweenPauseMode::Bound;
    bool ignore_time_scale_ = false;
    double speed_scale_ = 1.0;
    bool valid_ = true;
    bool running_ = true;
    bool processing_ = false;
    double total_elapsed_ = 0.0;
};

}  // namespace eng
