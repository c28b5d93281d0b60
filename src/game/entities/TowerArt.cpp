/*
 * Draws a tower's caster, archer or lancer from code into a square image that starts transparent,
 * for one pose and one animation frame. The tower id picks a look (colours, hat, weapon, charm),
 * and paint turns pose and frame into a few offsets that the body parts share. Shapes go through
 * one painter that maps design units to pixels, and later shapes cover earlier ones, so the order
 * of the drawing blocks decides what is in front. The element charm goes on after the figure, and
 * a final pass inks the silhouette, so it has to run once everything else is on the image.
 */
#include "game/entities/TowerArt.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace game {

namespace {

using eng::Color;

// A new kind needs its own case in the headwear switch in paint. That switch has no default, so a
// value without a case leaves the head bare.
enum class Hat { POINTED, HOOD, HELMET, WIDE_BRIM, CROWN, HEADBAND, MITRE };
// The weapon painter tests for STAFF, then SPEAR, and draws a bow for whatever is left, so a
// fourth weapon needs its own branch there.
enum class Weapon { STAFF, BOW, SPEAR };
enum class Charm { FIRE, DARK, ICE, LIGHT, WIND, WATER, VOID, SEAL, NONE };

// The defaults matter twice: table entries leave out whatever matches them, and an id outside the
// table gets them for everything but its three colours.
struct Look {
    Color robe;
    Color trim;
    Color hat;
    Hat hat_kind = Hat::POINTED;
    Weapon weapon = Weapon::STAFF;
    Charm charm = Charm::NONE;
    // Seen from behind, this also switches the hair from brown to the beard colour. From the front
    // it has no effect together with dark_face, whose branch is taken first.
    bool beard = false;
    Color beard_col{0.92, 0.92, 0.95, 1.0};
    bool short_tunic = false;  // archer and lancer: legs show under the hem
    bool dark_face = false;    // hooded casters: a shadowed face with glowing eyes
    Color eye_glow{0.8, 0.5, 1.0, 1.0};
};

// Takes 0xRRGGBB and gives an opaque colour. 0xC8401E splits into 200, 64 and 30, which become
// about 0.78, 0.25 and 0.12. Bits above the low 24 are ignored.
constexpr Color hex(unsigned v) {
    return Color(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, 1.0);
}

// The painted mages by tower id; any other id wears the default look in its table colour.
struct LookEntry {
    const char* id;
    Look look;
};
// Designated initializers must follow the order in which Look declares its fields, so moving a
// field there means reordering the entries here.
const LookEntry LOOKS[] = {
    {"flamethrower", {.robe = hex(0xC8401E), .trim = hex(0xFFB640), .hat = hex(0x8E2412), .charm = Charm::FIRE}},
    {"cannon",
     {.robe = hex(0x5B2FB8), .trim = hex(0xC69BFF), .hat = hex(0x2E1766), .hat_kind = Hat::HOOD, .charm = Charm::DARK,
      .dark_face = true}},
    {"glacier", {.robe = hex(0x4FA9E0), .trim = hex(0xFFFFFF), .hat = hex(0xDDF4FF), .charm = Charm::ICE, .beard = true}},
    {"prism",
     {.robe = hex(0xF2E6C4), .trim = hex(0xD9A520), .hat = hex(0xFFF6DA), .hat_kind = Hat::MITRE, .charm = Charm::LIGHT,
      .beard = true, .beard_col = hex(0xF4EBD8)}},
    {"archer",
     {.robe = hex(0x3C9A3A), .trim = hex(0x8B5A2B), .hat = hex(0x2A6E2A), .hat_kind = Hat::HOOD, .weapon = Weapon::BOW,
      .short_tunic = true}},
    {"lancer",
     {.robe = hex(0xB8402A), .trim = hex(0xD8DDE2), .hat = hex(0xB9C0C8), .hat_kind = Hat::HELMET, .weapon = Weapon::SPEAR,
      .short_tunic = true}},
    {"freeze", {.robe = hex(0x3F86BD), .trim = hex(0xE6FBFF), .hat = hex(0xBFF0FF), .hat_kind = Hat::CROWN, .charm = Charm::SEAL}},
    {"tide",
     {.robe = hex(0x185FA5), .trim = hex(0x7FD6FF), .hat = hex(0x0E3F70), .hat_kind = Hat::WIDE_BRIM, .charm = Charm::WATER,
      .beard = true, .beard_col = hex(0xB8D8E8)}},
    {"water_mage",
     {.robe = hex(0x2A8FD0), .trim = hex(0xE0F6FF), .hat = hex(0x9EDCFF), .hat_kind = Hat::HOOD, .charm = Charm::WATER}},
    {"gale", {.robe = hex(0x1D8A6C), .trim = hex(0xA8F0D8), .hat = hex(0xE9F8F1), .hat_kind = Hat::HEADBAND, .charm = Charm::WIND}},
    {"void_t",
     {.robe = hex(0x2B2166), .trim = hex(0x9A7CFF), .hat = hex(0x140E38), .hat_kind = Hat::HOOD, .charm = Charm::VOID,
      .dark_face = true, .eye_glow = hex(0xD6B8FF)}},
};

// Scans the table in order and returns a copy of the first match. The colour passed in is used
// just for ids that are not found; a listed tower ignores it.
Look look_for(const std::string& id, const Color& c) {
    for (const LookEntry& e : LOOKS)
        if (id == e.id) return e.look;
    Look l;
    l.robe = c;
    l.trim = hex(0xE8C35A);
    // The hat is a darker shade of the robe, so an unlisted tower still shows two separable parts
    // from one colour.
    l.hat = c.darkened(0.25);
    return l;
}

// Paints on the 72-unit design grid into an image of any size.
struct Painter {
    // Held by reference, so the image must outlive the painter.
    eng::Image& img;
    double k;  // pixels per unit
    bool mirror = false;

