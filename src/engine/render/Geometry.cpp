/*
 * Turns 2D outlines into indexed triangles: filled polygons, stroked polylines, and a segment
 * count for circles. Both mesh builders first drop non-finite and repeated neighbouring points,
 * then append to the caller's lists without clearing them, so several shapes can share one buffer.
 * The fill emits indices into the caller's own points, while the stroke creates new vertices and
 * indexes those.
 */
#include "engine/render/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace eng::geom {

// Shoelace sum, halved; the sign gives the winding. The square (0,0), (1,0), (1,1), (0,1) sums to
// 2 and yields 1; reversed, it yields -1. An empty list gives 0.
double signed_area(const std::vector<Vector2>& pts) {
    double a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) a += pts[i].cross(pts[(i + 1) % n]);
    return a * 0.5;
}

namespace {

// Inside means the three edge cross products never disagree in sign, so either winding works.
// Zeros count for both, so a point on an edge is inside and blocks an ear.
bool point_in_triangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

// Returns false, leaving out untouched, when fewer than three distinct finite points remain.
// Indices refer to pts as passed in, not to the filtered list, so callers can draw with their
// original vertex array.
bool triangulate_polygon(const std::vector<Vector2>& pts, std::vector<int>& out) {
    // Drop consecutive duplicates (and a closing point equal to the first).
    std::vector<int> idx;
    idx.reserve(pts.size());
    for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) continue;
        if (!idx.empty() && pts[idx.back()].distance_squared_to(pts[i]) < 1e-12) continue;
        idx.push_back(i);
    }
    while (idx.size() > 1 && pts[idx.front()].distance_squared_to(pts[idx.back()]) < 1e-12) idx.pop_back();
    if (idx.size() < 3) return false;

    double area = 0;
    for (size_t i = 0; i < idx.size(); ++i) area += pts[idx[i]].cross(pts[idx[(i + 1) % idx.size()]]);
    // Multiplying a corner's cross product by this makes a convex corner positive in either
    // winding. Triangles still come out in the input's own order.
    double orient = area >= 0 ? 1.0 : -1.0;

    // Convex polygons (the common case: rects, discs, rounded boxes) are a fan.
    bool convex = true;
    for (size_t i = 0, n = idx.size(); i < n && convex; ++i) {
        const Vector2& a = pts[idx[i]];
        const Vector2& b = pts[idx[(i + 1) % n]];
        const Vector2& c = pts[idx[(i + 2) % n]];
        if ((b - a).cross(c - b) * orient < -1e-9) convex = false;
    }
    if (convex) {
        // Four points give (0,1,2) and (0,2,3); n points give n - 2 triangles.
        for (size_t i = 1; i + 1 < idx.size(); ++i) {
            out.push_back(idx[0]);
            out.push_back(idx[i]);
            out.push_back(idx[i + 1]);
        }
        return true;
    }

    // Ear clipping, O(n^2): fine for the few dozen points of a shape.
    std::vector<int> v = idx;
    size_t guard = v.size() * v.size() + 8;
    // May run past the end of v: reads take it modulo n, so the search wraps round the ring.
    size_t i = 0;
    while (v.size() > 3 && guard-- > 0) {
        size_t n = v.size();
        int ia = v[(i + n - 1) % n], ib = v[i % n], ic = v[(i + 1) % n];
        const Vector2 &a = pts[ia], &b = pts[ib], &c = pts[ic];
        double cr = (b - a).cross(c - b) * orient;
        bool ear = cr > 1e-12;
        if (ear) {
            for (size_t k = 0; k < n; ++k) {
                int ik = v[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                if (point_in_triangle(pts[ik], a, b, c)) {
                    ear = false;
                    break;
                }
            }
        } else if (std::fabs(cr) <= 1e-12) {
            // Collinear middle point: remove it without a triangle.
            v.erase(v.begin() + static_cast<long>(i % n));
            continue;
        }
        if (ear) {
            out.push_back(ia);
            out.push_back(ib);
            out.push_back(ic);
            v.erase(v.begin() + static_cast<long>(i % n));
            // Clipping changed the previous vertex's corner, so it is tried again and may now be
            // an ear.
            if (i > 0) --i;
        } else {
            ++i;
            if (i >= v.size() * 2) {
                // No ear found (self-intersection): clip the current vertex anyway.
                out.push_back(ia);
                out.push_back(ib);
                out.push_back(ic);
                v.erase(v.begin() + static_cast<long>(i % v.size()));
                i = 0;
            }
        }
    }
    if (v.size() == 3) {
        out.push_back(v[0]);
        out.push_back(v[1]);
        out.push_back(v[2]);
    }
    return true;
}

