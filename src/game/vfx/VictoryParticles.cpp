/*
 * Animates a backdrop whose positions are pure functions of an index, the time and the box size.
 * Each processed frame advances the clock and asks for a redraw, and drawing then recomputes the
 * motes and rings from that clock. Setting the clock therefore moves the whole scene at once, with
 * no particle state to rebuild.
 */
#include "game/vfx/VictoryParticles.hpp"

#include <cmath>
#include <vector>

#include "engine/render/Canvas.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

// Remainder of a non-negative a by b (b > 0); guards a zero-sized box.
double pmod(double a, double b) { return b > 0.0 ? eng::fposmod(a, b) : 0.0; }

}  // namespace

VictoryParticles::VictoryParticles() : VictoryParticles("Particles") {}

VictoryParticles::VictoryParticles(std::string name) : eng::Control(std::move(name)) {
    mouse_filter = eng::MouseFilter::Ignore;
}

void VictoryParticles::set_palette(const Color& primary_color, const Color& secondary_color) {
    _accent = primary_color;
    _secondary = secondary_color;
    // Without this the new colours would wait for the next processed frame.
    queue_redraw();
}

void VictoryParticles::_process(double delta) {
    _time += delta;
    queue_redraw();
}

VictoryParticles::Mote VictoryParticles::mote(int i, double t, Vector2 size) {
    const double W = size.x, H = size.y;
    const double s = 0.71 * i;
    Mote m;
    // Drifts right and wraps within 0.08 to 0.92 of the width. With W = 1000, mote 10 at time 0
    // has 1023, wrapped by 840 to 183, so x = 263.
    m.pos.x = pmod(W * (0.1 + 0.13 * s) + t * (10.0 + 0.2 * i), 0.84 * W) + 0.08 * W;
    const double y0 = H * (0.3 + pmod(0.17 * s, 0.58));
    // Climbs up to 0.42 of the height above y0, then jumps back; a mote with a high y0 can pass
    // the top edge.
    m.pos.y = y0 - pmod(t * (18.0 + 0.4 * i) + 40.0 * s, 0.42 * H);
    m.radius = 1.2 + pmod(3.0 * s, 1.6);
    m.secondary = i % 3 == 0;
    m.trail = i % 5 == 0;
    return m;
}

VictoryParticles::Ring VictoryParticles::ring(int i, double t, Vector2 size) {
    Ring r;
    r.center = Vector2(0.5 * size.x, 0.34 * size.y);
    r.phase = t * (0.7 + 0.14 * i) + 1.8 * i;
    // The 22 pixel step exceeds the 4 pixel swing either way, so rings never touch: 70 to 78, 92
    // to 100, 114 to 122.
    r.radius = 74.0 + 22.0 * i + 4.0 * std::sin(1.5 * t + i);
    // The arc is a true circle, so the orb meets its start only where the sine is 0.
    r.orb = r.center + Vector2(r.radius * std::cos(r.phase), 0.46 * r.radius * std::sin(r.phase));
    r.orb_radius = 6.0 + i;
    r.secondary = i == 1;
    return r;
}

void VictoryParticles::_draw(eng::Canvas& c) {
    const Vector2 size = get_size();
    const Vector2 centre(0.5 * size.x, 0.4 * size.y);
    c.draw_circle(centre, 190.0, _accent.with_alpha(0.08));
    c.draw_circle(centre + Vector2(0, 54), 220.0, _secondary.with_alpha(0.06));

    for (int i = 0; i < MOTE_COUNT; ++i) {
        const Mote m = mote(i, _time, size);
        const Color col = m.secondary ? _secondary.with_alpha(0.15) : _accent.with_alpha(0.16);
        c.draw_circle(m.pos, m.radius, col);
        if (m.trail)
            c.draw_line(m.pos + Vector2(0, 6), m.pos + Vector2(0, 14), col.with_alpha(col.a * 0.55), 1.0);
    }

    for (int i = 0; i < RING_COUNT; ++i) {
        const Ring r = ring(i, _time, size);
        const Color base = r.secondary ? _secondary : _accent;
        c.draw_arc(r.center, r.radius, r.phase, r.phase + 1.3 * eng::PI, 40, base.with_alpha(0.28), 2.0);
        c.draw_circle(r.orb, r.orb_radius, base.with_alpha(0.34));
    }
}

}  // namespace game
