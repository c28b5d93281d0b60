/*
 * Paints the shop's pictures pixel by pixel and hands them out as textures. The texture functions
 * try a packaged file first and otherwise give the cache a key and a painter to call, so the key
 * has to tell apart pictures that differ. The painters sample at pixel centres, work out a
 * distance or a share of the size, and turn it into colour through the small helpers at the top.
 * Portraits are the exception: they recolour a figure drawn elsewhere.
 */
#include "game/shop/ShopArt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/services/AssetPaths.hpp"
#include "game/ui/DarkMagePortrait.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smooth(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// A cheap hash noise in 0..1, steady per pixel.
double hash(int x, int y) {
    // Unsigned arithmetic wraps, so the overflow is well defined and part of the mixing. The low
    // 16 bits then become a fraction of 65535.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Six hex digits without alpha, each channel cut down to a whole number: (0.5, 0.2, 0.8) becomes
// "7f33cc". Accents that agree in these digits share one cached picture.
std::string colour_key(const Color& c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", int(c.r * 255), int(c.g * 255), int(c.b * 255));
    return buf;
}

// Inside test and distance to the edge of a convex polygon (px, negative inside).
double sd_convex(const Vector2& p, const std::vector<Vector2>& v) {
    // The points have to run clockwise as seen on screen, with y pointing down. In the opposite
    // order the cross product below turns negative for inner points and they count as outside.
    double d = 1e18;
    bool inside = true;
    // j trails i and starts at the last point, so the closing edge is covered too.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vector2 e = v[i] - v[j], w = p - v[j];
        // The floor avoids a division by zero when two neighbouring points coincide.
        const double len2 = std::max(1e-9, e.x * e.x + e.y * e.y);
        // Clamping keeps the nearest point on the edge itself, so beyond its ends the distance is
        // taken to the corner.
        const double t = clamp01((w.x * e.x + w.y * e.y) / len2);
        Vector2 b = w - e * t;
        d = std::min(d, std::sqrt(b.x * b.x + b.y * b.y));
        if (e.x * w.y - e.y * w.x < 0) inside = false;
    }
    return inside ? -d : d;
}

}  // namespace

eng::Image ShopArt::make_background(int w, int h) {
    eng::Image img(w, h);
    const Color top = Color::from_hex("1B1536"), bottom = Color::from_hex("07060F"), warm = Color::from_hex("6A3F8F");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            Color c = top.lerp(bottom, v);
            // A violet glow behind the cards and a darker rim.
            const double dx = (u - 0.5) * 1.6, dy = (v - 0.45) * 1.2;
            // The bottom corners reach about 1.04. The glow, which ends at 0.85, is gone there,
            // while the darkening, which would peak at 1.25, stays short of full strength.
            const double r = std::sqrt(dx * dx + dy * dy);
            c = c.lerp(warm, 0.34 * (1.0 - smooth(0.0, 0.85, r)));
            c = c.darkened(0.5 * smooth(0.55, 1.25, r));
            // Slow arches of the hall, as faint vertical bands.
            const double band = 0.5 + 0.5 * std::cos(u * eng::TAU * 4.0);
            // The cosine makes four full waves across the width, peaking at both sides and the
            // middle, and the factor 1 - v lets them fade out towards the bottom.
            c = c.lightened(0.035 * band * (1.0 - v));
            // Drifting motes.
            if (hash(x / 3, y / 3) > 0.9975) c = c.lerp(Color::from_hex("C8B6FF"), 0.5 * (1.0 - v));
            img.set_pixel(x, y, c);
        }
    return img;
}

