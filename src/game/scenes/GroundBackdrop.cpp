/*
 * Paints the battlefield floor from back to front: flat soil, patches, grit, grass, then the enemy
 * routes and the build cells. Scattered details take their place from hash01 of their loop index,
 * so each redraw at the same size gives the same picture. Routes, cells and field size come from
 * the CombatManager beside this node, looked up on each draw; without one, only the soil is
 * painted, across the window.
 */
#include "game/scenes/GroundBackdrop.hpp"

#include <cmath>
#include <cstdint>

#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/combat/CombatManager.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

namespace {

// A stable pseudo-random value in [0, 1) for an index, so the ground never flickers.
double hash01(uint32_t i) {
    // Shifts and multiplications mix the bits so that neighbouring indices give unrelated values.
    // Unsigned arithmetic wraps on overflow, which this relies on.
    i ^= i >> 16;
    i *= 0x7feb352dU;
    i ^= i >> 15;
    i *= 0x846ca68bU;
    i ^= i >> 16;
    // Keeps the low 24 bits and divides by 2^24, so the result can be 0 but stays below 1.
    return (i & 0xFFFFFF) / double(0x1000000);
}

}  // namespace

// The low index puts the ground behind its siblings.
void GroundBackdrop::_enter_tree() { set_z_index(-100); }

void GroundBackdrop::_draw(eng::Canvas& c) {
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    const Vector2 view = tree->get_viewport_size();
    auto* combat = dynamic_cast<CombatManager*>(get_parent() ? get_parent()->find_child("CombatManager") : nullptr);
    const Rect2 field = combat ? combat->get_battle_rect() : Rect2(Vector2(), view);
    // The shake moves this node; the ground overhangs the screen so no edge shows.
    const Rect2 ground = Rect2(Vector2(), view).merge(field).grow(40);
    c.draw_rect(ground, Color::from_hex("2B2118"));

    // Broad patches of darker and warmer soil, then fine grit.
    const double scale = std::max(0.5, field.size.x / 1536.0);
    // Each patch uses three hash inputs of its own, i * 3 + 1 to i * 3 + 3; a fourth property
    // needs a larger stride, or patches would share values.
    for (uint32_t i = 0; i < 70; ++i) {
        const Vector2 p(field.position.x + hash01(i * 3 + 1) * field.size.x,
                        field.position.y + hash01(i * 3 + 2) * field.size.y);
        const double r = (60 + 160 * hash01(i * 3 + 3)) * scale;
        const bool warm = (i % 3) == 0;
        c.draw_circle(p, r, warm ? Color(0.36, 0.27, 0.17, 0.08) : Color(0.12, 0.09, 0.06, 0.1));
    }
    // Grit spreads over the whole ground, overhang included, while patches and tufts keep to the
    // field.
    for (uint32_t i = 0; i < 900; ++i) {
        const Vector2 p(ground.position.x + hash01(i * 5 + 11) * ground.size.x,
                        ground.position.y + hash01(i * 5 + 12) * ground.size.y);
        const double s = 1.5 + 2.5 * hash01(i * 5 + 13);
        const double tone = hash01(i * 5 + 14);
        c.draw_rect(Rect2(p.x, p.y, s, s), tone > 0.5 ? Color(0.45, 0.36, 0.24, 0.35) : Color(0.08, 0.06, 0.04, 0.4));
    }
    // Tufts of dry grass.
    for (uint32_t i = 0; i < 140; ++i) {
        const Vector2 p(field.position.x + hash01(i * 7 + 31) * field.size.x,
                        field.position.y + hash01(i * 7 + 32) * field.size.y);
        const Color g(0.33, 0.36, 0.16, 0.55);
        // Three blades from one root, leaning left, upright and right; negative y points up.
        for (int k = -1; k <= 1; ++k) c.draw_line(p, p + Vector2(k * 3.0 * scale, -7.0 * scale), g, 1.5);
    }

    if (!combat) return;
    if (combat->should_show_path_overlay()) {
        const double w = 58.0 * scale;
        for (const WorldRoute& route : combat->get_path_routes()) {
            // A single point has no segment to draw, and an empty route has no back() for the base
            // marker.
            if (route.size() < 2) continue;
            // Soft edge first, then the trodden bed, then a lighter rut down the middle.
            // Opaque layers, so the joins do not show as darker beads.
            const struct {
                double width;
                Color color;
            } layers[] = {{w + 18 * scale, Color(0.21, 0.16, 0.11, 1)},
                          {w + 6 * scale, Color(0.36, 0.28, 0.19, 1)},
                          {w - 4 * scale, Color(0.45, 0.35, 0.24, 1)},
                          {w * 0.45, Color(0.50, 0.40, 0.28, 1)}};
            // At scale 1 the widths are 76, 64, 54 and 26.1, so each layer leaves a rim of the one
            // beneath. The circles round off the corners and ends of the line.
            for (const auto& layer : layers) {
                c.draw_polyline(route, layer.color, layer.width);
                for (const Vector2& p : route) c.draw_circle(p, layer.width / 2, layer.color);
            }
            for (size_t i = 0; i + 1 < route.size(); ++i) {
                const Vector2 a = route[i], b = route[i + 1];
                // About one stone per 26 units at scale 1: a segment of 260 gets 10. One shorter
                // than 26, or of zero length, gets none, so the direction below is never taken
                // from two equal points.
                const int stones = static_cast<int>((b - a).length() / (26 * scale));
                for (int k = 0; k < stones; ++k) {
                    // Each stone stays in its own slice of the segment: stone 3 of 10 with a hash
                    // of 0.5 lands at 0.35.
                    const double t = (k + hash01(uint32_t(i * 97 + k))) / std::max(1, stones);
                    const Vector2 n = (b - a).normalized();
                    const Vector2 side(-n.y, n.x);
                    // The sideways offset reaches at most 0.4 * w, 23.2 at scale 1, inside the 27
                    // half-width of the trodden bed.
                    const Vector2 p = a.lerp(b, t) + side * ((hash01(uint32_t(i * 131 + k)) - 0.5) * w * 0.8);
                    c.draw_circle(p, (1.5 + 2 * hash01(uint32_t(i * 71 + k))) * scale, Color(0.68, 0.58, 0.44, 0.5));
                }
            }
            // The base at the route's end.
            c.draw_circle(route.back(), 30 * scale, Color(0.55, 0.2, 0.14, 0.55));
            c.draw_ring(route.back(), 26 * scale, 32 * scale, Color(0.9, 0.55, 0.35, 0.7), 40);
        }
    }
    // Build cells are drawn even when the path overlay is off.
    for (const auto& [cell, centre] : combat->get_build_cell_centers()) {
        (void)cell;
        const double r = 24 * scale;
        c.draw_circle(centre, r, Color(0.20, 0.16, 0.11, 0.55));
        c.draw_ring(centre, r - 2, r, Color(0.75, 0.62, 0.38, 0.35), 32);
    }
}

}  // namespace game
