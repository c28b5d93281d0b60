// EnemyHpBar: the styled bar over an ordinary enemy: a dark rounded box with a light rim, a fill
// whose colour steps with the hit-point ratio, a soft additive glow around it that pulses when
// the enemy is low, and a thin shine sliding along its top edge. The enemy places it and sets
// its values every frame.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/entities/ActorOverlaySheet.hpp"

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
    // The rim's colour at a ratio: the parchment warmed a little toward the fill.
    static eng::Color border_for_ratio(double r);

    // The shared sheet holds the bar without its glow and shine baked at each fill state: empty,
    // each whole pixel of fill (a ratio step of 1 / FILL_STEPS), the first step past each of the
    // fill's colour steps, and half a step (the shortest fill's colour moves below one step). A
    // bar in the colours of its ratio draws its state in one quad.
    static constexpr int FILL_STEPS = int(WIDTH) - 4;
    static constexpr int FILL_STATES = FILL_STEPS + 4;
    static int fill_state(double ratio);
    // The ratio a state was baked at.
    static double state_ratio(int state);
    // The base, rim, fill and fill edge at this ratio and these colours, bottom first, in the
    // bar's own pixels.
    static void plate_quads(double ratio, const eng::Color& fill, const eng::Color& border,
                            const ActorOverlaySheet::QuadSink& out);
    // Sets colours, glow and shine from the ratio, the look clock (s), the enemy's phase and its
    // hit flash.
    void update_look(double ratio, double t, double phase, double hit_flash);

    void _draw(eng::Canvas& canvas) override;
};

}  // namespace game