// Appends nothing when fewer than two distinct points remain.
void stroke_polyline(const std::vector<Vector2>& in, double width, bool closed, std::vector<Vector2>& verts,
                     std::vector<int>& indices) {
    // Strokes are drawn many times a frame: the working lists are kept between calls.
    struct Scratch {
        std::vector<Vector2> p, normals;
        std::vector<int> in_l, in_r, out_l, out_r;
    };
    // One scratch per thread, so strokes on different threads don't share lists; clear and resize
    // keep the capacity.
    thread_local Scratch scratch;
    std::vector<Vector2>& p = scratch.p;
    p.clear();
    p.reserve(in.size());
    for (const Vector2& q : in) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
        if (p.empty() || p.back().distance_squared_to(q) > 1e-12) p.push_back(q);
    }
    if (closed && p.size() > 2 && p.front().distance_squared_to(p.back()) <= 1e-12) p.pop_back();
    size_t n = p.size();
    if (n < 2) return;
    // With two points the closing segment would only retrace the first, so the line gets open
    // ends.
    if (n == 2) closed = false;
    double hw = width * 0.5;
    size_t nseg = closed ? n : n - 1;
    // Each segment's normal, once (a joint reads those of both its segments).
    std::vector<Vector2>& normals = scratch.normals;
    normals.resize(nseg);
    for (size_t s = 0; s < nseg; ++s) {
        Vector2 d = (p[s + 1 < n ? s + 1 : 0] - p[s]).normalized();
        normals[s] = Vector2(-d.y, d.x);
    }
    // For each point: vertex indices of the incoming segment's end and the outgoing one's start.
    std::vector<int>& in_l = scratch.in_l;
    std::vector<int>& in_r = scratch.in_r;
    std::vector<int>& out_l = scratch.out_l;
    std::vector<int>& out_r = scratch.out_r;
    in_l.resize(n);
    in_r.resize(n);
    out_l.resize(n);
    out_r.resize(n);
    for (size_t i = 0; i < n; ++i) {
        bool has_in = closed || i > 0, has_out = closed || i + 1 < n;
        // Segment i leaves point i, so the incoming one is i - 1, wrapping to the last for point 0
        // of a closed line.
        Vector2 n_in = has_in ? normals[i > 0 ? i - 1 : n - 1] : Vector2();
        Vector2 n_out = has_out ? normals[i] : Vector2();
        // Taken from the current size, so indices stay right when verts already holds other
        // shapes.
        int base = static_cast<int>(verts.size());
        if (!has_in || !has_out) {
            Vector2 nn = has_in ? n_in : n_out;
            verts.push_back(p[i] + nn * hw);
            verts.push_back(p[i] - nn * hw);
            in_l[i] = out_l[i] = base;
            in_r[i] = out_r[i] = base + 1;
            continue;
        }
        Vector2 m = (n_in + n_out).normalized();
        // Cosine of half the turn angle. A 90 degree turn at width 10 gives d = 0.707 and a miter
        // of 5 / 0.707 = 7.07; turns of 120 degrees or more take the bevel.
        double d = m.dot(n_in);
        if (d > 0.5) {
            // Miter (at most twice the half width long).
            const double len = hw / d;
            verts.push_back(p[i] + m * len);
            verts.push_back(p[i] - m * len);
            in_l[i] = out_l[i] = base;
            in_r[i] = out_r[i] = base + 1;
        } else {
            // Bevel: separate ends plus a filler triangle on each side of the joint.
            verts.push_back(p[i] + n_in * hw);
            verts.push_back(p[i] - n_in * hw);
            verts.push_back(p[i] + n_out * hw);
            verts.push_back(p[i] - n_out * hw);
            verts.push_back(p[i]);
            in_l[i] = base;
            in_r[i] = base + 1;
            out_l[i] = base + 2;
            out_r[i] = base + 3;
            // One filler closes the outer gap and the other falls on the inner side; emitting both
            // avoids working out which way the line turns.
            indices.insert(indices.end(), {base + 4, base, base + 2, base + 4, base + 1, base + 3});
        }
    }
    // Two triangles a segment, written in place.
    const size_t first = indices.size();
    indices.resize(first + nseg * 6);
    int* out = indices.data() + first;
    for (size_t s = 0; s < nseg; ++s, out += 6) {
        size_t e = s + 1 < n ? s + 1 : 0;
        // Corners in order round the quad, from the segment's start to its end and back.
        int a = out_l[s], b = in_l[e], c = in_r[e], d = out_r[s];
        out[0] = a, out[1] = b, out[2] = c, out[3] = a, out[4] = c, out[5] = d;
    }
}

// Five times the root of the radius, kept within 12..96: radius 100 gives 50, radius 4 gives 10
// and is raised to 12. The negated test also sends NaN to 12.
int circle_segments(double radius_px) {
    if (!(radius_px > 0)) return 12;
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(radius_px) * 5.0)), 12, 96);
}

}  // namespace eng::geom
