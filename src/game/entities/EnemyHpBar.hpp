// EnemyHpBar: the styled bar over an ordinary enemy: a dark rounded box with a light rim, a fill
// whose colour steps with the hit-point ratio, a soft additive glow around it that pulses when
// the enemy is low, and a thin shine sliding along its top edge. The enemy places it and sets
// its values every frame.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace game {

class EnemyHpBar : public eng::Node2D {
public:
    EnemyHpBar() : eng::Node2D("HPBar") {}
    const char* class_name() const override { return "EnemyHpBar"; }

    static constexpr double WIDTH = 84.0, HEIGHT = 12.0;  // px

    double max_value = 1.0;
    double value = 1.0;
    eng::Color fill_color{0.345, 0.816, 0.541, 1};
    eng::Color border_color{0.91, 0.843, 0.631, 1};
    eng::Color glow_color{0, 0, 0, 0};  // its alpha is the glow's opacity too
    eng::Color shine_color{1.0, 0.98, 0.9, 0.22};
    double shine_opacity = 0.14;
    double shine_x = 0.0;   // px from the bar's left, the strip's left edge
    double shine_span = 35.28;
    bool glow_visible = true, shine_visible = true;

    // Fill colour at a hit-point ratio: red-orange up to a quarter, amber up to a half, then
    // yellow to green; it steps at 0.25 and 0.5 rather than running as one ramp.
    static eng::Color fill_for_ratio(double r);
    // Sets colours, glow and shine from the ratio, the look clock (s), the enemy's phase and its
    // hit flash.
    void update_look(double ratio, double t, double phase, double hit_flash);

    void _draw(eng::Canvas& canvas) override;
};

}  // namespace game
