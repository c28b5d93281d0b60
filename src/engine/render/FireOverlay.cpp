#include "engine/render/FireOverlay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/FxTextures.hpp"

namespace eng {

namespace {
constexpr double CLOCK_WRAP = 6283.185307179586;  // 2 pi x 1000 s: keeps the sines precise
}

FireOverlay::FireOverlay() { set_blend_mode(BlendMode::Add); }
FireOverlay::FireOverlay(std::string name) : Node2D(std::move(name)) { set_blend_mode(BlendMode::Add); }

double FireOverlay::ripple_offset(double v, double t, double ts, double dist) {
    return std::sin(10.0 * v + t * ts) * dist + std::sin(25.0 * v + 3.0 * t) * dist * 0.5;
}

namespace {
// Two triangles per strip, the same for every flame.
const std::vector<int>& strip_indices(int rows) {
    static const std::vector<int> idx = [rows] {
        std::vector<int> out;
        out.reserve(size_t(rows) * 6);
        for (int j = 0; j < rows; ++j) {
            int k = 2 * j;
            out.insert(out.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
        }
        return out;
    }();
    return idx;
}

// sin and cos of k * v for each row's v = j / rows: a ripple wave sin(k v + phase) is then one
// sum of products per row (the angle-sum rule) instead of a sine per row.
template <int ROWS>
struct RowWave {
    double s[ROWS + 1], c[ROWS + 1];
    explicit RowWave(double k) {
        for (int j = 0; j <= ROWS; ++j) {
            const double a = k * (double(j) / ROWS);
            s[j] = std::sin(a);
            c[j] = std::cos(a);
        }
    }
};
}  // namespace

void FireOverlay::_process(double delta) {
    if (!std::isfinite(delta) || delta <= 0.0) return;
    time += delta * (std::isfinite(speed) ? speed : 1.0);
    if (time > CLOCK_WRAP) time -= CLOCK_WRAP;
}

void FireOverlay::draw_layer(Canvas& canvas, const Layer& layer, double height_mul, double alpha_mul, double bright) {
    double fs = (std::isfinite(flame_scale) ? std::max(0.0, flame_scale) : 0.0) *
                (std::isfinite(layer.scale) ? std::fabs(layer.scale) : 0.0);
    double w = layer.size.x * fs, h = layer.size.y * fs * height_mul;
    if (!(w > 0.0) || !(h > 0.0)) return;
    double a = clampd(layer.color.a * layer.alpha_mul * alpha_mul, 0.0, 1.0);
    if (!(a > 0.0)) return;
    TextureRef tex = layer.texture;
    if (!tex) {
        // Generated flames are cached by size; a coarse size keeps the cache small.
        int tw = std::clamp(static_cast<int>(std::lround(layer.size.x / 8.0)) * 8, 8, 256);
        int th = std::clamp(static_cast<int>(std::lround(layer.size.y / 8.0)) * 8, 8, 256);
        tex = FxTextures::flame(tw, th);
    }
    if (!tex) return;
    Color c(layer.color.r * bright, layer.color.g * bright, layer.color.b * bright, a);
    // The base stays on the layer's bottom edge when the flame flickers taller.
    Vector2 centre = layer.offset * fs + Vector2(0, layer.size.y * fs * 0.5 - h * 0.5);
    verts_.resize(size_t(2 * (ROWS + 1)));
    const double dist = layer.distortion;
    static const RowWave<ROWS> wave(10.0);
    const double phase = time * layer.time_scale, sp = std::sin(phase), cp = std::cos(phase);
    for (int j = 0; j <= ROWS; ++j) {
        double v = double(j) / ROWS;
        // The base stays anchored; the tip licks the most. (ripple_offset, its second wave
        // worked out once for both layers.)
        double ripple = (wave.s[j] * cp + wave.c[j] * sp) * dist + second_wave_[j] * dist * 0.5;
        double shift = ripple * w * (1.0 - 0.6 * v);
        double y = centre.y - h * 0.5 + v * h;
        double x0 = centre.x - w * 0.5 + shift;
        verts_[size_t(2 * j)] = Vertex{Vector2(x0, y), c, Vector2(0, v)};
        verts_[size_t(2 * j + 1)] = Vertex{Vector2(x0 + w, y), c, Vector2(1, v)};
    }
    canvas.draw_triangles(verts_, strip_indices(ROWS), tex.get());
}

void FireOverlay::_draw(Canvas& canvas) {
    double k = std::isfinite(intensity) ? clampd(intensity, 0.0, 2.0) : 0.0;
    if (k <= 0.0) return;
    double f = std::isfinite(flicker) ? clampd(flicker, 0.0, 4.0) : 0.0;
    // Flicker of height and brightness, faster than the ripple.
    double wave = 0.5 * std::sin(time * 7.3) + 0.35 * std::sin(time * 13.1 + 1.7);
    double height_mul = 1.0 + 0.05 * wave * f * std::min(1.0, k);
    double alpha_mul = std::min(1.0, k) * std::max(0.0, 1.0 + 0.1 * wave * f);
    double bright = std::max(1.0, k);  // above 1 intensity brightens instead of adding opacity
    static const RowWave<ROWS> second(25.0);
    const double sp = std::sin(3.0 * time), cp = std::cos(3.0 * time);
    for (int j = 0; j <= ROWS; ++j) second_wave_[j] = second.s[j] * cp + second.c[j] * sp;
    BlendMode saved = canvas.get_blend_mode();
    canvas.set_blend_mode(get_blend_mode());
    draw_layer(canvas, glow, height_mul, alpha_mul, bright);
    draw_layer(canvas, core, height_mul, alpha_mul, bright);
    canvas.set_blend_mode(saved);
}

}  // namespace eng
