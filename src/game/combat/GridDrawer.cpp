/*
 * Paints the battlefield under the fighters on every frame: ground, pulsing route glow, drifting
 * motes and, on request, markers on the build cells. _process advances a clock and asks for a
 * redraw; _draw then looks up the sibling CombatManager and takes the field's rectangle, routes
 * and build tiles from it. The ground is the battle picture or, without one, a generated scene of
 * soil, worn dirt and stone slabs. That scene is costly, so it is rendered offscreen once and kept
 * until its rectangle, area, scale, routes or slabs change. The small pictures behind it come from
 * fixed hashes, so they look the same on each run.
 */
#include "game/combat/GridDrawer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/combat/CombatManager.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;
using eng::fposmod;

namespace {

Color rgba(double r, double g, double b, double a) { return Color(r, g, b, a); }

// ---- generated ground ----
uint32_t hash2(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates and large products are well
    // defined.
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Uses the low 24 bits, and the result can be exactly 1.0. Code that scales it to a pixel index
// must therefore cope with an index equal to the size.
double hash01(int x, int y, uint32_t seed) { return (hash2(x, y, seed) & 0xffffff) / double(0xffffff); }

// Smooth value noise that wraps every `period` cells, so the texture tiles without seams.
double value_noise(double x, double y, int period, uint32_t seed) {
    // floor rather than a plain cast, so that cells left of zero are not merged with cell 0.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int ix, int iy) {
        // The % of a negative number is negative in C++, hence the second step: with period 4,
        // index -1 becomes (-1 + 4) % 4 = 3.
        return hash01(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
    };
    // This curve is flat at both ends, which hides the borders between the cells.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Sums five layers, each with half the strength and twice the cells of the one before; a base of 4
// gives 4, 8, 16, 32 and 64. Coordinates and wrap period grow together, so every layer repeats at
// u = 1 and the sum tiles too. Dividing by norm (0.96875) brings the result back to 0..1.
double fbm(double u, double v, int base_period, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    int period = base_period;
    for (int o = 0; o < 5; ++o) {
        sum += amp * value_noise(u * period, v * period, period, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= 0.5;
        period *= 2;
    }
    return sum / norm;
}

Color mix(const Color& a, const Color& b, double t) {
    // Callers pass values outside 0..1 on purpose and rely on this clamp to get plain areas. The
    // result is opaque whatever the inputs' alpha, so a wanted alpha has to be set afterwards.
    t = eng::clampd(t, 0, 1);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

// Dark soil with moss patches, dry grass, grit and small stones.
eng::Image make_ground_image() {
    const int W = 768, H = 512;
    eng::Image img(W, H, Color(0, 0, 0, 1));
    const Color soil = Color::from_hex("2A2115"), soil_dark = Color::from_hex("17120B");
    const Color moss = Color::from_hex("26361A"), grass = Color::from_hex("3F4A22");
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Dividing by W and not W - 1 puts the missing column W at u = 1, which equals u = 0;
            // that is what makes the edges meet.
            const double u = double(x) / W, v = double(y) / H;
            const double base = fbm(u, v, 4, 11u);
            // The grass blades below sample this same noise with the same offsets and seed;
            // changing one alone would move the blades off the moss.
            const double patches = fbm(u + 0.37, v + 0.11, 3, 29u);
            const double grit = hash01(x, y, 7u);
            Color c = mix(soil_dark, soil, base * 1.3 - 0.1);
            // Moss starts where the noise exceeds 0.5 and is full at about 0.92.
            c = mix(c, moss, (patches - 0.5) * 2.4);
            // Dry grass needs more than 0.62 and is full at 0.87, so it is rarer than moss.
            c = mix(c, grass, (fbm(u, v, 8, 53u) - 0.62) * 4.0);
            const double shade = 0.9 + 0.2 * grit;  // fine grain
            img.set_pixel(x, y, Color(c.r * shade, c.g * shade, c.b * shade, 1));
        }
    }
    // Small stones: a light top and a dark lower rim.
    for (int k = 0; k < 520; ++k) {
        const int cx = int(hash01(k, 1, 91u) * W), cy = int(hash01(k, 2, 91u) * H);
        // Radii run from 0.6 to 2.2 pixels, so the 7 by 7 box around the centre holds the largest
        // stone.
        const double r = 0.6 + hash01(k, 3, 91u) * 1.6;
        const double tone = 0.16 + hash01(k, 4, 91u) * 0.12;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const double d = std::sqrt(double(dx * dx + dy * dy));
                if (d > r) continue;
                // A stone on the border continues on the opposite side, which keeps the tiling
                // seamless. Adding W first keeps the operand positive, as dx is at least -3.
                const int px = (cx + dx + W) % W, py = (cy + dy + H) % H;
                const double lit = dy < 0 ? 1.15 : 0.8;
                img.blend_pixel(px, py, Color(tone * lit, tone * 0.92 * lit, tone * 0.78 * lit, 0.55));
            }
    }
    // Grass blades: short slanted strokes in the mossy areas.
    for (int k = 0; k < 2600; ++k) {
        const int cx = int(hash01(k, 5, 17u) * W), cy = int(hash01(k, 6, 17u) * H);
        // Skips about the places where the moss weight above is zero, so fewer blades are drawn
        // than the loop counts.
        if (fbm(double(cx) / W + 0.37, double(cy) / H + 0.11, 3, 29u) < 0.5) continue;
        const int len = 2 + int(hash01(k, 7, 17u) * 4);
        const int lean = hash01(k, 8, 17u) < 0.5 ? -1 : 1;
        const Color blade = hash01(k, 9, 17u) < 0.5 ? Color(0.30, 0.40, 0.16, 0.55) : Color(0.20, 0.30, 0.11, 0.6);
        // The blade climbs one pixel per step and shifts sideways on every second one: with lean
        // -1 the offsets are 0, 0, -1, -1. Both coordinates wrap like the stones.
        for (int s = 0; s < len; ++s) img.blend_pixel((cx + (s * lean) / 2 + W) % W, (cy - s + H) % H, blade);
    }
    return img;
}

// Black edges fading to clear in the middle.
eng::Image make_vignette_image() {
    const int N = 128;
    eng::Image img(N, N, Color(0, 0, 0, 0));
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Samples at pixel centres, so the picture is symmetric about its middle.
            const double u = (x + 0.5) / N * 2 - 1, v = (y + 0.5) / N * 2 - 1;
            // The 0.8 weakens the horizontal part, so the sides stay lighter than top and bottom:
            // alpha is about 0.18 at the middle of a side, 0.31 at the middle of the top and 0.55
            // in the corners.
            const double d = std::sqrt(u * u * 0.8 + v * v);
            const double a = eng::clampd((d - 0.55) / 0.6, 0, 1);
            img.set_pixel(x, y, Color(0, 0, 0, 0.55 * a * a));
        }
    return img;
}

// A build cell's base: a round stone slab seen from above at a slant, with a worn top, a dark
// side, a soft drop shadow and an engraved ring with a faint warm glow where the mage stands.
eng::Image make_base_image() {
    // Each pixel is blended in the order shadow, side, top, so the later layers cover the earlier
    // ones. The size and the top's centre come from the class constants that base_rect also uses;
    // this shared geometry puts the slab's top under the mage.
    const int W = GridDrawer::BASE_IMAGE_WIDTH, H = GridDrawer::BASE_IMAGE_HEIGHT;
    eng::Image img(W, H, Color(0, 0, 0, 0));
    const double cx = W * 0.5, top_cy = H * GridDrawer::BASE_TOP_CENTRE_Y;
    const double rx = W * 0.45, ry = H * 0.30, side = H * 0.11;
    const Color stone_lit = Color::from_hex("8A7F6C"), stone = Color::from_hex("5E5546");
    const Color side_col = Color::from_hex("2F2920"), groove = Color::from_hex("3B342A");
    const Color glow(1.0, 0.86, 0.46, 1);
    // Coverage of an ellipse at a pixel, with a one-pixel soft edge.
    auto inside = [](double x, double y, double ex, double ey, double erx, double ery) {
        // d is 1 on the outline. The distance to it, scaled by the smaller radius, is roughly in
        // pixels, so adding 0.5 gives half coverage on the outline itself.
        const double d = std::sqrt(((x - ex) * (x - ex)) / (erx * erx) + ((y - ey) * (y - ey)) / (ery * ery));
        return eng::clampd((1.0 - d) * std::min(erx, ery) + 0.5, 0, 1);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Drop shadow, wide and soft.
            const double sh_d = std::sqrt(((px - cx) * (px - cx)) / (rx * rx * 1.18) +
                                          ((py - top_cy - side - 3) * (py - top_cy - side - 3)) / (ry * ry * 1.4));
            // Alpha falls from 0.50 in the shadow's middle to 0.08 at its outline.
            if (sh_d < 1.0) img.blend_pixel(x, y, Color(0, 0, 0, 0.42 * (1.0 - sh_d) * (1.0 - sh_d) + 0.08));
            // The slab's side: the top ellipse swept down by `side`.
            double side_a = 0;
            // Takes the strongest coverage of all shifted ellipses; blending each one would add up
            // their soft edges and harden the outline.
            for (double dy = 0; dy <= side; dy += 1.0) side_a = std::max(side_a, inside(px, py, cx, top_cy + dy, rx, ry));
            if (side_a > 0) {
                // The left half of the side gets 0.89 and the right half 0.75, in keeping with
                // light from the left.
                const double shade = 0.75 + 0.35 * ((px - cx) / rx < 0 ? 0.4 : 0.0);
                img.blend_pixel(x, y, Color(side_col.r * shade, side_col.g * shade, side_col.b * shade, side_a));
            }
            const double top_a = inside(px, py, cx, top_cy, rx, ry);
            if (top_a <= 0) continue;
            const double u = (px - cx) / rx, v = (py - top_cy) / ry;  // -1..1 over the top face
            const double r = std::sqrt(u * u + v * v);
            // Light from the upper left, a little grain, darker towards the rim.
            const double lit = eng::clampd(0.55 - 0.35 * u - 0.45 * v, 0, 1);
            Color c = mix(stone, stone_lit, lit);
            const double grain = 0.9 + 0.2 * hash01(x, y, 313u);
            const double rim_dark = r > 0.86 ? 0.72 : 1.0;
            c = Color(c.r * grain * rim_dark, c.g * grain * rim_dark, c.b * grain * rim_dark, 1);
            // Engraved ring, and a faint warm glow inside it.
            const double ring = std::fabs(r - 0.66);
            // The groove is deepest at 0.66 of the radius and fades out within 0.07 on either
            // side.
            if (ring < 0.07) c = mix(c, groove, 1.0 - ring / 0.07);
            if (r < 0.58) c = mix(c, glow, 0.10 * (1.0 - r / 0.58));
            // Four small rune notches on the ring.
            for (int k = 0; k < 4; ++k) {
                // The notches sit at 45, 135, 225 and 315 degrees, between the axes.
                const double a = k * eng::TAU / 4 + eng::TAU / 8;
                const double nu = 0.66 * std::cos(a), nv = 0.66 * std::sin(a);
                const double dn = std::sqrt((u - nu) * (u - nu) + (v - nv) * (v - nv));
                if (dn < 0.09) c = mix(c, glow, 0.55 * (1.0 - dn / 0.09));
            }
            // mix returns opaque colours, so the soft edge's coverage has to be put back last.
            c.a = top_a;
            img.blend_pixel(x, y, c);
        }
    return img;
}

}  // namespace

