#include "engine/render/SoftwareRasterizer.hpp"

#include "engine/render/RasterSpans.hpp"
#include "engine/render/RasterWorkers.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

namespace eng {

using raster::blend_add;
using raster::blend_mix;
using raster::mul255;

namespace {

// An attribute as a plane over the screen: value = ax * x + ay * y + c.
struct Plane {
    double ax = 0, ay = 0, c = 0;
    double at(double x, double y) const { return ax * x + ay * y + c; }
};

Plane make_plane(double x0, double y0, double v0, double x1, double y1, double v1, double x2, double y2, double v2,
                 double inv_area) {
    Plane p;
    p.ax = ((v1 - v0) * (y2 - y0) - (v2 - v0) * (y1 - y0)) * inv_area;
    p.ay = ((v2 - v0) * (x1 - x0) - (v1 - v0) * (x2 - x0)) * inv_area;
    p.c = v0 - p.ax * x0 - p.ay * y0;
    return p;
}

// Bilinear sample at texel coordinates (u, v) (texel i spans [i, i + 1)). Straight RGBA out.
inline void sample_linear(const uint8_t* tp, int tw, int th, float u, float v, uint32_t& r, uint32_t& g, uint32_t& b,
                          uint32_t& a) {
    float fu = std::clamp(u - 0.5f, 0.f, float(tw - 1)), fv = std::clamp(v - 0.5f, 0.f, float(th - 1));
    int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
    uint32_t wx = static_cast<uint32_t>((fu - x0) * 256.f), wy = static_cast<uint32_t>((fv - y0) * 256.f);
    raster::sample_bilinear(tp, tw, th, x0, y0, wx, wy, r, g, b, a);
}

// ceil(v - 0.5) as an int, for any double (NaN gives 0): the first pixel whose centre is >= v.
inline int first_centre(double v) {
    if (!(v == v)) return 0;
    // ceil by hand: std::ceil is a library call on baseline x86-64, and this runs twice a row.
    const double t = std::clamp(v, -1e8, 1e8) - 0.5;
    const int i = static_cast<int>(t);  // toward zero
    return i + (static_cast<double>(i) < t ? 1 : 0);
}

// x where the edge a -> b crosses the height y: k0 + k1 * y (a horizontal edge gives a's x).
struct RowEdge {
    double k0, k1;
};

RowEdge row_edge(double ax, double ay, double bx, double by) {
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

// Walks far outside a texture, or stepping too fast, are left to the general path.
constexpr double AXIS_MAX = 30000.0;

// (xa, ua)-(xb, ub): a horizontal edge; (ya, va)-(yb, vb): a vertical one. u and v normalised.
bool make_axis_map(double xa, float ua, double xb, float ub, double ya, float va, double yb, float vb, int tw,
                   int th, AxisMap& m) {
    if (xb < xa) std::swap(xa, xb), std::swap(ua, ub);
    if (yb < ya) std::swap(ya, yb), std::swap(va, vb);
    if (!(xb > xa) || !(yb > ya)) return false;
    const double u0 = double(ua) * tw, u1 = double(ub) * tw, v0 = double(va) * th, v1 = double(vb) * th;
    m.u0 = u0, m.x0 = xa, m.su = (u1 - u0) / (xb - xa);
    m.v0 = v0, m.y0 = ya, m.sv = (v1 - v0) / (yb - ya);
    if (!(std::fabs(u0) < AXIS_MAX && std::fabs(u1) < AXIS_MAX && std::fabs(v0) < AXIS_MAX &&
          std::fabs(v1) < AXIS_MAX && std::fabs(m.su) < AXIS_MAX && std::fabs(m.sv) < AXIS_MAX))
        return false;
    m.xa = first_centre(xa);
    m.fu = static_cast<int64_t>((m.u0 + ((m.xa + 0.5) - m.x0) * m.su) * 65536.0);
    m.dfu = static_cast<int64_t>(m.su * 65536.0);
    return true;
}

// The axis map of a triangle with one horizontal and one vertical edge, u unchanged along the
// vertical one and v along the horizontal one.
bool triangle_axis_map(const DeviceVertex* const p[3], int tw, int th, AxisMap& m) {
    int h = -1, v = -1;  // first vertex of the horizontal / vertical edge k -> k + 1
    for (int k = 0; k < 3; ++k) {
        const DeviceVertex &s = *p[k], &e = *p[(k + 1) % 3];
        if (s.y == e.y && s.x != e.x) h = k;
        if (s.x == e.x && s.y != e.y) v = k;
    }
    if (h < 0 || v < 0) return false;
    const DeviceVertex &h0 = *p[h], &h1 = *p[(h + 1) % 3], &v0 = *p[v], &v1 = *p[(v + 1) % 3];
    if (h0.v != h1.v || v0.u != v1.u) return false;
    return make_axis_map(h0.x, h0.u, h1.x, h1.u, v0.y, v0.v, v1.y, v1.v, tw, th, m);
}

// Column offsets k = x - xa whose clamped texel clamp((fu + k * dfu) >> 16, 0, tw - 1) lies in
// [s, e), as [k0, k1); exact, so drawing only those columns leaves out only texels outside.
constexpr int64_t COLUMNS_ALL = int64_t(1) << 40;

inline int64_t floor_div(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return q - ((a % b != 0) && (a < 0) ? 1 : 0);
}

void texel_columns(int64_t fu, int64_t dfu, int s, int e, int tw, int64_t& k0, int64_t& k1) {
    k0 = -COLUMNS_ALL, k1 = COLUMNS_ALL;
    const int64_t S = int64_t(s) << 16, E = int64_t(e) << 16;
    if (dfu == 0) {
        const int64_t t = std::clamp<int64_t>(fu >> 16, 0, tw - 1);
        if (t < s || t >= e) k1 = k0;
        return;
    }
    if (dfu > 0) {
        if (s > 0) k0 = -floor_div(fu - S, dfu);  // ceil((S - fu) / dfu)
        if (e < tw) k1 = -floor_div(fu - E, dfu);
        return;
    }
    const int64_t d = -dfu;
    if (s > 0) k1 = floor_div(fu - S, d) + 1;
    if (e < tw) k0 = floor_div(fu - E, d) + 1;
}

}  // namespace

SoftwareRasterizer::SoftwareRasterizer(uint32_t* pixels, int width, int height, int pitch_pixels)
    : px_(pixels), w_(std::max(0, width)), h_(std::max(0, height)), pitch_(pitch_pixels) {
    set_clip(std::nullopt);
}

void SoftwareRasterizer::set_clip(const std::optional<Rect2>& clip) {
    cx0_ = 0;
    cy0_ = 0;
    cx1_ = w_;
    cy1_ = h_;
    if (!clip) return;
    cx0_ = std::clamp(first_centre(clip->left()), 0, w_);
    cy0_ = std::clamp(first_centre(clip->top()), 0, h_);
    cx1_ = std::clamp(first_centre(clip->right()), cx0_, w_);
    cy1_ = std::clamp(first_centre(clip->bottom()), cy0_, h_);
}

void SoftwareRasterizer::clear(const Color& c) {
    uint32_t v = (uint32_t(c.a8()) << 24) | (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) | c.b8();
    if (pitch_ == w_) {
        raster::fill_words(px_, size_t(w_) * h_, v);
        return;
    }
    for (int y = 0; y < h_; ++y) raster::fill_words(px_ + size_t(y) * pitch_, size_t(w_), v);
}

namespace {

std::atomic<int> g_thread_limit{0};

// Below this much covered area (pixels) a batch is not worth waking other threads for.
constexpr double BAND_MIN_AREA = 40000.0;
constexpr int BAND_MIN_ROWS = 16;

}  // namespace

void SoftwareRasterizer::set_thread_limit(int threads) { g_thread_limit.store(std::max(0, threads)); }

void SoftwareRasterizer::draw_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                                        const Image* tex, BlendMode blend) {
    touched_ = 0;
    if (!px_ || !verts || nverts <= 0) return;
    if (tex && tex->empty()) return;
    // The rows each triangle may touch, so bands skip the others without setting them up.
    static thread_local std::vector<Tri> tris;
    tris.clear();
    int ylo = cy1_, yhi = cy0_;
    double area = 0.0;
    const int count = indices ? nindices / 3 : nverts / 3;
    for (int t = 0; t < count; ++t) {
        int a = 3 * t, b = 3 * t + 1, c = 3 * t + 2;
        if (indices) {
            a = indices[a], b = indices[b], c = indices[c];
            if (a < 0 || b < 0 || c < 0 || a >= nverts || b >= nverts || c >= nverts) continue;
        }
        const DeviceVertex &p = verts[a], &q = verts[b], &r = verts[c];
        if (!(std::fabs(p.y) < 1e7 && std::fabs(q.y) < 1e7 && std::fabs(r.y) < 1e7)) continue;  // as triangle()
        int y0 = std::max(cy0_, first_centre(std::min({double(p.y), double(q.y), double(r.y)})));
        int y1 = std::min(cy1_, first_centre(std::max({double(p.y), double(q.y), double(r.y)})));
        if (y0 >= y1) continue;
        double cross = (double(q.x) - p.x) * (double(r.y) - p.y) - (double(r.x) - p.x) * (double(q.y) - p.y);
        if (std::isfinite(cross)) area += std::fabs(cross) * 0.5;
        ylo = std::min(ylo, y0);
        yhi = std::max(yhi, y1);
        tris.push_back(Tri{a, b, c, y0, y1});
    }
    if (tris.empty()) return;
    draw_bands(verts, tris.data(), tris.size(), ylo, yhi, area, tex, blend);
}

void SoftwareRasterizer::draw_bands(const DeviceVertex* verts, const Tri* tris, size_t count, int y0, int y1,
                                    double area, const Image* tex, BlendMode blend) {
    RasterWorkers* pool = area >= BAND_MIN_AREA ? &RasterWorkers::instance() : nullptr;
    int threads = pool ? pool->size() + 1 : 1;
    if (int limit = g_thread_limit.load(); limit > 0) threads = std::min(threads, limit);
    // Twice as many bands as threads, so one slow band does not hold the others up.
    const int bands = std::clamp(std::min(2 * threads, (y1 - y0) / BAND_MIN_ROWS), 1, 16);
    if (bands <= 1 || threads <= 1) {
        for (size_t i = 0; i < count; ++i) triangle(verts[tris[i].a], verts[tris[i].b], verts[tris[i].c], tex, blend);
        return;
    }
    uint64_t touched[16] = {};
    const std::function<void(int)> band = [&](int k) {
        // Each band draws every triangle in order, on its own rows only: the same pixels as one pass.
        SoftwareRasterizer part = *this;
        part.cy0_ = y0 + int(int64_t(y1 - y0) * k / bands);
        part.cy1_ = y0 + int(int64_t(y1 - y0) * (k + 1) / bands);
        part.touched_ = 0;
        for (size_t i = 0; i < count; ++i) {
            const Tri& t = tris[i];
            if (t.y1 <= part.cy0_ || t.y0 >= part.cy1_) continue;
            part.triangle(verts[t.a], verts[t.b], verts[t.c], tex, blend);
        }
        touched[k] = part.touched_;
    };
    pool->run(bands, band);
    for (int k = 0; k < bands; ++k) touched_ += touched[k];
}

void SoftwareRasterizer::triangle(const DeviceVertex& v0, const DeviceVertex& v1, const DeviceVertex& v2,
                                  const Image* tex, BlendMode blend) {
    double x0 = v0.x, y0 = v0.y, x1 = v1.x, y1 = v1.y, x2 = v2.x, y2 = v2.y;
    // Off-screen giants and non-finite points are dropped rather than overflowing the row maths.
    for (double c : {x0, y0, x1, y1, x2, y2})
        if (!(std::fabs(c) < 1e7)) return;
    double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (!(std::fabs(area) > 1e-12)) return;  // degenerate or NaN
    const DeviceVertex* p[3] = {&v0, &v1, &v2};
    if (area < 0) {  // make it positive so that inside is E >= 0 for every edge
        std::swap(p[1], p[2]);
        std::swap(x1, x2);
        std::swap(y1, y2);
        area = -area;
    }
    // Vertices by height: the long edge runs top to bottom, the two short ones meet at the middle.
    double vx[3] = {x0, x1, x2}, vy[3] = {y0, y1, y2};
    int it = 0, ib = 0;
    for (int k = 1; k < 3; ++k) {
        if (vy[k] < vy[it]) it = k;
        if (vy[k] >= vy[ib]) ib = k;
    }
    if (it == ib) return;
    int im = 3 - it - ib;
    const double ym = vy[im];
    RowEdge lg = row_edge(vx[it], vy[it], vx[ib], vy[ib]);
    RowEdge ta = row_edge(vx[it], vy[it], vx[im], vy[im]);
    RowEdge tb = row_edge(vx[im], vy[im], vx[ib], vy[ib]);
    // The middle vertex right of the long edge puts the short edges on the right.
    const bool mid_right = (vx[ib] - vx[it]) * (vy[im] - vy[it]) - (vy[ib] - vy[it]) * (vx[im] - vx[it]) < 0;
    int ymin = first_centre(std::min({y0, y1, y2}));
    int ymax = first_centre(std::max({y0, y1, y2}));  // exclusive
    ymin = std::max(ymin, cy0_);
    ymax = std::min(ymax, cy1_);
    if (ymin >= ymax) return;
    const int xmin = first_centre(std::min({x0, x1, x2}));
    int xlo = std::max(cx0_, xmin);
    int xhi = std::min(cx1_, first_centre(std::max({x0, x1, x2})));
    if (xlo >= xhi) return;

    const double inv = 1.0 / area;
    const bool flat = p[0]->r == p[1]->r && p[0]->r == p[2]->r && p[0]->g == p[1]->g && p[0]->g == p[2]->g &&
                      p[0]->b == p[1]->b && p[0]->b == p[2]->b && p[0]->a == p[1]->a && p[0]->a == p[2]->a;
    Plane pr, pg, pb, pa, pu, pv;
    if (!flat) {
        pr = make_plane(x0, y0, p[0]->r, x1, y1, p[1]->r, x2, y2, p[2]->r, inv);
        pg = make_plane(x0, y0, p[0]->g, x1, y1, p[1]->g, x2, y2, p[2]->g, inv);
        pb = make_plane(x0, y0, p[0]->b, x1, y1, p[1]->b, x2, y2, p[2]->b, inv);
        pa = make_plane(x0, y0, p[0]->a, x1, y1, p[1]->a, x2, y2, p[2]->a, inv);
    }
    const int tw = tex ? tex->width() : 0, th = tex ? tex->height() : 0;
    const uint8_t* tp = tex ? tex->data().data() : nullptr;
    AxisMap am;
    const bool axis = tex && flat && triangle_axis_map(p, tw, th, am);
    if (tex && !axis) {
        pu = make_plane(x0, y0, p[0]->u * tw, x1, y1, p[1]->u * tw, x2, y2, p[2]->u * tw, inv);
        pv = make_plane(x0, y0, p[0]->v * th, x1, y1, p[1]->v * th, x2, y2, p[2]->v * th, inv);
    }
    const uint32_t fr = p[0]->r, fg = p[0]->g, fb = p[0]->b, fa = p[0]->a;
    const bool white = flat && fr == 255 && fg == 255 && fb == 255 && fa == 255;
    if (flat && fa == 0) return;
    const bool add = blend == BlendMode::Add;

    for (int y = ymin; y < ymax; ++y) {
        double yc = y + 0.5;
        // Span of pixel centres: left edges include ties, right edges exclude them.
        double xl = yc < ym ? ta.k0 + ta.k1 * yc : tb.k0 + tb.k1 * yc;
        double xr = lg.k0 + lg.k1 * yc;
        if (mid_right) std::swap(xl, xr);
        // Where the row would start without a clip: texel walks start from there, so a tile or
        // clip edge never shifts their fixed-point rounding.
        const int xs_full = std::max({0, xmin, first_centre(xl)});
        int xs = std::max(xlo, xs_full);
        int xe = std::min(xhi, first_centre(xr)) - 1;
        if (xs > xe) continue;
        uint32_t* row = px_ + size_t(y) * pitch_;
        double xc = xs + 0.5;
        touched_ += uint64_t(xe - xs + 1);
        if (!tex) {
            if (flat) {
                raster::fill(row + xs, xe - xs + 1, fr, fg, fb, fa, add);
            } else {
                raster::ColorWalk walk;
                walk.c[0] = float(pr.at(xc, yc)), walk.c[1] = float(pg.at(xc, yc));
                walk.c[2] = float(pb.at(xc, yc)), walk.c[3] = float(pa.at(xc, yc));
                walk.dc[0] = float(pr.ax), walk.dc[1] = float(pg.ax), walk.dc[2] = float(pb.ax), walk.dc[3] = float(pa.ax);
                raster::gradient(row + xs, xe - xs + 1, walk, add);
            }
            continue;
        }
        if (axis) {
            raster::TexWalk walk;
            walk.texels = reinterpret_cast<const uint32_t*>(tp);
            walk.tw = tw;
            walk.th = th;
            walk.fu = am.fu + int64_t(xs - am.xa) * am.dfu;
            walk.dfu = am.dfu;
            walk.fv = am.fv_at_row(y);
            if (linear_) raster::textured_linear(row + xs, xe - xs + 1, walk, fr, fg, fb, fa, add);
            else raster::textured(row + xs, xe - xs + 1, walk, fr, fg, fb, fa, add);
            continue;
        }
        // Texel coordinates in 16.16 fixed point, held inside the texture.
        const double xf = xs_full + 0.5;
        const double uf = pu.at(xf, yc), vf = pv.at(xf, yc);
        if (!linear_ && flat && std::fabs(uf) < 30000 && std::fabs(vf) < 30000 && std::fabs(pu.ax) < 30000 && std::fabs(pv.ax) < 30000) {
            raster::TexWalk walk;
            walk.texels = reinterpret_cast<const uint32_t*>(tp);
            walk.tw = tw;
            walk.th = th;
            walk.dfu = static_cast<int64_t>(pu.ax * 65536.0);
            walk.dfv = static_cast<int64_t>(pv.ax * 65536.0);
            walk.fu = static_cast<int64_t>(uf * 65536.0) + int64_t(xs - xs_full) * walk.dfu;
            walk.fv = static_cast<int64_t>(vf * 65536.0) + int64_t(xs - xs_full) * walk.dfv;
            raster::textured(row + xs, xe - xs + 1, walk, fr, fg, fb, fa, add);
            continue;
        }
        float u = float(pu.at(xc, yc)), v = float(pv.at(xc, yc));
        const float du = float(pu.ax), dv = float(pv.ax);
        float r = 0, g = 0, b = 0, a = 0, dr = 0, dg = 0, db = 0, da = 0;
        if (!flat) {
            r = float(pr.at(xc, yc)), g = float(pg.at(xc, yc)), b = float(pb.at(xc, yc)), a = float(pa.at(xc, yc));
            dr = float(pr.ax), dg = float(pg.ax), db = float(pb.ax), da = float(pa.ax);
        }
        for (int x = xs; x <= xe; ++x, u += du, v += dv) {
            uint32_t sr, sg, sb, sa;
            if (linear_) {
                sample_linear(tp, tw, th, u, v, sr, sg, sb, sa);
            } else {
                int tx = static_cast<int>(std::clamp(u, 0.f, float(tw - 1)));
                int ty = static_cast<int>(std::clamp(v, 0.f, float(th - 1)));
                const uint8_t* t = tp + (size_t(ty) * tw + tx) * 4;
                sr = t[0], sg = t[1], sb = t[2], sa = t[3];
            }
            if (!white) {
                uint32_t cr = fr, cg = fg, cb = fb, ca = fa;
                if (!flat) {
                    cr = uint32_t(std::clamp(r + 0.5f, 0.f, 255.f));
                    cg = uint32_t(std::clamp(g + 0.5f, 0.f, 255.f));
                    cb = uint32_t(std::clamp(b + 0.5f, 0.f, 255.f));
                    ca = uint32_t(std::clamp(a + 0.5f, 0.f, 255.f));
                    r += dr, g += dg, b += db, a += da;
                }
                sr = mul255(sr, cr);
                sg = mul255(sg, cg);
                sb = mul255(sb, cb);
                sa = mul255(sa, ca);
            }
            if (add) blend_add(row[x], sr, sg, sb, sa);
            else blend_mix(row[x], sr, sg, sb, sa);
        }
    }
}

}  // namespace eng

