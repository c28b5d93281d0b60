// MapStageArt: painting the stage picture on the CPU. All lengths below are design pixels of the
// 1536x1024 map; the painter works at a smaller size and converts.
#include "game/map/MapStageArt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

using eng::Array;
using eng::Color;
using eng::Image;
using eng::Variant;
using eng::Vector2;

namespace {

constexpr double DESIGN_W = 1536.0;
constexpr double DESIGN_H = 1024.0;

// ---------------------------------------------------------------- noise

uint32_t hash3(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on, and the casts give
    // negative coordinates a defined value too. The same input gives the same hash, so a map keeps
    // its look each time it is painted.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps the low 24 bits and divides by 2^24, so the result runs from 0 up to but not including 1.
double hash01(int x, int y, uint32_t seed) { return (hash3(x, y, seed) & 0xFFFFFF) / double(0x1000000); }

double value_noise(double x, double y, uint32_t seed) {
    // floor instead of a plain cast keeps fx and fy between 0 and 1 for negative coordinates too:
    // x = -0.25 gives cell -1 and fx = 0.75, where a cast would give cell 0 and fx = -0.25.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

double fbm(double x, double y, int octaves, uint32_t seed) {
    // Each octave has half the weight and about twice the detail of the one before. Dividing by
    // the summed weights brings the result back to the range 0 to 1 for any octave count from 1
    // up; 0 would divide by zero. The factor 2.03 and the shifts keep the octaves' lattices from
    // lining up.
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * value_noise(x, y, seed + 31u * o);
        norm += amp;
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.7;
        amp *= 0.5;
    }
    return sum / norm;
}

double smoothstep(double e0, double e1, double x) {
    // Also works with e0 above e1, and then falls instead of rising; many calls below use that.
    // smoothstep(14, 11.5, d) is 0 at d = 14, 0.5 at 12.75 and 1 at 11.5. Equal edges would divide
    // by zero.
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Color mix(const Color& a, const Color& b, double t) { return a.lerp(b, std::clamp(t, 0.0, 1.0)); }
Color scaled(const Color& c, double f) { return Color(c.r * f, c.g * f, c.b * f, 1); }
Color added(const Color& c, const Color& glow, double f) {
    return Color(std::min(1.0, c.r + glow.r * f), std::min(1.0, c.g + glow.g * f), std::min(1.0, c.b + glow.b * f), 1);
}

// ---------------------------------------------------------------- canvas

struct Canvas {
    // The working picture, stored row by row; not the eng::Canvas that MapManager draws on. k
    // comes from the width alone, so the height must keep the design's 3:2 proportions for the map
    // to fit exactly. At width 768, k is 0.5 and pixel (0, 0) has its centre at design point (1,
    // 1).
    int w, h;
    double k;  // picture pixels per design pixel
    std::vector<Color> px;
    Canvas(int w_, int h_) : w(w_), h(h_), k(w_ / DESIGN_W), px(static_cast<size_t>(w_) * h_) {}
    Color& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    // Design point of a picture pixel's centre.
    Vector2 design(int x, int y) const { return Vector2((x + 0.5) / k, (y + 0.5) / k); }
    void blend(int x, int y, const Color& c, double a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        Color& d = at(x, y);
        d = mix(d, c, std::min(1.0, a));
    }
    void glow(int x, int y, const Color& c, double f) {
        if (x < 0 || y < 0 || x >= w || y >= h || f <= 0) return;
        at(x, y) = added(at(x, y), c, f);
    }
    // Calls fn(x, y, design point) for every pixel within `radius` design px of `center`.
    template <class F>
    void around(const Vector2& center, double radius, F fn) {
        // Covers the whole square around the circle, clipped to the picture, so fn also gets
        // corner pixels farther away than the radius. Callers that need a round shape test the
        // distance themselves.
        const int x0 = std::max(0, static_cast<int>(std::floor((center.x - radius) * k)));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil((center.x + radius) * k)));
        const int y0 = std::max(0, static_cast<int>(std::floor((center.y - radius) * k)));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil((center.y + radius) * k)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) fn(x, y, design(x, y));
    }
};

