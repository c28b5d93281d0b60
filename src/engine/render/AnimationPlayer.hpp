// AnimationPlayer: plays named keyframe Animations on the node's process time (so it follows the
// global time scale). Values are applied on every advance; call keys fire once each time playback
// passes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/Animation.hpp"
#include "engine/scene/Node.hpp"

namespace eng {

class AnimationPlayer : public Node {
public:
    using Node::Node;
    const char* class_name() const override { return "AnimationPlayer"; }

    double speed_scale = 1.0;
    std::string autoplay;  // played when the node becomes ready

    // Replaces an animation of the same name. Returns the stored animation.
    AnimationRef add_animation(const std::string& name, AnimationRef anim);
    // Makes an empty animation under `name` (replacing one) and returns it to be filled in.
    Animation& create_animation(const std::string& name, double length, bool loop);
    bool has_animation(const std::string& name) const;
    AnimationRef get_animation(const std::string& name) const;
    void remove_animation(const std::string& name);
    std::vector<std::string> get_animation_list() const;

    // Empty name: the current animation, else autoplay. Playing the animation that already plays
    // keeps its position; any other (or a finished one) starts at 0 (at its end with a negative speed).
    // The first advance applies the values of the start position. Unknown names log and do nothing.
    void play(const std::string& name = {}, double custom_speed = 1.0);
    void play_backwards(const std::string& name = {}) { play(name, -1.0); }
    // Stops; keep_state keeps the position, else it goes back to 0. Values are left as they are.
    void stop(bool keep_state = false);
    void pause() { playing_ = false; }
    bool is_playing() const { return playing_; }
    const std::string& get_current_animation() const { return current_; }
    double get_current_animation_position() const { return position_; }
    double get_current_animation_length() const;
    // Moves the position (held within the length); update applies the values at once.
    // Call keys skipped by a seek do not fire.
    void seek(double seconds, bool update = false);

    // Advances by delta seconds (called by _process; tests may call it directly).
    void advance(double delta);

    void _ready() override;
    void _process(double delta) override { advance(delta); }

    Signal<std::string> animation_started;
    Signal<std::string> animation_finished;  // a non-looping animation reached its end

private:
    std::vector<std::pair<std::string, AnimationRef>> anims_;
    std::string current_;
    AnimationRef current_anim_;
    double position_ = 0.0;
    double custom_speed_ = 1.0;
    bool playing_ = false;
    bool fresh_ = true;  // next advance fires call keys at the start position too
};

}  // namespace eng
