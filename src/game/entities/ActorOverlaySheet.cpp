#include "game/entities/ActorOverlaySheet.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/render/Canvas.hpp"
#include "game/entities/EnemyHpBar.hpp"

namespace game {

namespace {
using eng::Color;
using eng::Rect2;

constexpr int SHEET_W = 512, SHEET_H = 512;

// Regions are laid out with 2 transparent texels between them so no piece samples its neighbour,
// and pieces side by side in a row stay 16 texels apart where the rasteriser's runs of a row
// would otherwise bridge the gap and walk the clear texels between them.
const std::array<ActorOverlaySheet::PieceRect, ActorOverlaySheet::PIECE_COUNT>& pieces() {
    static const std::array<ActorOverlaySheet::PieceRect, ActorOverlaySheet::PIECE_COUNT> p = {{
        {Rect2(0, 0, 66, 66), Rect2(1, 1, 64, 64)},          // Disc
        {Rect2(84, 0, 102, 24), Rect2(85, 1, 100, 22)},      // BarGlow
        {Rect2(84, 26, 96, 24), Rect2(90, 32, 84, 12)},      // BarBase (5 px shadow + 1)
        {Rect2(84, 52, 86, 14), Rect2(85, 53, 84, 12)},      // BarRim
        {Rect2(0, 68, 26, 8), Rect2(1, 69, 24, 6)},          // FillBody (inside of an 8 px fill)
        {Rect2(44, 68, 32, 16), Rect2(48, 72, 24, 8)},       // FillEdge (3 px shadow + 1)
        {Rect2(204, 0, 8, 8), Rect2(206, 2, 4, 4)},          // White
    }};
    return p;
}

// The baked bars: cells of 96 x 24 from row 88 down, five a row; each holds the bar's box and
// its 5 px shadow (all the texels the layers may leave), with a clear texel round it.
constexpr int STATE_TOP = 88, STATE_W = 96, STATE_H = 24, STATES_A_ROW = SHEET_W / STATE_W;
static_assert(STATE_TOP + (EnemyHpBar::FILL_STATES + STATES_A_ROW - 1) / STATES_A_ROW * STATE_H <= SHEET_H);

const std::array<ActorOverlaySheet::PieceRect, EnemyHpBar::FILL_STATES>& states() {
    static const auto s = [] {
        std::array<ActorOverlaySheet::PieceRect, EnemyHpBar::FILL_STATES> a{};
        for (int i = 0; i < EnemyHpBar::FILL_STATES; ++i) {
            const double x = (i % STATES_A_ROW) * STATE_W, y = STATE_TOP + (i / STATES_A_ROW) * STATE_H;
            a[size_t(i)] = {Rect2(x + 1, y + 1, STATE_W - 2, STATE_H - 2), Rect2(x + 6, y + 6, EnemyHpBar::WIDTH, EnemyHpBar::HEIGHT)};
        }
        return a;
    }();
    return s;
}

// Signed distance from a texel centre to a rounded box (negative inside).
double box_distance(double px, double py, const Rect2& b, double r) {
    r = std::clamp(r, 0.0, std::min(b.size.x, b.size.y) * 0.5);
    double cx = b.position.x + b.size.x * 0.5, cy = b.position.y + b.size.y * 0.5;
    double qx = std::fabs(px - cx) - (b.size.x * 0.5 - r), qy = std::fabs(py - cy) - (b.size.y * 0.5 - r);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// Coverage of a one-texel feathered edge, as the styled boxes draw it.
double coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

Color over(const Color& top, const Color& under) {
    double a = top.a + under.a * (1.0 - top.a);
    if (a <= 0.0) return Color(0, 0, 0, 0);
    auto ch = [&](double t, double u) { return (t * top.a + u * under.a * (1.0 - top.a)) / a; };
    return Color(ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a);
}

template <typename F>
void paint_region(eng::Image& img, const Rect2& region, F&& colour_at) {
    for (int y = int(region.position.y); y < int(region.end().y); ++y)
        for (int x = int(region.position.x); x < int(region.end().x); ++x) {
            Color c = colour_at(x + 0.5, y + 0.5);
            if (c.a > 0.0) img.set_pixel(x, y, c);
        }
}

// Lays the quads `layers` gives, in the box's own pixels, over one another into `at`'s region
// as the rasteriser draws them at 1:1 (each pixel takes the texel under its centre), and stores
// the result there: drawn as one quad it gives the layers' pixels, to within rounding.
void bake(eng::Image& img, const ActorOverlaySheet::PieceRect& at,
          const std::function<void(const ActorOverlaySheet::QuadSink&)>& layers) {
    const int ox = int(at.box.position.x), oy = int(at.box.position.y);
    const int x0 = int(at.region.position.x) - ox, y0 = int(at.region.position.y) - oy;
    const int w = int(at.region.size.x), h = int(at.region.size.y);
    std::vector<Color> px(size_t(w) * size_t(h), Color(0, 0, 0, 0));
    layers([&](const Rect2& to, const Rect2& from, const Color& m) {
        if (to.size.x <= 0 || to.size.y <= 0) return;
        const double su = from.size.x / to.size.x, sv = from.size.y / to.size.y;
        // The pixels whose centres lie inside `to`.
        const int xa = std::max(x0, int(std::ceil(to.position.x - 0.5))), xb = std::min(x0 + w, int(std::ceil(to.end().x - 0.5)));
        const int ya = std::max(y0, int(std::ceil(to.position.y - 0.5))), yb = std::min(y0 + h, int(std::ceil(to.end().y - 0.5)));
        for (int y = ya; y < yb; ++y) {
            const int ty = int(std::floor(from.position.y + (y + 0.5 - to.position.y) * sv));
            for (int x = xa; x < xb; ++x) {
                const Color t = img.get_pixel(int(std::floor(from.position.x + (x + 0.5 - to.position.x) * su)), ty);
                if (t.a <= 0.0) continue;
                Color& d = px[size_t(y - y0) * size_t(w) + size_t(x - x0)];
                d = over(Color(t.r * m.r, t.g * m.g, t.b * m.b, t.a * m.a), d);
            }
        }
    });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const Color& c = px[size_t(y) * size_t(w) + size_t(x)]; c.a > 0.0) img.set_pixel(ox + x0 + x, oy + y0 + y, c);
}

}  // namespace

const ActorOverlaySheet::PieceRect& ActorOverlaySheet::bar_state(int state) {
    return states()[static_cast<size_t>(std::clamp(state, 0, EnemyHpBar::FILL_STATES - 1))];
}

const ActorOverlaySheet::PieceRect& ActorOverlaySheet::piece(Piece p) {
    return pieces()[static_cast<size_t>(std::clamp(static_cast<int>(p), 0, PIECE_COUNT - 1))];
}

eng::Image ActorOverlaySheet::paint() {
    eng::Image img(SHEET_W, SHEET_H, Color(1, 1, 1, 0));
    const Color white(1, 1, 1, 1);
    {
        const PieceRect& p = piece(Disc);
        const double r = p.box.size.x * 0.5, cx = p.box.position.x + r, cy = p.box.position.y + r;
        paint_region(img, p.region, [&](double x, double y) {
            double d = std::hypot(x - cx, y - cy) - r;
            return white.with_alpha(coverage(d));
        });
    }
    {
        const PieceRect& p = piece(BarGlow);
        paint_region(img, p.region, [&](double x, double y) { return white.with_alpha(coverage(box_distance(x, y, p.box, 9))); });
    }
    {
        // Shadow 0.4 black fading out over 5 px, under the dark inside (inset by the 2 px rim).
        const PieceRect& p = piece(BarBase);
        const Rect2 inner = p.box.grow(-2.0);
        paint_region(img, p.region, [&](double x, double y) {
            double d = box_distance(x, y, p.box, 6);
            Color shadow(0, 0, 0, 0.4 * std::clamp(1.0 - d / 5.0, 0.0, 1.0));
            Color inside(0.04, 0.07, 0.06, 0.96 * coverage(box_distance(x, y, inner, 4)));
            return over(inside, shadow);
        });
    }
    {
        const PieceRect& p = piece(BarRim);
        const Rect2 inner = p.box.grow(-2.0);
        paint_region(img, p.region, [&](double x, double y) {
            double a = coverage(box_distance(x, y, p.box, 6)) - coverage(box_distance(x, y, inner, 4));
            return white.with_alpha(std::clamp(a, 0.0, 1.0));
        });
    }
    {
        const PieceRect& p = piece(FillBody);
        paint_region(img, p.region, [&](double x, double y) { return white.with_alpha(coverage(box_distance(x, y, p.box, 3))); });
    }
    {
        // Warm shadow fading over 3 px, the 1 px light border over it, nothing inside.
        const PieceRect& p = piece(FillEdge);
        const Rect2 inner = p.box.grow(-1.0);
        paint_region(img, p.region, [&](double x, double y) {
            double d = box_distance(x, y, p.box, 4);
            Color shadow(1.0, 0.86, 0.48, 0.22 * std::clamp(1.0 - d / 3.0, 0.0, 1.0));
            double in = coverage(box_distance(x, y, inner, 3));
            shadow.a *= 1.0 - in;
            double rim = std::clamp(coverage(d) - in, 0.0, 1.0);
            return over(Color(1.0, 0.96, 0.82, 0.28 * rim), shadow);
        });
    }
    {
        const PieceRect& p = piece(White);
        paint_region(img, p.box, [&](double, double) { return white; });
    }
    // From the pieces above, in the bar's own colours at each state.
    for (int i = 0; i < EnemyHpBar::FILL_STATES; ++i) {
        const double r = EnemyHpBar::state_ratio(i);
        bake(img, bar_state(i), [&](const QuadSink& out) {
            EnemyHpBar::plate_quads(r, EnemyHpBar::fill_for_ratio(r), EnemyHpBar::border_for_ratio(r), out);
        });
    }
    return img;
}

eng::TextureRef ActorOverlaySheet::texture() {
    // Asked for by every shadow and bar piece of every frame: kept until the cache is cleared.
    // Never destroyed: at exit the texture must not outlive the registries it leaves.
    static eng::TextureRef& kept = *new eng::TextureRef;
    static uint64_t kept_generation = 0;
    if (kept && kept_generation == eng::TextureCache::generation()) return kept;
    static const std::string KEY = "actor_overlay_sheet_v1";
    eng::TextureRef tex = eng::TextureCache::generated(KEY, [] { return paint(); });
    kept = tex;
    kept_generation = eng::TextureCache::generation();
    return tex;
}

Rect2 ActorOverlaySheet::placed(const PieceRect& pr, const Rect2& dest) {
    const double sx = dest.size.x / pr.box.size.x, sy = dest.size.y / pr.box.size.y;
    return Rect2(dest.position.x - (pr.box.position.x - pr.region.position.x) * sx,
                 dest.position.y - (pr.box.position.y - pr.region.position.y) * sy, pr.region.size.x * sx,
                 pr.region.size.y * sy);
}

void ActorOverlaySheet::draw(eng::Canvas& c, const eng::Texture& tex, Piece p, const Rect2& dest,
                             const Color& modulate) {
    draw(c, tex, piece(p), dest, modulate);
}

void ActorOverlaySheet::draw(eng::Canvas& c, const eng::Texture& tex, const PieceRect& p, const Rect2& dest,
                             const Color& modulate) {
    if (dest.size.x <= 0 || dest.size.y <= 0) return;
    c.draw_texture_rect_region(tex, placed(p, dest), p.region, modulate);
}

void ActorOverlaySheet::stretched(Piece p, const Rect2& dest, double cap, const Color& modulate, const QuadSink& out) {
    const PieceRect& pr = piece(p);
    if (dest.size.x <= 0 || dest.size.y <= 0) return;
    // Caps are measured on the region, margins included, so the shadow margin stays its own size.
    const double ml = pr.box.position.x - pr.region.position.x, mt = pr.box.position.y - pr.region.position.y;
    const double sy = dest.size.y / pr.box.size.y;
    const double top = dest.position.y - mt * sy, h = pr.region.size.y * sy;
    const double left = dest.position.x - ml, width = dest.size.x + (pr.region.size.x - pr.box.size.x);
    const double rx = pr.region.position.x, ry = pr.region.position.y, rw = pr.region.size.x, rh = pr.region.size.y;
    double k = std::min(cap + ml, rw * 0.5);
    if (width >= 2.0 * k) {
        out(Rect2(left, top, k, h), Rect2(rx, ry, k, rh), modulate);
        if (width > 2.0 * k) out(Rect2(left + k, top, width - 2.0 * k, h), Rect2(rx + k, ry, rw - 2.0 * k, rh), modulate);
        out(Rect2(left + width - k, top, k, h), Rect2(rx + rw - k, ry, k, rh), modulate);
        return;
    }
    const double half = width * 0.5;
    out(Rect2(left, top, half, h), Rect2(rx, ry, half, rh), modulate);
    out(Rect2(left + half, top, half, h), Rect2(rx + rw - half, ry, half, rh), modulate);
}

void ActorOverlaySheet::draw_ellipse(eng::Canvas& c, const eng::Texture& tex, const eng::Vector2& at, double rx,
                                     double ry, const Color& colour) {
    if (!(rx > 0) || !(ry > 0) || colour.a <= 0) return;
    draw(c, tex, Disc, Rect2(at.x - rx, at.y - ry, 2.0 * rx, 2.0 * ry), colour);
}

}  // namespace game
