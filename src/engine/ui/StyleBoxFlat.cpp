/*
 * Turns a rect and the box settings into coloured triangles, drawn back to front: shadow, centre,
 * border, then a feathered edge that fades to nothing. rounded_outline() makes rings of points,
 * fill_fan() fills one ring, and the ring functions join two of them point by point, so the
 * outlines within one draw() must share the same detail. The margin methods are separate from
 * drawing and only tell the owner where content goes. A new setting that draw() reads must also go
 * into add_to_key().
 */
#include "engine/ui/StyleBoxFlat.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

void StyleBoxFlat::set_border_width_all(double w) {
    for (double& b : border_width) b = w;
}
void StyleBoxFlat::set_corner_radius_all(double r) {
    for (double& c : corner_radius) c = r;
}
void StyleBoxFlat::set_content_margin_all(double m) {
    for (double& c : content_margin) c = m;
}
void StyleBoxFlat::set_expand_margin_all(double m) {
    for (double& e : expand_margin) e = m;
}

double StyleBoxFlat::get_margin(int side) const {
    if (side < 0 || side > 3) return 0;
    // Zero is a real margin here; only a negative one falls back to the border width.
    return content_margin[side] >= 0 ? content_margin[side] : border_width[side];
}

Vector2 StyleBoxFlat::get_minimum_size() const {
    return {get_margin(0) + get_margin(2), get_margin(1) + get_margin(3)};
}

Rect2 StyleBoxFlat::content_rect(const Rect2& r) const {
    double l = get_margin(0), t = get_margin(1);
    // A rect smaller than its margins gives an empty size, not a negative one: width 10 with
    // margins of 8 on both sides gives width 0, with the position still moved by 8.
    return {r.position.x + l, r.position.y + t, std::max(0.0, r.size.x - l - get_margin(2)),
            std::max(0.0, r.size.y - t - get_margin(3))};
}

// Returns 4 * (detail + 1) points whatever the radii are. A corner of radius 0 repeats the same
// point detail + 1 times, which keeps the count equal for rings between a round and a square
// outline.
std::vector<Vector2> StyleBoxFlat::rounded_outline(const Rect2& r, const double radii[4], int detail) {
    detail = std::clamp(detail, 1, 32);
    double w = std::max(0.0, r.size.x), h = std::max(0.0, r.size.y);
    double rad[4];
    // Half the shorter side is the limit, so neighbouring arcs cannot overlap: radius 50 on a 100
    // by 20 rect becomes 10.
    for (int i = 0; i < 4; ++i) rad[i] = std::clamp(radii[i], 0.0, std::min(w, h) * 0.5);
    const double l = r.position.x, t = r.position.y, rr = l + w, b = t + h;
    const Vector2 centers[4] = {{l + rad[0], t + rad[0]}, {rr - rad[1], t + rad[1]}, {rr - rad[2], b - rad[2]},
                                {l + rad[3], b - rad[3]}};
    std::vector<Vector2> pts;
    pts.reserve(4 * (detail + 1));
    for (int c = 0; c < 4; ++c) {
        // Screen y grows down, so PI..1.5PI is the top-left quarter, going clockwise.
        double a0 = PI + c * (PI * 0.5);
        // Both ends of the arc are included; the straight sides are simply the gaps between one
        // corner's last point and the next corner's first.
        for (int i = 0; i <= detail; ++i) {
            double a = a0 + (PI * 0.5) * i / detail;
            pts.push_back(centers[c] + Vector2(std::cos(a), std::sin(a)) * rad[c]);
        }
    }
    return pts;
}