GridDrawer::GridDrawer() : GridDrawer("Grid") {}

GridDrawer::GridDrawer(std::string name) : eng::Node2D(std::move(name)) {}

// Entering the tree again restarts the clock, and with it the motes and pulses.
void GridDrawer::_enter_tree() {
    set_z_index(Z_INDEX);
    set_z_as_relative(true);
    set_process(true);
    _time = 0.0;
    queue_redraw();
}

void GridDrawer::_process(double delta) {
    // The game clock: faster at higher speed, still while the battle is paused.
    if (std::isfinite(delta) && delta > 0) _time += delta;
    // Runs even when the clock stands still, so a changed marker or overlay setting still shows
    // up.
    queue_redraw();
}

// Looked up on each draw instead of being stored, so no pointer can outlive the node. Gives null
// without a parent or when the sibling has another type; _draw then paints nothing.
CombatManager* GridDrawer::find_combat() const {
    return get_parent() ? dynamic_cast<CombatManager*>(get_parent()->get_node("CombatManager")) : nullptr;
}

// Computes a mote purely from its index and the time, so no mote needs stored state or a step per
// frame. The factor s spreads the motes over speeds, rows and phases without a random generator.
GridDrawer::Mote GridDrawer::mote_at(int i, double t, const Rect2& R) {
    Mote m;
    const double s = 1.137 * i;
    m.speed = 28.0 + std::fmod(17.0 * s, 34.0);
    // The path is 48 wider than the field and starts 24 left of it, so the jump back happens
    // outside. In a field 1000 wide, mote 1 moves at about 47.3 and comes round every 22 seconds.
    const double x = R.position.x - 24.0 + fposmod(m.speed * t + 143.0 * s, R.size.x + 48.0);
    // Rows keep 34 away from top and bottom before the sway of 9 to 18 is added. The lower limit
    // of 64 keeps the modulus positive in a very flat field.
    const double y = R.position.y + 34.0 + fposmod(89.0 * s, std::max(64.0, R.size.y - 68.0)) +
                     std::sin(t * (1.2 + std::fmod(s, 0.9)) + 0.8 * s) * (9.0 + std::fmod(3.0 * s, 9.0));
    m.position = Vector2(x, y);
    const double L = 12.0 + std::fmod(5.0 * s, 16.0);
    m.streak = Vector2(-L, 2.4 * std::sin(1.8 * t + s));
    switch (i % 3) {
        case 0: m.color = rgba(1.0, 0.82, 0.40, 0.30); break;
        case 1: m.color = rgba(0.50, 0.86, 1.0, 0.28); break;
        default: m.color = rgba(0.62, 1.0, 0.68, 0.24); break;
    }
    m.core_radius = 2.2 + std::fmod(2.1 * s, 1.4);
    m.halo_radius = 5.8 + std::fmod(4.0 * s, 3.2);
    m.glow_radius = 9.2 + std::fmod(3.0 * s, 4.6);
    return m;
}

