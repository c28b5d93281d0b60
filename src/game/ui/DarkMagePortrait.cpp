#include "game/ui/DarkMagePortrait.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

const Color CLOAK_TOP = Color::from_hex("5E33C2");
const Color CLOAK_BOTTOM = Color::from_hex("1F0F45");
const Color RIM = Color::from_hex("C3A2FF");
const Color EYE = Color::from_hex("F1E6FF");
const Color EYE_GLOW = Color::from_hex("B58CFF");

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Signed distance (px, negative inside) to an ellipse; close enough for edges and rims.
double sd_ellipse(const Vector2& p, const Vector2& c, double rx, double ry) {
    Vector2 q((p.x - c.x) / rx, (p.y - c.y) / ry);
    return (std::sqrt(q.x * q.x + q.y * q.y) - 1.0) * std::min(rx, ry);
}

// Signed distance to a convex or concave polygon (even-odd inside test).
double sd_polygon(const Vector2& p, const std::vector<Vector2>& v) {
    double d = 1e18;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        double t = clamp01((w.x * e.x + w.y * e.y) / std::max(1e-9, e.x * e.x + e.y * e.y));
        Vector2 b = w - e * t;
        d = std::min(d, std::sqrt(b.x * b.x + b.y * b.y));
        bool c1 = v[i].y > p.y, c2 = v[j].y > p.y;
        if (c1 != c2 && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) inside = !inside;
    }
    return inside ? -d : d;
}

// Smooth union, so the hood flows into the shoulders.
double smin(double a, double b, double k) {
    double h = clamp01(0.5 + 0.5 * (b - a) / k);
    return b + (a - b) * h - k * h * (1.0 - h);
}

double coverage(double sd) { return clamp01(0.5 - sd); }

Color lerp(const Color& a, const Color& b, double t) { return a.lerp(b, clamp01(t)); }

}  // namespace

eng::Image DarkMagePortrait::make_placeholder(int width, int height) {
    const int w = std::max(16, width), h = std::max(16, height);
    eng::Image img(w, h, Color(0, 0, 0, 0));
    const double sx = w / 256.0, sy = h / 288.0, s = std::min(sx, sy);
    auto P = [&](double x, double y) { return Vector2(x * sx, y * sy); };

    const std::vector<Vector2> hood_tip = {P(128, 14), P(78, 112), P(178, 112)};
    const std::vector<Vector2> cloak = {P(84, 170), P(172, 170), P(236, 288), P(20, 288)};
    const std::vector<Vector2> clasp = {P(128, 196), P(139, 208), P(128, 220), P(117, 208)};

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vector2 p(x + 0.5, y + 0.5);
            // Halo behind the figure.
            double gd = (p - P(128, 128)).length() / (126.0 * s);
            if (gd < 1.0) img.blend_pixel(x, y, VIOLET.with_alpha(0.42 * std::pow(1.0 - gd, 2.0)));

            // Hood and cloak.
            double hood = std::min(sd_ellipse(p, P(128, 120), 62 * sx, 78 * sy), sd_polygon(p, hood_tip));
            double body = smin(hood, sd_polygon(p, cloak), 26 * s);
            double a = coverage(body);
            if (a > 0) {
                double shade = (p.y / h) * 0.85 + std::fabs(p.x - w * 0.5) / w * 0.5;
                Color c = lerp(CLOAK_TOP, CLOAK_BOTTOM, shade);
                // A rim of light along the outline, strongest on the upper left.
                double rim = clamp01(1.0 + body / (7.0 * s)) * clamp01(1.1 - p.y / h) *
                             clamp01(0.6 + (w * 0.5 - p.x) / w);
                c = lerp(c, RIM, rim * 0.85);
                // A fold down the middle of the cloak.
                double fold = std::exp(-std::pow((p.x - w * 0.5) / (5.0 * sx), 2.0)) * clamp01((p.y - 180 * sy) / h * 3);
                c = lerp(c, CLOAK_BOTTOM, fold * 0.6);
                // The cloak fades out at the bottom, so the bust sits in the box rather than being cut.
                double fade = clamp01((h - p.y) / (64.0 * sy));
                img.blend_pixel(x, y, c.with_alpha(a * fade));
            }

            // The dark opening of the hood, with a gold trim.
            double face = sd_ellipse(p, P(128, 134), 38 * sx, 48 * sy);
            double trim = std::fabs(face - 2.5 * s) - 2.2 * s;
            double ta = coverage(trim);
            if (ta > 0) img.blend_pixel(x, y, GOLD.with_alpha(ta * clamp01(1.2 - (p.y - 100 * sy) / (90 * sy))));
            double fa = coverage(face);
            if (fa > 0) {
                double depth = clamp01(-face / (30 * s));
                img.blend_pixel(x, y, lerp(Color::from_hex("1B0E36"), INK, depth).with_alpha(fa));
            }

            // Eyes: a glow and a bright core each.
            for (double ex : {110.0, 146.0}) {
                Vector2 ec = P(ex, 132);
                double glow = (p - ec).length() / (17.0 * s);
                if (glow < 1.0 && fa > 0) img.blend_pixel(x, y, EYE_GLOW.with_alpha(0.55 * std::pow(1.0 - glow, 2.0)));
                double core = sd_ellipse(p, ec, 8.5 * sx, 4.0 * sy);
                if (coverage(core) > 0) img.blend_pixel(x, y, EYE.with_alpha(coverage(core)));
            }

            // Gold clasp at the collar.
            double ca = coverage(sd_polygon(p, clasp));
            if (ca > 0) img.blend_pixel(x, y, GOLD.with_alpha(ca));
        }
    return img;
}

eng::TextureRef DarkMagePortrait::texture() {
    if (auto t = eng::TextureCache::try_load(PORTRAIT_PATH)) return t;
    return eng::TextureCache::generated("game/dark_mage_portrait", [] { return make_placeholder(); });
}

}  // namespace game
