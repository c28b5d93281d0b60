#include "engine/render/SoftwareRasterizer.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/render/RasterSpans.hpp"
#include "engine/render/RasterWorkers.hpp"
#include "engine/render/SoftwareRasterizerShapes.hpp"

namespace eng {

using namespace raster_shapes;

SoftwareRasterizer::Queue::Queue() = default;
SoftwareRasterizer::Queue::~Queue() = default;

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

void SoftwareRasterizer::queue_clear(const Color& c) {
    if (!q_) q_ = std::make_shared<Queue>();
    q_->forget();
    q_->clear_value = (uint32_t(c.a8()) << 24) | (uint32_t(c.r8()) << 16) | (uint32_t(c.g8()) << 8) | c.b8();
    q_->clear_queued = true;
}

namespace {

// The helper threads read the queue's arrays while they draw, so their caches keep copies of
// every line; writing items one by one then waits to win each line back (on several drawing
// threads that doubled the queueing). Writing the used part over whole, at once, takes the lines
// back in one fast pass before the next frame queues into them.
template <class T>
void take_back(std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!v.empty()) std::memset(static_cast<void*>(v.data()), 0, v.size() * sizeof(T));
    v.clear();
}

}  // namespace

void SoftwareRasterizer::Queue::forget() {
    take_back(items);
    take_back(rects);
    take_back(polys);
    take_back(small_polys);
    take_back(poly_verts);
    take_back(tris);
    take_back(stacks);
    take_back(stack_verts);
    clear_lists();
}

void SoftwareRasterizer::Queue::clear_lists() {
    held.clear();
    batches.clear();
    rects.clear();
    polys.clear();
    small_polys.clear();
    poly_verts.clear();
    poly_edge_count = 0;
    items.clear();
    tris.clear();
    stacks.clear();
    stack_verts.clear();
    clear_queued = false;
}

namespace {

bool same_colour(const DeviceVertex& a, const DeviceVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool on_target(const DeviceVertex& v) { return std::fabs(v.x) < 1e7 && std::fabs(v.y) < 1e7; }  // as triangle()

// Pixels [x0, x1) x [y0, y1) that the points' bounds may cover inside the clip; false when none.
template <class Points>
bool pixel_bounds(const Points& pts, size_t n, int cx0, int cy0, int cx1, int cy1, int& x0, int& y0, int& x1,
                  int& y1) {
    double lx = pts(0).x, hx = lx, ly = pts(0).y, hy = ly;
    for (size_t i = 1; i < n; ++i) {
        lx = std::min<double>(lx, pts(i).x), hx = std::max<double>(hx, pts(i).x);
        ly = std::min<double>(ly, pts(i).y), hy = std::max<double>(hy, pts(i).y);
    }
    x0 = std::max(cx0, first_centre(lx)), x1 = std::min(cx1, first_centre(hx));
    y0 = std::max(cy0, first_centre(ly)), y1 = std::min(cy1, first_centre(hy));
    return x0 < x1 && y0 < y1;
}

}  // namespace

bool SoftwareRasterizer::queue_rect(const DeviceVertex& a, const DeviceVertex& b, const DeviceVertex& c,
                                    const DeviceVertex& d, const Image* tex, const raster::TexLevels* levels,
                                    uint32_t batch) {
    // Corners in order round the rectangle, its first edge horizontal or vertical.
    const bool across = a.y == b.y && c.y == d.y && b.x == c.x && a.x == d.x;
    const bool down = a.x == b.x && c.x == d.x && b.y == c.y && a.y == d.y;
    if (!across && !down) return false;
    if (!same_colour(a, b) || !same_colour(a, c) || !same_colour(a, d)) return false;  // the triangles interpolate
    const double xmin = std::min(a.x, c.x), xmax = std::max(a.x, c.x);
    const double ymin = std::min(a.y, c.y), ymax = std::max(a.y, c.y);
    // Slivers are left to the triangles, which drop what has no area.
    if (!(xmax - xmin >= 1e-3 && ymax - ymin >= 1e-3)) return false;
    if (!on_target(a) || !on_target(c)) return false;
    QRect q{a.r, a.g, a.b, a.a, 0, 0, 0, 0, 0, 0, 0};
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
        if (levels)
            if (const int k = raster::TexLevels::choose(m.su, m.sv, levels->count())) {
                levels->level(k, *tex);  // made here, before any tile reads it
                halve_axis_map(m, k);
                q.level = k;
            }
        q.xa = m.xa, q.fu = m.fu, q.dfu = m.dfu;
        q.v0 = m.v0, q.y0 = m.y0, q.sv = m.sv;
    }
    const int x0 = std::max(cx0_, first_centre(xmin)), x1 = std::min(cx1_, first_centre(xmax));
    const int y0 = std::max(cy0_, first_centre(ymin)), y1 = std::min(cy1_, first_centre(ymax));
    if (a.a == 0 || x0 >= x1 || y0 >= y1) return true;  // nothing to draw
    q_->items.push_back(QItem{batch, Kind::Rect, uint32_t(q_->rects.size()), x0, y0, x1, y1});
    q_->rects.push_back(q);
    return true;
}