// Later layers lie on top, so the order is backdrop, ground, route glow, motes, markers.
void GridDrawer::_draw(eng::Canvas& c) {
    CombatManager* combat = find_combat();
    if (!combat) return;
    const Rect2 R = combat->get_battle_rect();
    const Vector2 screen = get_tree() ? get_tree()->get_viewport_size() : c.target_size();

    eng::TextureRef picture = combat->get_battle_texture();
    if (!picture) picture = battle_texture;
    // On a screen wider than the field the spare width shows more of the same ground.
    const Rect2 area = ground_area(R, Rect2(Vector2(0, 0), screen));
    // Null here means either that a picture exists or that the ground cannot be cached; the latter
    // case paints the generated ground directly further down.
    const eng::Texture* ground = picture ? nullptr : cached_ground(c, R, area, *combat);
    // The dark backdrop and the field's shadow show only where the ground does not cover them:
    // under an opaque ground over the whole screen they are two full screens of pixels for nothing.
    eng::TextureRef cover = ground ? _ground : picture;
    // With spare space around the picture, the ground tiles are drawn over the whole area, under
    // the picture too. Their opacity therefore decides whether the backdrop can show, not the
    // picture's.
    if (picture && area != R) cover = eng::TextureCache::generated("grid_drawer/ground", make_ground_image);
    // Blend mode and modulate count as well: under another mode or a faded canvas even an opaque
    // texture would let the backdrop through.
    const bool hidden = cover && c.get_blend_mode() == eng::BlendMode::Mix && c.get_modulate().a >= 1.0 &&
                        is_opaque(cover) && covers(c, area, Rect2(Vector2(0, 0), screen)) &&
                        covers(c, area, R.grow(18.0));
    if (!hidden) {
        c.draw_rect(Rect2(Vector2(0, 0), screen), Color::from_hex("08120B"));
        c.draw_rect(R.grow(18.0), rgba(0, 0, 0, 0.24));
    }

    if (picture) {
        if (area != R) draw_spare_ground(c, R, area);
        c.draw_texture_rect(*picture, R);
    } else if (ground) {
        c.draw_texture_rect(*ground, area);
    } else {
        draw_placeholder_ground(c, R, *combat, area);
    }

    if (combat->should_show_path_overlay()) draw_route_glow(c, *combat);
    draw_motes(c, R);
    if (show_build_cells) draw_cell_markers(c, *combat);
}

