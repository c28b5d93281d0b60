// Explosion: a short impact puff that grows, fades and frees itself, on the game clock. The dark
// mage's projectile places it at its impact point and may tint it; only the alpha fades, so the
// tint stays. Drawn as a generated puff until the effect has art of its own.
#pragma once

#include "engine/scene/CanvasItem.hpp"

namespace game {

class Explosion : public eng::Node2D {
public:
    Explosion();
    const char* class_name() const override { return "Explosion"; }

    static constexpr double START_SCALE = 0.55;
    static constexpr double END_SCALE = 1.35;
    static constexpr double GROW_TIME = 0.22;  // s of game time, quadratic ease-out
    static constexpr double FADE_TIME = 0.26;  // s of game time, sine ease-out; then freed

    void _ready() override;
    void _draw(eng::Canvas& canvas) override;
};

}  // namespace game
