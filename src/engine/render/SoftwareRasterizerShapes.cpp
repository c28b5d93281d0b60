#include "engine/render/SoftwareRasterizerShapes.hpp"

#include "engine/render/RasterSpans.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng {

namespace raster_shapes {

namespace {

// The fixed-point columns of a map whose u0, x0, su and xa are set.
void set_columns(AxisMap& m) {
    m.fu = static_cast<int64_t>((m.u0 + ((m.xa + 0.5) - m.x0) * m.su) * 65536.0);
    m.dfu = static_cast<int64_t>(m.su * 65536.0);
}

}  // namespace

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
    set_columns(m);
    return true;
}

void halve_axis_map(AxisMap& m, int k) {
    const double f = std::ldexp(1.0, -k);
    m.u0 *= f, m.su *= f, m.v0 *= f, m.sv *= f;
    set_columns(m);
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
namespace {

constexpr int64_t COLUMNS_ALL = int64_t(1) << 40;

// Exact, without an integer division (tens of cycles, and rows take two a run): the quotient
// by the kept reciprocal of these magnitudes (below 2^53) is within one of the floor, and the
// products fix it.
inline int64_t floor_div(int64_t a, int64_t b, double inv) {  // b > 0, inv = 1 / b
    if (b == 65536) return a >> 16;  // a texel a pixel (bars, glyphs, the ground): a shift floors
    int64_t q = static_cast<int64_t>(double(a) * inv);
    while (q * b > a) --q;
    while ((q + 1) * b <= a) ++q;
    return q;
}

}  // namespace

void texel_columns(int64_t fu, int64_t dfu, int s, int e, int tw, int64_t& k0, int64_t& k1) {
    texel_columns(fu, dfu, dfu == 0 ? 0.0 : 1.0 / double(std::abs(dfu)), s, e, tw, k0, k1);
}

void texel_columns(int64_t fu, int64_t dfu, double inv, int s, int e, int tw, int64_t& k0, int64_t& k1) {
    k0 = -COLUMNS_ALL, k1 = COLUMNS_ALL;
    const int64_t S = int64_t(s) << 16, E = int64_t(e) << 16;
    if (dfu == 0) {
        const int64_t t = std::clamp<int64_t>(fu >> 16, 0, tw - 1);
        if (t < s || t >= e) k1 = k0;
        return;
    }
    if (s <= 0 && e >= tw) return;
    const int64_t d = dfu > 0 ? dfu : -dfu;
    if (dfu > 0) {
        if (s > 0) k0 = -floor_div(fu - S, d, inv);  // ceil((S - fu) / dfu)
        if (e < tw) k1 = -floor_div(fu - E, d, inv);
        return;
    }
    if (s > 0) k1 = floor_div(fu - S, d, inv) + 1;
    if (e < tw) k0 = floor_div(fu - E, d, inv) + 1;
}

void texel_columns_near(int64_t fu, int64_t dfu, int s, int e, int tw, int64_t& k0, int64_t& k1) {
    if (dfu == 0) {
        texel_columns(fu, dfu, s, e, tw, k0, k1);
        return;
    }
    // Texel t = clamp(u >> 16) is at least s once u reaches S (always when s is 0), below e while
    // u is below E (always when e is the width); u = fu + k * dfu.
    const double inv = 1.0 / double(dfu);
    const double at_s = double((int64_t(s) << 16) - fu) * inv, at_e = double((int64_t(e) << 16) - fu) * inv;
    const double all = double(COLUMNS_ALL);
    double lo = -all, hi = all;
    if (dfu > 0) {
        if (s > 0) lo = at_s;
        if (e < tw) hi = at_e;
    } else {
        if (e < tw) lo = at_e;
        if (s > 0) hi = at_s;
    }
    // Truncation is within one of floor and ceil; two more each side cover it and the rounding.
    k0 = int64_t(std::clamp(lo, -all, all)) - 2;
    k1 = int64_t(std::clamp(hi, -all, all)) + 2;
}

}  // namespace raster_shapes