bool SoftwareRasterizer::queue_fan(const DeviceVertex* verts, const int* corners, int n, int centre,
                                   uint32_t batch) {
    constexpr int MAX_CORNERS = 256;
    if (n < 3 || n > MAX_CORNERS) return false;
    const DeviceVertex* p[MAX_CORNERS];
    const DeviceVertex* o = centre >= 0 ? &verts[centre] : nullptr;
    const DeviceVertex& first = verts[corners[0]];
    if (o && (!on_target(*o) || !same_colour(*o, first))) return false;
    // One pass over the sides (a fan queues thousands a frame, discs and bars, on the thread that
    // draws): every corner on the target and of one colour, the turn at each corner (side i - 1
    // to side i), how often the sides change between going down and up, how the triangles round
    // an inner point turn, and the bounds.
    bool pos = false, neg = false, centre_pos = false, centre_neg = false, ok = true;
    int flips = 0, first_dy = 0, last_dy = 0;
    double lx = first.x, hx = lx, ly = first.y, hy = ly;
    for (int i = 0; i < n; ++i) p[i] = &verts[corners[i]];
    double ex = double(first.x) - p[n - 1]->x, ey = double(first.y) - p[n - 1]->y;
    for (int i = 0; i < n; ++i) {
        const DeviceVertex &a = *p[i], &b = *p[i + 1 < n ? i + 1 : 0];
        ok = ok && on_target(a) && same_colour(a, first);
        lx = std::min<double>(lx, a.x), hx = std::max<double>(hx, a.x);
        ly = std::min<double>(ly, a.y), hy = std::max<double>(hy, a.y);
        const double fx = double(b.x) - a.x, fy = double(b.y) - a.y;
        const double cross = ex * fy - ey * fx;
        pos = pos || cross > 0;
        neg = neg || cross < 0;
        ex = fx, ey = fy;
        const int dy = b.y > a.y ? 1 : b.y < a.y ? -1 : 0;
        if (dy != 0) {
            if (first_dy == 0) first_dy = dy;
            else if (dy != last_dy) ++flips;
            last_dy = dy;
        }
        if (o) {
            const double c = (double(a.x) - o->x) * (double(b.y) - o->y) - (double(a.y) - o->y) * (double(b.x) - o->x);
            centre_pos = centre_pos || c > 0;
            centre_neg = centre_neg || c < 0;
        }
    }
    if (last_dy != 0 && last_dy != first_dy) ++flips;  // round the end back to the start
    // Convex: turning one way only, going down once and up once.
    if (!ok || pos == neg || flips != 2) return false;
    // A fan round an inner point covers the polygon once only if every triangle turns its way.
    if (pos ? centre_neg : centre_pos) return false;
    if (first.a == 0) return true;  // nothing to draw
    const int x0 = std::max(cx0_, first_centre(lx)), x1 = std::min(cx1_, first_centre(hx));
    const int y0 = std::max(cy0_, first_centre(ly)), y1 = std::min(cy1_, first_centre(hy));
    if (x0 >= x1 || y0 >= y1) return true;
    Queue& q = *q_;
    if (n <= SMALL_CORNERS && y1 - y0 <= SMALL_ROWS && x1 - x0 <= SMALL_WIDTH) {
        QSmallPoly s;
        if (setup_small_polygon(p, n, x0, y0, x1, y1, s)) {
            q.items.push_back(QItem{batch, Kind::SmallPoly, uint32_t(q.small_polys.size()), x0, y0, x1, y1});
            q.small_polys.push_back(s);
        }
        return true;
    }
    q.items.push_back(QItem{batch, Kind::Polygon, uint32_t(q.polys.size()), x0, y0, x1, y1});
    q.polys.push_back(QPoly{uint32_t(q.poly_verts.size()), uint32_t(n), q.poly_edge_count, batch});
    q.poly_verts.insert(q.poly_verts.end(), p, p + n);
    q.poly_edge_count += uint32_t(n);
    return true;
}

