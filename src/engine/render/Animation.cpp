/*
 * Keeps keyed tracks in time order and turns a playback time into effects: value tracks are
 * sampled and pushed through their setters, call tracks run the functions whose times fall inside
 * a window. Both kinds share one index space, and tracks are appended, not removed, so an index
 * handed out stays valid. The clip stores no position; the caller passes the times in.
 */
#include "engine/render/Animation.hpp"

#include <algorithm>

#include "engine/core/SortedKeys.hpp"

namespace eng {

int Animation::add_track_impl(std::function<void(const AnimValue&)> apply) {
    Track t;
    t.apply = std::move(apply);
    tracks_.push_back(std::move(t));
    return static_cast<int>(tracks_.size()) - 1;
}

void Animation::add_key(int track, double time, const AnimValue& value) {
    // Bad indices, call tracks and NaN or infinite times are dropped silently; a NaN could not be
    // ordered among the sorted keys.
    if (track < 0 || track >= get_track_count() || tracks_[track].is_call || !std::isfinite(time)) return;
    auto& keys = tracks_[track].keys;
    insert_sorted_key(keys, &ValueKey::time, ValueKey{time, value});
}

int Animation::add_call_track() {
    Track t;
    t.is_call = true;
    tracks_.push_back(std::move(t));
    return static_cast<int>(tracks_.size()) - 1;
}

void Animation::add_call_key(int track, double time, std::function<void()> fn) {
    if (track < 0 || track >= get_track_count() || !tracks_[track].is_call || !std::isfinite(time) || !fn) return;
    auto& calls = tracks_[track].calls;
    insert_sorted_key(calls, &CallKey::time, CallKey{time, std::move(fn)});
}

int Animation::get_key_count(int track) const {
    if (track < 0 || track >= get_track_count()) return 0;
    const Track& t = tracks_[track];
    return static_cast<int>(t.is_call ? t.calls.size() : t.keys.size());
}

AnimValue Animation::blend(const AnimValue& a, const AnimValue& b, double t) {
    // Keys of different types cannot be mixed, so the earlier one holds until t reaches 1.
    if (a.index() != b.index()) return t < 1.0 ? a : b;
    if (auto* x = std::get_if<double>(&a)) return lerpd(*x, std::get<double>(b), t);
    if (auto* v = std::get_if<Vector2>(&a)) return v->lerp(std::get<Vector2>(b), t);
    return std::get<Color>(a).lerp(std::get<Color>(b), t);
}

std::optional<AnimValue> Animation::value_at(int track, double time) const {
    if (track < 0 || track >= get_track_count()) return std::nullopt;
    const Track& t = tracks_[track];
    if (t.is_call || t.keys.empty()) return std::nullopt;
    return sample_sorted_keys(t.keys, time, &ValueKey::time, &ValueKey::value, blend);
}

void Animation::apply_values(double time) const {
    for (int i = 0; i < get_track_count(); ++i) {
        const Track& t = tracks_[i];
        if (t.is_call || !t.apply) continue;
        // Tracks run in index order, so when two drive the same property the later one wins.
        if (auto v = value_at(i, time)) t.apply(*v);
    }
}

void Animation::fire_calls(double from, double to, bool from_inclusive) const {
    // Gather first: a call may add keys or tracks to this animation.
    std::vector<std::pair<double, std::function<void()>>> due;
    for (const Track& t : tracks_) {
        if (!t.is_call) continue;
        for (const CallKey& k : t.calls) {
            // With from 0.5 and to 1.0, a key at 0.5 runs only when inclusive, while a key at 1.0
            // runs either way. Consecutive forward windows therefore share a border without firing
            // its key twice.
            bool after = from_inclusive ? k.time >= from : k.time > from;
            if (after && k.time <= to) due.emplace_back(k.time, k.fn);
        }
    }
    // Stable, so calls at equal times keep track order.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& d : due) d.second();
}

}  // namespace eng