// Spans narrower than this are drawn whole: passing over their clear texels (which leave the
// target alone) costs less than finding the texel runs they cross.
constexpr int RUNS_MIN_SPAN = 32;

using namespace raster_shapes;

namespace {

// Bilinear sample at texel coordinates (u, v) (texel i spans [i, i + 1)). Straight RGBA out.
inline void sample_linear(const uint8_t* tp, int tw, int th, float u, float v, uint32_t& r, uint32_t& g, uint32_t& b,
                          uint32_t& a) {
    float fu = std::clamp(u - 0.5f, 0.f, float(tw - 1)), fv = std::clamp(v - 0.5f, 0.f, float(th - 1));
    int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
    uint32_t wx = static_cast<uint32_t>((fu - x0) * 256.f), wy = static_cast<uint32_t>((fv - y0) * 256.f);
    raster::sample_bilinear(tp, tw, th, x0, y0, wx, wy, r, g, b, a);
}

}  // namespace

void SoftwareRasterizer::texel_span(uint32_t* row, int xs, int n, raster::TexWalk& walk, const raster::TexelRuns* runs,
                                    uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    // A clear texture (no runs) is drawn as it is: nothing shows.
    if (!runs || runs->y1 == 0 || n < RUNS_MIN_SPAN) {
        raster::textured(row + xs, n, walk, r, g, b, a, add);
        return;
    }
    const int64_t fu = walk.fu, fv = walk.fv;
    auto part = [&](int64_t k0, int64_t k1) {
        k0 = std::max<int64_t>(k0, 0), k1 = std::min<int64_t>(k1, n);
        if (k0 >= k1) return;
        walk.fu = fu + k0 * walk.dfu;
        walk.fv = fv + k0 * walk.dfv;
        raster::textured(row + xs + k0, int(k1 - k0), walk, r, g, b, a, add);
    };
    int64_t a0, a1, b0, b1;
    if (walk.dfv == 0) {
        const int ty = int(std::clamp<int64_t>(fv >> 16, 0, walk.th - 1));
        const int64_t ua = std::clamp<int64_t>(fu >> 16, 0, walk.tw - 1);
        const int64_t ub = std::clamp<int64_t>((fu + int64_t(n - 1) * walk.dfu) >> 16, 0, walk.tw - 1);
        const int64_t umin = std::min(ua, ub), umax = std::max(ua, ub);
        const double inv = walk.dfu == 0 ? 0.0 : 1.0 / double(std::abs(walk.dfu));
        for (const raster::TexelRuns::Run* run = runs->begin(ty); run != runs->end(ty); ++run) {
            if (run->x0 > umax) break;
            if (run->x1 <= umin) continue;
            texel_columns(fu, walk.dfu, inv, run->x0, run->x1, walk.tw, a0, a1);
            part(a0, a1);
        }
        return;
    }
    // Across texel rows: the columns inside the runs' bounds, outside which every texel is clear.
    texel_columns_near(fu, walk.dfu, runs->x0, runs->x1, walk.tw, a0, a1);
    texel_columns_near(fv, walk.dfv, runs->y0, runs->y1, walk.th, b0, b1);
    part(std::max(a0, b0), std::min(a1, b1));
}

void SoftwareRasterizer::triangle(const DeviceVertex& v0, const DeviceVertex& v1, const DeviceVertex& v2,
                                  const Image* tex, BlendMode blend) {
    TriSetup t;
    if (setup_triangle(v0, v1, v2, tex, nullptr, cx0_, cy0_, cx1_, cy1_, t)) triangle_rows(t, tex, nullptr, blend);
}

