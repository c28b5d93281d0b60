/*
 * Turns rectangles, strokes, discs, polygons, textures and text into indexed triangle lists for a
 * RenderDevice. A draw multiplies its colour by the current modulate, maps local points to target
 * space through the current transform on the CPU, and hands over the vertices with the current
 * blend mode. Shape detail, minimum stroke width and glyph size follow the transform's scale, so
 * the transform must be set before the draw it applies to. Vertex, index and point buffers are
 * shared by all canvases and refilled per draw, which ties drawing to one thread. Drawing without
 * a device does nothing, while text measuring is static and needs none.
 */
#include "engine/render/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/LineScan.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/TextCache.hpp"
#include "engine/render/Geometry.hpp"

namespace eng {

namespace {

// Scratch buffers reused by every draw (one thread draws).
std::vector<DeviceVertex> g_verts;
std::vector<int> g_indices;
// Holds the stroke's outline in local space until draw_polyline transforms it. It is cleared
// before the input points are read, so it must never be passed as that input.
std::vector<Vector2> g_pts;

// cos and sin of TAU * i / seg for i < seg, kept per segment count (the same values the
// drawing would compute each time).
const std::vector<Vector2>& unit_circle(int seg) {
    // Slots 1 to 1024 are indexed directly by segment count, hence 1025. The outer vector is never
    // resized, so returned references stay valid for the whole run.
    static std::vector<std::vector<Vector2>> tables(1025);
    // Only the slot is clamped: the loop below uses `seg` as given, so callers must keep it within
    // 1 to 1024. The two index tables further down share this rule.
    std::vector<Vector2>& t = tables[size_t(std::clamp(seg, 1, 1024))];
    if (t.empty()) {
        t.reserve(size_t(seg));
        for (int i = 0; i < seg; ++i) {
            const double a = TAU * i / seg;
            t.emplace_back(std::cos(a), std::sin(a));
        }
    }
    return t;
}

// Clamps to 0..1, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Colours are
// multiplied as doubles before they get here, so a product above 1 saturates at 255 instead of
// wrapping.
inline uint8_t ch8(double v) {
    return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : static_cast<int>(v * 255.0 + 0.5));
}

// For shapes whose colour can differ at each vertex; a single-coloured shape uses VertexColour
// instead. The transform runs in double precision and is narrowed to float only at the end.
inline DeviceVertex make_vertex(const Transform2D& xf, const Vector2& p, const Color& c, double u, double v) {
    Vector2 q = xf.xform(p);
    return DeviceVertex{static_cast<float>(q.x), static_cast<float>(q.y), ch8(c.r), ch8(c.g), ch8(c.b), ch8(c.a),
                        static_cast<float>(u), static_cast<float>(v)};
}

// One colour's bytes, converted once for all the vertices of a shape.
struct VertexColour {
    uint8_t r, g, b, a;
    explicit VertexColour(const Color& c) : r(ch8(c.r)), g(ch8(c.g)), b(ch8(c.b)), a(ch8(c.a)) {}
    DeviceVertex at(const Transform2D& xf, const Vector2& p, double u = 0.0, double v = 0.0) const {
        const Vector2 q = xf.xform(p);
        return DeviceVertex{static_cast<float>(q.x), static_cast<float>(q.y), r, g, b, a, static_cast<float>(u),
                            static_cast<float>(v)};
    }
};

// Triangle indices of a fan round vertex 0 over `seg` rim vertices (1..seg), and of a ring of
// `seg` outer/inner pairs, kept per segment count.
const std::vector<int>& fan_indices(int seg) {
    // With seg = 4 the triangles are (0,1,2), (0,2,3), (0,3,4) and (0,4,1): the modulo brings the
    // last one back to rim vertex 1, so the rim needs no repeated point.
    static std::vector<std::vector<int>> tables(1025);
    std::vector<int>& t = tables[size_t(std::clamp(seg, 1, 1024))];
    if (t.empty())
        for (int i = 0; i < seg; ++i) t.insert(t.end(), {0, 1 + i, 1 + (i + 1) % seg});
    return t;
}
const std::vector<int>& ring_indices(int seg) {
    static std::vector<std::vector<int>> tables(1025);
    std::vector<int>& t = tables[size_t(std::clamp(seg, 1, 1024))];
    if (t.empty())
        for (int i = 0; i < seg; ++i) {
            // Even indices are outer, odd ones inner, which is the order draw_ring writes them in.
            // With seg = 48 the last pair (94, 95) joins back to (0, 1).
            int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * ((i + 1) % seg), i1 = o1 + 1;
            t.insert(t.end(), {o0, o1, i1, o0, i1, i0});
        }
    return t;
}

// A closed stroke's triangles in stroke_polyline's order when every joint is a miter: two
// vertices a point (left, right), two triangles a segment.
const std::vector<int>& closed_stroke_indices(int seg) {
    static std::vector<std::vector<int>> tables(1025);
    std::vector<int>& t = tables[size_t(std::clamp(seg, 1, 1024))];
    if (t.empty())
        for (int s = 0; s < seg; ++s) {
            // The last segment ends at point 0, which closes the stroke: for seg = 4, s = 3 gives
            // (6,0,1) and (6,1,7).
            const int e = (s + 1) % seg;
            t.insert(t.end(), {2 * s, 2 * e, 2 * e + 1, 2 * s, 2 * e + 1, 2 * s + 1});
        }
    return t;
}

// Uniform scale factor of a transform (for stroke widths, circle detail and text resolution).
double xf_scale(const Transform2D& xf) {
    // The square root of the area factor: scaling by 2 and 8 gives sqrt(16) = 4. The absolute
    // value lets mirrored transforms count as positive. A collapsed transform yields 0, so callers
    // must test the result before dividing by it.
    double det = std::fabs(xf.x.x * xf.y.y - xf.x.y * xf.y.x);
    return det > 0 ? std::sqrt(det) : 0.0;
}

}  // namespace

