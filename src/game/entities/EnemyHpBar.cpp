/*
 * Turns an enemy's hit-point ratio into bar colours and draws the bar as quads from one shared
 * sheet texture. update_look stores the colours, glow and shine in public fields, and _draw reads
 * them later together with value and max_value. The drawing side rounds the ratio to a baked state
 * and compares that state's colours with the fields: a match costs one quad, anything else is
 * built from layers by plate_quads. Both sides take their colours from fill_for_ratio, which is
 * what makes the match work.
 */
#include "game/entities/EnemyHpBar.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Canvas.hpp"

namespace game {

namespace {
eng::Color hex(const char* h) { return eng::Color::from_hex(h); }
// Moves each channel the share k of its way to white and keeps alpha: 0.8 with k = 0.38 becomes
// 0.876.
eng::Color lighten(const eng::Color& c, double k) {
    return {c.r + (1.0 - c.r) * k, c.g + (1.0 - c.g) * k, c.b + (1.0 - c.b) * k, c.a};
}

// Read once: every bar asks every frame.
const eng::Color& red() { static const eng::Color c = hex("D65A45"); return c; }
const eng::Color& coral() { static const eng::Color c = hex("FF8A63"); return c; }
const eng::Color& yellow() { static const eng::Color c = hex("F2D24F"); return c; }
const eng::Color& ochre() { static const eng::Color c = hex("D8A84B"); return c; }
const eng::Color& green() { static const eng::Color c = hex("58D08A"); return c; }
const eng::Color& parchment() { static const eng::Color c = hex("E8D7A1"); return c; }

// A baked state stands in for colours within two levels of its own: the most a ratio's fill
// colour moves in half a pixel of fill.
bool near(const eng::Color& a, const eng::Color& b) {
    constexpr double tol = 2.0 / 255.0;
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}

struct StateLook {
    eng::Color fill, border;
};
}  // namespace

eng::Color EnemyHpBar::fill_for_ratio(double r) {
    // clamp lets NaN through, so it has to be replaced first; infinities end up as an empty bar
    // too.
    if (!std::isfinite(r)) r = 0.0;
    r = std::clamp(r, 0.0, 1.0);
    // The limits belong to the lower band: exactly 0.25 is full coral, while the next larger ratio
    // starts at yellow.
    if (r <= 0.25) return red().lerp(coral(), r / 0.25);
    if (r <= 0.5) return yellow().lerp(ochre(), (r - 0.25) / 0.25);
    return yellow().lerp(green(), (r - 0.5) / 0.5);
}

eng::Color EnemyHpBar::border_for_ratio(double r) { return parchment().lerp(lighten(fill_for_ratio(r), 0.38), 0.32); }

int EnemyHpBar::fill_state(double r) {
    // Written as a negation so that NaN also lands on the empty state.
    if (!(r > 0.0)) return 0;
    r = std::min(r, 1.0);
    // FILL_STEPS is 80, so ratios under 0.009375 use the half-step state, whose colour is taken at
    // 0.00625.
    if (r * FILL_STEPS < 0.75) return FILL_STEPS + 3;
    const int q = std::clamp(int(std::lround(r * FILL_STEPS)), 1, FILL_STEPS);
    // A ratio just past a colour step rounds onto the step: it keeps its own side's colour.
    if (q == FILL_STEPS / 4 && r > 0.25) return FILL_STEPS + 1;
    // 0.501 * 80 rounds to 40, whose colour is ochre, yet the ratio is already in the yellow band:
    // it takes state 82 instead.
    if (q == FILL_STEPS / 2 && r > 0.5) return FILL_STEPS + 2;
    return q;
}

double EnemyHpBar::state_ratio(int state) {
    // The smallest double above the step is enough to make fill_for_ratio choose the upper band.
    if (state == FILL_STEPS + 1) return std::nextafter(0.25, 1.0);
    if (state == FILL_STEPS + 2) return std::nextafter(0.5, 1.0);
    if (state == FILL_STEPS + 3) return 0.5 / FILL_STEPS;
    return std::clamp(state, 0, FILL_STEPS) / double(FILL_STEPS);
}

namespace {
// Every bar asks every frame: the states' colours are worked out once.
const StateLook& state_look(int state) {
    static const auto looks = [] {
        std::array<StateLook, EnemyHpBar::FILL_STATES> a{};
        for (int i = 0; i < EnemyHpBar::FILL_STATES; ++i) {
            const double r = EnemyHpBar::state_ratio(i);
            a[size_t(i)] = {EnemyHpBar::fill_for_ratio(r), EnemyHpBar::border_for_ratio(r)};
        }
        return a;
    }();
    return looks[size_t(std::clamp(state, 0, EnemyHpBar::FILL_STATES - 1))];
}
}  // namespace

void EnemyHpBar::plate_quads(double ratio, const eng::Color& fill, const eng::Color& border,
                             const ActorOverlaySheet::QuadSink& out) {
    using Sheet = ActorOverlaySheet;
    const eng::Rect2 bar(0, 0, WIDTH, HEIGHT);
    const eng::Color white(1, 1, 1, 1);
    out(Sheet::placed(Sheet::piece(Sheet::BarBase), bar), Sheet::piece(Sheet::BarBase).region, white);
    out(Sheet::placed(Sheet::piece(Sheet::BarRim), bar), Sheet::piece(Sheet::BarRim).region, border);
    if (ratio > 0.0) {
        // The fill never gets narrower than 6 px: a ratio of 0.05 would give 4. The body sits 1 px
        // inside the edge piece on each side.
        double w = std::max(6.0, (WIDTH - 4.0) * ratio);
        Sheet::stretched(Sheet::FillBody, eng::Rect2(3, 3, w - 2.0, HEIGHT - 6), 6.0, fill, out);
        Sheet::stretched(Sheet::FillEdge, eng::Rect2(2, 2, w, HEIGHT - 4), 8.0, white, out);
    }
}

void EnemyHpBar::update_look(double r, double t, double phi, double h) {
    if (!std::isfinite(r)) r = 0.0;
    r = std::clamp(r, 0.0, 1.0);
    fill_color = fill_for_ratio(r);
    border_color = border_for_ratio(r);
    const bool danger = r <= 0.25, warn = !danger && r <= 0.5;
    double dp = 0.5 + 0.5 * std::sin(t * (danger ? 9.0 : 5.4) + phi);
    // At ratio 0.2 without a hit this gives 0.15, and the danger pulse lifts it to between 0.29
    // and 0.41.
    double a = 0.11 + 0.05 * (1.0 - r) + 0.08 * h;
    if (danger) a += 0.14 + 0.12 * dp;
    else if (warn) a += 0.05 + 0.05 * dp;
    glow_color = eng::Color(fill_color.r, fill_color.g, fill_color.b, a);
    double sp = 0.5 + 0.5 * std::sin(t * (danger ? 10.5 : 5.4) + 1.3 * phi);
    shine_color = danger ? eng::Color(1.0, 0.76, 0.72, 0.32) : eng::Color(1.0, 0.98, 0.9, 0.22);
    shine_opacity = 0.14 + sp * (danger ? 0.12 : 0.07) + 0.08 * h;
    shine_span = std::max(18.0, 0.42 * WIDTH);
    double sweep = 0.5 + 0.5 * std::sin(3.2 * t + phi);
    // With a span of 35.28 the strip's left edge travels from -2 to 46.72, so its right edge stops
    // 2 px short of the bar's end.
    shine_x = -2.0 + sweep * std::max(4.0, WIDTH - shine_span);
}

void EnemyHpBar::_draw(eng::Canvas& c) {
    // Every piece comes from the shared overlay sheet: a crowd's bars are a few quads each.
    using Sheet = ActorOverlaySheet;
    const eng::TextureRef tex = Sheet::texture();
    if (!tex) return;
    eng::BlendMode saved = c.get_blend_mode();
    if (glow_visible && glow_color.a > 0.0) {
        // Glow: the bar grown by 8 px sideways and 5 px up and down, shown at alpha x alpha.
        c.set_blend_mode(eng::BlendMode::Add);
        Sheet::draw(c, *tex, Sheet::BarGlow, eng::Rect2(-8, -5, WIDTH + 16, HEIGHT + 10),
                    eng::Color(glow_color.r, glow_color.g, glow_color.b, glow_color.a * glow_color.a));
        c.set_blend_mode(saved);
    }
    // A maximum of zero or less, or a value that is not finite, draws as empty.
    const double ratio = max_value > 0.0 && std::isfinite(value) ? std::clamp(value / max_value, 0.0, 1.0) : 0.0;
    const int state = fill_state(ratio);
    const StateLook& look = state_look(state);
    // Fields changed by hand, or set for another ratio than value / max_value, fail this test and
    // take the layered path.
    if (near(fill_color, look.fill) && near(border_color, look.border)) {
        Sheet::draw(c, *tex, Sheet::bar_state(state), eng::Rect2(0, 0, WIDTH, HEIGHT), eng::Color(1, 1, 1, 1));
    } else {
        // Colours of its own: the layers one by one.
        plate_quads(ratio, fill_color, border_color, [&](const eng::Rect2& to, const eng::Rect2& from, const eng::Color& m) {
            c.draw_texture_rect_region(*tex, to, from, m);
        });
    }
    if (shine_visible) {
        c.set_blend_mode(eng::BlendMode::Add);
        eng::Color sc = shine_color;
        sc.a *= shine_opacity;
        Sheet::draw(c, *tex, Sheet::White, eng::Rect2(shine_x, -1, shine_span, 3), sc);
        c.set_blend_mode(saved);
    }
}

}  // namespace game
