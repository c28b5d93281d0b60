/*
 * Paints the frames of an explosion from formulas, with no picture files. The frame index becomes
 * a time from 0 to 1, which sets the size and opacity of four layers. Each pixel then blends them
 * in a fixed order, smoke, fire, ring and flash, so later layers cover earlier ones. Distances are
 * in units of half the image size, so the look does not depend on the resolution.
 */
#include "game/vfx/DeathBurstArt.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using eng::Color;

namespace {

// Eases from 0 at a to 1 at b. The edges may be given in reverse for a falling curve: with a = 1,
// b = 0 and x = 0.25, t is 0.75 and the result about 0.84. They must differ, or the division
// fails.
double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Color lerp(const Color& a, const Color& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// Fire from the white-hot middle to the dark red rim, f = 0..1 of the radius.
Color fire_at(double f) {
    static const Color stops[] = {Color(1.0, 0.98, 0.86, 1), Color(1.0, 0.84, 0.36, 1), Color(0.98, 0.46, 0.10, 1),
                                  Color(0.62, 0.14, 0.04, 1)};
    static const double at[] = {0.0, 0.4, 0.75, 1.0};
    f = std::clamp(f, 0.0, 1.0);
    // Finds the segment holding f and blends within it: 0.5 lies between 0.4 and 0.75, so it is
    // about 29% of the way from the second colour to the third.
    for (int i = 0; i < 3; ++i)
        if (f <= at[i + 1]) return lerp(stops[i], stops[i + 1], (f - at[i]) / (at[i + 1] - at[i]));
    return stops[3];
}

}  // namespace

eng::Image DeathBurstArt::make_frame(int index, int size) {
    size = std::clamp(size, 8, 1024);
    index = std::clamp(index, 0, FRAME_COUNT - 1);
    const double t = double(index) / (FRAME_COUNT - 1);
    eng::Image img(size, size, Color(0, 0, 0, 0));
    const double half = size * 0.5;
    const double px = 1.0 / half;  // one pixel in units of the half size

    // The fireball swells fast then slows; it cools and burns out from the middle.
    const double fire_r = 0.26 + 0.5 * (1.0 - (1.0 - t) * (1.0 - t));
    const double fire_a = 0.96 * (1.0 - smoothstep(0.55, 1.0, t));
    // The hole stays closed until t = 0.35 and ends at 92% of the fire's radius, leaving a thin
    // shell while fire_a fades.
    const double hole_r = fire_r * 0.92 * smoothstep(0.35, 1.0, t);
    const double cool = smoothstep(0.2, 0.9, t);
    const double smoke_r = 0.5 + 0.4 * t;
    const double smoke_a = 0.5 * smoothstep(0.15, 0.45, t) * (1.0 - smoothstep(0.65, 1.0, t));
    // The ring lives for the first 60% of the time, widening from 0.3 to 0.95 as it fades.
    const double ring_t = t / 0.6;
    const double ring_r = 0.3 + 0.65 * ring_t, ring_a = ring_t < 1.0 ? 0.75 * (1.0 - ring_t) : 0.0;
    const double flash_t = t / 0.3;
    // The radius shrinks from 0.38 to about 0.23 by t = 0.3. Later it would go on to below zero,
    // so the flash_a test must guard its use as a divisor.
    const double flash_r = 0.38 * (1.0 - 0.4 * flash_t), flash_a = flash_t < 1.0 ? 1.0 - flash_t : 0.0;

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres to keep the grid symmetric: at size 8, u runs from -0.875 to
            // 0.875.
            const double u = (x + 0.5 - half) / half, v = (y + 0.5 - half) / half;
            const double rho = std::sqrt(u * u + v * v);
            if (rho > 1.0) continue;
            // The angle jumps between -pi and pi on the left side. The waves below multiply it by
            // whole numbers, so they meet there without a seam. Their amplitudes add up to 1,
            // which keeps `lump` within -1 to 1.
            const double th = std::atan2(v, u);
            // Lumpy edges that roll a little from frame to frame.
            const double lump = 0.5 * std::sin(5 * th + 1.3) + 0.3 * std::sin(9 * th + 2.1 + 3 * t) +
                                0.2 * std::sin(14 * th + 0.7 - 2 * t);

            if (smoke_a > 0) {
                const double r = smoke_r * (1.0 + 0.08 * lump);
                const double d = std::fabs(rho - r) / 0.2;
                if (d < 1.0) {
                    const double a = smoke_a * (1.0 - d * d) * (0.8 + 0.2 * std::sin(7 * th + 4 * t));
                    img.blend_pixel(x, y, Color(0.17, 0.13, 0.11, a));
                }
            }
            if (fire_a > 0) {
                const double r = fire_r * (1.0 + 0.12 * lump);
                // Edges in reverse order: 1 inside the fireball, falling to 0 just past its rim.
                const double edge = smoothstep(r + px, r - 2 * px - 0.04, rho);
                const double hole = hole_r > 0 ? smoothstep(hole_r * (1.0 + 0.1 * lump) - 0.06, hole_r + 0.06, rho) : 1.0;
                const double a = fire_a * edge * hole;
                if (a > 0) {
                    // Cooling shifts the whole ramp. At cool = 0 the rim reaches only 0.6 of it;
                    // at cool = 1 the middle starts at 0.35 and everything beyond 65% of the
                    // radius is the darkest red, as fire_at clamps.
                    Color c = fire_at(rho / std::max(r, 1e-3) * (0.6 + 0.4 * cool) + 0.35 * cool);
                    c.a = a;
                    img.blend_pixel(x, y, c);
                }
            }
            if (ring_a > 0) {
                const double d = std::fabs(rho - ring_r) / 0.045;
                if (d < 1.0) img.blend_pixel(x, y, Color(1.0, 0.92, 0.64, ring_a * (1.0 - d)));
            }
            if (flash_a > 0 && rho < flash_r) {
                const double f = rho / flash_r;
                img.blend_pixel(x, y, Color(1, 1, 0.94, flash_a * (1.0 - f * f)));
            }
        }
    return img;
}

std::vector<eng::TextureRef> DeathBurstArt::frames() {
    std::vector<eng::TextureRef> out;
    // Each frame has its own key, and the lambda holds its own copy of `i`, so it paints the right
    // frame whenever it is run.
    for (int i = 0; i < FRAME_COUNT; ++i)
        out.push_back(eng::TextureCache::generated("death_burst_" + std::to_string(i), [i] { return make_frame(i); }));
    return out;
}

}  // namespace game