int SoftwareRasterizer::queue_strips(const DeviceVertex* verts, int nverts, const int* indices, int t, int count,
                                     const Image* tex, uint32_t batch) {
    if (!tex || linear_) return 0;
    auto index = [&](int i) { return indices ? indices[i] : i; };
    auto valid = [&](int i) { return i >= 0 && i < nverts; };
    const double tw = tex->width(), th = tex->height();
    Queue& q = *q_;
    const size_t first = q.stack_verts.size();
    const DeviceVertex* prev[4] = {};
    int n = 0;
    for (; t + 2 <= count; t += 2, ++n) {
        const int a = index(3 * t), b = index(3 * t + 1), c = index(3 * t + 2), d = index(3 * t + 5);
        if (index(3 * t + 3) != a || index(3 * t + 4) != c) break;
        if (!valid(a) || !valid(b) || !valid(c) || !valid(d)) break;
        const DeviceVertex &A = verts[a], &B = verts[b], &C = verts[c], &D = verts[d];
        // Top edge a b, bottom edge c d below it, on the target, one colour.
        if (!(A.y == B.y && C.y == D.y && D.y > A.y)) break;
        if (!on_target(A) || !on_target(B) || !on_target(C) || !on_target(D)) break;
        if (!same_colour(A, B) || !same_colour(A, C) || !same_colour(A, D)) break;
        if (n > 0 && !same_colour(A, *prev[0])) break;
        // A parallelogram on the screen and in the texture, so one plane maps both triangles;
        // the screen's within float rounding of where it was worked out.
        const double top = double(B.x) - A.x, bottom = double(C.x) - D.x;
        if (!(std::fabs(top) > 1e-3 && top * bottom > 0 && std::fabs(top - bottom) <= 1e-3 + 1e-5 * std::fabs(top)))
            break;
        if (std::fabs((double(B.u) - A.u) - (double(C.u) - D.u)) > 1e-6 ||
            std::fabs((double(B.v) - A.v) - (double(C.v) - D.v)) > 1e-6)
            break;
        // Texel coordinates and their steps along a row within the fixed-point walk's reach.
        bool reach = std::fabs((double(B.u) - A.u) * tw / top) < AXIS_MAX &&
                     std::fabs((double(B.v) - A.v) * th / top) < AXIS_MAX;
        for (const DeviceVertex* v : {&A, &B, &C, &D})
            reach = reach && std::fabs(v->u * tw) < AXIS_MAX && std::fabs(v->v * th) < AXIS_MAX;
        if (!reach) break;
        const DeviceVertex* p[4] = {&A, &B, &C, &D};  // top left, top right, bottom right, bottom left
        if (top < 0) p[0] = &B, p[1] = &A, p[2] = &D, p[3] = &C;
        // Each strip starts where the last one ended.
        if (n > 0 &&
            !(p[0]->x == prev[3]->x && p[0]->y == prev[3]->y && p[1]->x == prev[2]->x && p[1]->y == prev[2]->y))
            break;
        q.stack_verts.insert(q.stack_verts.end(), p, p + 4);
        std::copy(p, p + 4, prev);
    }
    if (n == 0) return 0;
    int x0, y0, x1, y1;
    const DeviceVertex* const* corners = q.stack_verts.data() + first;
    if (corners[0]->a == 0 ||
        !pixel_bounds([&](size_t i) -> const DeviceVertex& { return *corners[i]; }, size_t(4 * n), cx0_, cy0_, cx1_, cy1_,
                      x0, y0, x1, y1)) {
        q.stack_verts.resize(first);  // nothing to draw
        return 2 * n;
    }
    q.items.push_back(QItem{batch, Kind::Strips, uint32_t(q.stacks.size()), x0, y0, x1, y1});
    q.stacks.push_back(QStack{uint32_t(first / 4), uint32_t(n), batch});
    return 2 * n;
}

