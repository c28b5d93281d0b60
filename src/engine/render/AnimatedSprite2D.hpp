// AnimatedSprite2D: shows one animation of a SpriteFrames set and steps through its frames on
// the node's process time, so it follows the global time scale (and stands still at scale 0 or
// while paused) like every node that does not ask for unscaled time.
#pragma once

#include <string>

#include "engine/render/SpriteFrames.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class AnimatedSprite2D : public Node2D {
public:
    using Node2D::Node2D;
    const char* class_name() const override { return "AnimatedSprite2D"; }

    bool centered = true;
    Vector2 offset;  // pixels
    bool flip_h = false;
    bool flip_v = false;
    // Multiplies the animation's frames per second; negative plays backwards.
    double speed_scale = 1.0;
    // Animation started when the node becomes ready (empty = none).
    std::string autoplay;

    void set_sprite_frames(SpriteFramesRef frames);
    const SpriteFramesRef& get_sprite_frames() const { return frames_; }

    // Empty name: the current animation. An unknown name logs and changes nothing. Playing the
    // animation that already plays keeps its frame; another one starts from its first frame
    // (its last with a negative speed). custom_speed multiplies speed_scale.
    void play(const std::string& name = {}, double custom_speed = 1.0);
    void play_backwards(const std::string& name = {}) { play(name, -1.0); }
    // Stops and keeps the frame.
    void pause() { playing_ = false; }
    // Stops and goes back to the first frame.
    void stop();
    bool is_playing() const { return playing_; }

    // Selects an animation without playing it (frame 0).
    void set_animation(const std::string& name);
    const std::string& get_animation() const { return animation_; }
    // Moves whenever the set or the animation's name is given (to any sprite a new number): a
    // reader that saw a name can tell it still stands without comparing it.
    uint64_t selection_serial() const { return selection_serial_; }
    // Held within the frames; resets the progress inside the frame.
    void set_frame(int f);
    int get_frame() const { return frame_; }
    // 0..1 within the current frame.
    double get_frame_progress() const { return progress_; }
    void set_frame_and_progress(int f, double progress);
    double get_playing_speed() const { return playing_ ? speed_scale * custom_speed_ : 0.0; }

    // Frame shown now (null without a set, animation or frames).
    const SpriteFrame* get_current_frame() const;
    Rect2 get_rect() const;

    // Advances by `delta` seconds (called by _process; tests may call it directly).
    void advance(double delta);

    void _ready() override;
    void _process(double delta) override { advance(delta); }
    void _draw(Canvas& canvas) override;
    // The current frame's picture and part and the placement: between frame changes the
    // sprite is drawn from what it recorded.
    uint64_t draw_key() const override;

    Signal<> animation_finished;  // a non-looping animation reached its end
    Signal<> animation_looped;
    Signal<> frame_changed;
    Signal<> animation_changed;
    Signal<> sprite_frames_changed;

private:
    // The animation named animation_ in the set: searched by name again only when the set, its
    // names or the name changed (a sprite asks every frame, to step and to draw).
    const SpriteFrames::Animation* current_animation() const;
    void selection_changed();

    SpriteFramesRef frames_;
    std::string animation_;
    mutable const SpriteFrames::Animation* found_ = nullptr;
    mutable const SpriteFrames* found_in_ = nullptr;  // null: search again
    mutable uint64_t found_names_ = 0;
    uint64_t selection_serial_ = 0;
    int frame_ = 0;
    double progress_ = 0.0;
    bool playing_ = false;
    double custom_speed_ = 1.0;
};

}  // namespace eng
