// Animation: a keyframed clip for AnimationPlayer. Value tracks (double, Vector2 or Color) blend
// linearly between keys and push the value through a setter; call tracks run a function when
// playback passes a key's time. Length in seconds, optionally looping.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/Node.hpp"

namespace eng {

using AnimValue = std::variant<double, Vector2, Color>;

class Animation {
public:
    double length = 1.0;  // seconds
    bool loop = false;

    Animation() = default;
    Animation(double length_s, bool looping) : length(length_s), loop(looping) {}

    // A value track that calls `setter` with the blended value. Returns the track index.
    template <class T>
    int add_value_track(std::function<void(const T&)> setter) {
        return add_track_impl([s = std::move(setter)](const AnimValue& v) {
            if (const T* p = std::get_if<T>(&v)) s(*p);
        });
    }
    // Same, applied only while `target` exists (the track holds a NodeRef, not the pointer).
    template <class T, class N>
    int add_value_track(N* target, std::function<void(N&, const T&)> setter) {
        NodeRef<N> ref(target);
        return add_track_impl([ref, s = std::move(setter)](const AnimValue& v) {
            N* n = ref.get();
            const T* p = std::get_if<T>(&v);
            if (n && p) s(*n, *p);
        });
    }
    // Keys of value tracks; a key whose type differs from the track's type is ignored when applied.
    void add_key(int track, double time, const AnimValue& value);

    int add_call_track();
    void add_call_key(int track, double time, std::function<void()> fn);

    int get_track_count() const { return static_cast<int>(tracks_.size()); }
    int get_key_count(int track) const;

    // Blended value of a value track at `time` (held at the first/last key); nullopt for
    // call tracks, bad indices and tracks without keys.
    std::optional<AnimValue> value_at(int track, double time) const;
    // Sets every value track to its value at `time`.
    void apply_values(double time) const;
    // Runs every call key with from < t <= to (from_inclusive: from <= t <= to), in time order.
    void fire_calls(double from, double to, bool from_inclusive) const;

    static AnimValue blend(const AnimValue& a, const AnimValue& b, double t);

private:
    struct ValueKey {
        double time;
        AnimValue value;
    };
    struct CallKey {
        double time;
        std::function<void()> fn;
    };
    struct Track {
        bool is_call = false;
        std::function<void(const AnimValue&)> apply;
        std::vector<ValueKey> keys;
        std::vector<CallKey> calls;
    };
    int add_track_impl(std::function<void(const AnimValue&)> apply);

    std::vector<Track> tracks_;
};

using AnimationRef = std::shared_ptr<Animation>;

}  // namespace eng
