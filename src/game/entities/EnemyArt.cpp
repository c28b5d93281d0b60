/*
 * Paints one frame of an enemy's walk from simple geometric shapes, without reading image files.
 * paint_walk_frame turns the frame number into a phase angle and hands it to one figure painter,
 * which appends coloured shapes to a Figure from back to front. The pixel loop then maps each
 * pixel into the design box, tests it against that list first for the dark rim and then for the
 * fills, and writes it only if something was hit. Nothing is kept between calls. List order is the
 * only depth, so moving a line in a painter changes what covers what.
 */
#include "game/entities/EnemyArt.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

// Shapes live in a 64 x 64 design box (x right, y down, feet at y = 64).
struct Shape {
    enum Kind { ELLIPSE, BOX, CAPSULE, TRI } kind;
    // A triangle keeps its first two points here as x0 y0 x1 y1 and its third in e and f.
    double a, b, c, d;       // ellipse: cx cy rx ry; box: x0 y0 x1 y1; capsule: x0 y0 x1 y1
    double r = 0.0;          // box corner radius, capsule radius
    eng::Color color;
    bool outlined = true;    // glows and eyes get no dark rim
    double e = 0, f = 0;     // third triangle point
    bool shade = true;       // lighter on top, darker below
};

// Distance from (px, py) to a segment: the point is projected onto the line and t is clamped to
// 0..1, so beyond an end the distance is to that end, which gives capsules their round caps. A
// zero-length segment would divide by zero, so t stays 0 and the result is the distance to the
// point.
double seg_dist(double px, double py, double x0, double y0, double x1, double y1) {
    double vx = x1 - x0, vy = y1 - y0;
    double l2 = vx * vx + vy * vy;
    double t = l2 > 0 ? std::clamp(((px - x0) * vx + (py - y0) * vy) / l2, 0.0, 1.0) : 0.0;
    double dx = px - (x0 + t * vx), dy = py - (y0 + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// Whether (x, y) lies inside the shape grown by g design units.
bool inside(const Shape& s, double x, double y, double g) {
    switch (s.kind) {
    case Shape::ELLIPSE: {
        // Growing adds g to both radii, so a 10 x 3.5 ellipse with g = 1.4 is tested as 11.4 x
        // 4.9.
        double rx = s.c + g, ry = s.d + g;
        if (rx <= 0 || ry <= 0) return false;
        double u = (x - s.a) / rx, v = (y - s.b) / ry;
        return u * u + v * v <= 1.0;
    }
    case Shape::BOX: {
        double cx = 0.5 * (s.a + s.c), cy = 0.5 * (s.b + s.d);
        // hx and hy are the half sizes of the inner box left after taking off the corner radius;
        // the distance to that inner box is then compared with r, which rounds the corners. Keep r
        // at or below half the shorter side, or these go negative and the outline no longer
        // matches the corners given. The orc's brow is 4 high with r = 2, so hy is exactly 0.
        double hx = 0.5 * std::fabs(s.c - s.a) - s.r, hy = 0.5 * std::fabs(s.d - s.b) - s.r;
        double qx = std::max(std::fabs(x - cx) - hx, 0.0), qy = std::max(std::fabs(y - cy) - hy, 0.0);
        return std::sqrt(qx * qx + qy * qy) <= s.r + g;
    }
    case Shape::CAPSULE: return seg_dist(x, y, s.a, s.b, s.c, s.d) <= s.r + g;
    case Shape::TRI: {
        auto cross = [](double ax, double ay, double bx, double by, double px, double py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        double d1 = cross(s.a, s.b, s.c, s.d, x, y), d2 = cross(s.c, s.d, s.e, s.f, x, y),
               d3 = cross(s.e, s.f, s.a, s.b, x, y);
        // The point is inside when the three cross products do not have mixed signs, so the
        // corners may be listed clockwise or anticlockwise. A zero, meaning a point on an edge,
        // counts as inside.
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
        if (g <= 0) return false;
        // A grown triangle also takes in what lies within g of an edge, which rounds its tips.
        return seg_dist(x, y, s.a, s.b, s.c, s.d) <= g || seg_dist(x, y, s.c, s.d, s.e, s.f) <= g ||
               seg_dist(x, y, s.e, s.f, s.a, s.b) <= g;
    }
    }
    return false;
}

// With bottom_of, gives the height span of the ungrown shape, which the pixel loop uses to place
// the light-to-dark shading.
double top_of(const Shape& s) {
    switch (s.kind) {
    case Shape::ELLIPSE: return s.b - s.d;
    case Shape::BOX: return std::min(s.b, s.d);
    case Shape::CAPSULE: return std::min(s.b, s.d) - s.r;
    case Shape::TRI: return std::min({s.b, s.d, s.f});
    }
    return 0;
}
double bottom_of(const Shape& s) {
    switch (s.kind) {
    case Shape::ELLIPSE: return s.b + s.d;
    case Shape::BOX: return std::max(s.b, s.d);
    case Shape::CAPSULE: return std::max(s.b, s.d) + s.r;
    case Shape::TRI: return std::max({s.b, s.d, s.f});
    }
    return 0;
}

struct Figure {
    std::vector<Shape> shapes;
    void ellipse(double cx, double cy, double rx, double ry, eng::Color c, bool outlined = true) {
        // The braces fill Shape in field order, and e, f and shade keep their defaults. Reordering
        // the fields of Shape changes what these lists mean.
        shapes.push_back({Shape::ELLIPSE, cx, cy, rx, ry, 0, c, outlined});
    }
    void box(double x0, double y0, double x1, double y1, double r, eng::Color c, bool outlined = true) {
        shapes.push_back({Shape::BOX, x0, y0, x1, y1, r, c, outlined});
    }
    void limb(double x0, double y0, double x1, double y1, double r, eng::Color c, bool outlined = true) {
        shapes.push_back({Shape::CAPSULE, x0, y0, x1, y1, r, c, outlined});
    }
    void tri(double x0, double y0, double x1, double y1, double x2, double y2, eng::Color c, bool outlined = true) {
        Shape s{Shape::TRI, x0, y0, x1, y1, 0, c, outlined};
        // The third point is set afterwards because e and f come after outlined in the field
        // order.
        s.e = x2;
        s.f = y2;
        shapes.push_back(s);
    }
    // Glows: no rim, no shading.
    void glow(double cx, double cy, double rx, double ry, eng::Color c) {
        shapes.push_back({Shape::ELLIPSE, cx, cy, rx, ry, 0, c, false});
        shapes.back().shade = false;
    }
};

eng::Color mix(const eng::Color& a, const eng::Color& b, double t) { return a.lerp(b, t); }
eng::Color rgb(double r, double g, double b) { return eng::Color(r, g, b, 1.0); }

// ---- the kinds; p = walk phase (rad), feet at y = 64 ----

void golem(Figure& f, const eng::Color& moss, double p) {
    const eng::Color stone = rgb(0.50, 0.48, 0.44), dark = rgb(0.34, 0.32, 0.30);
    // sw slides the legs sideways in opposite directions, and each foot is lifted only in its own
    // half of the cycle. In frame 1 of 6 (p = 60 degrees, sine 0.87) sw is 3.5, the first foot
    // rises 2.6 and the second stays on the ground.
    double sw = std::sin(p) * 4.0, lift = std::max(0.0, std::sin(p)) * 3.0, lift2 = std::max(0.0, -std::sin(p)) * 3.0;
    // The absolute value makes the body rise twice per cycle, once for each step. y points down,
    // so the painters subtract bob to lift a part.
    double bob = std::fabs(std::sin(p)) * 1.5;
    f.box(15 + sw, 44 - bob, 29 + sw, 64 - lift, 3, dark);          // legs
    f.box(35 - sw, 44 - bob, 49 - sw, 64 - lift2, 3, dark);
    f.box(4 - sw * 0.6, 22 - bob, 16 - sw * 0.6, 50 - bob, 5, stone);  // arms swing against the legs
    f.box(48 + sw * 0.6, 22 - bob, 60 + sw * 0.6, 50 - bob, 5, stone);
    // The torso comes after the legs and arms so that it hides where they join.
    f.box(9, 16 - bob, 55, 50 - bob, 8, stone);                      // torso
    f.ellipse(17, 19 - bob, 10, 6, moss);                             // moss on the shoulders
    f.ellipse(47, 19 - bob, 10, 6, moss);
    f.box(22, 6 - bob, 42, 22 - bob, 5, mix(stone, dark, 0.3));     // head
    f.ellipse(32, 7 - bob, 9, 3.5, moss);
    f.limb(20, 30 - bob, 27, 38 - bob, 0.9, dark, false);            // cracks
    f.limb(40, 34 - bob, 46, 42 - bob, 0.9, dark, false);
    f.glow(27.5, 14 - bob, 2.6, 2.0, rgb(0.82, 1.0, 0.45));          // eyes
    f.glow(36.5, 14 - bob, 2.6, 2.0, rgb(0.82, 1.0, 0.45));
}

void ifrit(Figure& f, const eng::Color& base, double p) {
    const eng::Color orange = mix(base, rgb(1.0, 0.55, 0.15), 0.5), yellow = rgb(1.0, 0.86, 0.38);
    // At double the walk frequency and without an absolute value, bob moves the body both above
    // and below its rest height, so the figure floats instead of stepping.
    double sway = std::sin(p) * 3.5, bob = std::sin(p * 2.0) * 1.5;
    f.tri(20, 40 + bob, 44, 40 + bob, 32 + sway * 1.6, 2 + bob, orange);  // flame crown
    f.tri(18, 44 + bob, 30, 36 + bob, 19 + sway * 1.2, 14 + bob, orange);
    f.tri(34, 36 + bob, 46, 44 + bob, 45 + sway * 1.2, 14 + bob, orange);
    f.ellipse(32, 45 + bob, 15, 15, base);                                 // body
    // The tip is held at y = 64 without bob, so it stays on the feet line, and it swings against
    // the crown.
    f.tri(24, 54 + bob, 40, 54 + bob, 32 - sway, 64, base);                // wisp tail instead of legs
    f.limb(18, 42 + bob, 9, 50 + bob - sway, 3.5, base);                   // arms
    f.limb(46, 42 + bob, 55, 50 + bob + sway, 3.5, base);
    f.glow(32, 44 + bob, 9, 10, yellow);                                   // hot core
    f.glow(32, 26 + bob, 5, 9, mix(yellow, rgb(1, 1, 1), 0.2));
    // Dark eyes use glow too, because it leaves out the rim and shading. They must follow the two
    // yellow glows, which would otherwise cover them.
    f.glow(27.5, 40 + bob, 2.2, 2.6, rgb(0.25, 0.05, 0.02));               // eyes
    f.glow(36.5, 40 + bob, 2.2, 2.6, rgb(0.25, 0.05, 0.02));
}

void orc(Figure& f, const eng::Color& skin, double p) {
    const eng::Color pants = rgb(0.30, 0.22, 0.16), leather = rgb(0.45, 0.30, 0.18), wood = rgb(0.42, 0.27, 0.14);
    double sw = std::sin(p) * 6.0, bob = std::fabs(std::sin(p)) * 2.0;
    // Only the hip end carries bob; the foot end stays at y = 61, so the leg stretches slightly as
    // the body rises.
    f.limb(27, 44 - bob, 27 + sw, 61, 4.2, pants);                // legs
    f.limb(37, 44 - bob, 37 - sw, 61, 4.2, pants);
    f.ellipse(27 + sw, 62, 5, 2.4, rgb(0.2, 0.14, 0.1));          // boots
    f.ellipse(37 - sw, 62, 5, 2.4, rgb(0.2, 0.14, 0.1));
    f.limb(20, 28 - bob, 15 - sw * 0.5, 42 - bob, 4, skin);        // back arm
    f.ellipse(32, 34 - bob, 14, 13, skin);                          // torso
    f.box(21, 32 - bob, 43, 46 - bob, 4, leather);                  // vest and belt
    f.box(21, 42 - bob, 43, 45 - bob, 1, rgb(0.25, 0.16, 0.1));
    f.ellipse(32, 16 - bob, 10, 9.5, skin);                         // head
    f.box(25, 10 - bob, 39, 14 - bob, 2, mix(skin, rgb(0, 0, 0), 0.35));  // brow
    f.glow(28, 16 - bob, 1.8, 1.6, rgb(1.0, 0.9, 0.3));             // eyes
    f.glow(36, 16 - bob, 1.8, 1.6, rgb(1.0, 0.9, 0.3));
    f.tri(26, 22 - bob, 29, 22 - bob, 27, 17 - bob, rgb(0.96, 0.94, 0.86));  // tusks
    f.tri(35, 22 - bob, 38, 22 - bob, 37, 17 - bob, rgb(0.96, 0.94, 0.86));
    // The hand, the handle and the club head are all placed from cx, so they swing as one piece.
    double cx = 50 + sw * 0.5;                                      // club arm
    f.limb(44, 28 - bob, cx, 40 - bob, 4, skin);
    f.limb(cx, 42 - bob, cx + 4, 18 - bob, 2.2, wood);
    f.ellipse(cx + 4.5, 16 - bob, 5, 6, wood);
}

void centaur(Figure& f, const eng::Color& coat, double p) {
    const eng::Color hoof = rgb(0.22, 0.16, 0.12), skin = rgb(0.86, 0.66, 0.5), hair = rgb(0.25, 0.16, 0.1);
    double a = std::sin(p) * 5.0, bob = std::fabs(std::sin(p)) * 1.5;
    const eng::Color back_coat = mix(coat, rgb(0, 0, 0), 0.25);
    // The two far legs go in before the body and in a darker coat, and the near legs after it,
    // which gives the side view its depth. The offsets pair the legs diagonally: 16 and 38 move by
    // -a while 42 and 20 move by +a.
    f.limb(16, 44 - bob, 16 - a, 62, 2.6, back_coat);               // far legs
    f.limb(42, 44 - bob, 42 + a, 62, 2.6, back_coat);
    f.limb(8, 36 - bob, 2, 48 - bob + a * 0.4, 2.4, hair);          // tail
    f.ellipse(27, 38 - bob, 20, 10, coat);                          // horse body
    f.limb(20, 44 - bob, 20 + a, 62, 2.8, coat);                    // near legs
    f.limb(38, 44 - bob, 38 - a, 62, 2.8, coat);
    // These x values repeat the foot ends of the four legs above and must change with them.
    for (double x : {16 - a, 42 + a, 20 + a, 38 - a}) f.ellipse(x, 62.5, 3.2, 1.8, hoof);
    f.ellipse(43, 24 - bob, 7, 11, skin);                           // rider torso
    f.box(36, 28 - bob, 50, 33 - bob, 2, rgb(0.5, 0.38, 0.2));      // belt
    f.ellipse(44, 9 - bob, 6, 6.5, skin);                           // head
    f.ellipse(43, 5 - bob, 6.5, 3.5, hair);
    f.glow(46.5, 9 - bob, 1.3, 1.3, rgb(0.1, 0.06, 0.05));          // eye
    f.limb(52, 40 - bob, 58, 2 - bob, 1.2, rgb(0.45, 0.3, 0.15));    // spear
    // The tip reaches y = -4 - bob, above the design box, so it is cut off unless the picture has
    // room above the box.
    f.tri(55.5, 4 - bob, 60.5, 4 - bob, 58.6, -4 - bob, rgb(0.8, 0.82, 0.86));
    f.limb(46, 20 - bob, 55, 24 - bob, 2.6, skin);                  // arm on the spear
}

void brute(Figure& f, const eng::Color& lava, double p) {
    const eng::Color rock = rgb(0.17, 0.13, 0.16), edge = rgb(0.28, 0.22, 0.26);
    const eng::Color hot = mix(lava, rgb(1.0, 0.7, 0.2), 0.5);
    double sw = std::sin(p) * 4.5, bob = std::fabs(std::sin(p)) * 2.0;
    // The feet stay at y = 64 and only the tops bob, so these legs slide without lifting.
    f.box(16 + sw, 44 - bob, 28 + sw, 64, 3, rock);                 // legs
    f.box(36 - sw, 44 - bob, 48 - sw, 64, 3, rock);
    f.box(5, 20 - bob, 59, 50 - bob, 10, rock);                     // torso
    f.ellipse(8 - sw * 0.5, 46 - bob, 7, 7, edge);                  // fists
    f.ellipse(56 + sw * 0.5, 46 - bob, 7, 7, edge);
    f.box(22, 6 - bob, 42, 24 - bob, 6, edge);                      // head
    f.tri(22, 10 - bob, 27, 8 - bob, 16, -2 - bob, rgb(0.85, 0.8, 0.7));  // horns
    f.tri(37, 8 - bob, 42, 10 - bob, 48, -2 - bob, rgb(0.85, 0.8, 0.7));
    f.limb(24, 26 - bob, 31, 36 - bob, 1.1, hot, false);            // lava cracks
    f.limb(31, 36 - bob, 27, 45 - bob, 1.1, hot, false);
    f.limb(42, 27 - bob, 38, 40 - bob, 1.1, hot, false);
    f.glow(32, 34 - bob, 5, 4, mix(hot, rgb(1, 0.9, 0.5), 0.4));
    f.glow(28, 15 - bob, 2.4, 1.8, rgb(1.0, 0.6, 0.15));            // eyes
    f.glow(36, 15 - bob, 2.4, 1.8, rgb(1.0, 0.6, 0.15));
}

// The boss: broader and heavier than the brute, faceted black glass with lava seams, a molten
// core in the chest, spiked shoulders and a crown of shards.
void giant(Figure& f, const eng::Color& lava, double p) {
    const eng::Color rock = rgb(0.12, 0.09, 0.14), edge = rgb(0.21, 0.16, 0.25), facet = rgb(0.36, 0.28, 0.44);
    const eng::Color shard = rgb(0.52, 0.42, 0.62);
    const eng::Color hot = mix(lava, rgb(1.0, 0.62, 0.16), 0.5), core = rgb(1.0, 0.88, 0.5);
    const double sw = std::sin(p) * 5.0, bob = std::fabs(std::sin(p)) * 1.8;
    const double lift = std::max(0.0, std::sin(p)) * 2.6, lift2 = std::max(0.0, -std::sin(p)) * 2.6;
    f.box(17 + sw, 42 - bob, 29 + sw, 62 - lift, 3, rock);            // legs
    f.box(35 - sw, 42 - bob, 47 - sw, 62 - lift2, 3, rock);
    // The feet share the lift of their leg, whose lower end at 62 - lift stays hidden inside the
    // foot's 57 to 64 span.
    f.box(14 + sw, 57 - lift, 31 + sw, 64 - lift, 2.5, edge);         // feet
    f.box(33 - sw, 57 - lift2, 50 - sw, 64 - lift2, 2.5, edge);
    f.limb(22 + sw, 50 - bob, 25 + sw, 56 - lift, 0.9, hot, false);   // seams on the shins
    f.limb(42 - sw, 50 - bob, 39 - sw, 56 - lift2, 0.9, hot, false);
    // The arms, the fists and the seams on the fists all use sw * 0.7; a different factor in one
    // of them would pull the hand off the arm.
    f.limb(10, 22 - bob, 6 - sw * 0.7, 42 - bob, 5.6, edge);          // arms swing against the legs
    f.limb(54, 22 - bob, 58 + sw * 0.7, 42 - bob, 5.6, edge);
    f.box(10, 15 - bob, 54, 46 - bob, 9, rock);                       // torso
    f.box(17, 40 - bob, 47, 48 - bob, 4, edge);                       // belt of plates
    f.tri(14, 19 - bob, 30, 17 - bob, 20, 33 - bob, facet);           // chest facets
    f.tri(50, 19 - bob, 34, 17 - bob, 44, 33 - bob, facet);
    f.tri(22, 38 - bob, 42, 38 - bob, 32, 44 - bob, edge);
    f.ellipse(10, 19 - bob, 8.5, 7, edge);                            // spiked shoulders
    f.ellipse(54, 19 - bob, 8.5, 7, edge);
    f.tri(3, 18 - bob, 13, 13 - bob, 1, 4 - bob, shard);
    f.tri(61, 18 - bob, 51, 13 - bob, 63, 4 - bob, shard);
    f.ellipse(6 - sw * 0.7, 45 - bob, 7, 6.5, rock);                  // fists
    f.ellipse(58 + sw * 0.7, 45 - bob, 7, 6.5, rock);
    f.limb(4 - sw * 0.7, 43 - bob, 8 - sw * 0.7, 47 - bob, 0.8, hot, false);
    f.limb(60 + sw * 0.7, 43 - bob, 56 + sw * 0.7, 47 - bob, 0.8, hot, false);
    f.box(25, 5 - bob, 39, 19 - bob, 4, edge);                        // head
    f.tri(25, 8 - bob, 29, 6 - bob, 23, -3 - bob, shard);             // crown of shards
    // The highest point of the figure: the middle shard reaches y = -6 - bob, down to about -7.8,
    // so the picture needs padding above the box.
    f.tri(30, 6 - bob, 34, 6 - bob, 32, -6 - bob, shard);
    f.tri(35, 6 - bob, 39, 8 - bob, 41, -3 - bob, shard);
    f.limb(16, 24 - bob, 24, 31 - bob, 1.0, hot, false);              // lava seams
    f.limb(48, 24 - bob, 40, 31 - bob, 1.0, hot, false);
    f.limb(26, 35 - bob, 20, 42 - bob, 0.9, hot, false);
    f.limb(38, 35 - bob, 45, 41 - bob, 0.9, hot, false);
    f.glow(32, 28 - bob, 7, 6.5, hot);                                // molten core
    f.glow(32, 28 - bob, 3.6, 3.4, core);
    f.glow(29, 12.5 - bob, 2.3, 1.5, core);                           // eyes
    f.glow(35, 12.5 - bob, 2.3, 1.5, core);
}

void blob(Figure& f, const eng::Color& c, double p) {
    // Squash and stretch: what the width gains the height loses. With sq = 1.7 the radii are 21.7
    // and 17.3 and the lower edge sits near 62.1, with sq = -1.7 near 63.9. The eyes do not move.
    double sq = std::sin(p * 2.0) * 2.0;
    f.ellipse(32, 44 + sq * 0.5, 20 + sq, 19 - sq, c);
    f.glow(26, 40, 3.5, 4, rgb(1, 1, 1));
    f.glow(38, 40, 3.5, 4, rgb(1, 1, 1));
    f.glow(27, 41, 1.6, 2, rgb(0.05, 0.05, 0.08));
    f.glow(39, 41, 1.6, 2, rgb(0.05, 0.05, 0.08));
}

}  // namespace

eng::Image EnemyArt::paint_walk_frame(EnemyKind::Figure figure, const eng::Color& color, int frame, int frames,
                                      int width, int height, const eng::Rect2& box) {
    width = std::clamp(width, 1, 1024);
    height = std::clamp(height, 1, 1024);
    eng::Image img(width, height);
    // Written as a negated test so that a NaN size is refused along with zero and negative ones;
    // the sizes are divisors further down. The caller then gets the picture with nothing painted.
    if (!(box.size.x > 0) || !(box.size.y > 0)) return img;
    eng::Color base = color;
    // The colour's own transparency is dropped, so figures are opaque.
    base.a = 1.0;
    // Frame numbers wrap: 7 of 6 paints the same as 1, and -1 the same as 5 because a negative
    // angle gives the same sines. A frame count of zero or less gives phase 0.
    double p = 2.0 * eng::PI * double(frames > 0 ? frame % frames : 0) / double(std::max(1, frames));
    Figure fig;
    switch (figure) {
    case EnemyKind::Figure::GIANT: giant(fig, base, p); break;
    case EnemyKind::Figure::GOLEM: golem(fig, base, p); break;
    case EnemyKind::Figure::IFRIT: ifrit(fig, base, p); break;
    case EnemyKind::Figure::ORC: orc(fig, base, p); break;
    case EnemyKind::Figure::CENTAUR: centaur(fig, base, p); break;
    case EnemyKind::Figure::BRUTE: brute(fig, base, p); break;
    case EnemyKind::Figure::BLOB: blob(fig, base, p); break;
    }

    // Rim of about 1.4 screen-independent design units, at least one picture pixel.
    double units_per_px = 64.0 / box.size.y;
    double rim = std::max(1.4, 1.05 * units_per_px);
    const eng::Color rim_col(0.07, 0.05, 0.06, 1.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Samples the pixel's centre. The two axes scale separately, so a box that is not
            // square stretches the figure.
            double u = (x + 0.5 - box.position.x) / box.size.x * 64.0;
            double v = (y + 0.5 - box.position.y) / box.size.y * 64.0;
            bool any = false;
            eng::Color out(0, 0, 0, 0);
            // The rim pass runs over the whole list before any fill, so fills cover the rim
            // wherever shapes overlap and it shows only around the joined silhouette. One hit is
            // enough, as the rim has one colour.
            for (const Shape& s : fig.shapes)
                if (s.outlined && inside(s, u, v, rim)) {
                    out = rim_col;
                    any = true;
                    break;
                }
            // No early exit here: the last shape that contains the pixel wins, and its colour
            // replaces the earlier one without blending.
            for (const Shape& s : fig.shapes) {
                if (!inside(s, u, v, 0.0)) continue;
                eng::Color c = s.color;
                if (s.shade) {
                    double t0 = top_of(s), t1 = bottom_of(s);
                    double t = t1 > t0 ? std::clamp((v - t0) / (t1 - t0), 0.0, 1.0) : 0.5;
                    // Brightness runs from 1.12 at the shape's top to 0.82 at its bottom, so a
                    // channel of 0.50 goes from 0.56 to 0.41. The channels are capped at 1 below.
                    double k = 1.12 - 0.3 * t;
                    c = eng::Color(std::min(1.0, c.r * k), std::min(1.0, c.g * k), std::min(1.0, c.b * k), 1.0);
                }
                out = c;
                any = true;
            }
            if (any) img.set_pixel(x, y, out);
        }
    }
    return img;
}

}  // namespace game