namespace {

// The target pixels whose centres [lo, hi) covers along one axis, as the rasteriser counts them
// from the device's float vertices; clamped to [0, size).
std::pair<int, int> pixel_centres(double lo, double hi, double size) {
    // The cast repeats the rounding of the float vertices; with doubles a value near a pixel
    // centre could fall on the other side.
    double a = static_cast<float>(lo), b = static_cast<float>(hi);
    if (b < a) std::swap(a, b);
    // Finds the first pixel whose centre is at or after v: 0.4 gives 0, 0.6 gives 1. For the upper
    // end, 10.5 gives 10, so pixel 9 is the last one covered. Clamping comes before the cast to
    // int, which could not hold huge values.
    auto first = [size](double v) { return std::clamp(std::ceil(std::clamp(v, -1e8, 1e8) - 0.5), 0.0, size); };
    return {int(first(a)), int(first(b))};
}

}  // namespace

// Compares whole pixels on the target instead of coordinates, so a cover that falls short by a
// fraction still counts if it reaches the same pixel centres. Parts beyond the target are ignored.
bool GridDrawer::covers(const eng::Canvas& c, const Rect2& cover, const Rect2& layer) {
    const eng::Transform2D& xf = c.get_transform();
    if (xf.x.y != 0.0 || xf.y.x != 0.0) return false;  // turned: not worth the exact test
    const Vector2 target = c.target_size();
    const Vector2 c0 = xf.xform(cover.position), c1 = xf.xform(cover.end());
    const Vector2 l0 = xf.xform(layer.position), l1 = xf.xform(layer.end());
    const auto lx = pixel_centres(l0.x, l1.x, target.x), ly = pixel_centres(l0.y, l1.y, target.y);
    if (lx.first >= lx.second || ly.first >= ly.second) return true;  // it reaches no pixel
    const auto cx = pixel_centres(c0.x, c1.x, target.x), cy = pixel_centres(c0.y, c1.y, target.y);
    return cx.first <= lx.first && lx.second <= cx.second && cy.first <= ly.first && ly.second <= cy.second;
}