namespace {

// Fills a convex outline as horizontal slabs: each trapezoid covers only its own rows, so the
// rasterizer sets up about two spans a row instead of one per fan triangle (a fan from the
// centre makes every triangle span the whole box height).
void fill_fan(Canvas& canvas, const std::vector<Vector2>& outline, const Color& c) {
    if (outline.size() < 3 || c.a <= 0) return;
    std::vector<double> ys;
    ys.reserve(outline.size());
    for (const auto& p : outline) ys.push_back(p.y);
    std::sort(ys.begin(), ys.end());
    // Points meant to share a height can differ by rounding in the sine, so near-equal heights are
    // merged to avoid slabs of almost no height.
    ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }), ys.end());
    if (ys.size() < 2) return;
    const size_t n = outline.size();
    // Finds the leftmost and rightmost x of the outline at height y by testing each edge. The
    // start values are crossed over, so the result is false when no edge reaches y. One span per
    // height is enough only because the outline is convex.
    auto span_at = [&](double y, double& xl, double& xr) {
        xl = 1e300;
        xr = -1e300;
        for (size_t i = 0; i < n; ++i) {
            const Vector2& a = outline[i];
            const Vector2& b = outline[(i + 1) % n];
            double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            if (y < lo - 1e-9 || y > hi + 1e-9) continue;
            // A level edge would divide by almost zero below, so both of its ends are taken
            // instead.
            if (hi - lo < 1e-9) {
                xl = std::min({xl, a.x, b.x});
                xr = std::max({xr, a.x, b.x});
                continue;
            }
            // Linear interpolation along the edge: from (0, 0) to (10, 20), y 5 gives x 2.5.
            double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        return xl <= xr;
    };
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(ys.size() * 2);
    idx.reserve(ys.size() * 6);
    double xl0, xr0;
    if (!span_at(ys[0], xl0, xr0)) return;
    v.push_back({{xl0, ys[0]}, c, {}});
    v.push_back({{xr0, ys[0]}, c, {}});
    for (size_t k = 1; k < ys.size(); ++k) {
        double xl1, xr1;
        if (!span_at(ys[k], xl1, xr1)) return;
        // Taken before the new pair is pushed, so it names the previous left point. With four
        // vertices stored, base is 2 and the slab becomes the triangles 2, 3, 5 and 2, 5, 4.
        int base = int(v.size()) - 2;
        v.push_back({{xl1, ys[k]}, c, {}});
        v.push_back({{xr1, ys[k]}, c, {}});
        idx.insert(idx.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    }
    canvas.draw_triangles(v, idx);
}

// Strip between two outlines with the same point count; colours per outline point.
void fill_ring_colors(Canvas& canvas, const std::vector<Vector2>& outer, const std::vector<Vector2>& inner,
                      const std::vector<Color>& outer_c, const std::vector<Color>& inner_c) {
    // Points are paired by index, so outlines of different length draw nothing. The colour lists
    // are not checked and must be as long as the outlines.
    if (outer.size() != inner.size() || outer.size() < 3) return;
    int n = int(outer.size());
    std::vector<Vertex> v;
    v.reserve(n * 2);
    for (int i = 0; i < n; ++i) {
        v.push_back({outer[i], outer_c[size_t(i)], {}});
        v.push_back({inner[i], inner_c[size_t(i)], {}});
    }
    std::vector<int> idx;
    idx.reserve(n * 6);
    for (int i = 0; i < n; ++i) {
        // The last point joins back to the first, which closes the ring. Outer points sit at even
        // vertex indices and inner ones at odd.
        int j = (i + 1) % n;
        int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * j, i1 = 2 * j + 1;
        idx.insert(idx.end(), {o0, o1, i1, o0, i1, i0});
    }
    canvas.draw_triangles(v, idx);
}

void fill_ring(Canvas& canvas, const std::vector<Vector2>& outer, const std::vector<Vector2>& inner,
               const Color& outer_c, const Color& inner_c) {
    if (outer_c.a <= 0 && inner_c.a <= 0) return;
    fill_ring_colors(canvas, outer, inner, std::vector<Color>(outer.size(), outer_c),
                     std::vector<Color>(inner.size(), inner_c));
}

// Moves each side inwards by its own amount. Negative amounts grow the rect, which is how draw()
// applies the expand margins.
Rect2 inset(const Rect2& r, double l, double t, double rr, double b) {
    return {r.position.x + l, r.position.y + t, std::max(0.0, r.size.x - l - rr), std::max(0.0, r.size.y - t - b)};
}

}  // namespace