namespace eng {

void SoftwareRasterizer::queue_clear(const Color& c) {
    if (!q_) q_ = std::make_shared<Queue>();
    q_->batches.clear();
    q_->rects.clear();
    q_->tris.clear();
    q_->clear_value = (uint32_t(c.a8()) << 24) | (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) | c.b8();
    q_->clear_queued = true;
}

bool SoftwareRasterizer::queue_rect(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c,
                                    const DeviceVertex& d, const Image* tex, uint32_t batch) {
    // Corners in order round the rectangle, its first edge horizontal or vertical.
    const bool across = a.y == b.y && c.y == d.y && b.x == c.x && a.x == d.x;
    const bool down = a.x == b.x && c.x == d.x && b.y == c.y && a.y == d.y;
    if (!across && !down) return false;
    if (!(a.r == b.r && a.r == c.r && a.r == d.r && a.g == b.g && a.g == c.g && a.g == d.g && a.b == b.b &&
          a.b == c.b && a.b == d.b && a.a == b.a && a.a == c.a && a.a == d.a))
        return false;  // vertex colours: the triangles interpolate them
    const double xmin = std::min(a.x, c.x), xmax = std::max(a.x, c.x);
    const double ymin = std::min(a.y, c.y), ymax = std::max(a.y, c.y);
    // Slivers are left to the triangles, which drop what has no area.
    if (!(xmax - xmin >= 1e-3 && ymax - ymin >= 1e-3)) return false;
    if (!(std::fabs(xmin) < 1e7 && std::fabs(xmax) < 1e7 && std::fabs(ymin) < 1e7 && std::fabs(ymax) < 1e7))
        return false;  // as triangle()
    QRect q{a.r, a.g, a.b, a.a, 0, 0, 0, 0, 0, 0};
    if (tex) {
        // The horizontal edge gives u, the vertical one v; each must keep the other coordinate.
        const DeviceVertex &h0 = across ? a : b, &h1 = across ? b : c;
        const DeviceVertex &v0 = across ? b : a, &v1 = across ? c : b;
        const DeviceVertex &h2 = across ? c : d, &h3 = across ? d : a;
        const DeviceVertex &v2 = across ? d : c, &v3 = across ? a : d;
        if (h0.v != h1.v || h2.v != h3.v || v0.u != v1.u || v2.u != v3.u) return false;
        AxisMap m;
        if (!make_axis_map(h0.x, h0.u, h1.x, h1.u, v0.y, v0.v, v1.y, v1.v, tex->width(), tex->height(), m))
            return false;
        q.xa = m.xa, q.fu = m.fu, q.dfu = m.dfu;
        q.v0 = m.v0, q.y0 = m.y0, q.sv = m.sv;
    }
    const int x0 = std::max(cx0_, first_centre(xmin)), x1 = std::min(cx1_, first_centre(xmax));
    const int y0 = std::max(cy0_, first_centre(ymin)), y1 = std::min(cy1_, first_centre(ymax));
    if (a.a == 0 || x0 >= x1 || y0 >= y1) return true;  // nothing to draw
    q_->tris.push_back(QTri{nullptr, nullptr, nullptr, batch, int32_t(q_->rects.size()), x0, y0, x1, y1});
    q_->rects.push_back(q);
    return true;
}

void SoftwareRasterizer::queue_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                                         const Image* tex, BlendMode blend, const raster::TexelRuns* runs) {
    if (!px_ || !verts || nverts <= 0) return;
    if (tex && tex->empty()) return;
    if (cx0_ >= cx1_ || cy0_ >= cy1_) return;
    if (!q_) q_ = std::make_shared<Queue>();
    Queue& q = *q_;
    const uint32_t id = static_cast<uint32_t>(q.batches.size());
    const size_t before = q.tris.size();
    const int count = indices ? nindices / 3 : nverts / 3;
    auto index = [&](int i) { return indices ? indices[i] : i; };
    auto valid = [&](int i) { return i >= 0 && i < nverts; };
    for (int t = 0; t < count; ++t) {
        int a = index(3 * t), b = index(3 * t + 1), c = index(3 * t + 2);
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        // Two triangles a b c, a c d of an upright rectangle go as one.
        if (t + 1 < count && index(3 * t + 3) == a && index(3 * t + 4) == c) {
            const int d = index(3 * t + 5);
            if (valid(d) && queue_rect(verts[a], verts[b], verts[c], verts[d], tex, id)) {
                ++t;
                continue;
            }
        }
        const DeviceVertex &p = verts[a], &r = verts[b], &s = verts[c];
        if (!(std::fabs(p.x) < 1e7 && std::fabs(r.x) < 1e7 && std::fabs(s.x) < 1e7 && std::fabs(p.y) < 1e7 &&
              std::fabs(r.y) < 1e7 && std::fabs(s.y) < 1e7))
            continue;  // as triangle()
        const int y0 = std::max(cy0_, first_centre(std::min({double(p.y), double(r.y), double(s.y)})));
        const int y1 = std::min(cy1_, first_centre(std::max({double(p.y), double(r.y), double(s.y)})));
        if (y0 >= y1) continue;
        const int x0 = std::max(cx0_, first_centre(std::min({double(p.x), double(r.x), double(s.x)})));
        const int x1 = std::min(cx1_, first_centre(std::max({double(p.x), double(r.x), double(s.x)})));
        if (x0 >= x1) continue;
        q.tris.push_back(QTri{&p, &r, &s, id, -1, x0, y0, x1, y1});
    }
    if (q.tris.size() > before) {
        if (runs && tex && (runs->w != tex->width() || runs->h != tex->height())) runs = nullptr;
        q.batches.push_back(QBatch{tex, tex ? runs : nullptr, blend, linear_, cx0_, cy0_, cx1_, cy1_});
    }
}