// Scanning each pixel on every frame would cost more than the skipped backdrop saves, so the
// answer for the last texture is kept until another texture or a new version arrives. The texture
// must not be null; _draw checks that first.
bool GridDrawer::is_opaque(const eng::TextureRef& tex) {
    if (_opaque_tex.lock() == tex && _opaque_version == tex->version()) return _opaque;
    const eng::Image& img = tex->image();
    bool opaque = !img.empty();
    const std::vector<uint8_t>& px = img.data();
    // Alpha is the fourth byte of each pixel; the scan ends at the first one below 255.
    for (size_t i = 3; opaque && i < px.size(); i += 4) opaque = px[i] == 255;
    _opaque_tex = tex;
    _opaque_version = tex->version();
    _opaque = opaque;
    return opaque;
}

// Returns the box around both field and screen: a field at x = 100, 1000 wide, on a screen 1200
// wide gives 0 to 1200. An empty field is returned unchanged, as there is nothing to extend.
Rect2 GridDrawer::ground_area(const Rect2& R, const Rect2& screen) {
    if (R.size.x <= 0 || R.size.y <= 0) return R;
    const Vector2 lo(std::min(R.position.x, screen.position.x), std::min(R.position.y, screen.position.y));
    const Vector2 hi(std::max(R.end().x, screen.end().x), std::max(R.end().y, screen.end().y));
    return Rect2(lo, hi - lo);
}