// ---------------------------------------------------------------- the table's geometry

struct NodeSpot {
    int id;
    Vector2 pos;
    Color color;
};

std::vector<NodeSpot> read_nodes(const Array& specs) {
    std::vector<NodeSpot> out;
    for (const Variant& s : specs) {
        if (!s.is_dict()) continue;
        const Vector2 p = s.get_vector2("map_pos_px");
        out.push_back({static_cast<int>(s.get("id", Variant(-1)).as_int(-1)), p,
                       s.get("marker_color", Variant()).as_color(Color(1, 1, 1, 1))});
    }
    return out;
}

// Each connection as a gently bent road: a quadratic curve sampled every few pixels.
std::vector<std::vector<Vector2>> road_curves(const Array& specs, const std::vector<NodeSpot>& nodes) {
    std::vector<std::vector<Vector2>> roads;
    auto find = [&](int id) -> const NodeSpot* {
        for (const NodeSpot& n : nodes)
            if (n.id == id) return &n;
        return nullptr;
    };
    for (const Variant& s : specs) {
        const NodeSpot* a = find(static_cast<int>(s.get("id", Variant(-1)).as_int(-1)));
        if (!a) continue;
        for (const Variant& to : s.get_array("connections")) {
            const NodeSpot* b = find(static_cast<int>(to.as_int(-1)));
            if (!b || b == a) continue;
            const Vector2 d = b->pos - a->pos;
            const double len = d.length();
            // Two nodes on the same spot give no direction; without this the next line would
            // divide by zero.
            if (len < 1.0) continue;
            const Vector2 normal(-d.y / len, d.x / len);
            // The hash of both ids, in this order, fixes the bend, so a road keeps its shape
            // between paintings. The control point moves sideways by at most 0.18 of the length
            // and the middle of the curve by half that: for a length of 300, up to 54 and 27
            // pixels.
            const double bend = (hash01(a->id, b->id, 77u) - 0.5) * 0.36 * len;
            const Vector2 ctrl = (a->pos + b->pos) * 0.5 + normal * bend;
            std::vector<Vector2> pts;
            // About one sample per 3 design pixels. paint_roads measures the distance to these
            // points, not to the lines between them, so a much coarser step would give the roads a
            // beaded edge.
            const int steps = std::max(8, static_cast<int>(len / 3.0));
            for (int i = 0; i <= steps; ++i) {
                const double t = double(i) / steps;
                const double u = 1 - t;
                pts.push_back(a->pos * (u * u) + ctrl * (2 * u * t) + b->pos * (t * t));
            }
            roads.push_back(std::move(pts));
        }
    }
    return roads;
}

// ---------------------------------------------------------------- regions

// The cliff ridge's lower edge at design x (the north strip, clear of every node).
double ridge_y(double x) {
    // Stays between 74 and 226. paint_ground needs it above zero, because it uses 0 and this value
    // as the two ends of a shading ramp.
    return 150 + 34 * std::sin(x / 190.0 + 0.6) + 22 * std::sin(x / 71.0 + 2.0) + 40 * (fbm(x / 140.0, 3.3, 3, 5u) - 0.5);
}
// The lava river's centre line and half width at design x (the south strip).
double river_y(double x) { return 948 + 26 * std::sin(x / 170.0) + 14 * std::sin(x / 63.0 + 1.3); }
double river_half_width(double x) { return 22 + 12 * fbm(x / 90.0, 8.1, 3, 9u); }

// ---------------------------------------------------------------- layers