bool SoftwareRasterizer::setup_triangle(const DeviceVertex& v0, const DeviceVertex& v1, const DeviceVertex& v2,
                                        const Image* tex, const raster::TexLevels* levels, int cx0, int cy0, int cx1,
                                        int cy1, TriSetup& t) {
    double x0 = v0.x, y0 = v0.y, x1 = v1.x, y1 = v1.y, x2 = v2.x, y2 = v2.y;
    // Off-screen giants and non-finite points are dropped rather than overflowing the row maths.
    for (double c : {x0, y0, x1, y1, x2, y2})
        if (!(std::fabs(c) < 1e7)) return false;
    double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (!(std::fabs(area) > 1e-12)) return false;  // degenerate or NaN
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
    if (it == ib) return false;
    int im = 3 - it - ib;
    t.ym = vy[im];
    t.lg = row_edge(vx[it], vy[it], vx[ib], vy[ib]);
    t.ta = row_edge(vx[it], vy[it], vx[im], vy[im]);
    t.tb = row_edge(vx[im], vy[im], vx[ib], vy[ib]);
    // The middle vertex right of the long edge puts the short edges on the right.
    t.mid_right = (vx[ib] - vx[it]) * (vy[im] - vy[it]) - (vy[ib] - vy[it]) * (vx[im] - vx[it]) < 0;
    t.ymin = std::max(first_centre(std::min({y0, y1, y2})), cy0);
    t.ymax = std::min(first_centre(std::max({y0, y1, y2})), cy1);  // exclusive
    if (t.ymin >= t.ymax) return false;
    t.xmin = first_centre(std::min({x0, x1, x2}));
    t.xlo = std::max(cx0, t.xmin);
    t.xhi = std::min(cx1, first_centre(std::max({x0, x1, x2})));
    if (t.xlo >= t.xhi) return false;

    const double inv = 1.0 / area;
    t.flat = p[0]->r == p[1]->r && p[0]->r == p[2]->r && p[0]->g == p[1]->g && p[0]->g == p[2]->g &&
             p[0]->b == p[1]->b && p[0]->b == p[2]->b && p[0]->a == p[1]->a && p[0]->a == p[2]->a;
    t.fr = p[0]->r, t.fg = p[0]->g, t.fb = p[0]->b, t.fa = p[0]->a;
    if (t.flat && t.fa == 0) return false;
    if (!t.flat) {
        t.pr = make_plane(x0, y0, p[0]->r, x1, y1, p[1]->r, x2, y2, p[2]->r, inv);
        t.pg = make_plane(x0, y0, p[0]->g, x1, y1, p[1]->g, x2, y2, p[2]->g, inv);
        t.pb = make_plane(x0, y0, p[0]->b, x1, y1, p[1]->b, x2, y2, p[2]->b, inv);
        t.pa = make_plane(x0, y0, p[0]->a, x1, y1, p[1]->a, x2, y2, p[2]->a, inv);
    }
    const int tw = tex ? tex->width() : 0, th = tex ? tex->height() : 0;
    t.axis = tex && t.flat && triangle_axis_map(p, tw, th, t.am);
    t.level = 0;
    if (tex && !t.axis) {
        t.pu = make_plane(x0, y0, p[0]->u * tw, x1, y1, p[1]->u * tw, x2, y2, p[2]->u * tw, inv);
        t.pv = make_plane(x0, y0, p[0]->v * th, x1, y1, p[1]->v * th, x2, y2, p[2]->v * th, inv);
    }
    if (!levels) return true;
    // Upright, its steps along the axes (as a rectangle's); turned, how fast u and v change
    // across the screen.
    const int k = t.axis ? raster::TexLevels::choose(t.am.su, t.am.sv, levels->count())
                         : raster::TexLevels::choose(std::sqrt(t.pu.ax * t.pu.ax + t.pu.ay * t.pu.ay),
                                                     std::sqrt(t.pv.ax * t.pv.ax + t.pv.ay * t.pv.ay),
                                                     levels->count());
    if (k == 0) return true;
    levels->level(k, *tex);  // made here, before any tile reads it
    t.level = uint8_t(k);
    if (t.axis) {
        halve_axis_map(t.am, k);
        return true;
    }
    const double f = std::ldexp(1.0, -k);
    for (Plane* pl : {&t.pu, &t.pv}) pl->ax *= f, pl->ay *= f, pl->c *= f;
    return true;
}