// The device is borrowed, not owned, and may be null. A non-null one must outlive the canvas,
// because the destructor still flushes it.
Canvas::Canvas(RenderDevice* device) : device_(device) {}
Canvas::~Canvas() {
    if (device_) device_->flush();
}

Vector2 Canvas::target_size() const { return device_ ? device_->size() : Vector2(); }

void Canvas::set_clip_rect(std::optional<Rect2> r) {
    // Kept here even without a device, since clip_to_local_rect intersects with this copy and
    // returns it as the clip to restore.
    clip_ = r;
    if (device_) device_->set_clip(r);
}

std::optional<Rect2> Canvas::clip_to_local_rect(const Rect2& local) {
    std::optional<Rect2> old = clip_;
    Vector2 a = xf_.xform(local.position), b = xf_.xform(local.end());
    // min and fabs put the corners back in order when the transform mirrors: x from 10 to 30 under
    // a scale of -1 becomes -10 and -30, giving left -30 and width 20.
    Rect2 clip(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    // Intersecting with the clip already in force means a nested clip can shrink the visible area
    // but never widen it.
    set_clip_rect(old ? old->intersection(clip) : clip);
    return old;
}

void Canvas::clear(const Color& c) {
    if (device_) device_->clear(c);
}

// ---------------------------------------------------------------- shapes

void Canvas::draw_rect(const Rect2& rect, const Color& c, bool filled, double width) {
    if (!device_) return;
    // A negative size means the same rect measured from the other corner.
    Rect2 r = rect;
    if (r.size.x < 0) { r.position.x += r.size.x; r.size.x = -r.size.x; }
    if (r.size.y < 0) { r.position.y += r.size.y; r.size.y = -r.size.y; }
    Color col = c * modulate_;
    // A fully transparent draw is dropped only in Mix mode; other blend modes still reach the
    // device.
    if (col.a <= 0 && blend_ == BlendMode::Mix) return;
    if (filled) {
        // Corners run top-left, top-right, bottom-right, bottom-left, and the quad is split along
        // the first and third. Lines and textured quads use the same index pattern.
        Vector2 p0 = r.position, p1(r.right(), r.top()), p2 = r.end(), p3(r.left(), r.bottom());
        const VertexColour vc(col);
        DeviceVertex v[4] = {vc.at(xf_, p0), vc.at(xf_, p1), vc.at(xf_, p2), vc.at(xf_, p3)};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        device_->draw_triangles(v, 4, idx, 6, nullptr, blend_);
        return;
    }
    // Outline centred on the edge, as four strips that never overlap (alpha stays even).
    double s = xf_scale(xf_);
    // Strokes are at least about one target pixel wide: at scale 0.5 the minimum is 1 / 0.5 = 2
    // local units. The other stroke methods apply the same floor.
    double w = std::max(width, s > 0 ? 1.0 / s : 1.0);
    double h = w * 0.5;
    Rect2 o(r.position.x - h, r.position.y - h, r.size.x + w, r.size.y + w);
    // The hole would measure size minus w, so once either side is no longer than the stroke there
    // is no hole left, and one filled rect covers the outline.
    if (r.size.x <= w || r.size.y <= w) {
        draw_rect(o, c, true);
        return;
    }
    // Top and bottom take the full width and the sides fit between them. A 100 x 50 rect at the
    // origin with w = 2 has outer bounds (-1, -1, 102, 52), two strips of 102 x 2 and two of 2 x
    // 48. The strips get `c`, not `col`, because each nested call applies the modulate itself.
    draw_rect(Rect2(o.left(), o.top(), o.size.x, w), c, true);
    draw_rect(Rect2(o.left(), o.bottom() - w, o.size.x, w), c, true);
    draw_rect(Rect2(o.left(), o.top() + w, w, o.size.y - 2 * w), c, true);
    draw_rect(Rect2(o.right() - w, o.top() + w, w, o.size.y - 2 * w), c, true);
}

void Canvas::draw_line(const Vector2& a, const Vector2& b, const Color& c, double width) {
    if (!device_) return;
    Vector2 d = b - a;
    double len = d.length();
    // Coincident end points have no direction to build a normal from, and the division below would
    // be by zero.
    if (len <= 0) return;
    double s = xf_scale(xf_);
    double w = std::max(width, s > 0 ? 1.0 / s : 1.0);
    // Half the width, at right angles to the line. From (0,0) to (10,0) with w = 2 it is (0,1), so
    // the quad spans y from -1 to 1 and stops exactly at both end points.
    Vector2 n = Vector2(-d.y, d.x) / len * (w * 0.5);
    const VertexColour col(c * modulate_);
    DeviceVertex v[4] = {col.at(xf_, a + n), col.at(xf_, b + n), col.at(xf_, b - n), col.at(xf_, a - n)};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    device_->draw_triangles(v, 4, idx, 6, nullptr, blend_);
}

void Canvas::draw_polyline(const std::vector<Vector2>& pts, const Color& c, double width, bool closed) {
    if (!device_ || pts.size() < 2) return;
    double s = xf_scale(xf_);
    double w = std::max(width, s > 0 ? 1.0 / s : 1.0);
    g_pts.clear();
    g_indices.clear();
    // The outline is built in local space and transformed afterwards, so an uneven scale also
    // stretches the stroke's thickness. stroke_polyline fills both buffers, which is why they are
    // emptied first.
    geom::stroke_polyline(pts, w, closed, g_pts, g_indices);
    const VertexColour col(c * modulate_);
    g_verts.resize(g_pts.size());
    for (size_t i = 0; i < g_pts.size(); ++i) g_verts[i] = col.at(xf_, g_pts[i]);
    device_->draw_triangles(g_verts.data(), static_cast<int>(g_verts.size()), g_indices.data(),
                            static_cast<int>(g_indices.size()), nullptr, blend_);
}

void Canvas::draw_polyline_colors(const std::vector<Vector2>& pts, const std::vector<Color>& colors, double width) {
    if (!device_ || pts.size() < 2) return;
    // With too few colours for one per point, the whole line takes the first, or white if there
    // are none.
    if (colors.size() < pts.size()) {
        draw_polyline(pts, colors.empty() ? Color(1, 1, 1, 1) : colors.front(), width);
        return;
    }
    // One quad per segment, coloured by its end points.
    double s = xf_scale(xf_);
    double w = std::max(width, s > 0 ? 1.0 / s : 1.0);
    g_verts.clear();
    g_indices.clear();
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vector2 d = pts[i + 1] - pts[i];
        double len = d.length();
        // A repeated point has no direction and adds no quad. `base` comes from the vertices
        // written so far, so a skipped segment leaves no gap in the indices.
        if (len <= 0) continue;
        Vector2 n = Vector2(-d.y, d.x) / len * (w * 0.5);
        // Neighbouring quads each carry their own copy of the shared point, as their normals
        // differ. Joints are not mitred here, unlike in a closed arc.
        Color ca = colors[i] * modulate_, cb = colors[i + 1] * modulate_;
        int base = static_cast<int>(g_verts.size());
        g_verts.push_back(make_vertex(xf_, pts[i] + n, ca, 0, 0));
        g_verts.push_back(make_vertex(xf_, pts[i + 1] + n, cb, 0, 0));
        g_verts.push_back(make_vertex(xf_, pts[i + 1] - n, cb, 0, 0));
        g_verts.push_back(make_vertex(xf_, pts[i] - n, ca, 0, 0));
        g_indices.insert(g_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    device_->draw_triangles(g_verts.data(), static_cast<int>(g_verts.size()), g_indices.data(),
                            static_cast<int>(g_indices.size()), nullptr, blend_);
}

void Canvas::draw_arc(const Vector2& center, double radius, double start_angle, double end_angle, int segments,
                      const Color& c, double width) {
    if (!device_ || radius <= 0) return;
    segments = std::clamp(segments, 1, 1024);
    // The tolerance lets a turn that falls just short of TAU through rounding still count as
    // closed.
    bool full = std::fabs(end_angle - start_angle) >= TAU - 1e-6;
    static std::vector<Vector2> pts;  // the stroke's own scratch is g_pts
    pts.clear();
    // A closed loop leaves out the repeated first point because the stroke joins the ends itself;
    // an open arc needs both ends. With 12 segments that is 12 points for a full turn and 13 for
    // an arc.
    int count = full ? segments : segments + 1;
    // The comparison is exact on purpose: the table starts at angle 0 and covers one forward turn,
    // so a full turn from another angle or in reverse must compute its own points.
    if (start_angle == 0.0 && end_angle == TAU) {
        // The whole turn from 0: the same angles as the table's, so the same corners.
        const std::vector<Vector2>& unit = unit_circle(segments);
        // Triangles and coarser shapes, tiny radii and non-finite input fall through to the
        // general stroke below.
        if (segments >= 4 && radius > 1e-3 && std::isfinite(radius) && std::isfinite(center.x) &&
            std::isfinite(center.y)) {
            // The stroke of a regular polygon, worked out: every joint is a miter along its
            // radius, hw / cos(pi / segments) long (the left side is the inner one, as the
            // points turn clockwise on screen). A mage's pulsing ring is drawn every frame.
            const double s = xf_scale(xf_);
            const double hw = std::max(width, s > 0 ? 1.0 / s : 1.0) * 0.5;
            // Stretching the half width by the miter keeps the straight sides at full thickness.
            // For 4 segments cos(pi / 4) is about 0.707, so hw = 1 puts the corners about 1.414
            // from the centre line.
            const double len = hw / std::cos(PI / segments);
            const VertexColour col(c * modulate_);
            g_verts.resize(2 * size_t(segments));
            for (int i = 0; i < segments; ++i) {
                const Vector2& dir = unit[size_t(i)];
                g_verts[2 * size_t(i)] = col.at(xf_, center + dir * (radius - len));
                g_verts[2 * size_t(i) + 1] = col.at(xf_, center + dir * (radius + len));
            }
            const std::vector<int>& idx = closed_stroke_indices(segments);
            device_->draw_triangles(g_verts.data(), static_cast<int>(g_verts.size()), idx.data(),
                                    static_cast<int>(idx.size()), nullptr, blend_);
            return;
        }
        for (int i = 0; i < count; ++i) pts.push_back(center + unit[size_t(i)] * radius);
    } else {
        for (int i = 0; i < count; ++i) {
            double a = start_angle + (end_angle - start_angle) * i / segments;
            pts.push_back(center + Vector2(std::cos(a), std::sin(a)) * radius);
        }
    }
    draw_polyline(pts, c, width, full);
}

void Canvas::draw_circle(const Vector2& center, double radius, const Color& c) {
    if (!device_ || radius <= 0) return;
    // Detail follows the radius on the target, so an enlarged small disc gets the segment count of
    // the size it is shown at.
    int seg = geom::circle_segments(radius * xf_scale(xf_));
    const VertexColour col(c * modulate_);
    const std::vector<Vector2>& unit = unit_circle(seg);
    const std::vector<int>& idx = fan_indices(seg);
    // Vertex 0 is the centre and the rim follows from 1, as fan_indices expects. Old contents may
    // survive the resize, but every entry is overwritten.
    g_verts.resize(size_t(seg) + 1);
    g_verts[0] = col.at(xf_, center);
    for (int i = 0; i < seg; ++i) g_verts[size_t(i) + 1] = col.at(xf_, center + unit[size_t(i)] * radius);
    device_->draw_triangles(g_verts.data(), static_cast<int>(g_verts.size()), idx.data(),
                            static_cast<int>(idx.size()), nullptr, blend_);
}

void Canvas::draw_ring(const Vector2& center, double inner_radius, double outer_radius, const Color& c, int segments) {
    if (!device_ || outer_radius <= 0) return;
    inner_radius = std::max(0.0, inner_radius);
    if (inner_radius >= outer_radius) return;
    if (inner_radius == 0) {
        // A ring without a hole is a disc. It gets the unmodulated colour because draw_circle
        // applies the modulate.
        draw_circle(center, outer_radius, c);
        return;
    }
    // The caller's count is a lower bound: a ring that is large on the target gets more segments
    // if circle_segments asks for them. The floor of 3 is the fewest that enclose an area, and
    // 1024 is the tables' limit.
    int seg = std::clamp(std::max(segments, geom::circle_segments(outer_radius * xf_scale(xf_))), 3, 1024);
    const VertexColour col(c * modulate_);
    const std::vector<Vector2>& unit = unit_circle(seg);
    const std::vector<int>& idx = ring_indices(seg);
    g_verts.resize(2 * size_t(seg));
    for (int i = 0; i < seg; ++i) {
        const Vector2& dir = unit[size_t(i)];
        g_verts[2 * size_t(i)] = col.at(xf_, center + dir * outer_radius);
        g_verts[2 * size_t(i) + 1] = col.at(xf_, center + dir * inner_radius);
    }
    device_->draw_triangles(g_verts.data(), static_cast<int>(g_verts.size()), idx.data(),
                            static_cast<int>(idx.size()), nullptr, blend_);
}

void Canvas::draw_polygon(const std::vector<Vector2>& pts, const std::vector<Color>& colors,
                          const std::vector<Vector2>& uvs, const Texture* tex) {
    if (!device_ || pts.size() < 3) return;
    std::vector<int> tri;
    // An outline that cannot be triangulated draws nothing at all.
    if (!geom::triangulate_polygon(pts, tri) || tri.empty()) return;
    // Per-vertex colours need at least one per point. A shorter list colours the whole polygon
    // with its first entry, and an empty one makes it white.
    bool per_vertex = colors.size() >= pts.size();
    Color uniform = colors.empty() ? Color(1, 1, 1, 1) : colors.front();
    bool have_uv = uvs.size() >= pts.size();
    Rect2 box;
    if (tex && !have_uv) {
        // No UVs given: map the texture over the polygon's bounds.
        double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
        for (const Vector2& p : pts) {
            x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
        }
        // The tiny minimum size keeps the UV division below from dividing by zero when the points
        // have no extent along an axis.
        box = Rect2(x0, y0, std::max(1e-9, x1 - x0), std::max(1e-9, y1 - y0));
    }
    g_verts.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
        Color col = (per_vertex ? colors[i] : uniform) * modulate_;
        // Given UVs win, then the bounds mapping, then zero for an untextured polygon. With points
        // spanning x from 10 to 30, one at x = 20 gets u = (20 - 10) / 20 = 0.5.
        Vector2 uv = have_uv ? uvs[i] : tex ? (pts[i] - box.position) / box.size : Vector2();
        g_verts.push_back(make_vertex(xf_, pts[i], col, uv.x, uv.y));
    }
    device_->draw_triangles(g_verts.data(), static_cast<int>(g_verts.size()), tri.data(), static_cast<int>(tri.size()),
                            tex, blend_);
}

// One colour is always fewer than the three or more points a drawable polygon has, so draw_polygon
// takes its single-colour path.
void Canvas::draw_colored_polygon(const std::vector<Vector2>& pts, const Color& c) { draw_polygon(pts, {c}); }

void Canvas::draw_triangles(const std::vector<Vertex>& verts, const std::vector<int>& indices, const Texture* tex) {
    if (!device_ || verts.size() < 3) return;
    // Neighbouring vertices mostly share a colour (a particle's quad, a strip's row): it is
    // converted again only when it changes.
    g_verts.resize(verts.size());
    VertexColour col(verts.front().color * modulate_);
    // Points into `verts`, which does not change during the loop, so comparing needs no copy of
    // the colour. It holds the colour before modulation, the same form as the vertices it is
    // compared with.
    const Color* last = &verts.front().color;
    for (size_t i = 0; i < verts.size(); ++i) {
        const Vertex& v = verts[i];
        if (!(v.color == *last)) {
            col = VertexColour(v.color * modulate_);
            last = &v.color;
        }
        g_verts[i] = col.at(xf_, v.pos, v.uv.x, v.uv.y);
    }
    if (indices.empty()) {
        g_indices.clear();
        // One or two left-over vertices form no triangle: 7 vertices give (0,1,2) and (3,4,5), and
        // the seventh is not referenced.
        for (int i = 0; i + 2 < static_cast<int>(verts.size()); i += 3) g_indices.insert(g_indices.end(), {i, i + 1, i + 2});
        device_->draw_triangles(g_verts.data(), static_cast<int>(g_verts.size()), g_indices.data(),
                                static_cast<int>(g_indices.size()), tex, blend_);
    } else {
        // The caller's indices pass through unchanged, so each must already be a valid position in
        // `verts`.
        device_->draw_triangles(g_verts.data(), static_cast<int>(g_verts.size()), indices.data(),
                                static_cast<int>(indices.size()), tex, blend_);
    }
}

// ---------------------------------------------------------------- textures

void Canvas::draw_texture(const Texture& tex, const Vector2& pos, const Color& modulate) {
    // One texel covers one local unit, so the transform alone decides the size on the target.
    draw_texture_rect_region(tex, Rect2(pos, tex.size()), Rect2(0, 0, tex.width(), tex.height()), modulate);
}

void Canvas::draw_texture_rect(const Texture& tex, const Rect2& dest, const Color& modulate) {
    draw_texture_rect_region(tex, dest, Rect2(0, 0, tex.width(), tex.height()), modulate);
}

void Canvas::draw_texture_rect_region(const Texture& tex, const Rect2& dest, const Rect2& src_px,
                                      const Color& modulate) {
    // An empty texture has to be rejected before its size is used as a divisor for the UVs.
    if (!device_ || tex.width() <= 0 || tex.height() <= 0) return;
    Color col = modulate * modulate_;
    if (col.a <= 0 && blend_ == BlendMode::Mix) return;
    double tw = tex.width(), th = tex.height();
    // Source pixels become fractions of the texture: x from 16 to 32 in a texture 64 wide gives u
    // from 0.25 to 0.5.
    double u0 = src_px.left() / tw, v0 = src_px.top() / th, u1 = src_px.right() / tw, v1 = src_px.bottom() / th;
    Vector2 p0 = dest.position, p1(dest.right(), dest.top()), p2 = dest.end(), p3(dest.left(), dest.bottom());
    const VertexColour vc(col);
    DeviceVertex v[4] = {vc.at(xf_, p0, u0, v0), vc.at(xf_, p1, u1, v0), vc.at(xf_, p2, u1, v1),
                         vc.at(xf_, p3, u0, v1)};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    device_->draw_triangles(v, 4, idx, 6, &tex, blend_);
}

// ---------------------------------------------------------------- text

void Canvas::draw_text(const Vector2& pos, std::string_view text, const TextStyle& style, HAlign align,
                       double width) {
    if (!device_ || text.empty() || style.size <= 0) return;
    // Render at the on-screen size so scaled screens keep crisp glyphs.
    double s = xf_scale(xf_);
    // A collapsed transform leaves nothing to see, and 1 / s below needs a positive scale.
    if (!(s > 0)) return;
    // Changes the raster size but hardly the drawn size, as k shrinks by the same factor: at scale
    // 1, size 16 with ratio 2 rasterises at 32 pixels and draws them at k = 0.5.
    if (style.raster_ratio > 0 && std::isfinite(style.raster_ratio)) s *= style.raster_ratio;
    // Size 16 at scale 1.25 gives px = 20 and k = 0.8. The floor of 1 keeps heavily shrunk text
    // from asking for a zero-sized font; a requested outline likewise keeps at least one pixel.
    int px = std::max(1, static_cast<int>(std::lround(style.size * s)));
    int opx = style.outline_size > 0 ? std::max(1, static_cast<int>(std::lround(style.outline_size * s))) : 0;
    // Texture pixels -> local units, so that each texel lands on one screen pixel: sampling the
    // glyphs at size / px instead resamples them by the rounding of px and drops thin stems.
    double k = 1.0 / s;
    // Snapping removes tiny scale errors, so unscaled text is drawn at exactly its texture's size.
    if (std::fabs(s - 1.0) < 1e-3) k = 1.0;
    FontMetrics m = TextCache::metrics(style.font_path, px, style.bold);
    double skip = m.line_skip * k;
    bool shadow = style.shadow_color.a > 0;
    double y = pos.y;
    for (std::string_view line : line_scan::split_lines(text, true)) {
        if (line.empty()) {
            // Blank lines, and lines that yield no glyph texture, still take up their height so
            // the text below keeps its place.
            y += skip;
            continue;
        }
        TextLine tl = TextCache::get_line(line, style.font_path, px, style.bold, opx);
        if (!tl.fill) {
            y += skip;
            continue;
        }
        double lw = tl.size.x * k;
        double x = pos.x;
        if (align == HAlign::Center) x = width > 0 ? pos.x + (width - lw) * 0.5 : pos.x - lw * 0.5;
        if (align == HAlign::Right) x = width > 0 ? pos.x + width - lw : pos.x - lw;
        Vector2 at(x, y);
        // The outline texture has a margin of this size around the glyphs. Drawing it shifted up
        // and left by `o` makes its glyphs line up with the fill.
        double o = tl.outline_px * k;
        auto quad = [&](const Texture& t, const Vector2& p, const Color& c) {
            draw_texture_rect(t, Rect2(p, t.size() * k), c);
        };
        // Shadow, outline and fill are drawn in that order so each lies over the one before. The
        // shadow uses the outline texture when there is one, so that it matches the full outlined
        // shape.
        if (shadow) {
            if (tl.outline) quad(*tl.outline, at - Vector2(o, o) + style.shadow_offset, style.shadow_color);
            else quad(*tl.fill, at + style.shadow_offset, style.shadow_color);
        }
        if (tl.outline && style.outline_color.a > 0) quad(*tl.outline, at - Vector2(o, o), style.outline_color);
        quad(*tl.fill, at, style.color);
        y += skip;
    }
}

void Canvas::draw_text_baseline(const Vector2& baseline_pos, std::string_view text, const TextStyle& style) {
    // The ascent is taken at the unscaled style size, which makes it a distance in local units
    // like the position it is subtracted from.
    draw_text(baseline_pos - Vector2(0, ascent(style)), text, style);
}

Vector2 Canvas::measure_text(std::string_view text, const TextStyle& style) {
    if (style.size <= 0) return Vector2();
    // Measured at the style's own size without any canvas scale, so the result is in local units
    // and does not change with the transform.
    FontMetrics m = TextCache::metrics(style.font_path, style.size, style.bold);
    auto lines = line_scan::split_lines(text, true);
    double w = 0;
    for (std::string_view l : lines) w = std::max(w, TextCache::measure_line(l, style.font_path, style.size, style.bold).x);
    // The last line counts its full height and each earlier one a line skip: 3 lines with height
    // 19 and skip 20 give 19 + 2 * 20 = 59.
    return Vector2(w, m.height + (lines.size() - 1) * m.line_skip);
}

double Canvas::line_height(const TextStyle& style) {
    if (style.size <= 0) return 0;
    return TextCache::metrics(style.font_path, style.size, style.bold).line_skip;
}

double Canvas::ascent(const TextStyle& style) {
    if (style.size <= 0) return 0;
    return TextCache::metrics(style.font_path, style.size, style.bold).ascent;
}

}  // namespace eng