void paint_ground(Canvas& cv, const Color& world) {
    const Color basalt(0.11, 0.085, 0.07, 1), earth(0.27, 0.19, 0.12, 1), dust(0.40, 0.30, 0.18, 1);
    const Color moss(0.17, 0.25, 0.11, 1), rock_dark(0.16, 0.15, 0.17, 1), rock_light(0.40, 0.37, 0.36, 1);
    const Color lava_core(1.0, 0.78, 0.32, 1), lava_edge(0.92, 0.30, 0.06, 1), crust(0.07, 0.05, 0.05, 1);
    const Color ember = mix(Color(1.0, 0.45, 0.12, 1), world, 0.35);
    // Each pixel is built up from the bottom: soil, moss, grain, cracks, cliff, river. Every step
    // works on the colour left by the one before, so moving one changes what covers what.
    for (int y = 0; y < cv.h; ++y) {
        for (int x = 0; x < cv.w; ++x) {
            const Vector2 p = cv.design(x, y);
            const double n = fbm(p.x / 210.0, p.y / 210.0, 5, 1u);
            Color c = n < 0.5 ? mix(basalt, earth, smoothstep(0.25, 0.5, n)) : mix(earth, dust, smoothstep(0.5, 0.78, n));
            const double m = fbm(p.x / 260.0 + 17, p.y / 260.0 + 5, 3, 2u);
            c = mix(c, moss, smoothstep(0.54, 0.72, m) * 0.75);
            const double grain = fbm(p.x / 9.0, p.y / 9.0, 2, 3u) - 0.5;
            c = scaled(c, 1.0 + grain * 0.32);

            // Glowing cracks: thin ridges of a noise field, only in some regions.
            const double field = fbm(p.x / 150.0, p.y / 150.0, 4, 4u);
            // ridge is 1 where the field crosses 0.5 and falls off on both sides, which turns that
            // contour into thin lines. Field 0.51 gives ridge 0.98 and a bright crack at about
            // 0.93 of full strength; 0.53 gives 0.94, which gets the dark crust but no bright
            // core.
            const double ridge = 1.0 - std::abs(2.0 * field - 1.0);
            const double region = smoothstep(0.45, 0.62, fbm(p.x / 420.0 + 3, p.y / 420.0, 2, 6u));
            if (region > 0) {
                c = mix(c, crust, smoothstep(0.90, 0.95, ridge) * region * 0.8);
                c = added(c, ember, smoothstep(0.955, 0.985, ridge) * region * 0.9);
                c = added(c, ember, smoothstep(0.86, 0.97, ridge) * region * 0.10);
            }

            // Cliff ridge in the north, lit from the top left.
            const double edge = ridge_y(p.x);
            if (p.y < edge + 14) {
                const double rocky = fbm(p.x / 40.0, p.y / 28.0, 4, 7u);
                // The noise inside the sine bends the rock bands, which would otherwise be
                // straight horizontal stripes.
                const double strata = 0.5 + 0.5 * std::sin(p.y / 9.0 + rocky * 6.0);
                Color rock = mix(rock_dark, rock_light, rocky * 0.8 + strata * 0.25);
                rock = scaled(rock, 0.55 + 0.6 * smoothstep(0.0, edge, edge - p.y + 30));
                const double t = smoothstep(edge + 14, edge - 6, p.y);
                c = mix(c, rock, t);
                // Shadow the cliff throws on the valley floor.
            } else if (p.y < edge + 60) {
                c = scaled(c, 0.62 + 0.38 * smoothstep(edge + 14, edge + 60, p.y));
            }

            // Lava river in the south with dark crusted banks and a hot glow.
            const double ry = river_y(p.x), hw = river_half_width(p.x);
            const double dr = std::abs(p.y - ry);
            if (dr < hw + 70) {
                if (dr < hw) {
                    const double flow = fbm(p.x / 30.0 - p.y / 80.0, p.y / 18.0, 3, 8u);
                    Color lava = mix(lava_edge, lava_core, (1.0 - dr / hw) * 0.8 + (flow - 0.5) * 0.7);
                    c = mix(c, lava, smoothstep(hw, hw - 4, dr));
                } else if (dr < hw + 10) {
                    c = mix(c, crust, 0.85);
                }
                // Inside the river the glow has its full 0.35. Outside it decays, to about 0.13 at
                // 22 pixels from the bank, and at 70 pixels it is down to about 0.015, so the
                // cut-off hardly shows.
                c = added(c, Color(1.0, 0.42, 0.1, 1), 0.35 * std::exp(-(std::max(0.0, dr - hw)) / 22.0));
            }
            cv.at(x, y) = c;
        }
    }
}