void SoftwareRasterizer::queue_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                                         const Image* tex, BlendMode blend, const raster::TexelRuns* runs,
                                         const raster::TexLevels* levels) {
    if (q_ && !q_->held.empty()) queue_held();  // in the order they came
    if (!px_ || !verts || nverts <= 0) return;
    if (tex && tex->empty()) return;
    if (cx0_ >= cx1_ || cy0_ >= cy1_) return;
    if (!q_) q_ = std::make_shared<Queue>();
    Queue& q = *q_;
    const uint32_t id = static_cast<uint32_t>(q.batches.size());
    const size_t before = q.items.size();
    // Halvings serve nearest texels only, and only the picture they were made for.
    if (!tex || linear_ || (levels && (levels->width() != tex->width() || levels->height() != tex->height())))
        levels = nullptr;
    const int count = indices ? nindices / 3 : nverts / 3;
    auto index = [&](int i) { return indices ? indices[i] : i; };
    auto valid = [&](int i) { return i >= 0 && i < nverts; };
    auto triangle = [&](int a, int b, int c) {
        if (!valid(a) || !valid(b) || !valid(c)) return;
        const DeviceVertex* p[3] = {&verts[a], &verts[b], &verts[c]};
        if (!on_target(*p[0]) || !on_target(*p[1]) || !on_target(*p[2])) return;
        int x0, y0, x1, y1;
        if (!pixel_bounds([&](size_t i) -> const DeviceVertex& { return *p[i]; }, 3, cx0_, cy0_, cx1_, cy1_, x0, y0,
                          x1, y1))
            return;
        q.items.push_back(QItem{id, Kind::Triangle, uint32_t(q.tris.size()), x0, y0, x1, y1});
        q.tris.push_back(QTri{p[0], p[1], p[2], id});
    };
    std::vector<int>& corners = q.scratch;
    for (int t = 0; t < count;) {
        // Triangles a b c, a c d, a d e... fanned from one corner, or from an inner point when the
        // fan closes, make one shape: an upright rectangle or (flat colour, no texture) a convex
        // polygon, drawn with one span a row instead of one a triangle.
        const int a = index(3 * t);
        int e = t + 1;
        while (e < count && index(3 * e) == a && index(3 * e + 1) == index(3 * e - 1)) ++e;
        const int fan = e - t;
        bool drawn = false;
        if (fan == 2) {
            const int b = index(3 * t + 1), c = index(3 * t + 2), d = index(3 * t + 5);
            drawn = valid(a) && valid(b) && valid(c) && valid(d) && queue_rect(verts[a], verts[b], verts[c], verts[d], tex, levels, id);
            // Sheared strips, one on another (a flame), as one stack.
            if (!drawn && tex)
                if (const int taken = queue_strips(verts, nverts, indices, t, count, tex, id)) {
                    t += taken;
                    continue;
                }
        }
        if (!drawn && fan >= 2 && !tex) {
            const bool closed = fan >= 3 && index(3 * (e - 1) + 2) == index(3 * t + 1);
            corners.clear();
            if (!closed) corners.push_back(a);
            for (int k = t; k < e; ++k) corners.push_back(index(3 * k + 1));
            if (!closed) corners.push_back(index(3 * (e - 1) + 2));
            bool ok = valid(a);
            for (int c : corners) ok = ok && valid(c);
            drawn = ok && queue_fan(verts, corners.data(), int(corners.size()), closed ? a : -1, id);
        }
        if (!drawn)
            for (int k = t; k < e; ++k) triangle(index(3 * k), index(3 * k + 1), index(3 * k + 2));
        t = e;
    }
    if (q.items.size() > before) {
        if (runs && tex && (runs->w != tex->width() || runs->h != tex->height())) runs = nullptr;
        q.batches.push_back(QBatch{tex, tex ? runs : nullptr, levels, blend, linear_, cx0_, cy0_, cx1_, cy1_});
    }
}

