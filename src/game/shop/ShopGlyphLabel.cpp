/*
 * Draws a one-glyph label either through the font or as polygons. On each draw the label asks
 * whether its text is one of the known glyphs and whether the font lacks it; if so, outlines are
 * built around the label's centre and painted, otherwise the base label draws the text. The
 * answers about fonts and the switch that forces shapes are shared by all labels in the process.
 */
#include "game/shop/ShopGlyphLabel.hpp"

#include <cmath>
#include <map>
#include <utility>

#include "engine/render/Canvas.hpp"
#include "engine/render/TextCache.hpp"

namespace game {

using eng::Vector2;

namespace {

bool g_force_shapes = false;

// Alternates outer and inner corners, so n points give 2n vertices, PI / n apart: a five-pointed
// star has 10 vertices at 36 degree steps. As y grows downwards, a start of -90 degrees puts the
// first point at the top.
std::vector<Vector2> star_points(Vector2 c, double outer, double inner, int points, double start_deg) {
    std::vector<Vector2> out;
    const double step = eng::PI / points;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = start_deg * eng::PI / 180.0 + step * i;
        out.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    return out;
}

// A thin bar from a to b as a closed quad.
std::vector<Vector2> bar(Vector2 a, Vector2 b, double half_width) {
    Vector2 d = b - a;
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    // Coinciding ends have no direction and would divide by zero. The empty outline is skipped in
    // _draw, which wants at least three points.
    if (len <= 0) return {};
    Vector2 n(-d.y / len * half_width, d.x / len * half_width);
    return {a + n, b + n, b - n, a - n};
}

}  // namespace

ShopGlyphLabel::ShopGlyphLabel(std::string name, std::string text) : eng::Label(std::move(name), std::move(text)) {}

void ShopGlyphLabel::force_shapes_for_tests(bool on) { g_force_shapes = on; }

bool ShopGlyphLabel::font_has(const std::string& text, const std::string& font_path) {
    // Lives until the program ends and is never cleared, so the first answer for a text and font
    // path stays.
    static std::map<std::pair<std::string, std::string>, bool> cache;
    auto key = std::make_pair(text, font_path);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const bool has = eng::TextCache::has_glyphs(text, font_path);
    cache.emplace(key, has);
    return has;
}

bool ShopGlyphLabel::has_shape(const std::string& t) {
    // Must match the branches of shape_for. A glyph listed here without a branch there gives no
    // outlines, and the label would draw nothing. The whole text is compared, so two stars in one
    // label don't match.
    static const char* known[] = {"\u2605", "\u2606", "\u2726", "\u2727", "\u2736", "\u2739", "\u2744", "\u27B6"};
    for (const char* k : known)
        if (t == k) return true;
    return false;
}

bool ShopGlyphLabel::draws_shape() const {
    const std::string& t = get_text();
    // Checked before the test switch, so forcing shapes never touches text that has no shape.
    if (t.empty() || !has_shape(t)) return false;
    return g_force_shapes || !font_has(t, text_style().font_path);
}

std::vector<std::vector<Vector2>> ShopGlyphLabel::shape_for(const std::string& t, Vector2 c, double r, bool& filled) {
    filled = true;
    if (t == "\u2605" || t == "\u2606") {
        filled = t == "\u2605";
        return {star_points(c, r, r * 0.42, 5, -90)};
    }
    if (t == "\u2726" || t == "\u2727") {
        filled = t == "\u2726";
        return {star_points(c, r, r * 0.3, 4, -90)};
    }
    if (t == "\u2736") return {star_points(c, r, r * 0.5, 6, -90)};
    if (t == "\u2739") return {star_points(c, r, r * 0.6, 12, -90)};
    if (t == "\u2744") {
        std::vector<std::vector<Vector2>> out;
        // Three full-length bars 60 degrees apart make the six arms.
        for (int i = 0; i < 3; ++i) {
            const double a = eng::PI / 2 + i * eng::PI / 3;
            Vector2 d(std::cos(a) * r, std::sin(a) * r);
            out.push_back(bar(c - d, c + d, r * 0.09));
            // Two small branches near each end.
            for (double sgn : {-1.0, 1.0}) {
                Vector2 tip = c + d * (0.62 * sgn);
                for (double side : {-0.5, 0.5}) {
                    // The branches leave the arm at 60 degrees to either side (0.5 × PI / 1.5 = PI
                    // / 3). At the negative end half a turn is added, so they point outwards there
                    // too.
                    const double b = a + side * eng::PI / 1.5 + (sgn < 0 ? eng::PI : 0);
                    out.push_back(bar(tip, tip + Vector2(std::cos(b), std::sin(b)) * (r * 0.32), r * 0.07));
                }
            }
        }
        return out;
    }
    if (t == "\u27B6") {
        // An arrow flying up to the right, with fletching.
        Vector2 tail = c + Vector2(-0.78 * r, 0.78 * r), tip = c + Vector2(0.72 * r, -0.72 * r);
        std::vector<std::vector<Vector2>> out{bar(tail, tip, r * 0.08)};
        Vector2 head = c + Vector2(0.95 * r, -0.95 * r);
        out.push_back({head, head + Vector2(-0.62 * r, 0.12 * r), head + Vector2(-0.12 * r, 0.62 * r)});
        for (double k : {0.0, 0.22}) {
            Vector2 f = tail + Vector2(k * r, -k * r);
            out.push_back(bar(f, f + Vector2(-0.05 * r, -0.4 * r), r * 0.06));
            out.push_back(bar(f, f + Vector2(0.4 * r, 0.05 * r), r * 0.06));
        }
        return out;
    }
    return {};
}

void ShopGlyphLabel::_draw(eng::Canvas& c) {
    if (!draws_shape()) {
        eng::Label::_draw(c);
        return;
    }
    const eng::TextStyle st = text_style();
    const Vector2 size = get_size();
    // 46% of the font size, but no more than half the shorter side and no less than 2 px. A size
    // of 20 in a 16 × 24 label gives min(9.2, 8) = 8.
    const double r = std::max(2.0, std::min(st.size * 0.46, std::min(size.x, size.y) * 0.5));
    bool filled = true;
    const auto shapes = shape_for(get_text(), size * 0.5, r, filled);
    const double outline = std::max(1.0, double(st.outline_size));
    for (const auto& poly : shapes) {
        if (poly.size() < 3) continue;
        // Painted before the shape and twice as wide as the outline, because a stroke is centred
        // on the edge: the fill then covers the inner half.
        if (st.outline_size > 0) c.draw_polyline(poly, st.outline_color, outline * 2.0, true);
        if (filled)
            c.draw_colored_polygon(poly, st.color);
        else
            c.draw_polyline(poly, st.color, std::max(1.0, r * 0.16), true);
    }
}

}  // namespace game