void SoftwareRasterizer::triangle_rows(const TriSetup& t, const Image* tex, const raster::TexelRuns* runs,
                                       BlendMode blend) {
    const int ymin = std::max(t.ymin, cy0_), ymax = std::min(t.ymax, cy1_);
    const int xmin = t.xmin, xlo = std::max(t.xlo, cx0_), xhi = std::min(t.xhi, cx1_);
    if (ymin >= ymax || xlo >= xhi) return;
    const RowEdge &lg = t.lg, &ta = t.ta, &tb = t.tb;
    const Plane &pr = t.pr, &pg = t.pg, &pb = t.pb, &pa = t.pa, &pu = t.pu, &pv = t.pv;
    const AxisMap& am = t.am;
    const double ym = t.ym;
    const bool flat = t.flat, axis = t.axis, mid_right = t.mid_right;
    const int tw = tex ? tex->width() : 0, th = tex ? tex->height() : 0;
    const uint8_t* tp = tex ? tex->data().data() : nullptr;
    const uint32_t fr = t.fr, fg = t.fg, fb = t.fb, fa = t.fa;
    const bool white = flat && fr == 255 && fg == 255 && fb == 255 && fa == 255;
    const bool add = blend == BlendMode::Add;
    // One walk for every row, its position set by each.
    raster::TexWalk walk;
    walk.texels = reinterpret_cast<const uint32_t*>(tp);
    walk.tw = tw;
    walk.th = th;
    const bool fixed = !linear_ && flat && std::fabs(pu.ax) < 30000 && std::fabs(pv.ax) < 30000;
    const int64_t dfu = static_cast<int64_t>(pu.ax * 65536.0), dfv = static_cast<int64_t>(pv.ax * 65536.0);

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
            walk.fu = am.fu + int64_t(xs - am.xa) * am.dfu;
            walk.dfu = am.dfu;
            walk.fv = am.fv_at_row(y);
            walk.dfv = 0;
            if (linear_) raster::textured_linear(row + xs, xe - xs + 1, walk, fr, fg, fb, fa, add);
            else texel_span(row, xs, xe - xs + 1, walk, runs, fr, fg, fb, fa, add);
            continue;
        }
        // Texel coordinates in 16.16 fixed point, held inside the texture.
        const double xf = xs_full + 0.5;
        const double uf = pu.at(xf, yc), vf = pv.at(xf, yc);
        if (fixed && std::fabs(uf) < 30000 && std::fabs(vf) < 30000) {
            walk.dfu = dfu;
            walk.dfv = dfv;
            walk.fu = static_cast<int64_t>(uf * 65536.0) + int64_t(xs - xs_full) * dfu;
            walk.fv = static_cast<int64_t>(vf * 65536.0) + int64_t(xs - xs_full) * dfv;
            texel_span(row, xs, xe - xs + 1, walk, runs, fr, fg, fb, fa, add);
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
                const uint8_t* texel = tp + (size_t(ty) * tw + tx) * 4;
                sr = texel[0], sg = texel[1], sb = texel[2], sa = texel[3];
            }
            uint32_t cr = fr, cg = fg, cb = fb, ca = fa;
            if (!flat) {
                cr = uint32_t(std::clamp(r + 0.5f, 0.f, 255.f));
                cg = uint32_t(std::clamp(g + 0.5f, 0.f, 255.f));
                cb = uint32_t(std::clamp(b + 0.5f, 0.f, 255.f));
                ca = uint32_t(std::clamp(a + 0.5f, 0.f, 255.f));
                r += dr, g += dg, b += db, a += da;
            }
            raster::blend_modulated(row[x], sr, sg, sb, sa, cr, cg, cb, ca, white, add);
        }
    }
}

