/*
 * Stores animations in a vector in the order they were added and finds them by a linear search on
 * the name. Adding and renaming refuse a name already taken, so a name matches one animation at
 * most. Changes to the set of names draw a new version number, while edits to frames, speed or
 * loop leave it alone. Lookups return pointers into the vectors, which hold only until the set is
 * next changed.
 */
#include "engine/render/SpriteFrames.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

namespace eng {

Vector2 SpriteFrame::size() const {
    if (has_region) return region.size;
    return texture ? texture->size() : Vector2();
}

Rect2 SpriteFrame::source_rect() const {
    if (has_region) return region;
    return texture ? Rect2(Vector2(), texture->size()) : Rect2();
}

const SpriteFrames::Animation* SpriteFrames::find(const std::string& name) const {
    for (const Animation& a : anims_)
        if (a.name == name) return &a;
    return nullptr;
}

SpriteFrames::Animation* SpriteFrames::find_mut(const std::string& name) {
    return const_cast<Animation*>(std::as_const(*this).find(name));
}

void SpriteFrames::names_changed() {
    // One counter serves all sets, and being atomic it gives sets on different threads different
    // numbers. Copies draw their own number as well, so a version never stands for two sets.
    static std::atomic<uint64_t> last{0};
    names_version_ = ++last;
}

bool SpriteFrames::add_animation(const std::string& name) {
    if (name.empty() || find(name)) return false;
    anims_.push_back(Animation{name, 5.0, true, {}});
    names_changed();
    return true;
}

bool SpriteFrames::has_animation(const std::string& name) const { return find(name) != nullptr; }

void SpriteFrames::remove_animation(const std::string& name) {
    // Removing an unknown name keeps the version, so choices made by name still stand.
    if (std::erase_if(anims_, [&](const Animation& a) { return a.name == name; }) > 0) names_changed();
}

void SpriteFrames::rename_animation(const std::string& from, const std::string& to) {
    // find(to) also stops a rename to the same name, which would otherwise move the version for
    // nothing.
    if (to.empty() || find(to)) return;
    if (Animation* a = find_mut(from)) {
        a->name = to;
        names_changed();
    }
}

std::vector<std::string> SpriteFrames::get_animation_names() const {
    std::vector<std::string> out;
    out.reserve(anims_.size());
    for (const Animation& a : anims_) out.push_back(a.name);
    return out;
}

void SpriteFrames::set_animation_speed(const std::string& name, double fps) {
    // NaN and infinity are stored as 0, as negative speeds are.
    if (Animation* a = find_mut(name)) a->speed = std::isfinite(fps) ? std::max(0.0, fps) : 0.0;
}

double SpriteFrames::get_animation_speed(const std::string& name) const {
    const Animation* a = find(name);
    // An unknown name gives 0, not the 5 frames per second a new animation starts with.
    return a ? a->speed : 0.0;
}

void SpriteFrames::set_animation_loop(const std::string& name, bool loop) {
    if (Animation* a = find_mut(name)) a->loop = loop;
}

bool SpriteFrames::get_animation_loop(const std::string& name) const {
    const Animation* a = find(name);
    return a ? a->loop : false;
}

namespace {
void insert_frame(std::vector<SpriteFrame>& frames, SpriteFrame f, int at) {
    // Any index outside the list appends: with 3 frames, at = 1 makes the new frame the second,
    // while -1, 3 and 7 put it last.
    if (at < 0 || at >= static_cast<int>(frames.size()))
        frames.push_back(std::move(f));
    else
        frames.insert(frames.begin() + at, std::move(f));
}
// Zero, negative, NaN and infinite durations become 1, so stored durations are positive when they
// come through add_frame or add_frame_region.
double sane_duration(double d) { return (std::isfinite(d) && d > 0.0) ? d : 1.0; }
}  // namespace

void SpriteFrames::add_frame(const std::string& name, TextureRef tex, double duration, int at) {
    // The name was not found, so add_animation can fail only because it is empty. Past this line
    // the animation exists and find_mut below can't return null.
    if (!find(name) && !add_animation(name)) return;
    SpriteFrame f;
    f.texture = std::move(tex);
    f.duration = sane_duration(duration);
    insert_frame(find_mut(name)->frames, std::move(f), at);
}

void SpriteFrames::add_frame_region(const std::string& name, TextureRef tex, const Rect2& region, double duration,
                                    int at) {
    if (!find(name) && !add_animation(name)) return;
    SpriteFrame f;
    f.texture = std::move(tex);
    f.region = region;
    // Without this flag size() and source_rect() would ignore the region and use the whole
    // texture.
    f.has_region = true;
    f.duration = sane_duration(duration);
    insert_frame(find_mut(name)->frames, std::move(f), at);
}

void SpriteFrames::remove_frame(const std::string& name, int index) {
    Animation* a = find_mut(name);
    if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return;
    a->frames.erase(a->frames.begin() + index);
}

void SpriteFrames::clear(const std::string& name) {
    // Only the frames go; the name, speed and loop flag stay, so the version need not move.
    if (Animation* a = find_mut(name)) a->frames.clear();
}

int SpriteFrames::get_frame_count(const std::string& name) const {
    const Animation* a = find(name);
    return a ? static_cast<int>(a->frames.size()) : 0;
}

const SpriteFrame* SpriteFrames::get_frame(const std::string& name, int index) const {
    const Animation* a = find(name);
    if (!a || index < 0 || index >= static_cast<int>(a->frames.size())) return nullptr;
    // Points into the frame vector: adding or removing frames of this animation can leave it
    // dangling, so don't keep it across edits.
    return &a->frames[index];
}

TextureRef SpriteFrames::get_frame_texture(const std::string& name, int index) const {
    const SpriteFrame* f = get_frame(name, index);
    return f ? f->texture : nullptr;
}

double SpriteFrames::get_frame_duration(const std::string& name, int index) const {
    const SpriteFrame* f = get_frame(name, index);
    // A missing frame reports the length that a new frame has by default.
    return f ? f->duration : 1.0;
}

}  // namespace eng