    using Pred = std::function<bool(double, double)>;
    using Shade = std::function<Color(double, double)>;

    // All shapes end up here. It walks the pixels of a bounding box given in design units, asks
    // the predicate whether each pixel centre is inside, and colours those that are. There is no
    // edge smoothing, and a shape thinner than a pixel can fall between centres and lose pixels.
    // The box also limits the shape: whatever the predicate accepts well outside it is not
    // painted.
    void fill(double x0, double y0, double x1, double y1, const Pred& in, const Shade& col) {
        // Mirroring swaps and reflects the box ends so that x0 stays the smaller one: 10 to 20
        // becomes 52 to 62. The sample point is reflected back below, so predicates and shades
        // keep working in unmirrored coordinates.
        if (mirror) {
            const double a = 72.0 - x1, b = 72.0 - x0;
            x0 = a;
            x1 = b;
        }
        // Rounding outward keeps edge pixels in the scan, and the predicate then decides. Clamping
        // to the image lets shapes hang over the border; a box entirely outside gives an empty
        // loop.
        const int px0 = std::max(0, int(std::floor(x0 * k))), px1 = std::min(img.width() - 1, int(std::ceil(x1 * k)));
        const int py0 = std::max(0, int(std::floor(y0 * k))), py1 = std::min(img.height() - 1, int(std::ceil(y1 * k)));
        for (int py = py0; py <= py1; ++py)
            for (int px = px0; px <= px1; ++px) {
                // The half samples the middle of the pixel. With k = 2, pixel 20 is tested at
                // 10.25 units.
                double u = (px + 0.5) / k, v = (py + 0.5) / k;
                if (mirror) u = 72.0 - u;
                if (!in(u, v)) continue;
                const Color c = col(u, v);
                // Opaque colours replace what is there, translucent ones are blended over it. This
                // is why halos are painted before the solid shapes that sit on them.
                if (c.a >= 0.999)
                    img.set_pixel(px, py, c);
                else
                    img.blend_pixel(px, py, c);
            }
    }
    void disc(double cx, double cy, double r, const Color& c) {
        fill(cx - r, cy - r, cx + r, cy + r, [=](double u, double v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; },
             [=](double, double) { return c; });
    }
    void ellipse(double cx, double cy, double rx, double ry, const Color& c) {
        fill(cx - rx, cy - ry, cx + rx, cy + ry,
             [=](double u, double v) {
                 const double a = (u - cx) / rx, b = (v - cy) / ry;
                 return a * a + b * b <= 1.0;
             },
             [=](double, double) { return c; });
    }
    // A thick segment with round ends.
    void line(double x0, double y0, double x1, double y1, double w, const Color& c) {
        const double h = w * 0.5;
        fill(std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
             [=](double u, double v) {
                 const double dx = x1 - x0, dy = y1 - y0;
                 const double len2 = dx * dx + dy * dy;
                 // Projects the point onto the segment as a fraction of its length. The clamp
                 // holds it between the two ends, which rounds the caps. A segment of zero length
                 // takes t = 0 and comes out as a disc instead of dividing by zero.
                 double t = len2 > 0 ? ((u - x0) * dx + (v - y0) * dy) / len2 : 0.0;
                 t = std::clamp(t, 0.0, 1.0);
                 const double ex = u - (x0 + t * dx), ey = v - (y0 + t * dy);
                 return ex * ex + ey * ey <= h * h;
             },
             [=](double, double) { return c; });
    }
    // Fills by the even-odd rule, so concave outlines such as flames and bent hat tips work and
    // the winding direction does not matter. The bounding box comes from the points themselves.
    void poly(const std::vector<eng::Vector2>& pts, const Shade& col) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto& p : pts) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        fill(x0, y0, x1, y1,
             [&pts](double u, double v) {
                 bool inside = false;
                 for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                     const auto& a = pts[i];
                     const auto& b = pts[j];
                     // Counts the edges crossed by a ray running to the right. The first test
                     // holds only when the ends lie on different sides of v, so horizontal edges
                     // are skipped and b.y - a.y is never zero in the division.
                     if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x) inside = !inside;
                 }
                 return inside;
             },
             col);
    }
    void poly(const std::vector<eng::Vector2>& pts, const Color& c) {
        poly(pts, [c](double, double) { return c; });
    }
};