void SoftwareRasterizer::setup_strips(const DeviceVertex* const* p, uint32_t n, const Image* tex, int cx0, int cy0,
                                      int cx1, int cy1, StripRows* rows, StackSetup& s) {
    s.ymin = s.ymax = 0;
    s.r = p[0]->r, s.g = p[0]->g, s.b = p[0]->b, s.a = p[0]->a;
    const double tw = tex->width(), th = tex->height();
    double lx = p[0]->x, hx = lx;
    for (uint32_t i = 0; i < n; ++i) {
        const DeviceVertex &tl = *p[4 * i], &tr = *p[4 * i + 1], &br = *p[4 * i + 2], &bl = *p[4 * i + 3];
        StripRows& st = rows[i];
        // The edges as the strip's two triangles work them out, top end first, so that the stack
        // covers their pixels.
        st.l = row_edge(tl.x, tl.y, bl.x, bl.y);
        st.r = row_edge(tr.x, tr.y, br.x, br.y);
        st.ybot = bl.y;
        st.xmin = first_centre(std::min(tl.x, bl.x));
        st.xmax = first_centre(std::max(tr.x, br.x));
        lx = std::min<double>({lx, tl.x, bl.x});
        hx = std::max<double>({hx, tr.x, br.x});
        const double area = (double(tr.x) - tl.x) * (double(bl.y) - tl.y) - (double(bl.x) - tl.x) * (double(tr.y) - tl.y);
        const double inv = 1.0 / area;
        st.pu = make_plane(tl.x, tl.y, tl.u * tw, tr.x, tr.y, tr.u * tw, bl.x, bl.y, bl.u * tw, inv);
        st.pv = make_plane(tl.x, tl.y, tl.v * th, tr.x, tr.y, tr.v * th, bl.x, bl.y, bl.v * th, inv);
    }
    s.ymin = std::max(first_centre(p[0]->y), cy0);
    s.ymax = std::min(first_centre(p[4 * (n - 1) + 3]->y), cy1);
    s.xlo = std::max(cx0, first_centre(lx));
    s.xhi = std::min(cx1, first_centre(hx));
    if (s.xlo >= s.xhi) s.ymin = s.ymax = 0;
}

void SoftwareRasterizer::strip_rows(const StackSetup& s, const StripRows* rows, const Image* tex,
                                    const raster::TexelRuns* runs, BlendMode blend) {
    const int ymin = std::max(s.ymin, cy0_), ymax = std::min(s.ymax, cy1_);
    const int xlo = std::max(s.xlo, cx0_), xhi = std::min(s.xhi, cx1_);
    if (ymin >= ymax || xlo >= xhi) return;
    const StripRows *st = rows + s.first, *end = rows + s.end;
    const bool add = blend == BlendMode::Add;
    raster::TexWalk walk;
    walk.texels = reinterpret_cast<const uint32_t*>(tex->data().data());
    walk.tw = tex->width();
    walk.th = tex->height();
    for (int y = ymin; y < ymax; ++y) {
        const double yc = y + 0.5;
        // The strip holding this row; a row on an edge between two belongs to the lower one.
        while (st + 1 < end && yc >= st->ybot) ++st;
        // As a triangle's row: left edges include ties, right edges exclude them, and texels are
        // walked from where the row would start without a clip.
        const int xs_full = std::max({0, st->xmin, first_centre(st->l.k0 + st->l.k1 * yc)});
        const int xs = std::max(xlo, xs_full);
        const int xe = std::min({xhi, st->xmax, first_centre(st->r.k0 + st->r.k1 * yc)}) - 1;
        if (xs > xe) continue;
        const double xf = xs_full + 0.5;
        walk.dfu = static_cast<int64_t>(st->pu.ax * 65536.0);
        walk.dfv = static_cast<int64_t>(st->pv.ax * 65536.0);
        walk.fu = static_cast<int64_t>(st->pu.at(xf, yc) * 65536.0) + int64_t(xs - xs_full) * walk.dfu;
        walk.fv = static_cast<int64_t>(st->pv.at(xf, yc) * 65536.0) + int64_t(xs - xs_full) * walk.dfv;
        touched_ += uint64_t(xe - xs + 1);
        texel_span(px_ + size_t(y) * pitch_, xs, xe - xs + 1, walk, runs, s.r, s.g, s.b, s.a, add);
    }
}

