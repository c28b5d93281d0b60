/*
 * Draws a pulsing glow around a rounded rectangle as nested contours whose opacity falls to zero
 * at the outer edge. _process advances the clock, the pulse derived from it modulates both spread
 * and opacity, and _draw turns the two into triangles for the canvas. Out-of-range or non-finite
 * settings are mostly replaced or clamped where they are used, leaving the fields themselves as
 * set.
 */
#include "engine/render/CardGlow.hpp"

#include <algorithm>

#include "engine/scene/SceneTree.hpp"

namespace eng {

namespace {
// Five contours bound four strips, at u = 0, 0.25, 0.5, 0.75 and 1. At least two are needed,
// because u is divided by BANDS - 1.
constexpr int BANDS = 5;           // contours between the rect edge and the outer edge
constexpr int CORNER_STEPS = 6;    // points per rounded corner
constexpr double MAX_SPREAD = 400.0;

// Points of a rounded rectangle, clockwise from the top-left corner; always 4 * (CORNER_STEPS + 1).
void rounded_contour(const Rect2& r, double radius, std::vector<Vector2>& out) {
    out.clear();
    // Limited to half the shorter side so that corners cannot overlap. At radius 0 a corner's
    // seven points coincide but are still emitted: equal counts are what let _draw join contours
    // point by point.
    double rad = std::clamp(radius, 0.0, std::min(r.size.x, r.size.y) * 0.5);
    Vector2 centres[4] = {Vector2(r.left() + rad, r.top() + rad), Vector2(r.right() - rad, r.top() + rad),
                          Vector2(r.right() - rad, r.bottom() - rad), Vector2(r.left() + rad, r.bottom() - rad)};
    for (int c = 0; c < 4; ++c) {
        double start = PI + c * PI * 0.5;  // y down: PI is left, 1.5 PI is up
        for (int s = 0; s <= CORNER_STEPS; ++s) {
            double a = start + (PI * 0.5) * s / CORNER_STEPS;
            out.push_back(centres[c] + Vector2::from_angle(a) * rad);
        }
    }
}
}  // namespace

CardGlow::CardGlow() { set_blend_mode(BlendMode::Add); }
CardGlow::CardGlow(std::string name) : Node2D(std::move(name)) { set_blend_mode(BlendMode::Add); }

void CardGlow::_process(double delta) {
    // The tree clock overwrites `time`; otherwise steps add up, and a non-finite one is skipped
    // because it would spoil the sum for good.
    if (use_tree_clock && get_tree())
        time = get_tree()->get_elapsed_real();
    else if (std::isfinite(delta))
        time += delta;
}

double CardGlow::pulse_value() const {
    double v = std::sin(pulse_speed * time);
    return std::isfinite(v) ? v : 0.0;
}

double CardGlow::current_spread() const {
    double strength = std::isfinite(glow_strength) ? std::max(0.0, glow_strength) : 1.0;
    double amount = std::isfinite(pulse_amount) ? clampd(pulse_amount, 0.0, 1.0) : 0.0;
    // Size 20, strength 4, amount 0.5 and a pulse of 1 give 20 * 2 * 1.5 = 60.
    double s = glow_size * std::sqrt(strength) * (1.0 + amount * pulse_value());
    return std::isfinite(s) ? clampd(s, 0.0, MAX_SPREAD) : 0.0;
}

double CardGlow::current_alpha() const {
    double amount = std::isfinite(pulse_amount) ? clampd(pulse_amount, 0.0, 1.0) : 0.0;
    // Opacity swings half as far as the spread: amount 0.5 at a pulse of 1 multiplies it by 1.25.
    double a = overlay_alpha * glow_color.a * (1.0 + 0.5 * amount * pulse_value());
    return std::isfinite(a) ? clampd(a, 0.0, 1.0) : 0.0;
}

void CardGlow::_draw(Canvas& canvas) {
    double spread = current_spread();
    double alpha = current_alpha();
    if (alpha <= 0.0 || !rect.has_area()) return;
    // The lower bound avoids dividing by zero, and the range keeps the exponent between 0.1 and
    // 40. Being positive, it makes the outermost contour fully transparent.
    double strength = std::isfinite(glow_strength) ? clampd(glow_strength, 0.05, 20.0) : 1.0;
    // Higher strength keeps the glow bright further out: falloff (1 - u)^(2 / strength).
    double falloff = 2.0 / strength;
    verts_.clear();
    indices_.clear();
    std::vector<Vector2> contour;
    int per = 0;
    for (int b = 0; b < BANDS; ++b) {
        double u = double(b) / (BANDS - 1);
        double grow = spread * u;
        // Growing the radius along with the rect keeps the corner arcs concentric.
        rounded_contour(rect.grow(grow), corner_radius + grow, contour);
        per = static_cast<int>(contour.size());
        Color c = glow_color.with_alpha(alpha * std::pow(1.0 - u, falloff));
        for (const Vector2& p : contour) verts_.push_back(Vertex{p, c, Vector2()});
    }
    for (int b = 0; b + 1 < BANDS; ++b)
        for (int s = 0; s < per; ++s) {
            // The modulo joins a contour's last point to its first; adding `per` reaches the
            // matching point one contour further out.
            int a = b * per + s, n = b * per + (s + 1) % per;
            indices_.insert(indices_.end(), {a, n, n + per, a, n + per, a + per});
        }
    if (fill_inside) {
        // Fan over the inner contour at a faint share of the edge opacity.
        int centre = static_cast<int>(verts_.size());
        verts_.push_back(Vertex{rect.center(), glow_color.with_alpha(alpha * 0.12), Vector2()});
        int ring = static_cast<int>(verts_.size());
        // The innermost contour is duplicated because the fill needs a lower opacity at the same
        // positions.
        for (int s = 0; s < per; ++s) verts_.push_back(Vertex{verts_[s].pos, glow_color.with_alpha(alpha * 0.3), Vector2()});
        for (int s = 0; s < per; ++s) indices_.insert(indices_.end(), {centre, ring + s, ring + (s + 1) % per});
    }
    // The canvas is shared with other drawing, so its blend mode is put back afterwards.
    BlendMode saved = canvas.get_blend_mode();
    canvas.set_blend_mode(get_blend_mode());
    canvas.draw_triangles(verts_, indices_, nullptr);
    canvas.set_blend_mode(saved);
}

}  // namespace eng
