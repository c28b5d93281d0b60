/*
 * Paints the overlay from the layer size, one clock and the progress ratio, so the same three
 * values give the same picture. _process advances the clock and counts redraws; _draw lays the
 * scene props first, then orbs, bloom, rain, particles and, on top, the progress spark. Drops and
 * particles have no stored positions: their index and the clock give them, with the drift wrapped.
 */
#include "game/vfx/LoadingScreenFx.hpp"

#include <cmath>

#include "engine/render/Canvas.hpp"
#include "game/vfx/PosterProps.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;
using P = PosterProps;

LoadingScreenFx::LoadingScreenFx(std::string name) : eng::Control(std::move(name)) {
    mouse_filter = eng::MouseFilter::Ignore;
}

void LoadingScreenFx::_enter_tree() { mouse_filter = eng::MouseFilter::Ignore; }

void LoadingScreenFx::set_progress_ratio(double ratio) {
    // NaN and both infinities become 0, so even a ratio of +inf puts the spark at the band's
    // start, not its end.
    progress_ratio_ = std::isfinite(ratio) ? eng::clampd(ratio, 0.0, 1.0) : 0.0;
    ++redraws_;
}

void LoadingScreenFx::set_debug_preview_mode(bool enabled) {
    preview_ = enabled;
    t_ = 0.0;
    ++redraws_;
}

void LoadingScreenFx::_process(double delta) {
    if (preview_) return;
    // Half the redraws: the clock moves in steps of two frames.
    odd_frame_ = !odd_frame_;
    // From a fresh start the first call is skipped and the second adds twice its own delta: frames
    // of 10 and 20 ms move the clock by 40 ms.
    if (odd_frame_) return;
    t_ += 2.0 * delta;
    ++redraws_;
}

Rect2 LoadingScreenFx::spark_band(const Vector2& size) {
    // These fractions match the trough that paint_loading in PosterArt.cpp paints, so the two must
    // change together. A 1000 x 800 layer gives a band at (250, 632), 500 wide; the height stays
    // 42 pixels at any size.
    if (size.x >= size.y) return Rect2(0.25 * size.x, 0.79 * size.y, 0.5 * size.x, 42);
    return Rect2(0.19 * size.x, 0.828 * size.y, 0.62 * size.x, 42);
}

Vector2 LoadingScreenFx::spark_point() const {
    Rect2 B = spark_band(get_size());
    return Vector2(B.position.x + B.size.x * progress_ratio_, B.position.y + B.size.y / 2);
}

void LoadingScreenFx::_draw(eng::Canvas& c) {
    Vector2 size = get_size();
    P::draw_scene_props(c, t_, size, P::loading_layout());
    bool land = landscape();
    // The landscape centres repeat the places of the painted orb holders. Phases of 0, 1.2 and 2.4
    // keep the three from pulsing in step.
    _draw_orb_glow(c, (land ? Vector2(0.22, 0.18) : Vector2(0.225, 0.175)) * size, Color(1.0, 0.52, 0.18), 38, 0.0);
    _draw_orb_glow(c, (land ? Vector2(0.5, 0.15) : Vector2(0.5, 0.145)) * size, Color(0.34, 0.78, 1.0), 42, 1.2);
    _draw_orb_glow(c, (land ? Vector2(0.78, 0.18) : Vector2(0.775, 0.18)) * size, Color(0.42, 1.0, 0.38), 38, 2.4);
    _draw_logo_bloom(c);
    _draw_magic_rain(c);
    _draw_particles(c);
    _draw_progress_spark(c);
}

void LoadingScreenFx::_draw_orb_glow(eng::Canvas& c, const Vector2& center, const Color& color, double r,
                                     double phase) const {
    double p = 0.72 + 0.28 * std::sin(2.4 * t_ + phase);
    c.draw_circle(center, r * (1.8 + 0.18 * p), P::rgba(color, 0.055));
    c.draw_circle(center, r * (1.22 + 0.12 * p), P::rgba(color, 0.085));
    c.draw_arc(center, r * (1.35 + 0.08 * p), phase, phase + 1.3 * eng::PI, 28, P::rgba(color, 0.32), 2);
}

void LoadingScreenFx::_draw_logo_bloom(eng::Canvas& c) const {
    Vector2 size = get_size();
    Vector2 L = (landscape() ? Vector2(0.5, 0.44) : Vector2(0.5, 0.47)) * size;
    double a = 0.05 + 0.02 * std::sin(1.5 * t_);
    c.draw_circle(L, 118, Color(0.36, 0.86, 0.96, a));
    c.draw_circle(L + Vector2(0, 52), 128, Color(1.0, 0.76, 0.24, 0.8 * a));
}