void paint_roads(Canvas& cv, const std::vector<std::vector<Vector2>>& roads) {
    constexpr double HALF = 14.0;   // road half width
    constexpr double REACH = 46.0;  // glow reach
    // The first pass records the distance to the nearest sample of any road, and the second paints
    // each pixel once from it. Painting road by road would add up the light at crossings and lay
    // one road's verge over another.
    std::vector<double> dist(cv.px.size(), 1e9);
    for (const auto& road : roads)
        for (const Vector2& pt : road)
            cv.around(pt, REACH, [&](int x, int y, const Vector2& p) {
                double& d = dist[static_cast<size_t>(y) * cv.w + x];
                d = std::min(d, p.distance_to(pt));
            });
    const Color dirt(0.56, 0.43, 0.29, 1), dirt_dark(0.40, 0.30, 0.20, 1), curb(0.19, 0.15, 0.12, 1);
    const Color glow(1.0, 0.70, 0.36, 1);
    for (int y = 0; y < cv.h; ++y) {
        for (int x = 0; x < cv.w; ++x) {
            const double d = dist[static_cast<size_t>(y) * cv.w + x];
            if (d >= REACH) continue;
            const Vector2 p = cv.design(x, y);
            Color& c = cv.at(x, y);
            // Dark verge where the road meets the ground.
            if (d < HALF + 6) c = mix(c, curb, 0.6 * smoothstep(HALF + 6, HALF, d));
            if (d < HALF) {
                const double cobble = fbm(p.x / 6.0, p.y / 6.0, 2, 11u);
                Color surface = mix(dirt_dark, dirt, 0.55 + 0.45 * (1.0 - d / HALF) + (cobble - 0.5) * 0.5);
                c = mix(c, surface, smoothstep(HALF, HALF - 2.5, d));
            }
            // Warm light along the roads.
            c = added(c, glow, 0.20 * std::exp(-std::max(0.0, d - 4.0) / 14.0));
            c = added(c, glow, 0.10 * smoothstep(4.0, 0.0, d));
        }
    }
    // Small lanterns along each road.
    for (const auto& road : roads) {
        double walked = 0;
        for (size_t i = 1; i < road.size(); ++i) {
            // The first lantern comes at least 74 pixels from the road's start, which is beyond
            // the plaza's radius of 48. A shorter road has none.
            walked += road[i].distance_to(road[i - 1]);
            if (walked < 74.0) continue;
            walked = 0;
            // side is the direction of travel; the next line turns it square to the road and steps
            // 19 pixels out, onto the verge. The sample index picks the side, so the lanterns
            // don't strictly alternate: indices 25 and 50 give 3 and 7, both odd, and 75 gives 10.
            const Vector2 side = (road[i] - road[i - 1]).normalized();
            const Vector2 at = road[i] + Vector2(-side.y, side.x) * (HALF + 5.0) * ((i / 7) % 2 ? 1.0 : -1.0);
            cv.around(at, 16.0, [&](int x, int y, const Vector2& p) {
                const double d = p.distance_to(at);
                cv.glow(x, y, Color(1.0, 0.78, 0.4, 1), 0.55 * std::exp(-d / 5.0));
                if (d < 2.6) cv.blend(x, y, Color(1.0, 0.95, 0.8, 1), 0.9);
            });
        }
    }
}

