#include "game/vfx/PosterArt.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/StartupTrace.hpp"
#include "engine/render/GeneratedImageCache.hpp"
#include "game/vfx/PosterProps.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

constexpr int W = PosterArt::WIDTH;
constexpr int H = PosterArt::HEIGHT;

// A float RGB canvas; blending in linear-ish space is not needed for painted backdrops.
// A painter sees only the rows [y_lo, y_hi) of the shared canvas: the poster is painted in row
// bands on several threads, each band running the whole painting clipped to its rows. No stroke
// reads another pixel, so every pixel gets the same operations as in one pass.
struct Paint {
    float* canvas = nullptr;  // W x H x RGB
    int y_lo = 0, y_hi = H;

    float* at(int x, int y) { return canvas + (size_t(y) * W + x) * 3; }
    int row_from(int y) const { return std::max(y_lo, y); }
    int row_to(int y) const { return std::min(y_hi - 1, y); }  // inclusive

    void blend(int x, int y, const Color& c, double a) {
        if (x < 0 || y < y_lo || x >= W || y >= y_hi || a <= 0) return;
        a = std::min(1.0, a);
        float* p = at(x, y);
        p[0] = float(p[0] + (c.r - p[0]) * a);
        p[1] = float(p[1] + (c.g - p[1]) * a);
        p[2] = float(p[2] + (c.b - p[2]) * a);
    }
    void add(int x, int y, const Color& c, double a) {
        if (x < 0 || y < y_lo || x >= W || y >= y_hi || a <= 0) return;
        float* p = at(x, y);
        p[0] = float(std::min(1.0, p[0] + c.r * a));
        p[1] = float(std::min(1.0, p[1] + c.g * a));
        p[2] = float(std::min(1.0, p[2] + c.b * a));
    }
    // Filled disc with a one-pixel soft edge.
    void disc(double cx, double cy, double r, const Color& c, double a) {
        int x0 = int(std::floor(cx - r - 1)), x1 = int(std::ceil(cx + r + 1));
        int y0 = int(std::floor(cy - r - 1)), y1 = int(std::ceil(cy + r + 1));
        y0 = row_from(y0);
        y1 = row_to(y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                double d = std::sqrt(dx * dx + dy * dy);
                double cov = eng::clampd(r - d + 0.5, 0.0, 1.0);
                if (cov > 0) blend(x, y, c, a * cov);
            }
    }
    // Additive light falling off as (1 - d/r)^power: only the rows and spans of the disc it
    // reaches, the falloff read from a table instead of pow per pixel.
    static constexpr int STEPS = 1024;
    // a * (1 - i/STEPS)^power, i = 0..STEPS+1; every band paints the same glows, so each thread
    // keeps the tables it made.
    static const float* falloff(double a, double power) {
        thread_local std::map<std::pair<double, double>, std::array<float, STEPS + 2>> tables;
        auto [it, made] = tables.try_emplace({a, power});
        if (made)
            for (int i = 0; i <= STEPS + 1; ++i)
                it->second[size_t(i)] = float(a * std::pow(std::max(0.0, 1.0 - double(i) / STEPS), power));
        return it->second.data();
    }
    void glow(double cx, double cy, double r, const Color& c, double a, double power = 2.0) {
        if (!(r > 0) || !(a > 0)) return;
        const int ya = std::max(0, int(cy - r)), yb = std::min(H - 1, int(cy + r));
        if (yb < y_lo || ya >= y_hi) return;
        const float* fall = falloff(a, power);
        const float cr = float(c.r), cg = float(c.g), cb = float(c.b);
        const double inv_r = 1.0 / r;
        for (int y = row_from(ya); y <= row_to(yb); ++y) {
            const double dy = y - cy, reach2 = r * r - dy * dy;
            if (reach2 <= 0) continue;
            const double reach = std::sqrt(reach2);
            const int x0 = std::max({0, int(cx - r), int(std::floor(cx - reach))});
            const int x1 = std::min({W - 1, int(cx + r), int(std::ceil(cx + reach))});
            float* p = at(x0, y);
            for (int x = x0; x <= x1; ++x, p += 3) {
                const double dx = x - cx;
                const double d = std::sqrt(dx * dx + dy * dy) * inv_r;
                if (d >= 1.0) continue;
                const double t = d * STEPS;
                const int i = int(t);
                const float k = fall[i] + (fall[i + 1] - fall[i]) * float(t - i);
                p[0] = std::min(1.0f, p[0] + cr * k);
                p[1] = std::min(1.0f, p[1] + cg * k);
                p[2] = std::min(1.0f, p[2] + cb * k);
            }
        }
    }
    void rect(double x, double y, double w, double h, const Color& c, double a) {
        for (int yy = std::max(y_lo, int(y)); yy < std::min(y_hi, int(y + h)); ++yy)
            for (int xx = std::max(0, int(x)); xx < std::min(W, int(x + w)); ++xx) blend(xx, yy, c, a);
    }
    // Scanline fill of a simple polygon (even-odd), vertical gradient from `top` to `bottom`.
    void poly(const std::vector<Vector2>& pts, const Color& top, const Color& bottom, double a) {
        if (pts.size() < 3) return;
        double ymin = pts[0].y, ymax = pts[0].y;
        for (auto& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        for (int y = row_from(std::max(0, int(ymin))); y <= row_to(std::min(H - 1, int(ymax))); ++y) {
            double sy = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < pts.size(); ++i) {
                const Vector2& p = pts[i];
                const Vector2& q = pts[(i + 1) % pts.size()];
                if ((p.y <= sy && q.y > sy) || (q.y <= sy && p.y > sy)) xs.push_back(p.x + (sy - p.y) / (q.y - p.y) * (q.x - p.x));
            }
            std::sort(xs.begin(), xs.end());
            double f = ymax > ymin ? (sy - ymin) / (ymax - ymin) : 0.0;
            Color c = top.lerp(bottom, f);
            for (size_t k = 0; k + 1 < xs.size(); k += 2)
                for (int x = std::max(0, int(std::ceil(xs[k] - 0.5))); x <= std::min(W - 1, int(std::floor(xs[k + 1] - 0.5))); ++x)
                    blend(x, y, c, a);
        }
    }
    void line(Vector2 a, Vector2 b, double width, const Color& c, double alpha) {
        // Past the band (with the discs' reach): nothing of it lands here.
        const double reach = width * 0.5 + 2;
        if (std::max(a.y, b.y) + reach < y_lo || std::min(a.y, b.y) - reach >= y_hi) return;
        double len = a.distance_to(b);
        int steps = std::max(1, int(len));
        for (int i = 0; i <= steps; ++i) {
            Vector2 p = a.lerp(b, double(i) / steps);
            disc(p.x, p.y, width * 0.5, c, alpha * 0.6);
        }
    }
    void clear() { std::fill(at(0, y_lo), at(0, y_hi), 0.0f); }
    // This band's rows into the picture.
    void store(eng::Image& img) const {
        auto& d = img.data();
        const float* px = canvas;
        for (size_t i = size_t(y_lo) * W, n = size_t(y_hi) * W; i < n; ++i) {
            for (int k = 0; k < 3; ++k) d[i * 4 + k] = uint8_t(std::clamp(px[i * 3 + k], 0.0f, 1.0f) * 255.0f + 0.5f);
            d[i * 4 + 3] = 255;
        }
    }
};