void LoadingScreenFx::_draw_magic_rain(eng::Canvas& c) const {
    double w = get_size().x, h = get_size().y;
    // Written as !(w > 0) so that NaN is turned away along with zero; the wraps below take the
    // size as their modulus.
    if (!(w > 0) || !(h > 0)) return;
    int n = landscape() ? 20 : 12;
    for (int i = 0; i < n; ++i) {
        double s = 1.37 * i;
        // Drop 0 at clock 0 on a 1000 x 800 layer sits at (170, 240) and, with L = 10, ends at
        // (174.2, 250). x wraps within 5 to 95 percent of the width, y within 12 to 84 percent of
        // the height.
        double x = P::fmod_pos(w * (0.12 + 0.09 * s) + t_ * (24 + 1.5 * i), 0.9 * w) + 0.05 * w;
        double y = P::fmod_pos(h * (0.18 + 0.11 * s) + t_ * (16 + i), 0.72 * h) + 0.12 * h;
        double L = 10 + P::fmod_pos(9 * s, 16);
        Color col = i % 2 == 0 ? Color(0.5, 0.86, 1.0, 0.14) : Color(1.0, 0.82, 0.38, 0.14);
        Vector2 end(x + 0.42 * L, y + L);
        c.draw_line(Vector2(x, y), end, col, 1.2);
        c.draw_circle(end, 1.5, P::rgba(col, col.a * 1.6));
    }
}

void LoadingScreenFx::_draw_particles(eng::Canvas& c) const {
    double w = get_size().x, h = get_size().y;
    if (!(w > 0) || !(h > 0)) return;
    static const Color COLORS[3] = {Color(0.45, 0.86, 1.0, 0.17), Color(0.55, 1.0, 0.48, 0.15),
                                    Color(1.0, 0.92, 0.6, 0.16)};
    int n = landscape() ? 68 : 42;
    for (int i = 0; i < n; ++i) {
        double s = 0.73 * i;
        double x = P::fmod_pos(w * (0.08 + 0.17 * s) + t_ * (14 + i), 0.92 * w) + 0.04 * w;
        // The height is a fixed lane per particle with a sine bob on top; just x drifts and wraps.
        double y = h * (0.18 + P::fmod_pos(0.13 * s, 0.68)) + std::sin(t_ * (1.2 + 0.05 * i) + 4 * s) * (10 + 0.18 * i);
        const Color& col = COLORS[i % 3];
        c.draw_circle(Vector2(x, y), 1.2 + P::fmod_pos(3.1 * s, 2.4), col);
        if (i % 5 == 0) c.draw_line(Vector2(x - 3, y), Vector2(x + 3, y), P::rgba(col, col.a * 0.55), 1);
    }
}

void LoadingScreenFx::_draw_progress_spark(eng::Canvas& c) const {
    Rect2 B = spark_band(get_size());
    double g = 0.18 + 0.08 * std::sin(4.4 * t_);
    c.draw_rect(Rect2(B.position.x - 28, B.position.y - 18, B.size.x + 56, B.size.y + 36),
                Color(1.0, 0.62, 0.16, 0.04 + 0.06 * g));
    c.draw_rect(Rect2(B.position.x + 16, B.position.y + 8, B.size.x - 32, 10), Color(1.0, 0.82, 0.3, 0.1 + 0.2 * g));
    Vector2 Pt = spark_point();
    c.draw_circle(Pt, 14 + 5 * std::sin(10 * t_), Color(1.0, 0.96, 0.72, 0.34));
    c.draw_circle(Pt, 7 + 2 * std::sin(12 * t_), Color(1.0, 0.78, 0.2, 0.38));
    c.draw_line(Pt + Vector2(-22, -10), Pt + Vector2(22, 10), Color(1.0, 0.92, 0.58, 0.46), 2.6);
    c.draw_line(Pt + Vector2(-10, 22), Pt + Vector2(10, -22), Color(1.0, 0.98, 0.82, 0.42), 2.2);
    // A trail from near the band's left end to the spark: f grows the dots from 1.6 to 3.8 pixels
    // and raises their alpha from 0 to 0.22, so the first one is invisible.
    for (int i = 0; i < 8; ++i) {
        double f = i / 7.0;
        Vector2 pos(P::lerp(B.position.x + 24, Pt.x, f), Pt.y + 7 * std::sin(5 * t_ + 6 * f));
        c.draw_circle(pos, 1.6 + 2.2 * f, Color(1.0, 0.76, 0.24, 0.22 * f));
    }
    for (int i = 0; i < 10; ++i) {
        double a = t_ * (1.8 + 0.1 * i) + 0.84 * i;
        c.draw_circle(Pt + Vector2(std::cos(a), std::sin(a)) * (10 + 1.5 * i), 1.2 + P::fmod_pos(0.6 * i, 1.2),
                      Color(1.0, 0.84, 0.34, 0.22));
    }
}

}  // namespace game