void paint_plazas(Canvas& cv, const std::vector<NodeSpot>& nodes) {
    const Color stone(0.27, 0.25, 0.24, 1), stone_dark(0.15, 0.14, 0.14, 1);
    for (const NodeSpot& n : nodes) {
        cv.around(n.pos, 70.0, [&](int x, int y, const Vector2& p) {
            const Vector2 d = p - n.pos;
            const double r = d.length();
            Color& c = cv.at(x, y);
            // Outside the paving only a shadow is laid down, from a factor of 0.65 at the rim back
            // to 1 at 70 pixels. A later node's shadow also falls on earlier plazas closer than
            // 118 pixels.
            if (r >= 48.0) {
                c = scaled(c, 1.0 - 0.35 * smoothstep(70.0, 48.0, r));  // soft shadow ring
                return;
            }
            const double ang = std::atan2(d.y, d.x);
            // sin(6 * ang) passes zero 12 times a turn, giving 12 radial joints. The second test
            // gives ring joints about 1.4 pixels wide at r = 15 and 30; the one at 45 is painted
            // over by the rim below.
            const bool tiles = std::abs(std::sin(ang * 6.0)) < 0.08 || std::abs(std::fmod(r, 15.0) - 7.5) > 6.8;
            const double wear = fbm(p.x / 7.0, p.y / 7.0, 2, 13u);
            Color paving = mix(stone_dark, stone, 0.6 + (wear - 0.5) * 0.8);
            if (tiles) paving = scaled(paving, 0.62);
            paving = mix(paving, n.color, 0.04);
            if (r > 43.0) paving = mix(stone_dark, Color(0.5, 0.45, 0.4, 1), smoothstep(48.0, 45.5, r) * 0.5);
            c = mix(c, paving, smoothstep(48.0, 46.5, r));
            // A faint rune circle of the node's colour.
            const double rune = std::exp(-std::pow((r - 38.0) / 1.6, 2.0));
            c = added(c, n.color, rune * 0.12);
        });
    }
}

// Braziers under the map's torch effects and crystal clusters under its crystal effects.
void paint_fixtures(Canvas& cv) {
    // The same fractions as the torches in STAGE_PROPS in MapManagerDraw.cpp, as the crystals
    // below match its crystals. Change both places together.
    const Vector2 torches[] = {{0.06, 0.14}, {0.03, 0.49}, {0.28, 0.42}, {0.97, 0.25}, {0.06, 0.9}};
    for (const Vector2& a : torches) {
        const Vector2 c(a.x * DESIGN_W, a.y * DESIGN_H);
        cv.around(c + Vector2(0, 22), 40.0, [&](int x, int y, const Vector2& p) {
            // d is measured from the anchor, where the flame sits, while the scanned area is
            // centred 22 pixels lower because the stand hangs below it. The warm light comes last,
            // so it falls on the stand too.
            const Vector2 d = p - c;
            if (std::abs(d.x) < 5.0 && d.y > 10 && d.y < 36) cv.blend(x, y, Color(0.20, 0.16, 0.14, 1), 1.0);
            const double bowl = (d.x * d.x) / (13.0 * 13.0) + std::pow((d.y - 10.0) / 6.0, 2.0);
            if (bowl < 1.0) cv.blend(x, y, mix(Color(0.16, 0.12, 0.10, 1), Color(0.48, 0.34, 0.22, 1), -d.x / 26 + 0.5), 1.0);
            const double base = (d.x * d.x) / (15.0 * 15.0) + std::pow((d.y - 38.0) / 5.0, 2.0);
            if (base < 1.0) cv.blend(x, y, Color(0.0, 0.0, 0.0, 1), 0.45);
            cv.glow(x, y, Color(1.0, 0.55, 0.2, 1), 0.28 * std::exp(-p.distance_to(c + Vector2(0, 6)) / 18.0));
        });
    }
    struct Cluster {
        Vector2 anchor;
        Color color;
    };
    const Cluster crystals[] = {{{0.18, 0.9}, Color::from_hex("5CC3FF")},
                                {{0.73, 0.15}, Color::from_hex("6CCBFF")},
                                {{0.79, 0.74}, Color::from_hex("5CC3FF")},
                                {{0.93, 0.9}, Color::from_hex("46D47E")}};
    for (const Cluster& cl : crystals) {
        const Vector2 c(cl.anchor.x * DESIGN_W, cl.anchor.y * DESIGN_H);
        // Five shards: (x offset, height, half width, lean).
        const double shards[5][4] = {{0, 34, 7, 0}, {-11, 22, 6, -0.35}, {11, 25, 6, 0.3}, {-20, 13, 5, -0.6}, {19, 14, 5, 0.55}};
        cv.around(c, 46.0, [&](int x, int y, const Vector2& p) {
            const Vector2 d = p - c;
            cv.glow(x, y, cl.color, 0.22 * std::exp(-d.length() / 16.0));
            for (const auto& s : shards) {
                // Shard as a lean diamond: base at (s0, 8), tip at height s1 above.
                const double base_y = 8.0, tip_y = base_y - s[1];
                if (d.y > base_y + 4 || d.y < tip_y) continue;
                // along is 0 at the base, 1 at the tip and negative in the 4 pixels below the
                // base; the width shrinks both ways. The lean shifts the middle with height: the
                // second shard starts at -11 and its tip, 22 pixels up, ends at -11 - 0.35 * 22 =
                // -18.7.
                const double along = (base_y - d.y) / s[1];
                const double cx = s[0] + s[3] * (base_y - d.y);
                const double half = along < 0 ? s[2] * (1 + along * 2) : s[2] * (1.0 - along);
                if (std::abs(d.x - cx) > half) continue;
                const double facet = d.x < cx ? 1.0 : 0.55;
                Color body = mix(scaled(cl.color, 0.45), Color(0.92, 0.98, 1.0, 1), 0.35 * along + 0.1);
                cv.blend(x, y, scaled(body, facet), 0.95);
            }
        });
    }
}