// Runs `paint` over the whole canvas in row bands on up to eight threads (the first start waits
// for the menu poster, so it is painted with every core at hand).
eng::Image paint_poster(void (*paint)(Paint&), int band_rows) {
    eng::Image img(W, H, Color(0, 0, 0, 1));
    std::unique_ptr<float[]> canvas(new float[size_t(W) * H * 3]);
    // Narrow bands taken in turn, so that a thread given the plain sky does not wait for one
    // given the busy terrace.
    const int rows = std::clamp(band_rows, 1, H), bands = (H + rows - 1) / rows;
    std::atomic<int> next{0};
    auto run = [&] {
        for (int band; (band = next.fetch_add(1)) < bands;) {
            Paint p;
            p.canvas = canvas.get();
            p.y_lo = band * rows;
            p.y_hi = std::min(H, p.y_lo + rows);
            p.clear();
            paint(p);
            p.store(img);
        }
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (...) {  // no thread to be had: this one paints more bands
            break;
        }
    }
    run();
    for (std::thread& t : helpers) t.join();
    return img;
}

// Deterministic hash in 0..1 (no random source: the poster is the same on every run).
double hash01(uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return (n & 0xFFFFFF) / double(0xFFFFFF);
}

Color hex(const char* h) { return Color::from_hex(h); }