void GridDrawer::draw_ground_tiles(eng::Canvas& c, const Rect2& R, const Rect2& area) {
    eng::TextureRef ground = eng::TextureCache::generated("grid_drawer/ground", make_ground_image);
    if (!ground || R.size.x <= 0 || R.size.y <= 0) return;
    // The ground picture wraps without seams, so copies of it beside R continue the field.
    const int left = int(std::ceil((R.position.x - area.position.x) / R.size.x - 1e-9));
    // Rounds up to whole copies: a spare strip of 100 beside a field 1000 wide needs one. The 1e-9
    // keeps a rounding remainder from adding a column that would lie outside the area.
    const int right = int(std::ceil((area.end().x - R.end().x) / R.size.x - 1e-9));
    const int up = int(std::ceil((R.position.y - area.position.y) / R.size.y - 1e-9));
    const int down = int(std::ceil((area.end().y - R.end().y) / R.size.y - 1e-9));
    // Index 0, 0 is the field itself, so this loop paints the middle as well as the surroundings.
    for (int j = -up; j <= down; ++j)
        for (int i = -left; i <= right; ++i)
            c.draw_texture_rect(*ground, Rect2(R.position + Vector2(i * R.size.x, j * R.size.y), R.size));
}

// Has to run before the picture is drawn: the picture then covers the middle, and of the dark
// rectangle only a border of 18 is left around it.
void GridDrawer::draw_spare_ground(eng::Canvas& c, const Rect2& R, const Rect2& area) {
    draw_ground_tiles(c, R, area);
    eng::TextureRef vignette = eng::TextureCache::generated("grid_drawer/vignette", make_vignette_image);
    if (vignette) c.draw_texture_rect(*vignette, area);
    c.draw_rect(R.grow(18.0), rgba(0, 0, 0, 0.24));
}

void GridDrawer::draw_placeholder_ground(eng::Canvas& c, const Rect2& R, const CombatManager& combat) {
    draw_placeholder_ground(c, R, combat, R);
}

// The slabs go on after the field's vignette, so they are not darkened by it and lie over the worn
// dirt.
void GridDrawer::draw_placeholder_ground(eng::Canvas& c, const Rect2& R, const CombatManager& combat,
                                         const Rect2& area) {
    draw_generated_field(c, R, area, combat.get_path_routes());
    if (R.size.x > 0 && R.size.y > 0) draw_bases(c, combat);
}

// The dirt lies on the tiles and below the vignette, which darkens both alike towards the edges of
// the whole area.
void GridDrawer::draw_generated_field(eng::Canvas& c, const Rect2& R, const Rect2& area,
                                      const std::vector<WorldRoute>& routes) {
    if (R.size.x <= 0 || R.size.y <= 0) return;
    eng::TextureRef vignette = eng::TextureCache::generated("grid_drawer/vignette", make_vignette_image);
    draw_ground_tiles(c, R, area);
    // Worn dirt where the enemies walk: many thin-alpha bands from a dark trodden rim to a pale
    // rut, so the edge fades softly into the grass.
    constexpr int BANDS = 12;
    const Color rim(0.10, 0.08, 0.05, 1), rut(0.52, 0.42, 0.28, 1);
    for (const WorldRoute& route : routes) {
        if (route.size() < 2) continue;
        for (int b = 0; b < BANDS; ++b) {
            const double f = double(b) / (BANDS - 1);
            // Widths shrink from 108 to 22 over the twelve bands. The narrow ones lie on the wide
            // ones, so the alphas build up towards the middle of the path.
            const double width = 108.0 - 86.0 * f;
            Color col = mix(rim, rut, std::pow(f, 0.8));
            col.a = b == 0 ? 0.18 : 0.16 + 0.10 * (1.0 - f);
            c.draw_polyline(route, col, width);
        }
    }
    if (vignette) c.draw_texture_rect(*vignette, area);
}