void SoftwareRasterizer::rect(const QRect& q, int x0, int y0, int x1, int y1, const Image* tex,
                              const raster::TexelRuns* runs, BlendMode blend) const {
    x0 = std::max(x0, cx0_), x1 = std::min(x1, cx1_);
    y0 = std::max(y0, cy0_), y1 = std::min(y1, cy1_);
    if (x0 >= x1 || y0 >= y1) return;
    const bool add = blend == BlendMode::Add;
    if (!tex) {
        for (int y = y0; y < y1; ++y) raster::fill(px_ + size_t(y) * pitch_ + x0, x1 - x0, q.r, q.g, q.b, q.a, add);
        return;
    }
    const int tw = tex->width(), th = tex->height();
    raster::TexWalk walk;
    walk.texels = reinterpret_cast<const uint32_t*>(tex->data().data());
    walk.tw = tw;
    walk.th = th;
    walk.dfu = q.dfu;
    // Draws columns [s, e) of the row, clipped.
    auto span = [&](uint32_t* row, int64_t s, int64_t e) {
        s = std::max<int64_t>(s, x0), e = std::min<int64_t>(e, x1);
        if (s >= e) return;
        walk.fu = q.fu + (s - q.xa) * q.dfu;
        if (linear_) raster::textured_linear(row + s, int(e - s), walk, q.r, q.g, q.b, q.a, add);
        else raster::textured(row + s, int(e - s), walk, q.r, q.g, q.b, q.a, add);
    };
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = px_ + size_t(y) * pitch_;
        walk.fv = static_cast<int64_t>((q.v0 + ((y + 0.5) - q.y0) * q.sv) * 65536.0);
        if (!runs) {
            span(row, x0, x1);
            continue;
        }
        int64_t k0, k1;
        if (!linear_) {
            // Only the columns that land on a run of the row's texels.
            const int ty = int(std::clamp<int64_t>(walk.fv >> 16, 0, th - 1));
            for (const raster::TexelRuns::Run* r = runs->begin(ty); r != runs->end(ty); ++r) {
                texel_columns(q.fu, q.dfu, r->x0, r->x1, tw, k0, k1);
                span(row, q.xa + k0, q.xa + k1);
            }
            continue;
        }
        // Bilinear samples read two rows and a column to the left as well: draw the columns
        // whose first texel is one left of the rows' runs or on them.
        const int64_t cv = std::clamp<int64_t>(walk.fv - 32768, 0, int64_t(th - 1) << 16);
        const int ya = int(cv >> 16), yb = std::min(ya + 1, th - 1);
        int s = tw, e = 0;
        for (int ty : {ya, yb})
            if (runs->begin(ty) != runs->end(ty)) {
                s = std::min<int>(s, runs->begin(ty)->x0);
                e = std::max<int>(e, (runs->end(ty) - 1)->x1);
            }
        if (s >= e) continue;
        texel_columns(q.fu - 32768, q.dfu, std::max(0, s - 1), e, tw, k0, k1);
        span(row, q.xa + k0, q.xa + k1);
    }
}

