// LegendaryCrystal: the reward the boss leaves ("scenes/boss/LegendaryCrystal"). The boss arena
// places it in the middle of the field after the boss's outro; it glows, throws sparks and bobs
// until the player taps it, then emits `collected` once and frees itself.
//
// Children: "Sprite" and "FragmentOverlay" (the pictures; generated when the scene brings
// none), "GlowLight", "SparkParticles" and "AnimationPlayer" (plays "Idle").
#pragma once

#include <memory>

#include "engine/render/Image.hpp"
#include "engine/scene/Signal.hpp"
#include "engine/ui/Area2D.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class AnimationPlayer;
class CPUParticles2D;
class PointLight2D;
class Sprite2D;
}  // namespace eng

namespace game {

class LegendaryCrystal : public eng::Area2D {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::LEGENDARY_CRYSTAL;
    static constexpr const char* IDLE_ANIMATION = "Idle";
    static constexpr double IDLE_BOB_DISTANCE = 5.0;  // px
    static constexpr double IDLE_LENGTH = 2.4;        // s
    static constexpr int Z_INDEX = 25;

    LegendaryCrystal();
    const char* class_name() const override { return "LegendaryCrystal"; }
    // The crystal as its scene gives it: shape, pictures, light, sparks and animation player.
    static std::unique_ptr<LegendaryCrystal> make_default();

    eng::Signal<LegendaryCrystal*> collected;

    void _ready() override;
    bool _input_event(const eng::InputEvent& ev) override;

    eng::Sprite2D* sprite() const;
    eng::Sprite2D* fragment_overlay() const;
    eng::PointLight2D* glow_light() const;
    eng::CPUParticles2D* spark_particles() const;
    eng::AnimationPlayer* animation_player() const;
    bool is_collected() const { return _collected; }

    // An s x s radial glow: white, alpha (1 - d / r)^1.8 with r = s / 2 - 2.
    static eng::Image make_glow_image(int s);
    // The generated crystal and its brighter inner fragment (stand-ins for the packaged art).
    static eng::Image make_crystal_image();
    static eng::Image make_fragment_image();

private:
    void _setup_glow();
    void _setup_sparks();
    void _setup_idle_animation();
    bool _ready_done = false;
    bool _collected = false;
};

}  // namespace game