// A dark outline around every opaque shape, as hand-drawn game sprites have.
void outline(eng::Image& img, const Color& ink, int thick) {
    const int w = img.width(), h = img.height();
    // The solid mask is taken before any ink is laid. Testing the live image instead would count
    // fresh ink as solid and let the outline spread along the scan.
    std::vector<uint8_t> solid(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) solid[size_t(y) * w + x] = img.get_pixel(x, y).a > 0.5 ? 1 : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels with alpha above 0.05 and up to 0.5 neither attract ink nor receive it, so
            // faint translucent paint keeps its own colour and gets no rim.
            if (solid[size_t(y) * w + x] || img.get_pixel(x, y).a > 0.05) continue;
            bool near = false;
            for (int dy = -thick; dy <= thick && !near; ++dy)
                for (int dx = -thick; dx <= thick && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && solid[size_t(ny) * w + nx]) near = true;
                }
            if (near) img.set_pixel(x, y, ink);
        }
}

const Color SKIN{0.96, 0.8, 0.64, 1.0};
const Color WOOD{0.52, 0.33, 0.17, 1.0};
const Color BOOT{0.22, 0.15, 0.12, 1.0};

// Draws the charm centred on x, y in design units. The glow runs from 0 at rest to 1 at the peak
// of an attack and enlarges the halo and some of the other parts by up to 30 percent. The frame
// number animates LIGHT and WIND alone; the other charms change just with glow and position.
void paint_charm(Painter& p, Charm charm, double x, double y, double glow, int frame) {
    const double s = 1.0 + 0.3 * glow;
    switch (charm) {
        case Charm::FIRE: {
            p.disc(x, y, 7.5 * s, Color(1.0, 0.45, 0.1, 0.28));
            p.poly({{x - 4.2 * s, y + 2}, {x - 2.5 * s, y - 6 * s}, {x - 0.5, y - 3}, {x + 0.5, y - 10 * s},
                    {x + 2.5, y - 4}, {x + 3.5 * s, y - 7 * s}, {x + 4.2 * s, y + 2}},
                   hex(0xFF6A1A));
            p.poly({{x - 2.4 * s, y + 2}, {x - 1.2, y - 3 * s}, {x + 0.4, y - 6 * s}, {x + 2.4 * s, y + 2}}, hex(0xFFD24A));
            p.disc(x, y + 1.2, 2.4, hex(0xFFF4C0));
            break;
        }
        case Charm::DARK: {
            p.disc(x, y, 7.0 * s, Color(0.55, 0.2, 1.0, 0.3));
            p.disc(x, y, 4.6, hex(0x3A0F82));
            p.disc(x - 1.2, y - 1.2, 2.6, hex(0xB470FF));
            p.disc(x - 1.8, y - 1.8, 1.0, hex(0xF0D8FF));
            // A crescent cradle under the orb.
            p.fill(x - 6.5, y - 1, x + 6.5, y + 7,
                   [=](double u, double v) {
                       const double d1 = std::hypot(u - x, v - y), d2 = std::hypot(u - x, v - y + 2.0);
                       return d1 <= 6.5 && d2 > 6.0 && v > y;
                   },
                   [](double, double) { return hex(0xC9A0FF); });
            break;
        }
        case Charm::ICE: {
            p.disc(x, y, 7.0 * s, Color(0.6, 0.92, 1.0, 0.3));
            p.poly({{x, y - 8 * s}, {x + 3.4, y - 1}, {x + 2.0, y + 5}, {x - 2.0, y + 5}, {x - 3.4, y - 1}}, hex(0xBFF2FF));
            // Covers the right half of the crystal with a darker tone to suggest a second facet.
            p.poly({{x, y - 8 * s}, {x + 3.4, y - 1}, {x, y + 5}}, hex(0x7FD4F5));
            p.line(x - 0.8, y - 4, x - 0.8, y + 1.5, 0.9, hex(0xFFFFFF));
            break;
        }
        case Charm::LIGHT: {
            p.disc(x, y, 8.5 * s, Color(1.0, 0.92, 0.5, 0.3));
            for (int i = 0; i < 8; ++i) {
                // Eight rays 45 degrees apart, long and short in turn. Odd frames rotate them by
                // 0.2 radians, which makes the star twinkle between two positions.
                const double a = i * M_PI / 4.0 + (frame % 2) * 0.2;
                const double len = (i % 2 ? 5.0 : 8.0) * s;
                p.line(x, y, x + std::cos(a) * len, y + std::sin(a) * len, 1.3, hex(0xFFE680));
            }
            p.disc(x, y, 3.6, hex(0xFFF7C8));
            p.disc(x, y, 2.0, hex(0xFFFFFF));
            break;
        }
        case Charm::WATER: {
            p.disc(x, y, 7.0 * s, Color(0.35, 0.75, 1.0, 0.28));
            p.fill(x - 4.5, y - 9, x + 4.5, y + 4.5,
                   [=](double u, double v) {
                       // The drop is a disc below and a cone above, joined at y - 1. There the
                       // cone is 8 * 0.52 = 4.16 units wide on each side and the disc about 4.17,
                       // so the outline has no step. Changing the radius or the slope alone would
                       // break the join.
                       if (v >= y - 1.0) return std::hypot(u - x, v - (y - 0.5)) <= 4.2;
                       return std::fabs(u - x) <= (v - (y - 9.0)) * 0.52;
                   },
                   [=](double u, double v) { return (u < x - 1.0 && v < y) ? hex(0xCFF1FF) : hex(0x3AA6EE); });
            p.disc(x - 1.4, y - 1.0, 1.1, hex(0xFFFFFF));
            break;
        }
        case Charm::WIND: {
            p.disc(x, y, 7.5 * s, Color(0.6, 1.0, 0.85, 0.26));
            for (int i = 0; i < 3; ++i) {
                const double r = 2.2 + 2.0 * i;
                // Each arc starts 1.7 radians after the one inside it, and all turn by 0.6 per
                // frame. Seven pieces of 0.55 make 3.85 radians, a little over half a turn, so the
                // swirl stays open.
                const double a0 = frame * 0.6 + i * 1.7;
                for (int j = 0; j < 7; ++j) {
                    const double a = a0 + j * 0.55, b = a + 0.55;
                    p.line(x + std::cos(a) * r, y + std::sin(a) * r * 0.8, x + std::cos(b) * r, y + std::sin(b) * r * 0.8, 1.2,
                           i == 1 ? hex(0xFFFFFF) : hex(0xA8F5DC));
                }
            }
            break;
        }
        case Charm::VOID: {
            p.disc(x, y, 8.0 * s, Color(0.45, 0.25, 1.0, 0.3));
            // The order fakes a ring around a sphere: the wide ellipse first, the dark disc hiding
            // its middle, then a thin ellipse across the front, and last a black core over its
            // centre.
            p.ellipse(x, y, 7.0 * s, 2.4, hex(0x9A7CFF));
            p.disc(x, y, 4.6, hex(0x08040F));
            p.ellipse(x, y, 7.0 * s, 1.0, Color(0.85, 0.7, 1.0, 0.8));
            p.disc(x, y, 2.2, hex(0x000000));
            break;
        }
        case Charm::SEAL: {
            p.disc(x, y, 8.0 * s, Color(0.7, 0.95, 1.0, 0.3));
            for (int i = 0; i < 3; ++i) {
                // Each line runs through the centre, so three of them 60 degrees apart make a
                // six-armed snowflake.
                const double a = i * M_PI / 3.0;
                p.line(x - std::cos(a) * 7 * s, y - std::sin(a) * 7 * s, x + std::cos(a) * 7 * s, y + std::sin(a) * 7 * s, 1.4,
                       hex(0xE8FCFF));
            }
            p.disc(x, y, 2.4, hex(0x9BE7FF));
            break;
        }
        case Charm::NONE:
            break;
    }
}

}  // namespace

