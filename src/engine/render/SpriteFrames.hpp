// SpriteFrames: a set of named frame animations (frames are whole textures or regions of a sheet,
// a speed in frames per second and a loop flag). Shared by handle between sprites, so one set
// built for an enemy type serves every enemy of that type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"

namespace eng {

struct SpriteFrame {
    TextureRef texture;
    Rect2 region;              // source pixels; used when has_region
    bool has_region = false;
    double duration = 1.0;     // relative length of this frame (1 = one tick of the animation speed)

    // Size of what the frame shows: the region, else the whole texture; zero without a texture.
    Vector2 size() const;
    // Source rectangle in texture pixels.
    Rect2 source_rect() const;
};

class SpriteFrames {
public:
    SpriteFrames() { names_changed(); }
    SpriteFrames(const SpriteFrames& o) : anims_(o.anims_) { names_changed(); }
    SpriteFrames& operator=(const SpriteFrames& o) {
        anims_ = o.anims_;
        names_changed();
        return *this;
    }

    struct Animation {
        std::string name;
        double speed = 5.0;  // frames per second
        bool loop = true;
        std::vector<SpriteFrame> frames;
    };

    // False (and nothing changes) when the name exists already or is empty.
    bool add_animation(const std::string& name);
    bool has_animation(const std::string& name) const;
    void remove_animation(const std::string& name);
    void rename_animation(const std::string& from, const std::string& to);
    // Names in the order they were added.
    std::vector<std::string> get_animation_names() const;
    size_t get_animation_count() const { return anims_.size(); }

    // Speeds below 0 are stored as 0; unknown names are ignored or give defaults.
    void set_animation_speed(const std::string& name, double fps);
    double get_animation_speed(const std::string& name) const;
    void set_animation_loop(const std::string& name, bool loop);
    bool get_animation_loop(const std::string& name) const;

    // Adds the animation when missing. at < 0 appends.
    void add_frame(const std::string& name, TextureRef tex, double duration = 1.0, int at = -1);
    void add_frame_region(const std::string& name, TextureRef tex, const Rect2& region, double duration = 1.0,
                          int at = -1);
    void remove_frame(const std::string& name, int index);
    void clear(const std::string& name);
    void clear_all() {
        anims_.clear();
        names_changed();
    }
    int get_frame_count(const std::string& name) const;
    // Null when the animation or index is missing.
    const SpriteFrame* get_frame(const std::string& name, int index) const;
    TextureRef get_frame_texture(const std::string& name, int index) const;
    double get_frame_duration(const std::string& name, int index) const;

    const Animation* find(const std::string& name) const;
    // Moves whenever an animation is added, removed or renamed; never the same number for two
    // sets, so a reader that chose by name can tell its choice still stands.
    uint64_t names_version() const { return names_version_; }

private:
    Animation* find_mut(const std::string& name);
    void names_changed();
    std::vector<Animation> anims_;
    uint64_t names_version_ = 0;
};

using SpriteFramesRef = std::shared_ptr<SpriteFrames>;

}  // namespace eng