void paint_vegetation(Canvas& cv, const std::vector<NodeSpot>& nodes, const std::vector<std::vector<Vector2>>& roads) {
    // Only every third road sample is tested; they lie about 9 pixels apart, which is close enough
    // for gaps of 30 and more.
    auto clear_of = [&](const Vector2& p, double road_gap, double node_gap) {
        for (const NodeSpot& n : nodes)
            if (p.distance_to(n.pos) < node_gap) return false;
        for (const auto& road : roads)
            for (size_t i = 0; i < road.size(); i += 3)
                if (p.distance_to(road[i]) < road_gap) return false;
        return true;
    };
    constexpr double CELL = 44.0;
    for (int gy = 0; gy * CELL < DESIGN_H; ++gy) {
        for (int gx = 0; gx * CELL < DESIGN_W; ++gx) {
            // One candidate per 44-pixel cell, at a hashed spot inside it: scattered, yet evenly
            // spread and the same at every picture size. Rows run downwards, so lower trees
            // overlap the ones behind them.
            const Vector2 p((gx + hash01(gx, gy, 21u)) * CELL, (gy + hash01(gx, gy, 22u)) * CELL);
            const double kind = hash01(gx, gy, 23u);
            if (p.y < ridge_y(p.x) + 20) continue;
            if (std::abs(p.y - river_y(p.x)) < river_half_width(p.x) + 26) continue;
            // Woods cluster where a slow noise is high; rocks anywhere else, sparsely.
            const double woods = fbm(p.x / 300.0, p.y / 300.0, 2, 24u);
            // The threshold rises with the noise: at woods = 0.5 a kind under 0.65 makes a tree. A
            // tree spot that fails clear_of stays empty; it doesn't turn into a rock.
            if (kind < 0.35 + woods * 0.6 && woods > 0.42) {
                // The gaps leave room for the largest crown, radius 20: 72 - 20 = 52 stays off a
                // plaza of radius 48, and 36 - 20 = 16 off a road of half width 14.
                if (!clear_of(p, 36, 72)) continue;
                const double r = 11 + 9 * hash01(gx, gy, 25u);
                const Color leaf = mix(Color(0.07, 0.15, 0.09, 1), Color(0.16, 0.27, 0.12, 1), hash01(gx, gy, 26u));
                cv.around(p + Vector2(r * 0.3, r * 0.4), r * 1.5, [&](int x, int y, const Vector2& q) {
                    const Vector2 sd = q - (p + Vector2(r * 0.35, r * 0.45));
                    if (sd.length() < r * 1.05) cv.blend(x, y, Color(0, 0, 0, 1), 0.35);  // shadow
                });
                cv.around(p, r, [&](int x, int y, const Vector2& q) {
                    const Vector2 d = q - p;
                    // Gives the crown five lobes. The factor runs from 0.72 to 1.0, so no leaf
                    // lies beyond r, the radius scanned here.
                    const double lobes = r * (0.86 + 0.14 * std::sin(std::atan2(d.y, d.x) * 5 + kind * 9));
                    if (d.length() > lobes) return;
                    const double light = 0.7 + 0.6 * std::clamp(-(d.x + d.y) / (2 * r), -0.5, 0.5);
                    const double speck = fbm(q.x / 4.0, q.y / 4.0, 2, 27u);
                    cv.blend(x, y, scaled(leaf, light * (0.85 + 0.3 * speck)), 1.0);
                });
            } else if (kind > 0.86) {
                if (!clear_of(p, 30, 64)) continue;
                const double r = 5 + 7 * hash01(gx, gy, 28u);
                cv.around(p, r * 1.4, [&](int x, int y, const Vector2& q) {
                    const Vector2 d = q - p;
                    const double e = (d.x * d.x) / (r * r) + (d.y * d.y) / (r * r * 0.55);
                    if (e < 1.0) {
                        const double light = 0.75 + 0.5 * std::clamp(-(d.x + 2 * d.y) / (2 * r), -0.5, 0.5);
                        cv.blend(x, y, scaled(Color(0.34, 0.32, 0.31, 1), light), 1.0);
                    } else {
                        const Vector2 sd = d - Vector2(r * 0.35, r * 0.3);
                        if ((sd.x * sd.x) / (r * r) + (sd.y * sd.y) / (r * r * 0.5) < 1.1) cv.blend(x, y, Color(0, 0, 0, 1), 0.3);
                    }
                });
            }
        }
    }
}