void sky(Paint& p, double horizon) {
    const Color top = hex("07081A"), mid = hex("1B1233"), low = hex("4A1F33"), ember = hex("8A3A22");
    for (int y = p.y_lo; y < p.y_hi; ++y) {
        double f = y / horizon;
        Color c = f < 0.55 ? top.lerp(mid, f / 0.55) : f < 0.9 ? mid.lerp(low, (f - 0.55) / 0.35) : low.lerp(ember, std::min(1.0, (f - 0.9) / 0.1));
        for (int x = 0; x < W; ++x) {
            float* q = p.at(x, y);
            q[0] = float(c.r), q[1] = float(c.g), q[2] = float(c.b);
        }
    }
    // Aurora veil and stars.
    p.glow(768, 300, 620, hex("2A4F7A"), 0.22, 1.6);
    p.glow(1050, 200, 380, hex("3D2A6B"), 0.18, 1.8);
    for (uint32_t i = 0; i < 700; ++i) {
        double x = hash01(i * 3 + 1) * W, y = hash01(i * 3 + 2) * horizon * 0.85;
        double b = hash01(i * 3 + 3);
        double fade = 1.0 - y / (horizon * 0.9);
        if (b > 0.93) {
            p.glow(x, y, 5, hex("FFF4D8"), 0.9 * fade, 2.0);
            p.line({x - 5, y}, {x + 5, y}, 0.8, hex("FFF4D8"), 0.35 * fade);
            p.line({x, y - 5}, {x, y + 5}, 0.8, hex("FFF4D8"), 0.35 * fade);
        } else {
            p.add(int(x), int(y), hex("DCE6FF"), (0.25 + 0.5 * b) * fade);
        }
    }
}

void moon(Paint& p, double cx, double cy, double r) {
    p.glow(cx, cy, r * 3.2, hex("9FB4E6"), 0.16, 2.2);
    p.disc(cx, cy, r, hex("E9E4D2"), 1.0);
    p.disc(cx - r * 0.3, cy - r * 0.2, r * 0.22, hex("C9C2AE"), 0.6);
    p.disc(cx + r * 0.35, cy + r * 0.25, r * 0.16, hex("C9C2AE"), 0.5);
    p.disc(cx + r * 0.1, cy - r * 0.45, r * 0.1, hex("CFC8B4"), 0.5);
    // The shadowed side, so it reads as a waning moon.
    p.disc(cx + r * 0.55, cy - r * 0.1, r * 0.95, hex("1A1533"), 0.55);
}

// Silhouette ridge: everything below y(x) is painted.
template <class F>
void ridge(Paint& p, F height, const Color& top, const Color& bottom, double bottom_y) {
    for (int x = 0; x < W; ++x) {
        double y0 = height(double(x));
        for (int y = std::max(p.y_lo, int(y0)); y < std::min(p.y_hi, int(bottom_y)); ++y) {
            double f = (y - y0) / std::max(1.0, bottom_y - y0);
            p.blend(x, y, top.lerp(bottom, f), y == int(y0) ? 0.6 : 1.0);
        }
    }
}

void mountains(Paint& p, double base) {
    ridge(p, [&](double x) { return base - 120 - 70 * std::abs(std::sin(x * 0.0042 + 0.8)) - 28 * std::sin(x * 0.013 + 2.0); },
          hex("2A1A3C"), hex("1A1228"), base + 40);
    p.glow(768, base - 10, 700, hex("FF7A3A"), 0.12, 2.4);  // ember haze on the horizon
    ridge(p, [&](double x) { return base - 45 - 50 * std::abs(std::sin(x * 0.0061 + 2.1)) - 16 * std::sin(x * 0.021); },
          hex("160F22"), hex("0E0A16"), base + 60);
}

void castle(Paint& p) {
    const Color top = hex("0C0914"), bottom = hex("08060E");
    auto tower = [&](double cx, double half, double top_y, double spire) {
        p.poly({{cx - half, 660}, {cx - half, top_y}, {cx + half, top_y}, {cx + half, 660}}, top, bottom, 1.0);
        p.poly({{cx - half - 6, top_y}, {cx, top_y - spire}, {cx + half + 6, top_y}}, top, top, 1.0);
        // Lit windows.
        for (int k = 0; k < 3; ++k) {
            double wy = top_y + 24 + k * 34;
            if (wy > 620) break;
            p.rect(cx - 4, wy, 8, 14, hex("FFB347"), 0.85);
            p.glow(cx, wy + 7, 22, hex("FF9A3A"), 0.25);
        }
    };
    p.poly({{560, 660}, {560, 560}, {976, 560}, {976, 660}}, top, bottom, 1.0);
    for (int i = 0; i < 14; ++i) p.rect(560 + i * 30, 548, 16, 14, top, 1.0);  // battlements
    tower(620, 34, 500, 70);
    tower(916, 34, 500, 70);
    tower(768, 52, 450, 110);
    tower(690, 22, 530, 50);
    tower(846, 22, 530, 50);
}