void SoftwareRasterizer::draw_tile(const Queue& q, int tile) const {
    const int tx = tile % tiles_x_, ty = tile / tiles_x_;
    const int x0 = tx * TILE_W, y0 = ty * TILE_H;
    const int x1 = std::min(w_, x0 + TILE_W), y1 = std::min(h_, y0 + TILE_H);
    if (q.clear_queued)
        for (int y = y0; y < y1; ++y) raster::fill_words(px_ + size_t(y) * pitch_ + x0, size_t(x1 - x0), q.clear_value);
    SoftwareRasterizer part = *this;
    part.q_.reset();
    for (uint32_t i = q.tile_start[size_t(tile)]; i < q.tile_start[size_t(tile) + 1]; ++i) {
        const QTri& t = q.tris[q.tile_tris[i]];
        const QBatch& b = q.batches[t.batch];
        part.linear_ = b.linear;
        part.cx0_ = std::max(x0, b.cx0);
        part.cy0_ = std::max(y0, b.cy0);
        part.cx1_ = std::min(x1, b.cx1);
        part.cy1_ = std::min(y1, b.cy1);
        if (t.rect >= 0) part.rect(q.rects[size_t(t.rect)], t.x0, t.y0, t.x1, t.y1, b.tex, b.runs, b.blend);
        else part.triangle(*t.a, *t.b, *t.c, b.tex, b.blend);
    }
}