void paint_vignette(Canvas& cv) {
    for (int y = 0; y < cv.h; ++y)
        for (int x = 0; x < cv.w; ++x) {
            const double u = (x + 0.5) / cv.w * 2 - 1, v = (y + 0.5) / cv.h * 2 - 1;
            // e is 0 in the centre and about 1.30 in the corners, where the brightness factor
            // drops to about 0.59; the middle of the right edge has e = 0.89 and keeps about 0.91.
            const double e = std::sqrt(u * u * 0.8 + v * v * 0.9);
            cv.at(x, y) = scaled(cv.at(x, y), 1.0 - 0.42 * smoothstep(0.7, 1.35, e));
        }
}

}  // namespace

Image MapStageArt::paint(const Array& specs, const Color& world_color, int width, int height) {
    // Zero, negative or huge sizes are brought into range, which also keeps k above 0; design()
    // divides by it.
    width = std::clamp(width, 16, 4096);
    height = std::clamp(height, 16, 4096);
    Canvas cv(width, height);
    const std::vector<NodeSpot> nodes = read_nodes(specs);
    const auto roads = road_curves(specs, nodes);
    // The order is the layering: plazas cover the road ends, vegetation goes in after the things
    // it has to stay clear of, and the vignette comes last so that it darkens the finished picture
    // as a whole.
    paint_ground(cv, world_color);
    paint_roads(cv, roads);
    paint_plazas(cv, nodes);
    paint_fixtures(cv);
    paint_vegetation(cv, nodes, roads);
    paint_vignette(cv);
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color c = cv.at(x, y);
            c.a = 1.0;
            img.set_pixel(x, y, c);
        }
    return img;
}

eng::TextureRef MapStageArt::texture(const Array& specs, const Color& world_color) {
    // The key names the table and the colour, so an edited table paints a new picture.
    const std::string key = "map_stage_art:" + std::to_string(std::hash<std::string>{}(Variant(specs).to_text())) +
                            ":" + world_color.to_hex();
    // The picture size isn't in the key, since this call leaves it at paint()'s defaults. Anything
    // else paint() comes to depend on has to be added to the key, or two different pictures would
    // share one name.
    return eng::TextureCache::generated(key, [&] { return paint(specs, world_color); });
}

}  // namespace game