void floor_terrace(Paint& p, double top_y) {
    const Color near_c = hex("07060B"), far_c = hex("1E1620");
    for (int y = std::max(p.y_lo, int(top_y)); y < p.y_hi; ++y) {
        double f = (y - top_y) / (H - top_y);
        Color c = far_c.lerp(near_c, std::pow(f, 0.7));
        for (int x = 0; x < W; ++x) p.blend(x, y, c, 1.0);
    }
    // Flagstones: rows widening towards the viewer, joints converging on the gate.
    Vector2 vp(768, top_y - 120);
    for (int i = 1; i < 12; ++i) {
        double y = top_y + (H - top_y) * std::pow(i / 12.0, 1.7);
        p.line({0, y}, {double(W), y}, 1.2, hex("2C2230"), 0.5);
    }
    for (int i = -10; i <= 10; ++i) {
        Vector2 end(768 + i * 190, H + 40);
        Vector2 start = vp.lerp(end, (top_y - vp.y) / (end.y - vp.y));
        p.line(start, end, 1.2, hex("2C2230"), 0.45);
    }
    p.glow(768, top_y + 150, 560, hex("FF8A3D"), 0.08, 2.0);
}

void pillar(Paint& p, double cx, double half, double top_y, double bottom_y) {
    const Color stone = hex("2B2330"), dark = hex("120E16");
    p.poly({{cx - half, bottom_y}, {cx - half, top_y}, {cx + half, top_y}, {cx + half, bottom_y}}, stone, dark, 1.0);
    // Blocks and a lit edge.
    for (double y = top_y + 40; y < bottom_y; y += 46) p.line({cx - half, y}, {cx + half, y}, 1.4, hex("0D0A10"), 0.7);
    p.line({cx - half + 2, top_y}, {cx - half + 2, bottom_y}, 2.0, hex("6A4A3A"), 0.5);
    p.line({cx + half - 2, top_y}, {cx + half - 2, bottom_y}, 2.0, hex("0A080C"), 0.8);
    // Capital.
    p.poly({{cx - half - 10, top_y}, {cx - half - 4, top_y - 14}, {cx + half + 4, top_y - 14}, {cx + half + 10, top_y}},
           hex("3A3040"), hex("2A2230"), 1.0);
}

// A brazier whose bowl lies just under the live flame at `c`.
void brazier(Paint& p, Vector2 c) {
    p.glow(c.x, c.y, 230, hex("FF7A2A"), 0.30, 2.2);
    p.glow(c.x, c.y + 4, 70, hex("FFC46A"), 0.35, 1.6);
    double y = c.y + 12;
    p.poly({{c.x - 34, y}, {c.x + 34, y}, {c.x + 22, y + 26}, {c.x - 22, y + 26}}, hex("5A3A22"), hex("1E130C"), 1.0);
    p.line({c.x - 34, y}, {c.x + 34, y}, 3.0, hex("E0A050"), 0.85);
    p.rect(c.x - 6, y + 26, 12, 18, hex("1A120C"), 1.0);
    p.glow(c.x, y + 2, 40, hex("FFE0A0"), 0.5, 1.4);  // coals
}

void crystal(Paint& p, Vector2 c) {
    // Pedestal.
    p.poly({{c.x - 40, c.y + 74}, {c.x - 30, c.y + 34}, {c.x + 30, c.y + 34}, {c.x + 40, c.y + 74}}, hex("3A3040"), hex("15101A"), 1.0);
    p.rect(c.x - 48, c.y + 74, 96, 200, hex("140F18"), 1.0);
    p.glow(c.x, c.y, 150, hex("4A9BFF"), 0.28, 2.0);
    const Color lit = hex("9FD6FF"), deep = hex("1F4C9A");
    p.poly({{c.x - 16, c.y + 34}, {c.x - 8, c.y - 30}, {c.x + 2, c.y - 52}, {c.x + 12, c.y - 26}, {c.x + 16, c.y + 34}}, lit, deep, 1.0);
    p.poly({{c.x - 30, c.y + 34}, {c.x - 28, c.y - 2}, {c.x - 18, c.y - 16}, {c.x - 12, c.y + 34}}, lit, deep, 0.95);
    p.poly({{c.x + 12, c.y + 34}, {c.x + 20, c.y - 8}, {c.x + 30, c.y + 4}, {c.x + 30, c.y + 34}}, lit, deep, 0.95);
    p.line({c.x + 2, c.y - 50}, {c.x - 2, c.y + 30}, 1.6, hex("E8F6FF"), 0.7);
}