eng::Image ShopArt::make_top_bar_frame(int w, int h) {
    eng::Image img(w, h);
    const Color plate_top = Color::from_hex("3A2350"), plate_bottom = Color::from_hex("160C24");
    const Color gold = Color::from_hex("E8C46A"), gold_dark = Color::from_hex("8A6326");
    const double cap = h * 0.5;  // the pointed ends
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Distance into the banner from its outline (pointed caps at both ends).
            const double mid = h * 0.5;
            const double end_in = std::min(px, w - px);
            const double inset_y = std::min(py, h - py);
            // Slants the ends: cap equals mid, so a pixel loses 0.55 px per pixel of distance from
            // the middle line. At a height of 122 the top row starts about 33 px in, while the
            // middle starts at the very edge.
            const double cap_in = end_in - std::fabs(py - mid) * (cap / mid) * 0.55;
            const double d = std::min(inset_y, cap_in);
            if (d <= 0) continue;
            // Softens the outline: a pixel centre half a pixel inside gets half opacity, and from
            // one pixel inwards the plate is solid.
            const double a = clamp01(d);
            const double v = py / h;
            Color c = plate_top.lerp(plate_bottom, v);
            c = c.lightened(0.12 * std::exp(-std::pow((v - 0.22) / 0.12, 2.0)));
            // d picks the trim in pixels from the outline: a gold rim below 5, a dark groove up to
            // 7 and a thin gold line between 11 and 12.5. What lies between keeps the plate's
            // colour.
            if (d < 5.0) c = gold_dark.lerp(gold, clamp01(1.0 - v * 0.8));
            else if (d < 7.0) c = c.darkened(0.5);
            else if (d > 11.0 && d < 12.5) c = c.lerp(gold, 0.55);
            img.set_pixel(x, y, c.with_alpha(a));
        }
    // Gold studs along the inner trim.
    for (int k = 1; k < 12; ++k) {
        // Eleven studs per row, 88.75 px apart at a width of 1065, leaving the ends free.
        const double cx = w * k / 12.0;
        for (double cy : {8.5, h - 8.5})
            for (int y = int(cy - 4); y <= int(cy + 4); ++y)
                for (int x = int(cx - 4); x <= int(cx + 4); ++x) {
                    const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    if (r < 3.2) img.set_pixel(x, y, gold.lightened(0.3 * (1.0 - r / 3.2)));
                }
    }
    return img;
}

eng::Image ShopArt::make_diamond(int size) {
    const int s = std::max(8, size);
    eng::Image img(s, s);
    // Facet corners are given as shares of the side, so the shape scales with the size.
    auto P = [s](double x, double y) { return Vector2(x * s, y * s); };
    // Crown, girdle and pavilion facets, lit from the upper left.
    struct Facet {
        std::vector<Vector2> pts;
        Color c;
    };
    const std::vector<Facet> facets = {
        {{P(0.30, 0.12), P(0.70, 0.12), P(0.62, 0.34), P(0.38, 0.34)}, Color::from_hex("D8FBFF")},
        {{P(0.08, 0.34), P(0.30, 0.12), P(0.38, 0.34)}, Color::from_hex("9FEAFF")},
        {{P(0.62, 0.34), P(0.70, 0.12), P(0.92, 0.34)}, Color::from_hex("5CC8F0")},
        {{P(0.08, 0.34), P(0.38, 0.34), P(0.5, 0.9)}, Color::from_hex("57B9EE")},
        {{P(0.38, 0.34), P(0.62, 0.34), P(0.5, 0.9)}, Color::from_hex("8EE2FF")},
        {{P(0.62, 0.34), P(0.92, 0.34), P(0.5, 0.9)}, Color::from_hex("2F86CC")},
    };
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            Vector2 p(x + 0.5, y + 0.5);
            for (const Facet& f : facets) {
                const double d = sd_convex(p, f.pts);
                // Opacity falls from full at half a pixel inside to nothing at half a pixel
                // outside. Blending is needed because a pixel on a shared edge receives a part
                // from both facets.
                if (d < 0.5) img.blend_pixel(x, y, f.c.with_alpha(clamp01(0.5 - d)));
            }
        }
    return img;
}

