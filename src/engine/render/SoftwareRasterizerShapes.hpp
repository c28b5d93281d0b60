// Internal to SoftwareRasterizer (its two .cpp files include it): the edge and attribute
// arithmetic its shapes share, and the set-ups of triangles and convex polygons that the queue
// makes once a frame and each tile draws rows of.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/SoftwareRasterizer.hpp"

namespace eng::raster_shapes {

// An attribute as a plane over the screen: value = ax * x + ay * y + c.
struct Plane {
    double ax = 0, ay = 0, c = 0;
    double at(double x, double y) const { return ax * x + ay * y + c; }
};

inline Plane make_plane(double x0, double y0, double v0, double x1, double y1, double v1, double x2, double y2, double v2,
                 double inv_area) {
    Plane p;
    p.ax = ((v1 - v0) * (y2 - y0) - (v2 - v0) * (y1 - y0)) * inv_area;
    p.ay = ((v2 - v0) * (x1 - x0) - (v1 - v0) * (x2 - x0)) * inv_area;
    p.c = v0 - p.ax * x0 - p.ay * y0;
    return p;
}

// ceil(v - 0.5) as an int, for any double (NaN gives 0): the first pixel whose centre is >= v.
inline int first_centre(double v) {
    if (!(v == v)) return 0;
    // ceil by hand: std::ceil is a library call on baseline x86-64, and this runs twice a row.
    // Adding and taking away 1.5 x 2^52 rounds t to the nearest integer (|t| < 2^51), which is
    // ceil(t) or one below it, without the slow trip through an int and back.
    const double t = std::clamp(v, -1e8, 1e8) - 0.5;
    constexpr double ROUND = 6755399441055744.0;
    const double r = (t + ROUND) - ROUND;
    return static_cast<int>(r) + (r < t ? 1 : 0);
}

// x where the edge a -> b crosses the height y: k0 + k1 * y (a horizontal edge gives a's x).
struct RowEdge {
    double k0, k1;
};

inline RowEdge row_edge(double ax, double ay, double bx, double by) {
    if (by == ay) return RowEdge{ax, 0.0};
    double k1 = (bx - ax) / (by - ay);
    return RowEdge{ax - k1 * ay, k1};
}

// A texture laid along the axes, as on an upright (possibly mirrored or stretched) sprite: u in
// texels follows x only, v follows y only. Taken from a horizontal and a vertical edge's ends,
// each pair put in order, so the two triangles of a quad and the quad itself, whose edges carry
// the same values, get the very same numbers. Texel columns are 16.16 steps counted from the
// first pixel centre right of the left end, so where a row, a clip or a tile starts never moves
// their rounding.
struct AxisMap {
    double u0, x0, su;  // u(x) = u0 + (x - x0) * su, texels
    double v0, y0, sv;  // v(y) = v0 + (y - y0) * sv
    int xa;             // the anchor column
    int64_t fu, dfu;    // 16.16 u at column xa's centre, and per column

    int64_t fv_at_row(int y) const { return static_cast<int64_t>((v0 + ((y + 0.5) - y0) * sv) * 65536.0); }
};

// The same map on halving k of the picture: texel coordinates 2^-k as large (exactly, so it is
// the map that halving's own size would give).
void halve_axis_map(AxisMap& m, int k);

// Walks far outside a texture, or stepping too fast, are left to the general path.
constexpr double AXIS_MAX = 30000.0;

// (xa, ua)-(xb, ub): a horizontal edge; (ya, va)-(yb, vb): a vertical one. u and v normalised.
bool make_axis_map(double xa, float ua, double xb, float ub, double ya, float va, double yb, float vb, int tw,
                   int th, AxisMap& m);

// The axis map of a triangle with one horizontal and one vertical edge, u unchanged along the
// vertical one and v along the horizontal one.
bool triangle_axis_map(const DeviceVertex* const p[3], int tw, int th, AxisMap& m);

// Column offsets k = x - xa whose clamped texel clamp((fu + k * dfu) >> 16, 0, tw - 1) lies in
// [s, e), as [k0, k1); exact, so drawing only those columns leaves out only texels outside.
void texel_columns(int64_t fu, int64_t dfu, int s, int e, int tw, int64_t& k0, int64_t& k1);
// The same with 1 / |dfu| worked out once by the caller (a rectangle's rows share it).
void texel_columns(int64_t fu, int64_t dfu, double inv, int s, int e, int tw, int64_t& k0, int64_t& k1);

// The same columns give or take two each side, as [k0, k1), without dividing in integers: for a
// walk whose texels outside [s, e) are all clear, where drawing a few more changes nothing.
void texel_columns_near(int64_t fu, int64_t dfu, int s, int e, int tw, int64_t& k0, int64_t& k1);

// One edge of a convex polygon's left or right side, top to bottom, down to height ybot.
struct PolyEdge {
    RowEdge e;
    double ybot;
};

}  // namespace eng::raster_shapes

namespace eng {

// A triangle ready for its rows: edges, attribute planes and the rows and columns it may cover
// inside its batch's clip. Made once a frame, whatever the number of tiles it reaches.
struct SoftwareRasterizer::TriSetup {
    raster_shapes::RowEdge lg, ta, tb;  // long edge, upper and lower short edges
    double ym;           // height of the middle vertex
    int ymin, ymax, xmin, xlo, xhi;
    bool mid_right, flat, axis;
    uint8_t level;  // the halving of the picture it reads (0: the picture itself)
    uint8_t fr, fg, fb, fa;
    raster_shapes::Plane pr, pg, pb, pa;  // vertex colours (when not flat)
    raster_shapes::Plane pu, pv;          // texel coordinates (textured, not along the axes)
    raster_shapes::AxisMap am;            // texel coordinates along the axes
};

// A flat-coloured convex polygon ready for its rows: its left and right sides as edges of
// Queue::poly_edges, top to bottom, and the rows and columns it may cover inside its batch's clip.
struct SoftwareRasterizer::PolySetup {
    int ymin, ymax, xlo, xhi;
    uint32_t left, left_end, right, right_end;
    uint8_t r, g, b, a;
};

// One strip of a stack: its left and right edges, its bottom, the columns its corners span and
// its texel coordinates as planes.
struct SoftwareRasterizer::StripRows {
    raster_shapes::RowEdge l, r;
    double ybot;
    int xmin, xmax;
    raster_shapes::Plane pu, pv;
};

// A stack of strips ready for its rows: strip_rows[first, end), and the rows and columns it may
// cover inside its batch's clip.
struct SoftwareRasterizer::StackSetup {
    int ymin, ymax, xlo, xhi;
    uint32_t first, end;
    uint8_t r, g, b, a;
};

}  // namespace eng