void vignette(Paint& p) {
    const Color shade = hex("030208");
    for (int y = p.y_lo; y < p.y_hi; ++y) {
        const double dy = (y - H * 0.46) / (H * 0.62);
        for (int x = 0; x < W; ++x) {
            double dx = (x - W * 0.5) / (W * 0.62);
            double d2 = dx * dx + dy * dy;
            if (d2 > 0.36) p.blend(x, y, shade, std::min(0.8, (std::sqrt(d2) - 0.6) * 1.1));
        }
    }
}

void scene_base(Paint& p, Vector2 moon_at) {
    sky(p, 640);
    moon(p, moon_at.x, moon_at.y, 54);
    mountains(p, 640);
}

void gateway(Paint& p, const PosterProps::Layout& layout) {
    Vector2 size(W, H);
    const auto& t = layout.torch_anchors;
    // Outer pillars stand on the terrace; inner ones rise from behind the crystals.
    pillar(p, t[0].x * W, 36, t[0].y * H + 46, H);
    pillar(p, t[3].x * W, 36, t[3].y * H + 46, H);
    pillar(p, t[1].x * W, 26, t[1].y * H + 46, 760);
    pillar(p, t[2].x * W, 26, t[2].y * H + 46, 760);
    for (const Vector2& a : t) brazier(p, a * size);
    for (const Vector2& a : layout.crystal_anchors) crystal(p, a * size);
}

void paint_menu(Paint& p) {
    const auto& layout = PosterProps::menu_layout();
    scene_base(p, Vector2(236, 132));
    castle(p);
    floor_terrace(p, 660);
    // A dais of light under the buttons.
    p.glow(768, 790, 420, hex("FF9A4A"), 0.10, 1.8);
    p.poly({{380, 1024}, {470, 630}, {1066, 630}, {1156, 1024}}, hex("241B26"), hex("0C090F"), 0.55);
    p.line({470, 630}, {1066, 630}, 2.0, hex("C58A45"), 0.5);
    gateway(p, layout);
    vignette(p);
}

void paint_loading(Paint& p) {
    const auto& layout = PosterProps::loading_layout();
    scene_base(p, Vector2(1390, 96));
    floor_terrace(p, 660);
    gateway(p, layout);
    // Orb holders under the live element orbs.
    struct Orb {
        double x, y;
        const char* color;
    };
    for (const Orb& o : {Orb{0.22, 0.18, "FF8A3A"}, Orb{0.5, 0.15, "5AC8FF"}, Orb{0.78, 0.18, "6AFF5A"}}) {
        double cx = o.x * W, cy = o.y * H;
        p.glow(cx, cy, 110, hex(o.color), 0.35, 2.0);
        p.disc(cx, cy, 26, hex(o.color).darkened(0.55), 1.0);
        p.disc(cx - 7, cy - 8, 9, hex(o.color).lightened(0.5), 0.8);
        p.poly({{cx - 20, cy + 34}, {cx - 10, cy + 22}, {cx + 10, cy + 22}, {cx + 20, cy + 34}}, hex("6A4A2A"), hex("2A1A10"), 1.0);
    }
    // The emblem behind the logo bloom: gold rings with a four-point star.
    Vector2 L(0.5 * W, 0.44 * H);
    p.glow(L.x, L.y, 240, hex("2A6A9A"), 0.25, 1.8);
    p.disc(L.x, L.y, 132, hex("E0A850"), 1.0);
    p.disc(L.x, L.y, 124, hex("1A1426"), 1.0);
    p.disc(L.x, L.y, 100, hex("B07A38"), 1.0);
    p.disc(L.x, L.y, 95, hex("120E1C"), 1.0);
    p.poly({{L.x, L.y - 88}, {L.x + 18, L.y - 18}, {L.x + 88, L.y}, {L.x + 18, L.y + 18}, {L.x, L.y + 88},
            {L.x - 18, L.y + 18}, {L.x - 88, L.y}, {L.x - 18, L.y - 18}},
           hex("FFE6A0"), hex("C08030"), 1.0);
    p.disc(L.x, L.y, 16, hex("FFF6D8"), 1.0);
    for (int i = 0; i < 3; ++i) {
        double a = -eng::PI / 2 + i * eng::TAU / 3;
        const char* cols[3] = {"FF6A2A", "4AB8FF", "5AE04A"};
        p.disc(L.x + std::cos(a) * 112, L.y + std::sin(a) * 112, 10, hex(cols[i]), 1.0);
    }
    // The loading band's trough, where the spark runs.
    double bx = 0.25 * W, by = 0.79 * H, bw = 0.5 * W, bh = 42;
    p.rect(bx - 14, by - 10, bw + 28, bh + 20, hex("3A2A18"), 1.0);
    p.rect(bx - 10, by - 6, bw + 20, bh + 12, hex("0C0810"), 1.0);
    p.line({bx - 14, by - 10}, {bx + bw + 14, by - 10}, 2.0, hex("E8B060"), 0.9);
    p.line({bx - 14, by + bh + 10}, {bx + bw + 14, by + bh + 10}, 2.0, hex("8A5A28"), 0.9);
    vignette(p);
}

}  // namespace