eng::Image ShopArt::make_card_background(const Color& accent, int w, int h) {
    eng::Image img(w, h);
    const Color top = accent.darkened(0.55), bottom = accent.darkened(0.86);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            Color c = top.lerp(bottom, smooth(0.0, 1.0, v));
            // Light from behind the portrait.
            const double dx = (u - 0.5) * 1.3, dy = (v - 0.28) * 1.1;
            c = c.lerp(accent.lightened(0.2), 0.32 * (1.0 - smooth(0.0, 0.55, std::sqrt(dx * dx + dy * dy))));
            // Fine diagonal engraving.
            const double diag = std::fmod((x + y) * 1.0, 14.0);
            // True where x + y is a multiple of 14, which draws lines one pixel wide.
            if (diag < 1.0) c = c.lightened(0.05);
            // Darker edges.
            const double edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            c = c.darkened(0.45 * (1.0 - smooth(0.0, 0.12, edge)));
            img.set_pixel(x, y, c);
        }
    return img;
}

eng::Image ShopArt::make_portrait(const Color& accent, int w, int h) {
    // The guide's hooded figure, recoloured into the mage's accent.
    eng::Image base = DarkMagePortrait::make_placeholder(w, h);
    const Color shadow = accent.darkened(0.8), light = accent.lightened(0.55);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) {
            Color p = base.get_pixel(x, y);
            if (p.a <= 0) continue;
            const double lum = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
            // Two ramps meet at the accent: brightness 0 gives the shadow, 0.25 lies halfway to
            // the accent, 0.5 is the accent itself and 1 the light tone.
            Color c = lum < 0.5 ? shadow.lerp(accent, lum * 2.0) : accent.lerp(light, (lum - 0.5) * 2.0);
            // The eyes stay bright.
            if (lum > 0.85) c = Color(1, 1, 1, 1).lerp(light, 0.3);
            // Keeping the figure's own alpha preserves its soft outline.
            base.set_pixel(x, y, c.with_alpha(p.a));
        }
    return base;
}

eng::TextureRef ShopArt::background() {
    if (auto t = eng::TextureCache::try_load(BACKGROUND_PATH)) return t;
    return eng::TextureCache::generated("game/shop_background", [] { return make_background(768, 512); });
}

eng::TextureRef ShopArt::top_bar_frame() {
    if (auto t = eng::TextureCache::try_load(TOP_BAR_FRAME_PATH)) return t;
    return eng::TextureCache::generated("game/shop_top_bar_frame", [] { return make_top_bar_frame(1065, 122); });
}

eng::TextureRef ShopArt::diamond_icon() {
    if (auto t = eng::TextureCache::try_load(AssetPaths::DIAMOND_ICON.path())) return t;
    return eng::TextureCache::generated("game/shop_diamond", [] { return make_diamond(64); });
}

eng::TextureRef ShopArt::card_background(const std::string& type, const Color& accent) {
    if (auto t = eng::TextureCache::try_load(std::string(CARD_BACKGROUND_PREFIX) + type + ".png")) return t;
    // Keyed by colour, not by type, since the accent is what the painter depends on besides the
    // fixed size. The lambda holds its own copy of the accent.
    return eng::TextureCache::generated("game/shop_card_bg_" + colour_key(accent),
                                        [accent] { return make_card_background(accent, 213, 234); });
}

eng::TextureRef ShopArt::portrait(const std::string& type, const Color& accent, bool dark_mage) {
    if (auto t = eng::TextureCache::try_load(std::string(PORTRAIT_FOLDER) + type + ".png")) return t;
    // Checked after the type's own file, so a packaged portrait wins over the dark mage's picture
    // too.
    if (dark_mage) return DarkMagePortrait::texture();
    return eng::TextureCache::generated("game/shop_portrait_" + colour_key(accent),
                                        [accent] { return make_portrait(accent, 192, 216); });
}

}  // namespace game