void SoftwareRasterizer::draw_queued() {
    if (!has_queued()) return;
    Queue& q = *q_;
    tiles_x_ = (w_ + TILE_W - 1) / TILE_W;
    tiles_y_ = (h_ + TILE_H - 1) / TILE_H;
    const size_t tiles = size_t(tiles_x_) * tiles_y_;
    // Bin by counting: each tile's triangles stay in queue order.
    q.tile_start.assign(tiles + 1, 0);
    for (const QTri& t : q.tris)
        for (int ty = t.y0 / TILE_H; ty <= (t.y1 - 1) / TILE_H; ++ty)
            for (int tx = t.x0 / TILE_W; tx <= (t.x1 - 1) / TILE_W; ++tx) ++q.tile_start[size_t(ty) * tiles_x_ + tx + 1];
    for (size_t i = 0; i < tiles; ++i) q.tile_start[i + 1] += q.tile_start[i];
    q.tile_tris.resize(q.tile_start[tiles]);
    q.jobs.assign(q.tile_start.begin(), q.tile_start.end() - 1);  // fill cursors
    for (uint32_t k = 0; k < q.tris.size(); ++k) {
        const QTri& t = q.tris[k];
        for (int ty = t.y0 / TILE_H; ty <= (t.y1 - 1) / TILE_H; ++ty)
            for (int tx = t.x0 / TILE_W; tx <= (t.x1 - 1) / TILE_W; ++tx) q.tile_tris[q.jobs[size_t(ty) * tiles_x_ + tx]++] = k;
    }
    // The tiles with work, the busiest first so that no thread is left with a long one at the end.
    q.jobs.clear();
    for (uint32_t i = 0; i < tiles; ++i)
        if (q.clear_queued || q.tile_start[i + 1] > q.tile_start[i]) q.jobs.push_back(i);
    std::stable_sort(q.jobs.begin(), q.jobs.end(), [&q](uint32_t a, uint32_t b) {
        return q.tile_start[a + 1] - q.tile_start[a] > q.tile_start[b + 1] - q.tile_start[b];
    });
    int threads = RasterWorkers::instance().size() + 1;
    if (int limit = g_thread_limit.load(); limit > 0) threads = std::min(threads, limit);
    if (threads <= 1 || q.jobs.size() <= 1) {
        for (uint32_t tile : q.jobs) draw_tile(q, int(tile));
    } else {
        // `threads` loops, each taking the next tile until none is left.
        std::atomic<size_t> next{0};
        const std::function<void(int)> loop = [this, &q, &next](int) {
            for (size_t j; (j = next.fetch_add(1)) < q.jobs.size();) draw_tile(q, int(q.jobs[j]));
        };
        RasterWorkers::instance().run(std::min<int>(threads, int(q.jobs.size())), loop);
    }
    q.batches.clear();
    q.rects.clear();
    q.tris.clear();
    q.clear_queued = false;
}

}  // namespace eng