void SoftwareRasterizer::setup_polygon(const DeviceVertex* const* p, int n, int cx0, int cy0, int cx1, int cy1,
                                       PolyEdge* edges, uint32_t from, PolySetup& s) {
    s.ymin = s.ymax = 0;
    s.r = p[0]->r, s.g = p[0]->g, s.b = p[0]->b, s.a = p[0]->a;
    int top = 0, bottom = 0;
    double lx = p[0]->x, hx = lx;
    for (int i = 1; i < n; ++i) {
        if (p[i]->y < p[top]->y) top = i;
        if (p[i]->y > p[bottom]->y) bottom = i;
        lx = std::min<double>(lx, p[i]->x), hx = std::max<double>(hx, p[i]->x);
    }
    // Each side from the top corner down, one walking forwards round the corners, one backwards;
    // flat edges are passed (the rows between corners need none).
    PolyEdge* side[2] = {edges + from, nullptr};
    int count[2] = {0, 0};
    for (int dir = 0; dir < 2; ++dir) {
        if (dir == 1) side[1] = side[0] + count[0];
        for (int i = top, step = 0; step < n; ++step) {
            const int j = dir == 0 ? (i + 1) % n : (i + n - 1) % n;
            if (p[j]->y < p[i]->y || j == top) break;
            if (p[j]->y > p[i]->y)
                side[dir][count[dir]++] = PolyEdge{row_edge(p[i]->x, p[i]->y, p[j]->x, p[j]->y), double(p[j]->y)};
            i = j;
        }
    }
    if (count[0] == 0 || count[1] == 0) return;
    // The side further left half way down its first edge is the left one.
    const double yp = (double(p[top]->y) + std::min(side[0][0].ybot, side[1][0].ybot)) * 0.5;
    const bool forwards_left = side[0][0].e.k0 + side[0][0].e.k1 * yp <= side[1][0].e.k0 + side[1][0].e.k1 * yp;
    const int l = forwards_left ? 0 : 1, r = 1 - l;
    s.left = uint32_t(side[l] - edges), s.left_end = s.left + uint32_t(count[l]);
    s.right = uint32_t(side[r] - edges), s.right_end = s.right + uint32_t(count[r]);
    s.ymin = std::max(first_centre(p[top]->y), cy0);
    s.ymax = std::min(first_centre(p[bottom]->y), cy1);
    s.xlo = std::max(cx0, first_centre(lx));
    s.xhi = std::min(cx1, first_centre(hx));
    if (s.xlo >= s.xhi) s.ymin = s.ymax = 0;
}