void GridDrawer::draw_bases(eng::Canvas& c, const CombatManager& combat) {
    eng::TextureRef base = eng::TextureCache::generated("grid_drawer/base", make_base_image);
    if (!base) return;
    for (const auto& [cell, tile] : combat.build_tiles) {
        if (!tile) continue;
        c.draw_texture_rect(*base, base_rect(tile->hitbox, tile->world_position));
    }
}

Rect2 GridDrawer::base_rect(const Rect2& hitbox, const Vector2& stand) {
    // As wide as most of the tap box, its top face centred where the mage stands.
    const double w = hitbox.size.x * BASE_WIDTH_OF_CELL;
    // Height follows from the picture's proportions, so the slab is not distorted however tall the
    // tap box is.
    const double h = w * BASE_IMAGE_HEIGHT / BASE_IMAGE_WIDTH;
    return Rect2(stand.x - w / 2, stand.y - h * BASE_TOP_CENTRE_Y, w, h);
}

// Returns the stored picture when nothing it depends on has changed, otherwise renders it anew.
// Null tells the caller to draw the ground directly. The pointer belongs to _ground and is good
// only until the next rebuild.
const eng::Texture* GridDrawer::cached_ground(const eng::Canvas& c, const Rect2& R, const Rect2& area,
                                              const CombatManager& combat) {
    const eng::Transform2D& xf = c.get_transform();
    // Takes the larger axis scale, so an uneven transform does not leave the picture short of
    // pixels on either axis.
    const double scale = std::max(xf.x.length(), xf.y.length());
    if (!std::isfinite(scale) || scale <= 0.0) return nullptr;
    // The small subtraction stops a product such as 1800.0000001 from being rounded up to 1801.
    const double w = std::ceil(area.size.x * scale - 1e-6), h = std::ceil(area.size.y * scale - 1e-6);
    // Written as a negated test so that a NaN size is refused too.
    if (!(w >= 1 && h >= 1 && w <= 8192 && h <= 8192)) return nullptr;
    const auto& routes = combat.get_path_routes();
    std::vector<Rect2> bases;
    for (const auto& [cell, tile] : combat.build_tiles)
        if (tile) bases.push_back(base_rect(tile->hitbox, tile->world_position));
    // The slabs are compared as finished rectangles, so a moved tile or a changed tap box also
    // triggers a rebuild.
    if (_ground && _ground_rect == R && _ground_area == area && _ground_scale == scale && _ground_routes == routes &&
        _ground_bases == bases)
        return _ground.get();
    auto device = eng::RenderDevice::create_offscreen(int(w), int(h));
    if (!device) return nullptr;
    {
        eng::Canvas canvas(device.get());
        canvas.clear(Color(0, 0, 0, 1));
        // Picture pixels map onto the area as it lands on screen, so it is drawn back one texel a pixel.
        canvas.set_transform(eng::Transform2D::from_trs(-area.position * scale, 0.0, Vector2(scale, scale)));
        draw_placeholder_ground(canvas, R, combat, area);
    }
    _ground = eng::Texture::from_image(device->read_pixels(), "grid_drawer/placeholder_ground");
    // The key is stored only once the new picture exists; a failed device leaves the old key and
    // picture together.
    _ground_rect = R;
    _ground_area = area;
    _ground_scale = scale;
    _ground_routes = routes;
    _ground_bases = std::move(bases);
    return _ground.get();
}