void SoftwareRasterizer::hold_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                                        const Image* tex, BlendMode blend, const raster::TexelRuns* runs,
                                        const raster::TexLevels* levels) {
    if (!px_ || !verts || nverts <= 0) return;
    if (tex && tex->empty()) return;
    if (cx0_ >= cx1_ || cy0_ >= cy1_) return;
    if (!q_) q_ = std::make_shared<Queue>();
    q_->held.push_back(
        Held{verts, indices, nverts, nindices, tex, runs, levels, blend, linear_, cx0_, cy0_, cx1_, cy1_});
}

void SoftwareRasterizer::queue_stretch(const std::shared_ptr<Queue>& q, const Held* held, size_t from,
                                       size_t to) const {
    SoftwareRasterizer r = *this;
    r.q_ = q;
    for (size_t i = from; i < to; ++i) {
        const Held& h = held[i];
        r.cx0_ = h.cx0, r.cy0_ = h.cy0, r.cx1_ = h.cx1, r.cy1_ = h.cy1;
        r.linear_ = h.linear;
        r.queue_triangles(h.verts, h.nverts, h.indices, h.nindices, h.tex, h.blend, h.runs, h.levels);
    }
}

void SoftwareRasterizer::append_part(Queue& q, const Queue& p, const Offsets& at) {
    std::copy(p.batches.begin(), p.batches.end(), q.batches.begin() + ptrdiff_t(at.batches));
    std::copy(p.rects.begin(), p.rects.end(), q.rects.begin() + ptrdiff_t(at.rects));
    std::copy(p.small_polys.begin(), p.small_polys.end(), q.small_polys.begin() + ptrdiff_t(at.small_polys));
    std::copy(p.poly_verts.begin(), p.poly_verts.end(), q.poly_verts.begin() + ptrdiff_t(at.poly_verts));
    const uint32_t batch = uint32_t(at.batches);
    for (size_t i = 0; i < p.polys.size(); ++i) {
        QPoly v = p.polys[i];
        v.first += uint32_t(at.poly_verts);
        v.edges += at.poly_edges;
        v.batch += batch;
        q.polys[at.polys + i] = v;
    }
    for (size_t i = 0; i < p.tris.size(); ++i) {
        QTri t = p.tris[i];
        t.batch += batch;
        q.tris[at.tris + i] = t;
    }
    std::copy(p.stack_verts.begin(), p.stack_verts.end(), q.stack_verts.begin() + ptrdiff_t(at.stack_verts));
    for (size_t i = 0; i < p.stacks.size(); ++i) {
        QStack st = p.stacks[i];
        st.first += uint32_t(at.stack_verts / 4);
        st.batch += batch;
        q.stacks[at.stacks + i] = st;
    }
    for (size_t i = 0; i < p.items.size(); ++i) {
        QItem t = p.items[i];
        t.batch = t.batch + batch;
        switch (t.kind) {
            case Kind::Triangle: t.index += uint32_t(at.tris); break;
            case Kind::Rect: t.index += uint32_t(at.rects); break;
            case Kind::Polygon: t.index += uint32_t(at.polys); break;
            case Kind::SmallPoly: t.index += uint32_t(at.small_polys); break;
            case Kind::Strips: t.index += uint32_t(at.stacks); break;
        }
        q.items[at.items + i] = t;
    }
}