void StyleBoxFlat::draw(Canvas& canvas, const Rect2& rect) const {
    Rect2 r = inset(rect, -expand_margin[0], -expand_margin[1], -expand_margin[2], -expand_margin[3]);
    if (r.size.x <= 0 || r.size.y <= 0) return;
    // Fewer segments on small corners; every outline of one box shares the count so rings line up.
    double max_r = std::max({corner_radius[0], corner_radius[1], corner_radius[2], corner_radius[3]});
    // About one segment per 3 pixels of radius: radius 10 gives 4, and radius 30 would give 10 but
    // stops at a corner_detail of 8.
    int detail = std::clamp(int(std::ceil(max_r / 3.0)), 1, std::max(1, corner_detail));
    if (max_r <= 0) detail = 1;

    if (shadow_size > 0 && shadow_color.a > 0) {
        Rect2 sr(r.position + shadow_offset, r.size);
        double grown[4];
        // The radii grow by as much as the rect, so the fading band keeps the same width around
        // the corners.
        for (int i = 0; i < 4; ++i) grown[i] = corner_radius[i] + shadow_size;
        auto inner = rounded_outline(sr, corner_radius, detail);
        auto outer = rounded_outline(sr.grow(shadow_size), grown, detail);
        fill_fan(canvas, inner, shadow_color);
        fill_ring(canvas, outer, inner, shadow_color.with_alpha(0), shadow_color);
    }

    const double aa = anti_aliasing ? std::max(0.0, anti_aliasing_size) : 0.0;
    const bool has_border =
        border_width[0] > 0 || border_width[1] > 0 || border_width[2] > 0 || border_width[3] > 0;
    // The solid shape ends half a feather inside the rect; the feather fades out to half outside.
    Rect2 solid = aa > 0 ? r.grow(-aa * 0.5) : r;
    // The radii change by the same half feather as the rects, so the arcs keep one centre: radius
    // 10 with a feather of 1 gives 9.5 and 10.5.
    double solid_r[4], feather_r[4];
    for (int i = 0; i < 4; ++i) {
        solid_r[i] = std::max(0.0, corner_radius[i] - aa * 0.5);
        feather_r[i] = corner_radius[i] + aa * 0.5;
    }
    auto outer = rounded_outline(solid, solid_r, detail);
    const Color edge = bg_color;  // the feather of a box without border
    if (!has_border && !draw_center) return;

    if (has_border) {
        Rect2 in = inset(solid, border_width[0], border_width[1], border_width[2], border_width[3]);
        // The inner radius loses the wider of the two borders that meet at the corner: a solid
        // radius of 10 between borders of 2 and 4 leaves 6. At 0 the inner corner is square.
        double in_r[4] = {
            std::max(0.0, solid_r[0] - std::max(border_width[0], border_width[1])),
            std::max(0.0, solid_r[1] - std::max(border_width[2], border_width[1])),
            std::max(0.0, solid_r[2] - std::max(border_width[2], border_width[3])),
            std::max(0.0, solid_r[3] - std::max(border_width[0], border_width[3])),
        };
        auto inner = rounded_outline(in, in_r, detail);
        // The centre stops at the inner edge of the border, so a translucent border does not show
        // the background colour beneath it.
        if (draw_center) fill_fan(canvas, inner, bg_color);
        // Each corner's first half belongs to the side it comes from, the second half to the next:
        // top-left runs left -> top, top-right top -> right, and so on.
        std::vector<Color> cols(outer.size());
        const int per = detail + 1;
        const int from_side[4] = {0, 1, 2, 3}, to_side[4] = {1, 2, 3, 0};
        for (size_t i = 0; i < outer.size(); ++i) {
            int corner = int(i) / per, k = int(i) % per;
            // With detail 4, points 0 and 1 take the side the corner comes from and points 2 to 4
            // the next one. Both ends of a straight side therefore have the same colour, and the
            // change happens inside the corner.
            cols[i] = get_border_color(2 * k < detail ? from_side[corner] : to_side[corner]);
        }
        fill_ring_colors(canvas, outer, inner, cols, cols);
        if (aa > 0) {
            auto feather = rounded_outline(r.grow(aa * 0.5), feather_r, detail);
            std::vector<Color> clear(cols.size());
            // The outer edge keeps the border colour at zero alpha, so only the opacity fades and
            // the hue stays.
            for (size_t i = 0; i < cols.size(); ++i) clear[i] = cols[i].with_alpha(0);
            fill_ring_colors(canvas, feather, outer, clear, cols);
        }
        return;
    }
    fill_fan(canvas, outer, bg_color);
    if (aa > 0) {
        auto feather = rounded_outline(r.grow(aa * 0.5), feather_r, detail);
        fill_ring(canvas, feather, outer, edge.with_alpha(0), edge);
    }
}

void StyleBoxFlat::add_to_key(DrawKeyHash& k) const {
    k.add_color(bg_color), k.add(draw_center);
    k.add_color(border_color), k.add(corner_detail);
    for (int i = 0; i < 4; ++i) {
        k.add(border_width[i]), k.add(corner_radius[i]), k.add(content_margin[i]), k.add(expand_margin[i]);
        // Whether a side has its own colour is hashed first, so setting or clearing an override
        // changes what goes into the key.
        k.add(border_side_color[i].has_value());
        if (border_side_color[i]) k.add_color(*border_side_color[i]);
    }
    k.add_color(shadow_color), k.add(shadow_size), k.add(shadow_offset.x), k.add(shadow_offset.y);
    k.add(anti_aliasing), k.add(anti_aliasing_size);
}

}  // namespace eng