void GridDrawer::draw_route_glow(eng::Canvas& c, const CombatManager& combat) const {
    // p swings between 0.2 and 1.0 about every 2.2 seconds, so the outer line's alpha moves
    // between 0.09 and 0.13.
    const double p = 0.6 + 0.4 * std::sin(2.8 * _time);
    const Color outer = rgba(1.0, 0.84, 0.50, 0.08 + 0.05 * p);
    const Color inner = rgba(1.0, 0.95, 0.72, 0.06 + 0.04 * p);
    for (const WorldRoute& route : combat.get_path_routes()) {
        if (route.size() < 2) continue;
        for (size_t k = 0; k + 1 < route.size(); ++k) {
            c.draw_line(route[k], route[k + 1], outer, 20.0);
            c.draw_line(route[k], route[k + 1], inner, 8.0);
        }
    }
}

void GridDrawer::draw_motes(eng::Canvas& c, const Rect2& R) const {
    for (int i = 0; i < MOTE_COUNT; ++i) {
        const Mote m = mote_at(i, _time, R);
        // The mote colour's own alpha scales every part: at 0.30 the core gets 0.30, the halo
        // 0.084 and the glow 0.03. The circles overlap, so the centre is brightest.
        const double a = m.color.a;
        const Color C(m.color.r, m.color.g, m.color.b, 1);
        auto tint = [&](double alpha) { return Color(C.r, C.g, C.b, alpha); };
        c.draw_line(m.position - m.streak * 1.35, m.position, tint(0.55 * a), 2.2);
        c.draw_line(m.position - m.streak * 0.7, m.position, Color(1, 1, 1, 0.32 * a), 1.0);
        c.draw_circle(m.position, m.core_radius, tint(a));
        c.draw_circle(m.position, m.halo_radius, tint(0.28 * a));
        c.draw_circle(m.position, m.glow_radius, tint(0.10 * a));
    }
}

void GridDrawer::draw_cell_markers(eng::Canvas& c, const CombatManager& combat) const {
    // q stays between 0.1 and 1.0, so the pulsing parts do not vanish.
    const double q = 0.55 + 0.45 * std::sin(2.2 * _time);
    const bool circle = build_cell_visual_style == "circle";
    eng::TextStyle label_style;
    label_style.size = 14;
    label_style.color = Color(1, 1, 1, 0.92);
    for (const auto& [cell, tile] : combat.build_tiles) {
        if (!tile) continue;
        const Rect2 H = tile->hitbox;
        const Vector2 centre = tile->world_position;
        if (circle) {
            const Color G(1.0, 0.42, 0.12, 1);
            // Sized by the shorter side, so the circle fits a narrow box: 100 by 80 gives r =
            // 19.2, and the widest disc reaches about 30.
            const double r = 0.24 * std::min(H.size.x, H.size.y);
            c.draw_circle(centre, r * (1.45 + 0.12 * q), Color(G.r, G.g, G.b, 0.035 + 0.012 * q));
            c.draw_circle(centre, r * (1.02 + 0.06 * q), Color(G.r, G.g, G.b, 0.08 + 0.025 * q));
            c.draw_circle(centre, 0.34 * r, rgba(1.0, 0.72, 0.34, 0.55));
            c.draw_arc(centre, 0.82 * r, 0, eng::TAU, 40, Color(G.r, G.g, G.b, 0.22), 1.2);
        } else {
            c.draw_rect(H, rgba(0.18, 0.85, 0.32, 0.10 + 0.05 * q));
            c.draw_rect(H, rgba(0.72, 1.0, 0.76, 0.65 + 0.20 * q), false, 2.0);
            c.draw_circle(centre, 6.0, rgba(1.0, 0.92, 0.48, 0.90));
            // This ring has a fixed radius, unlike the rectangle, which follows the tile's own tap
            // box.
            c.draw_arc(centre, BUILD_CELL_RADIUS, 0, eng::TAU, 40, rgba(1.0, 0.92, 0.48, 0.35), 1.5);
        }
        if (show_build_cell_labels) {
            c.draw_text_baseline(H.position + Vector2(6, 18), std::to_string(cell.x) + "," + std::to_string(cell.y),
                                 label_style);
        }
    }
}

}  // namespace game