namespace {

// A stretch queued on a thread of its own is at least this many indices: below that, waking a
// helper and copying its part costs more than it saves.
constexpr size_t PART_MIN_INDICES = 4096;
constexpr size_t MAX_PARTS = 16;

}  // namespace

void SoftwareRasterizer::queue_held() {
    if (!q_ || q_->held.empty()) return;
    Queue& q = *q_;
    std::vector<Held>& held = q.holding;
    held.clear();
    held.swap(q.held);
    size_t total = 0;
    for (const Held& h : held) total += size_t(h.indices ? h.nindices : h.nverts);
    int threads = RasterWorkers::instance().size() + 1;
    if (int limit = g_thread_limit.load(); limit > 0) threads = std::min(threads, limit);
    const size_t parts = std::min({size_t(threads), total / PART_MIN_INDICES, held.size(), MAX_PARTS});
    q.last_parts = std::max<size_t>(parts, 1);
    if (parts <= 1) {
        queue_stretch(q_, held.data(), 0, held.size());
        held.clear();
        return;
    }
    // Stretches of about equal numbers of indices, in order; the first queues straight into the
    // frame's queue, the others into parts copied in after it.
    size_t bounds[MAX_PARTS + 1] = {};
    size_t k = 1, sum = 0;
    for (size_t i = 0; i < held.size() && k < parts; ++i) {
        sum += size_t(held[i].indices ? held[i].nindices : held[i].nverts);
        if (sum * parts >= total * k) bounds[k++] = i + 1;
    }
    while (k <= parts) bounds[k++] = held.size();
    if (q.parts.size() < parts) q.parts.resize(parts);
    for (size_t j = 1; j < parts; ++j)
        if (!q.parts[j]) q.parts[j] = std::make_shared<Queue>();
    Offsets at[MAX_PARTS] = {};
    std::atomic<size_t> next_part{0}, parts_done{0}, next_copy{1};
    std::atomic<bool> sized{false};
    const std::function<void(int)> job = [&](int) {
        for (size_t j; (j = next_part.fetch_add(1)) < parts;) {
            queue_stretch(j == 0 ? q_ : q.parts[j], held.data(), bounds[j], bounds[j + 1]);
            if (parts_done.fetch_add(1, std::memory_order_acq_rel) + 1 < parts) continue;
            // The last stretch is queued: the frame's queue makes room for the parts.
            Offsets o{q.batches.size(), q.rects.size(),  q.polys.size(),  q.small_polys.size(),
                      q.poly_verts.size(), q.items.size(), q.tris.size(), q.stacks.size(),
                      q.stack_verts.size(), q.poly_edge_count};
            for (size_t p = 1; p < parts; ++p) {
                at[p] = o;
                const Queue& part = *q.parts[p];
                o.batches += part.batches.size(), o.rects += part.rects.size(), o.polys += part.polys.size();
                o.small_polys += part.small_polys.size();
                o.poly_verts += part.poly_verts.size(), o.items += part.items.size(), o.tris += part.tris.size();
                o.stacks += part.stacks.size(), o.stack_verts += part.stack_verts.size();
                o.poly_edges += part.poly_edge_count;
            }
            q.batches.resize(o.batches), q.rects.resize(o.rects), q.polys.resize(o.polys);
            q.small_polys.resize(o.small_polys);
            q.poly_verts.resize(o.poly_verts), q.items.resize(o.items), q.tris.resize(o.tris);
            q.stacks.resize(o.stacks), q.stack_verts.resize(o.stack_verts);
            q.poly_edge_count = o.poly_edges;
            sized.store(true, std::memory_order_release);
        }
        // Every stretch was taken by a thread that is queueing it.
        while (!sized.load(std::memory_order_acquire)) std::this_thread::yield();
        for (size_t p; (p = next_copy.fetch_add(1)) < parts;) append_part(q, *q.parts[p], at[p]);
    };
    RasterWorkers::instance().run(int(parts), job);
    for (size_t p = 1; p < parts; ++p) q.parts[p]->clear_lists();
    held.clear();
}

