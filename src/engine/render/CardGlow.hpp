// CardGlow: a soft, pulsing halo around a rounded rectangle (a reward card's glow). It fades
// from the rect's edge outwards over a spread that breathes with the pulse. Drawn additively
// by default, in the node's local space, behind whatever is drawn after it.
// Parameters: glow_color, glow_strength (fuller, wider glow above 1), pulse_speed (rad/s),
// pulse_amount (0..1 depth), overlay_alpha (overall opacity).
#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class CardGlow : public Node2D {
public:
    CardGlow();
    explicit CardGlow(std::string name);
    const char* class_name() const override { return "CardGlow"; }

    Rect2 rect{0, 0, 200, 300};  // local px, the card's box
    double corner_radius = 14.0;  // px
    double glow_size = 26.0;      // px of spread at strength 1, before the pulse
    Color glow_color{1.0, 0.85, 0.45, 1.0};
    double glow_strength = 1.45;
    double pulse_speed = 2.0;    // rad/s
    double pulse_amount = 0.15;  // 0..1
    double overlay_alpha = 0.42;
    bool fill_inside = false;  // also tint the rect itself (faintly)
    // Seconds on the pulse clock. With use_tree_clock (default) and inside a tree it follows the
    // tree's real elapsed time, so every card pulses in step whatever the game speed.
    double time = 0.0;
    bool use_tree_clock = true;

    // Current pulse, -1..1, and what it does to spread and opacity.
    double pulse_value() const;
    double current_spread() const;
    double current_alpha() const;

    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
};

}  // namespace eng