void SoftwareRasterizer::polygon_rows(const PolySetup& s, const PolyEdge* edges, BlendMode blend) {
    const int ymin = std::max(s.ymin, cy0_), ymax = std::min(s.ymax, cy1_);
    const int xlo = std::max(s.xlo, cx0_), xhi = std::min(s.xhi, cx1_);
    if (ymin >= ymax || xlo >= xhi) return;
    const PolyEdge *l = edges + s.left, *l_end = edges + s.left_end;
    const PolyEdge *r = edges + s.right, *r_end = edges + s.right_end;
    const bool add = blend == BlendMode::Add;
    for (int y = ymin; y < ymax; ++y) {
        const double yc = y + 0.5;
        // The side's edge whose rows hold this one; at a corner's own height, the edge below it.
        while (l + 1 < l_end && yc >= l->ybot) ++l;
        while (r + 1 < r_end && yc >= r->ybot) ++r;
        const int xs = std::max(xlo, first_centre(l->e.k0 + l->e.k1 * yc));
        const int xe = std::min(xhi, first_centre(r->e.k0 + r->e.k1 * yc)) - 1;
        if (xs > xe) continue;
        touched_ += uint64_t(xe - xs + 1);
        raster::fill(px_ + size_t(y) * pitch_ + xs, xe - xs + 1, s.r, s.g, s.b, s.a, add);
    }
}

bool SoftwareRasterizer::setup_small_polygon(const DeviceVertex* const* p, int n, int x0, int y0, int x1, int y1,
                                             QSmallPoly& s) {
    // The spans polygon_rows gives, with its arithmetic, without walking the sides row by row: a
    // convex polygon's sides each go down once, so every row lies on one edge of each side, the
    // edge from above its centre to below it. Each edge fills its own rows.
    double X[SMALL_CORNERS], Y[SMALL_CORNERS];
    int top = 0;
    for (int i = 0; i < n; ++i) {
        X[i] = p[i]->x, Y[i] = p[i]->y;
        if (Y[i] < Y[top]) top = i;
    }
    auto next = [n](int i) { return i + 1 < n ? i + 1 : 0; };
    auto prev = [n](int i) { return i > 0 ? i - 1 : n - 1; };
    // The first edge down each way round from the top corner, as setup_polygon finds them: the
    // one further left half way down the shorter of them starts the left side.
    auto first_down = [&](auto step) {
        for (int i = top, k = 0; k < n; ++k) {
            const int j = step(i);
            if (Y[j] < Y[i] || j == top) return -1;
            if (Y[j] > Y[i]) return i;
            i = j;
        }
        return -1;
    };
    const int f = first_down(next), b = first_down(prev);
    if (f < 0 || b < 0) return false;
    const RowEdge ef = row_edge(X[f], Y[f], X[next(f)], Y[next(f)]);
    const RowEdge eb = row_edge(X[b], Y[b], X[prev(b)], Y[prev(b)]);
    const double yp = (Y[top] + std::min(Y[next(f)], Y[prev(b)])) * 0.5;
    const bool forwards_left = ef.k0 + ef.k1 * yp <= eb.k0 + eb.k1 * yp;
    // A quad's edges work out every row of the polygon, two at a time, and keep their own: the
    // same count for each edge, where a count of its own would be mispredicted edge after edge.
    // More corners have fewer rows each: they work out only their own.
    int xl[SMALL_ROWS], xr[SMALL_ROWS];
    for (int k = 0; k < SMALL_ROWS; ++k) xl[k] = x1, xr[k] = x0;
    for (int i = 0; i < n; ++i) {
        const int j = next(i);
        if (Y[j] == Y[i]) continue;
        const bool down = Y[j] > Y[i];  // going forwards round the corners
        const int u = down ? i : j, d = down ? j : i;
        const RowEdge e = row_edge(X[u], Y[u], X[d], Y[d]);
        int* x = down == forwards_left ? xl : xr;
        const int ya = first_centre(Y[u]), yb = first_centre(Y[d]);
#ifdef __SSE2__
        if (n <= 4) {
            // Two rows at a time, each lane as first_centre works it out.
            const __m128d k0 = _mm_set1_pd(e.k0), k1 = _mm_set1_pd(e.k1);
            const __m128d lo = _mm_set1_pd(-1e8), hi = _mm_set1_pd(1e8), half = _mm_set1_pd(0.5);
            const __m128i above = _mm_set1_epi32(ya - 1), below = _mm_set1_epi32(yb);
            for (int k = 0; k < y1 - y0; k += 2) {
                const __m128d yc = _mm_set_pd(double(y0 + k + 1) + 0.5, double(y0 + k) + 0.5);
                const __m128d t =
                    _mm_sub_pd(_mm_min_pd(_mm_max_pd(_mm_add_pd(k0, _mm_mul_pd(k1, yc)), lo), hi), half);
                const __m128i i = _mm_cvttpd_epi32(t);
                const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(i), t)), 0x08);
                const __m128i v = _mm_sub_epi32(i, up);
                const __m128i y = _mm_setr_epi32(y0 + k, y0 + k + 1, 0, 0);
                const __m128i on = _mm_and_si128(_mm_cmpgt_epi32(y, above), _mm_cmplt_epi32(y, below));
                __m128i* at = reinterpret_cast<__m128i*>(x + k);
                const __m128i old = _mm_loadl_epi64(at);
                _mm_storel_epi64(at, _mm_or_si128(_mm_and_si128(on, v), _mm_andnot_si128(on, old)));
            }
            continue;
        }