void SoftwareRasterizer::draw_tile(const Queue& q, int tile) const {
    const int tx = tile % tiles_x_, ty = tile / tiles_x_;
    const int x0 = tx * TILE_W, y0 = ty * TILE_H;
    const int x1 = std::min(w_, x0 + TILE_W), y1 = std::min(h_, y0 + TILE_H);
    // The last opaque rectangle over the whole tile hides the clear and everything before it.
    uint32_t first = q.tile_start[size_t(tile)];
    bool hidden = false;
    for (uint32_t i = q.tile_start[size_t(tile) + 1]; i > first; --i) {
        const QItem& t = q.items[q.tile_items[i - 1]];
        if (t.kind != Kind::Rect || t.x0 > x0 || t.x1 < x1 || t.y0 > y0 || t.y1 < y1) continue;
        const QBatch& b = q.batches[t.batch];
        if (b.blend == BlendMode::Mix && q.rects[t.index].a == 255 && (!b.tex || (b.runs && b.runs->opaque))) {
            first = i - 1;
            hidden = true;
            break;
        }
    }
    if (q.clear_queued && !hidden)
        for (int y = y0; y < y1; ++y) raster::fill_words(px_ + size_t(y) * pitch_ + x0, size_t(x1 - x0), q.clear_value);
    SoftwareRasterizer part = *this;
    part.q_.reset();
    for (uint32_t i = first; i < q.tile_start[size_t(tile) + 1]; ++i) {
        const QItem& t = q.items[q.tile_items[i]];
        const QBatch& b = q.batches[t.batch];
        part.linear_ = b.linear;
        part.cx0_ = std::max(x0, b.cx0);
        part.cy0_ = std::max(y0, b.cy0);
        part.cx1_ = std::min(x1, b.cx1);
        part.cy1_ = std::min(y1, b.cy1);
        const Image* tex = b.tex;
        const raster::TexelRuns* runs = b.runs;
        switch (t.kind) {
            case Kind::Rect: {
                const QRect& r = q.rects[t.index];
                level_of(b, r.level, tex, runs);
                part.rect(r, t.x0, t.y0, t.x1, t.y1, tex, runs, b.blend);
                break;
            }
            case Kind::Polygon: part.polygon_rows(q.poly_setups[t.index], q.poly_edges.data(), b.blend); break;
            case Kind::SmallPoly: part.small_polygon_rows(q.small_polys[t.index], b.blend); break;
            case Kind::Triangle: {
                const TriSetup& s = q.setups[t.index];
                level_of(b, s.level, tex, runs);
                part.triangle_rows(s, tex, runs, b.blend);
                break;
            }
            case Kind::Strips:
                part.strip_rows(q.stack_setups[t.index], q.strip_rows.data(), b.tex, b.runs, b.blend);
                break;
        }
    }
}

void SoftwareRasterizer::level_of(const QBatch& b, int level, const Image*& tex, const raster::TexelRuns*& runs) {
    if (level == 0 || !b.levels) return;
    const raster::TexLevels::Level& l = b.levels->level(level, *b.tex);
    tex = &l.image;
    runs = l.runs.get();
}

void SoftwareRasterizer::setup_queued(Queue& q, size_t j) {
    const size_t ntri = q.tris.size();
    if (j < ntri) {
        const QTri& t = q.tris[j];
        const QBatch& b = q.batches[t.batch];
        TriSetup& s = q.setups[j];
        if (!setup_triangle(*t.a, *t.b, *t.c, b.tex, b.levels, b.cx0, b.cy0, b.cx1, b.cy1, s)) s.ymin = s.ymax = 0;
        return;
    }
    const size_t npoly = q.polys.size();
    if (j >= ntri + npoly) {
        const QStack& st = q.stacks[j - ntri - npoly];
        const QBatch& b = q.batches[st.batch];
        setup_strips(q.stack_verts.data() + 4 * size_t(st.first), st.count, b.tex, b.cx0, b.cy0, b.cx1, b.cy1,
                     q.strip_rows.data() + st.first, q.stack_setups[j - ntri - npoly]);
        q.stack_setups[j - ntri - npoly].first = st.first;
        q.stack_setups[j - ntri - npoly].end = st.first + st.count;
        return;
    }
    const QPoly& poly = q.polys[j - ntri];
    const QBatch& b = q.batches[poly.batch];
    setup_polygon(q.poly_verts.data() + poly.first, int(poly.count), b.cx0, b.cy0, b.cx1, b.cy1, q.poly_edges.data(),
                  poly.edges, q.poly_setups[j - ntri]);
}

