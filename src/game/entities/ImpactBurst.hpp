// ImpactBurst: a short-lived flash where a projectile lands: soft discs that grow and fade, streak
// lines and flying sparks, each part animated linearly from its start to its end values on the
// game clock. The burst frees itself when it has lasted `lifetime`, cutting longer parts off.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace game {

class ImpactBurst : public eng::Node2D {
public:
    struct Part {
        bool streak = false;             // polyline with round caps, else a soft disc
        eng::TextureRef disc;            // soft disc texture
        std::vector<eng::Vector2> points;  // streak points
        double width = 1.0;              // px, streaks
        eng::Vector2 from_pos, to_pos;   // px
        eng::Vector2 from_scale{1, 1}, to_scale{1, 1};
        eng::Color color;                // start colour; alpha runs to 0
        double duration = 0.2;           // s
        int layer = 0;                   // relative draw order
    };

    using eng::Node2D::Node2D;
    const char* class_name() const override { return "ImpactBurst"; }

    double lifetime = 0.2;  // s
    double elapsed = 0.0;   // s
    std::vector<Part> parts;

    // Soft white disc of `size` px, alpha (1 - d/r)^1.65, shared by every projectile.
    static eng::TextureRef soft_disc(int size);

    void _process(double delta) override;
    void _draw(eng::Canvas& canvas) override;
};

}  // namespace game