#endif
        for (int y = std::max(ya, y0); y < std::min(yb, y1); ++y)
            x[y - y0] = first_centre(e.k0 + e.k1 * (y + 0.5));
    }
    s.r = p[0]->r, s.g = p[0]->g, s.b = p[0]->b, s.a = p[0]->a;
    s.y0 = int16_t(y0);
    s.rows = uint8_t(y1 - y0);
    int covered = 0;
    for (int k = 0; k < y1 - y0; ++k) {
        const int xs = std::max(x0, xl[k]), n = std::max(0, std::min(x1, xr[k]) - xs);
        s.xs[k] = int16_t(xs);
        s.len[k] = uint8_t(n);
        covered |= n;
    }
    return covered != 0;
}

void SoftwareRasterizer::small_polygon_rows(const QSmallPoly& s, BlendMode blend) const {
    const int ya = std::max<int>(s.y0, cy0_), yb = std::min<int>(s.y0 + s.rows, cy1_);
    if (ya >= yb) return;
    const int k = ya - s.y0;
    raster::fill_short_rows(px_ + size_t(ya) * pitch_, size_t(pitch_), yb - ya, s.xs + k, s.len + k, cx0_, cx1_, s.r,
                            s.g, s.b, s.a, blend == BlendMode::Add);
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
    // The texel columns the rectangle reads: a row's runs outside them (other pictures of a
    // sheet) are passed without working out their columns.
    auto texel_at = [&](int x) { return std::clamp<int64_t>((q.fu + (x - q.xa) * q.dfu) >> 16, 0, tw - 1); };
    const int64_t ua = texel_at(x0), ub = texel_at(x1 - 1);
    const int64_t umin = std::min(ua, ub), umax = std::max(ua, ub);
    const double inv = q.dfu == 0 ? 0.0 : 1.0 / double(std::abs(q.dfu));
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = px_ + size_t(y) * pitch_;
        walk.fv = static_cast<int64_t>((q.v0 + ((y + 0.5) - q.y0) * q.sv) * 65536.0);
        if (!runs || x1 - x0 < RUNS_MIN_SPAN) {
            span(row, x0, x1);
            continue;
        }
        int64_t k0, k1;
        if (!linear_) {
            // Only the columns that land on a run of the row's texels.
            const int ty = int(std::clamp<int64_t>(walk.fv >> 16, 0, th - 1));
            for (const raster::TexelRuns::Run* r = runs->begin(ty); r != runs->end(ty); ++r) {
                if (r->x0 > umax) break;
                if (r->x1 <= umin) continue;
                texel_columns(q.fu, q.dfu, inv, r->x0, r->x1, tw, k0, k1);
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
        texel_columns(q.fu - 32768, q.dfu, inv, std::max(0, s - 1), e, tw, k0, k1);
        span(row, q.xa + k0, q.xa + k1);
    }
}

}  // namespace eng