eng::Image PosterArt::make_menu_poster(int band_rows) { return paint_poster(&paint_menu, band_rows); }
eng::Image PosterArt::make_loading_poster(int band_rows) { return paint_poster(&paint_loading, band_rows); }

namespace {

eng::Image menu_poster_image() {
    return eng::GeneratedImageCache::get("poster-menu", PosterArt::PAINT_VERSION, W, H, [] { return PosterArt::make_menu_poster(); });
}
eng::Image loading_poster_image() {
    return eng::GeneratedImageCache::get("poster-loading", PosterArt::PAINT_VERSION, W, H, [] { return PosterArt::make_loading_poster(); });
}

// The menu poster being painted (or read from the picture cache) ahead of the menu.
std::future<eng::Image>& menu_ahead() {
    static std::future<eng::Image> f;
    return f;
}
// Its thread, which stores the picture after handing it over; waited for at exit.
std::future<void>& menu_ahead_worker() {
    static std::future<void> f;
    return f;
}

// The painted posters are kept between runs: painting one costs more than the rest of a start.
eng::TextureRef packaged_or(const char* path, const char* key, eng::Image (*image)(), std::future<eng::Image>* ahead) {
    if (auto t = eng::TextureCache::try_load(path)) return t;
    return eng::TextureCache::generated(key, [image, ahead] {
        if (ahead && ahead->valid()) {
            try {
                eng::Image img = ahead->get();
                if (img.width() == W && img.height() == H) return img;
            } catch (...) {  // its thread failed: paint it here
            }
        }
        return image();
    });
}
}  // namespace

void PosterArt::prepare_menu_poster() {
    if (menu_ahead().valid() || menu_ahead_worker().valid() || has_packaged_menu_poster()) return;
    try {
        // Handed over as soon as it is painted; the picture cache's file is written after.
        auto promise = std::make_shared<std::promise<eng::Image>>();
        menu_ahead() = promise->get_future();
        menu_ahead_worker() = std::async(std::launch::async, [promise] {
            const auto t0 = std::chrono::steady_clock::now();
            bool given = false;
            auto give = [&](const eng::Image& img) {
                eng::StartupTrace::report("paint_ahead_ms",
                                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                promise->set_value(img);
                given = true;
            };
            eng::Image img = eng::GeneratedImageCache::get("poster-menu", PosterArt::PAINT_VERSION, W, H,
                                                          [] { return PosterArt::make_menu_poster(); }, give);
            if (!given) give(img);
        });
    } catch (...) {  // no thread to be had: the menu paints it when it opens
        menu_ahead() = {};
    }
}

void PosterArt::finish_menu_poster() {
    if (menu_ahead_worker().valid()) menu_ahead_worker().wait();
}

eng::TextureRef PosterArt::menu_poster() {
    return packaged_or(MENU_POSTER_PATH, "poster:menu", &menu_poster_image, &menu_ahead());
}
eng::TextureRef PosterArt::loading_poster() {
    return packaged_or(LOADING_POSTER_PATH, "poster:loading", &loading_poster_image, nullptr);
}
bool PosterArt::has_packaged_menu_poster() { return eng::TextureCache::exists(MENU_POSTER_PATH); }
bool PosterArt::has_packaged_loading_poster() { return eng::TextureCache::exists(LOADING_POSTER_PATH); }

}  // namespace game