// Computes the shared offsets first, then paints from back to front: weapon, quiver, legs, robe,
// arms, head, hat, charm, outline. The front views face right; the back view puts the weapon hand
// on the left, and several parts flip with it.
eng::Image TowerArt::paint(const std::string& id, const eng::Color& robe_col, Pose pose, int frame, int side) {
    // Keeps the scale above zero and bounds the memory and time spent on one image, whatever size
    // is asked for.
    side = std::clamp(side, 8, 1024);
    eng::Image img(side, side, Color(0, 0, 0, 0));
    Painter p{img, side / double(DESIGN_SIZE)};
    const Look L = look_for(id, robe_col);
    const bool back = pose == Pose::BACK;
    const bool attack = pose == Pose::ATTACK;
    static constexpr double RAISE[ATTACK_FRAMES] = {0.35, 0.8, 1.0, 0.7, 0.3};
    // The arm rises to its peak on frame 2 and comes down again. Frames outside the table hold its
    // first or last value, so an attack frame never reads past the end.
    const double raise = attack ? RAISE[std::clamp(frame, 0, ATTACK_FRAMES - 1)] : 0.0;
    // Idle breathing: frames 1 and 2 sink by one unit.
    const double bob = (!attack && (frame % 4 == 1 || frame % 4 == 2)) ? 1.0 : 0.0;
    // At the peak the front foot and front hem move 1.5 units forward while the body centre moves
    // half as much, which reads as a step into the blow.
    const double lean = attack ? 1.5 * raise : 0.0;
    const double cx = 35.0 + lean * 0.5;
    const double ground = 69.0;

    const Color robe = back ? L.robe.darkened(0.12) : L.robe;
    const Color robe_lit = robe.lightened(0.18), robe_dark = robe.darkened(0.3);
    // Taken from the look's robe colour, not the one darkened for the back view, so the ink is the
    // same in all poses.
    const Color ink = L.robe.darkened(0.78);

    // ---- weapon behind the body (back view: it stays in the far hand) ----
    double hand_x = back ? 20.0 : 49.0 + 2.0 * raise, hand_y = 48.0 + bob - 4.0 * raise;
    const double tilt = back ? -0.08 : 0.08 + 0.2 * raise;  // rad, top leaning forward
    // The staff top sits 27 units from the hand along the tilt, and the foot 21 units the other
    // way. At rest the top is near (51.2, 21.1); at full raise near (58.5, 18.0). The charm and
    // the spark use this point too, so they follow the staff.
    double top_x = hand_x + std::sin(tilt) * 27.0, top_y = hand_y - std::cos(tilt) * 27.0;
    const double foot_x = hand_x - std::sin(tilt) * 21.0, foot_y = hand_y + std::cos(tilt) * 21.0;
    auto paint_weapon = [&] {
        if (L.weapon == Weapon::STAFF) {
            // The foot is held at ground level. Idle it reaches 68.9, but the breathing offset
            // would push it to 69.9, below the boots.
            p.line(foot_x, std::min(foot_y, ground), top_x, top_y, 2.6, WOOD);
            p.line(top_x - 2.0, top_y + 2.0, top_x + 2.0, top_y + 2.0, 2.0, L.trim);
        } else if (L.weapon == Weapon::SPEAR) {
            const double sx = back ? 22.0 : 54.0 + 3.0 * raise, sy0 = 66.0, sy1 = 10.0 + bob - 2.0 * raise;
            // Only the upper end moves forward, by up to 4 units, so the spear pivots about its
            // butt.
            const double lean_s = back ? 0.0 : 4.0 * raise;
            p.line(sx, sy0, sx + lean_s, sy1 + 6.0, 2.2, WOOD);
            p.poly({{sx + lean_s - 3.2, sy1 + 7.0}, {sx + lean_s, sy1 - 3.0}, {sx + lean_s + 3.2, sy1 + 7.0}},
                   hex(0xDDE3E8));
            p.line(sx + lean_s - 3.5, sy1 + 7.5, sx + lean_s + 3.5, sy1 + 7.5, 1.6, hex(0xD8A83A));
            p.poly({{sx + lean_s - 1.0, sy1 + 8.5}, {sx + lean_s - 5.0, sy1 + 12.0}, {sx + lean_s - 1.0, sy1 + 12.0}},
                   hex(0xD63A2A));
        } else {
            // Bow: an arc held out in front; the string pulls back while shooting.
            const double bx = back ? 22.0 : 53.0 + 2.0 * raise, by = 42.0 + bob;
            for (int i = 0; i < 12; ++i) {
                // Twelve short pieces approximate an arc from -1.25 to 1.25 radians, reaching
                // about 13.3 units above and below the grip height.
                const double a0 = -1.25 + i * (2.5 / 12.0), a1 = a0 + 2.5 / 12.0;
                const double r = 14.0, dir = back ? -1.0 : 1.0;
                p.line(bx + dir * (std::cos(a0) * r - r + 4.0), by + std::sin(a0) * r, bx + dir * (std::cos(a1) * r - r + 4.0),
                       by + std::sin(a1) * r, 2.2, hex(0x8B5A2B));
            }
            const double pull = back ? 0.0 : 7.0 * raise;
            const double tx = bx + (back ? 1.0 : -1.0) * (std::cos(1.25) * 14.0 - 14.0 + 4.0);
            p.line(tx, by - std::sin(1.25) * 14.0, tx - pull, by, 0.7, hex(0xF2EAD8));
            p.line(tx - pull, by, tx, by + std::sin(1.25) * 14.0, 0.7, hex(0xF2EAD8));
            if (!back) {
                p.line(tx - pull - 2.0, by, bx + 6.0, by, 1.0, hex(0xC8A070));
                p.poly({{bx + 5.5, by - 2.0}, {bx + 9.0, by}, {bx + 5.5, by + 2.0}}, hex(0xE0E6EA));
            }
        }
    };
    // This test and the one after the rear arm are exact opposites, so the weapon is painted once.
    // A bow seen from the front has to wait until the robe is done, or the body would cover it.
    if (L.weapon != Weapon::BOW || back) paint_weapon();

    // ---- cape / quiver behind ----
    if (L.weapon == Weapon::BOW) {
        const double qx = back ? 38.0 : 28.0;
        p.poly({{qx - 2.5, 30 + bob}, {qx + 2.5, 28 + bob}, {qx + 4.5, 46 + bob}, {qx - 0.5, 48 + bob}}, hex(0x6B4020));
        for (int i = 0; i < 3; ++i) p.line(qx - 1.0 + 2.0 * i, 29 + bob - i * 0.7, qx - 1.5 + 2.0 * i, 24 + bob - i * 0.7, 1.4, hex(0xF0F0F0));
    }

    // ---- feet and legs ----
    if (L.short_tunic) {
        // Legs start one unit above the tunic's hem and are painted before it, so no gap shows
        // while the body breathes. The feet do not move with the breathing.
        p.line(cx - 4.0, 56 + bob, cx - 4.5, 65, 4.0, L.weapon == Weapon::SPEAR ? hex(0x5A4632) : hex(0x4A5A2E));
        p.line(cx + 4.0, 56 + bob, cx + 4.5 + lean, 65, 4.0, L.weapon == Weapon::SPEAR ? hex(0x5A4632) : hex(0x4A5A2E));
    }
    p.ellipse(cx - 4.5, 66.5, 4.0, 2.6, BOOT);
    p.ellipse(cx + 5.0 + lean, 66.5, 4.0, 2.6, BOOT);

    // ---- robe ----
    const double shoulder_y = 33.0 + bob, hem_y = L.short_tunic ? 57.0 + bob : 66.0;
    const double top_hw = 8.5, hem_hw = L.short_tunic ? 11.0 : 15.0;
    p.poly({{cx - top_hw, shoulder_y}, {cx + top_hw, shoulder_y}, {cx + hem_hw + lean, hem_y}, {cx - hem_hw, hem_y}},
           [&](double u, double v) {
               const double t = std::clamp((v - shoulder_y) / (hem_y - shoulder_y), 0.0, 1.0);
               // The half width at this height, so rel runs from about -1 at the left edge to 1 at
               // the right and the shading follows the flare. Halfway down a long robe it is 11.75
               // units.
               const double hw = top_hw + (hem_hw - top_hw) * t;
               const double rel = (u - cx) / hw;
               // The first matching test wins: the hem trim beats the belt, the belt beats the
               // folds, and the broad light and dark sides come last. The folds start below 47 so
               // they do not run across the belt or chest.
               if (v > hem_y - 2.2) return L.trim;
               if (!back && std::fabs(v - (45.0 + bob)) < 1.2) return L.trim.darkened(0.1);  // belt
               if (back && std::fabs(rel) < 0.12) return robe_dark;                     // cape seam
               // Folds and light from the upper left.
               if (std::fabs(rel - 0.35) < 0.06 && v > 47 + bob) return robe_dark;
               if (std::fabs(rel + 0.35) < 0.06 && v > 47 + bob) return robe.darkened(0.15);
               if (rel < -0.55) return robe_lit;
               if (rel > 0.55) return robe_dark;
               return robe;
           });
    if (!back && !L.short_tunic) p.line(cx + 1.0, shoulder_y + 1.0, cx + 1.0, 44.0 + bob, 1.4, L.trim);  // collar stripe
    if (L.weapon == Weapon::SPEAR && !back) {
        // Breastplate over the tunic.
        p.poly({{cx - 7.0, shoulder_y + 1}, {cx + 7.0, shoulder_y + 1}, {cx + 6.0, 45 + bob}, {cx - 6.0, 45 + bob}},
               [&](double u, double) { return u < cx - 2.0 ? hex(0xE4E9EE) : hex(0xA9B2BC); });
    }

    // ---- sleeves and hands ----
    const double sh_front = cx + 6.0, sh_back = cx - 6.0;
    if (!back) {
        p.line(sh_back, shoulder_y + 2, sh_back - 3.5, 48 + bob, 5.0, robe.darkened(0.2));
        p.disc(sh_back - 3.5, 49.5 + bob, 2.2, SKIN.darkened(0.1));
    }
    if (L.weapon == Weapon::BOW && !back) paint_weapon();
    {
        // The enclosing braces keep this hx and hy apart from the head's pair declared further
        // down. The front arm is painted after the weapon so that its hand lies on top.
        const double hx = back ? hand_x + 2.0 : hand_x - 1.0;
        const double hy = hand_y;
        p.line(back ? sh_back : sh_front, shoulder_y + 2, hx, hy, 5.0, back ? robe : robe_lit);
        p.disc(hx, hy + 0.5, 2.3, SKIN);
    }

    // ---- head ----
    const double hx = cx + (back ? 0.0 : 1.0), hy = 26.0 + bob;
    p.disc(hx, hy, 7.0, back ? SKIN.darkened(0.25) : SKIN);
    if (back) {
        p.disc(hx, hy - 0.5, 6.8, L.beard ? L.beard_col.darkened(0.1) : hex(0x5A3A22));  // hair from behind
    } else if (L.dark_face) {
        p.disc(hx + 1.0, hy + 0.5, 5.6, hex(0x120A22));
        p.disc(hx + 1.2, hy, 1.1, L.eye_glow);
        p.disc(hx + 4.4, hy, 1.1, L.eye_glow);
    } else {
        p.disc(hx + 2.0, hy - 0.5, 0.9, hex(0x221A18));
        p.disc(hx + 5.0, hy - 0.5, 0.9, hex(0x221A18));
        p.disc(hx + 4.0, hy + 3.0, 0.7, SKIN.darkened(0.25));
        if (L.beard) {
            // The beard hangs to 15 units below the head's centre, past the shoulders, so it
            // depends on the robe being painted already.
            p.poly({{hx - 3.0, hy + 2.5}, {hx + 7.0, hy + 2.5}, {hx + 4.5, hy + 13.0}, {hx + 1.5, hy + 15.0}},
                   L.beard_col);
            p.line(hx + 1.5, hy + 3.5, hx + 6.0, hy + 3.5, 1.2, L.beard_col.darkened(0.15));
        }
    }

    // ---- headwear ----
    const Color hat = L.hat, hat_dark = L.hat.darkened(0.28);
    switch (L.hat_kind) {
        case Hat::POINTED: {
            p.ellipse(hx, hy - 5.0, 12.5, 2.8, hat_dark);
            // The tip bends the other way from behind. During the cast it swings back by up to 2
            // units and drops by the same amount.
            const double tip_x = hx + (back ? -6.0 : 8.0) - 2.0 * raise, tip_y = hy - 25.0 + 2.0 * raise;
            p.poly({{hx - 7.5, hy - 5.5}, {hx + 7.5, hy - 5.5}, {hx + 3.0, hy - 15.0}, {tip_x, tip_y}, {hx - 2.5, hy - 15.0}},
                   [&](double u, double) { return u < hx - 1.0 ? hat.lightened(0.12) : hat; });
            p.line(hx - 7.0, hy - 7.0, hx + 7.0, hy - 7.0, 1.8, L.trim);
            if (L.charm == Charm::FIRE) {
                p.disc(tip_x, tip_y, 2.2, hex(0xFFB640));
            } else {
                p.disc(tip_x, tip_y, 1.8, L.trim);
            }
            break;
        }
        case Hat::HOOD: {
            p.fill(hx - 9.5, hy - 12.0, hx + 9.5, hy + 9.0,
                   [&](double u, double v) {
                       const double d = std::hypot(u - hx, (v - hy) * 0.95);
                       const bool shell = d <= 9.2;
                       // Leaves an opening over the face, shifted toward the side the figure looks
                       // to, so the head painted earlier shows through. From behind there is no
                       // opening and the hood is a full shell.
                       const bool face = !back && std::hypot(u - (hx + 2.0), v - (hy + 1.2)) <= 6.4 && v > hy - 4.5;
                       return shell && !face;
                   },
                   [&](double u, double) { return u < hx - 3.0 ? hat.lightened(0.14) : hat; });
            // Peak of the hood.
            const double dir = back ? 1.0 : -1.0;
            p.poly({{hx - 4.0, hy - 7.0}, {hx + 4.0, hy - 8.5}, {hx + dir * 7.0, hy - 15.0}}, hat);
            p.fill(hx - 9.5, hy + 5.0, hx + 9.5, hy + 11.0,
                   [&](double u, double v) { return std::fabs(u - hx) <= 9.5 - (v - hy - 5.0) * 0.6; },
                   [&](double, double) { return hat_dark; });
            p.line(hx - 8.5, hy + 8.0, hx + 8.5, hy + 8.0, 1.4, L.trim);
            break;
        }
        case Hat::HELMET: {
            p.fill(hx - 8.0, hy - 9.0, hx + 8.0, hy + 1.0,
                   [&](double u, double v) { return std::hypot(u - hx, v - (hy - 1.0)) <= 8.0 && v <= hy + 0.5; },
                   [&](double u, double) { return u < hx - 2.0 ? hex(0xE6EBF0) : hex(0xA3ADB8); });
            p.line(hx - 8.0, hy, hx + 8.0, hy, 2.0, hex(0x8A939E));
            if (!back) p.line(hx + 4.5, hy, hx + 4.5, hy + 4.5, 1.4, hex(0x8A939E));  // nose guard
            // Plume sweeping back.
            const double dir = back ? 1.0 : -1.0;
            p.poly({{hx - 1.0, hy - 8.5}, {hx + 2.0, hy - 10.0}, {hx + dir * 9.0, hy - 6.0}, {hx + dir * 11.0, hy - 1.0},
                    {hx + dir * 5.0, hy - 5.0}},
                   hex(0xD63A2A));
            break;
        }
        case Hat::WIDE_BRIM: {
            p.ellipse(hx, hy - 5.0, 15.0, 3.2, hat_dark);
            p.poly({{hx - 7.0, hy - 6.0}, {hx + 7.0, hy - 6.0}, {hx + 5.5, hy - 15.0}, {hx - 5.5, hy - 15.0}}, hat);
            p.line(hx - 6.8, hy - 8.0, hx + 6.8, hy - 8.0, 1.8, L.trim);
            // A wave crest on the brim.
            for (int i = 0; i < 3; ++i) p.disc(hx - 10.0 + 10.0 * i, hy - 5.0, 1.2, L.trim);
            break;
        }
        case Hat::CROWN: {
            p.line(hx - 7.0, hy - 5.0, hx + 7.0, hy - 5.0, 2.4, hex(0xE6FBFF));
            for (int i = 0; i < 5; ++i) {
                const double x = hx - 6.0 + 3.0 * i;
                // Shard heights are 8.5, 7, 11, 7 and 8.5, tallest in the middle, and all grow by
                // up to 1.5 during an attack.
                const double hgt = (i == 2 ? 11.0 : (i % 2 ? 7.0 : 8.5)) + (attack ? 1.5 * raise : 0.0);
                p.poly({{x - 1.6, hy - 5.0}, {x, hy - 5.0 - hgt}, {x + 1.6, hy - 5.0}},
                       i % 2 ? hex(0x9BE7FF) : hex(0xD8F7FF));
            }
            p.disc(hx, hy - 6.5, 4.8, Color(0.7, 0.95, 1.0, 0.0));
            // Frosty hair.
            if (!back) p.fill(hx - 7.0, hy - 5.0, hx - 2.0, hy + 4.0, [&](double u, double v) { return std::hypot(u - hx, v - hy) <= 7.2 && u < hx - 2.5; },
                              [](double, double) { return hex(0xE8F6FF); });
            break;
        }
        case Hat::HEADBAND: {
            // Windswept hair, a band and two feathers; a scarf streams behind.
            p.fill(hx - 7.5, hy - 8.0, hx + 7.5, hy - 1.0, [&](double u, double v) { return std::hypot(u - hx, v - hy) <= 7.4 && v < hy - 2.0; },
                   [](double, double) { return hex(0x3B2A1A); });
            p.line(hx - 7.0, hy - 3.5, hx + 7.0, hy - 3.5, 2.0, hat);
            const double dir = back ? 1.0 : -1.0;
            // The head height already contains the breathing offset, so adding it again moves the
            // feather tip twice as far as the head. The scarf below subtracts it, which holds its
            // upper tail corner still while the shoulders sink. The difference reads as flutter.
            p.poly({{hx + dir * 6.0, hy - 4.5}, {hx + dir * 15.0, hy - 11.0 + bob}, {hx + dir * 12.0, hy - 5.0}}, hex(0xF4FFF9));
            p.poly({{hx + dir * 6.0, hy - 3.0}, {hx + dir * 14.0, hy - 4.0 + bob}, {hx + dir * 11.0, hy - 0.5}}, L.trim);
            p.poly({{cx - 6.0, shoulder_y - 1}, {cx + 6.0, shoulder_y - 1}, {cx + dir * 18.0, shoulder_y + 6.0 - bob},
                    {cx + dir * 15.0, shoulder_y + 9.0}, {cx, shoulder_y + 3.0}},
                   L.trim.darkened(0.1));
            break;
        }
        case Hat::MITRE: {
            p.poly({{hx - 6.5, hy - 5.0}, {hx + 6.5, hy - 5.0}, {hx + 5.0, hy - 16.0}, {hx, hy - 21.0}, {hx - 5.0, hy - 16.0}},
                   [&](double u, double) { return u < hx - 1.5 ? hat.lightened(0.2) : hat; });
            p.line(hx - 6.2, hy - 6.0, hx + 6.2, hy - 6.0, 2.0, L.trim);
            p.line(hx, hy - 7.0, hx, hy - 19.0, 1.4, L.trim);
            p.line(hx - 3.5, hy - 13.5, hx + 3.5, hy - 13.5, 1.4, L.trim);
            break;
        }
    }

    // ---- element charm on the staff top, or floating by the caster ----
    const double glow = attack ? raise : 0.0;
    if (L.weapon == Weapon::STAFF)
        paint_charm(p, L.charm, top_x, top_y - 2.5, glow, frame);
    else if (L.charm != Charm::NONE)
        paint_charm(p, L.charm, 54.0, 24.0 + bob, glow, frame);
    // A spark where the spell leaves the staff at the peak of the cast.
    if (attack && raise > 0.75 && L.weapon == Weapon::STAFF) {
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 2.0 + 0.4;
            p.line(top_x + std::cos(a) * 5.0, top_y - 2.5 + std::sin(a) * 5.0, top_x + std::cos(a) * 10.0,
                   top_y - 2.5 + std::sin(a) * 10.0, 1.2, Color(1, 1, 1, 0.85));
        }
    }

    // The thickness follows the scale, so 2 pixels per unit give 1.6, rounded to 2, and small
    // images still get one pixel. Alpha is forced to 1 in case the robe colour passed in was
    // translucent.
    outline(img, Color(ink.r, ink.g, ink.b, 1.0), std::max(1, int(std::lround(p.k * 0.8))));
    return img;
}

}  // namespace game