void SoftwareRasterizer::draw_queued() {
    if (!has_queued()) return;
    queue_held();
    Queue& q = *q_;
    tiles_x_ = (w_ + TILE_W - 1) / TILE_W;
    tiles_y_ = (h_ + TILE_H - 1) / TILE_H;
    const size_t tiles = size_t(tiles_x_) * tiles_y_;
    // Bin by counting: each tile's shapes stay in queue order.
    q.tile_start.assign(tiles + 1, 0);
    for (const QItem& t : q.items)
        for (int ty = t.y0 / TILE_H; ty <= (t.y1 - 1) / TILE_H; ++ty)
            for (int tx = t.x0 / TILE_W; tx <= (t.x1 - 1) / TILE_W; ++tx) ++q.tile_start[size_t(ty) * tiles_x_ + tx + 1];
    for (size_t i = 0; i < tiles; ++i) q.tile_start[i + 1] += q.tile_start[i];
    q.tile_items.resize(q.tile_start[tiles]);
    q.jobs.assign(q.tile_start.begin(), q.tile_start.end() - 1);  // fill cursors
    for (uint32_t k = 0; k < q.items.size(); ++k) {
        const QItem& t = q.items[k];
        for (int ty = t.y0 / TILE_H; ty <= (t.y1 - 1) / TILE_H; ++ty)
            for (int tx = t.x0 / TILE_W; tx <= (t.x1 - 1) / TILE_W; ++tx) q.tile_items[q.jobs[size_t(ty) * tiles_x_ + tx]++] = k;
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
    // Every triangle, polygon and stack of strips is set up once, in chunks over the threads,
    // before any tile draws; then each thread takes the next tile until none is left. One run for both, so the
    // helpers are woken once a frame.
    const size_t shapes = q.tris.size() + q.polys.size() + q.stacks.size();
    q.setups.resize(q.tris.size());
    q.poly_setups.resize(q.polys.size());
    q.stack_setups.resize(q.stacks.size());
    q.strip_rows.resize(q.stack_verts.size() / 4);
    q.poly_edges.resize(q.poly_edge_count);
    constexpr size_t CHUNK = 256;
    const size_t chunks = (shapes + CHUNK - 1) / CHUNK;
    if (threads <= 1 || q.jobs.size() <= 1) {
        for (size_t j = 0; j < shapes; ++j) setup_queued(q, j);
        for (uint32_t tile : q.jobs) draw_tile(q, int(tile));
    } else {
        std::atomic<size_t> next_chunk{0}, chunks_done{0}, next_tile{0};
        const std::function<void(int)> loop = [&](int) {
            for (size_t k; (k = next_chunk.fetch_add(1)) < chunks;) {
                const size_t end = std::min(shapes, (k + 1) * CHUNK);
                for (size_t j = k * CHUNK; j < end; ++j) setup_queued(q, j);
                chunks_done.fetch_add(1, std::memory_order_release);
            }
            // The last chunks are being finished by threads that took them.
            while (chunks_done.load(std::memory_order_acquire) < chunks) std::this_thread::yield();
            for (size_t j; (j = next_tile.fetch_add(1)) < q.jobs.size();) draw_tile(q, int(q.jobs[j]));
        };
        RasterWorkers::instance().run(std::min<int>(threads, int(q.jobs.size())), loop);
    }
    q.forget();
}

}  // namespace eng
