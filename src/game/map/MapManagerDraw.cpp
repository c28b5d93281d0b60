// MapManager: one pass of immediate drawing per frame, in screen pixels. Every animation is a
// function of the effect clock t (seconds); nothing is stored between frames beyond the widget's
// hover, press, burst and tutorial-highlight state.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/map/MapManager.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Canvas;
using eng::Color;
using eng::Dictionary;
using eng::PI;
using eng::Rect2;
using eng::TAU;
using eng::Variant;
using eng::Vector2;
using eng::fposmod;

namespace {


Color hex(const char* h) { return Color::from_hex(h); }

// Outline of a circle as a polyline of `segments` pieces.
void ring(Canvas& c, const Vector2& center, double radius, int segments, const Color& col, double width) {
    if (radius <= 0.0) return;
    c.draw_arc(center, radius, 0.0, TAU, segments, col, width);
}

void disc(Canvas& c, const Vector2& center, double radius, const Color& col) {
    if (radius > 0.0 && col.a > 0.0) c.draw_circle(center, radius, col);
}

// A soft light on the map. The anchor is a fraction of the map rectangle and follows its size,
// while the radius is in screen pixels and stays the same on any map. The phase, in radians, keeps
// the lights from pulsing together.
struct Glow {
    Vector2 anchor;
    const char* color;
    double radius;
    double phase;
};
constexpr std::array<Glow, 9> ENV_GLOWS{{
    {{0.05, 0.14}, "FF8B42", 62, 0.0},
    {{0.015, 0.57}, "FFB45B", 40, 1.6},
    {{0.29, 0.44}, "FFB45B", 36, 0.7},
    {{0.18, 0.9}, "67C8FF", 34, 2.1},
    {{0.73, 0.15}, "6CCBFF", 36, 1.1},
    {{0.79, 0.74}, "69C0FF", 42, 2.8},
    {{0.97, 0.25}, "FFB15B", 38, 0.5},
    {{0.53, 0.32}, "6BD8FF", 32, 1.9},
    {{0.61, 0.67}, "9CFF76", 28, 3.4},
}};

// When drawing, only the type "torch" is tested for; any other text gets the crystal look. The
// intensity scales the halos, and for torches also flame height and opacity.
struct Prop {
    const char* type;
    Vector2 anchor;
    const char* color;  // null: none
    double intensity;
};
// paint_fixtures in MapStageArt.cpp paints a brazier or crystal cluster at these same anchors,
// with the same crystal colours. The tables are separate, so a prop moved here must be moved there
// too, or its effect floats beside its picture.
constexpr std::array<Prop, 9> STAGE_PROPS{{
    {"torch", {0.06, 0.14}, nullptr, 1.2},
    {"torch", {0.03, 0.49}, nullptr, 0.82},
    {"torch", {0.28, 0.42}, nullptr, 0.72},
    {"torch", {0.97, 0.25}, nullptr, 0.9},
    {"torch", {0.06, 0.9}, nullptr, 1.25},
    {"crystal", {0.18, 0.9}, "5CC3FF", 1.0},
    {"crystal", {0.73, 0.15}, "6CCBFF", 0.96},
    {"crystal", {0.79, 0.74}, "5CC3FF", 1.18},
    {"crystal", {0.93, 0.9}, "46D47E", 0.76},
}};

Vector2 at_anchor(const Rect2& r, const Vector2& a) {
    return Vector2(r.position.x + a.x * r.size.x, r.position.y + a.y * r.size.y);
}

// One marker look (locked, available, done, hovered), before the pressed additions.
struct Look {
    // Values for a marker at rest; _draw_marker adds the press boost on top. Radius and growth are
    // in pixels.
    double aura_radius, aura_alpha, spark_alpha;
    int spark_count;
    double core_alpha, shell_alpha, growth;
};

}  // namespace

// ---------------------------------------------------------------- states and tooltip

MapManager::NodeLook MapManager::node_look(const Dictionary& node) const {
    // Without a run state the node's own flags decide alone: nothing is replayable, and only
    // "visited" makes a node done.
    const RunState* rs = _run_state();
    const int id = MapManager::node_id(node);
    NodeLook s;
    s.shop = node.get_string("type") == "shop";
    s.replayable = rs && rs->is_replayable_battle_node(id);
    const bool visited = node.get_bool("visited");
    // A visited node is no longer available, except for a shop or a replayable battle. Available
    // and done can therefore both be true, as for a completed battle that can be replayed, and the
    // drawing code relies on the order in which it tests them.
    s.available = (node.get_bool("available") && !visited) || s.shop || s.replayable;
    s.done = !s.shop && ((rs && rs->is_node_completed(id)) || visited);
    s.hovered = id == _hovered_id;
    // Both must hold: once the timer has run out, the id alone no longer shows the node as
    // pressed.
    s.pressed = id == _pressed_id && _press_timer > 0.0;
    return s;
}

std::string MapManager::tooltip_title(const Dictionary& node) const {
    std::string label = node.get_string("label");
    if (!label.empty()) return label;
    const std::string type = node.get_string("type");
    if (type == "combat") return "Batalla";
    if (type == "elite") return "Elite";
    if (type == "treasure") return "Tesoro";
    if (type == "event") return "Evento";
    if (type == "shop") return "Tienda";
    if (type == "boss") return "Jefe final";
    return "Nodo";
}

std::string MapManager::tooltip_state(const Dictionary& node) const {
    const RunState* rs = _run_state();
    const int id = MapManager::node_id(node);
    // The tests run in order of precedence: a completed battle that can be replayed reads
    // "Rejugar", since it is caught before the "Completado" test, and a shop reads "Disponible"
    // even when visited.
    if (node.get_string("type") == "shop") return "Disponible";
    if (rs && rs->is_replayable_battle_node(id)) return "Rejugar";
    if ((rs && rs->is_node_completed(id)) || node.get_bool("visited")) return "Completado";
    if (node.get_bool("available")) return "Disponible";
    return "Bloqueado";
}

Rect2 MapManager::tooltip_rect(const Dictionary& node) const {
    const Vector2 pos = node.get_vector2("pos");
    const Rect2 r = get_visible_map_bounds();
    // Starts up and to the right of the node, then is pushed inside the visible map with a
    // 10-pixel gap; 182 and 54 are the box's 172 x 44 plus that gap. With bounds that start at 0
    // and are 1000 wide, a node at x = 950 asks for 978 and gets 818, so the box ends at 990.
    double x = pos.x + 28.0, y = pos.y - 54.0;
    // min before max: on a map too small for the box the left and top edges win.
    x = std::max(r.position.x + 10.0, std::min(x, r.position.x + r.size.x - 182.0));
    y = std::max(r.position.y + 10.0, std::min(y, r.position.y + r.size.y - 54.0));
    return Rect2(x, y, 172.0, 44.0);
}

// ---------------------------------------------------------------- the frame

void MapManager::_draw(Canvas& c) {
    // An empty list draws nothing at all, not even the backdrop. Otherwise the calls run from back
    // to front, and their order is the layering.
    const eng::Array& list = nodes();
    if (list.empty()) return;
    _draw_backdrop(c);
    _draw_frame(c);
    _draw_glows(c);
    _draw_props(c);
    _draw_motes_and_streaks(c);
    // Each node is finished, with its arrow and stars, before the next, so a later node is drawn
    // over an earlier one's stars. Bursts and the tooltip wait until after the loop so that no
    // marker hides them.
    for (const Variant& v : list) {
        if (!v.is_dict()) continue;
        const Dictionary& n = v.as_dict();
        _draw_marker(c, n);
        if (_tutorial_highlight_id >= 0 && MapManager::node_id(n) == _tutorial_highlight_id) _draw_tutorial_marker(c, n);
        if (node_look(n).done) _draw_stars(c, n);
    }
    _draw_bursts(c);
    _draw_tooltip(c);
}

void MapManager::_draw_backdrop(Canvas& c) const {
    const Vector2 s = _screen_size();
    c.draw_rect(Rect2(0, 0, s.x, s.y), hex("100A08"));
    disc(c, Vector2(0.14 * s.x, 0.18 * s.y), 220, get_world_color().with_alpha(0.06));
    disc(c, Vector2(0.83 * s.x, 0.8 * s.y), 260, Color(0.16, 0.28, 0.2, 0.09));
    disc(c, Vector2(0.5 * s.x, 0.12 * s.y), 180, Color(0.28, 0.42, 0.72, 0.04));
}

void MapManager::_draw_frame(Canvas& c) const {
    const Rect2& r = _map_rect;
    c.draw_rect(Rect2(r.position.x - 18, r.position.y - 18, r.size.x + 36, r.size.y + 36), Color(0, 0, 0, 0.26));
    if (_map_texture) c.draw_texture_rect(*_map_texture, r);
    c.draw_rect(r, hex("6A4B2A"), false, 3.0);
    c.draw_rect(Rect2(r.position.x + 10, r.position.y + 10, r.size.x - 20, r.size.y - 20), Color(1, 1, 1, 0.12), false,
                1.0);
}

void MapManager::_draw_glows(Canvas& c) const {
    const double t = _effect_clock;
    for (const Glow& g : ENV_GLOWS) {
        const Vector2 center = at_anchor(_map_rect, g.anchor);
        const Color col = hex(g.color);
        // p swings between 0.64 and 1.0 and changes the three large shapes by a few percent: for
        // radius 62 the widest disc goes from about 82 to 85 pixels. The small core keeps its size
        // and bobs 6 pixels up and down instead.
        const double p = 0.82 + 0.18 * std::sin(2.3 * t + g.phase);
        disc(c, center, g.radius * (1.25 + 0.12 * p), col.with_alpha(0.06));
        disc(c, center, g.radius * (0.72 + 0.08 * p), col.with_alpha(0.11));
        ring(c, center, g.radius * (0.9 + 0.08 * p), 28, col.with_alpha(0.22), 2.0);
        disc(c, center + Vector2(0, 6 * std::sin(2.8 * t + g.phase)), 0.24 * g.radius, col.with_alpha(0.18));
    }
}

void MapManager::_draw_props(Canvas& c) const {
    const double t = _effect_clock;
    for (const Prop& prop : STAGE_PROPS) {
        const Vector2 center = at_anchor(_map_rect, prop.anchor);
        const double I = prop.intensity;
        if (std::string_view(prop.type) == "torch") {
            // The centre's x goes into the phase, so torches at different places flicker out of
            // step.
            const double p = 0.78 + 0.22 * std::sin(5.6 * t + 0.01 * center.x);
            disc(c, center + Vector2(0, 11), 28 * I, Color(1, 0.52, 0.12, 0.12 * p));
            disc(c, center + Vector2(0, 2), 18 * I, Color(1, 0.76, 0.22, 0.16 * p));
            for (int k = 0; k <= 7; ++k) {
                const double u = k / 7.0;
                const double x = -9.0 + 18.0 * u;
                const double w = std::sin((6.2 + u) * t + 5.4 * u);
                const Vector2 tip = center + Vector2(x + 2.3 * w, -14.0 - (0.5 * w + 0.5) * 24.0 * I);
                c.draw_line(center + Vector2(0.3 * x, 8), tip, Color(1, 0.42, 0.08, 0.28 * I), 2.1);
                disc(c, tip, 1.8 + (0.5 * w + 0.5) * 1.8, Color(1, 0.94, 0.62, 0.26 * I));
            }
            for (int k = 0; k <= 5; ++k) {
                const double a = (1.6 + 0.2 * k) * t + 1.1 * k;
                disc(c, center + Vector2(std::cos(a) * (9 + 1.7 * k), -10 - std::sin(1.7 * a) * (10 + 1.8 * k)),
                     1.2 + 0.16 * k, Color(1, 0.7, 0.26, 0.22));
            }
        } else {
            const Color col = prop.color ? hex(prop.color) : hex("5CC3FF");
            const double p = 0.76 + 0.24 * std::sin(3.6 * t + 0.008 * center.x);
            disc(c, center, 24 * I, col.with_alpha(0.08 * p));
            disc(c, center, 14 * I, col.with_alpha(0.14 * p));
            for (int k = 0; k <= 3; ++k) {
                const double a = 0.9 * t + k * PI / 2.0;
                const Vector2 d(std::cos(a), std::sin(a));
                c.draw_line(center - d * 6.0, center + d * (16 + 7 * p), col.with_alpha(0.18), 1.4);
            }
            for (int k = 0; k <= 6; ++k) {
                const double a = (1.3 + 0.18 * k) * t + 0.92 * k;
                disc(c, center + Vector2(std::cos(a), std::sin(1.4 * a)) * (10 + 1.4 * k),
                     1.3 + std::fmod(0.7 * k, 1.0), Color(0.9, 0.98, 1, 0.22));
            }
        }
    }
}

void MapManager::_draw_motes_and_streaks(Canvas& c) const {
    const double t = _effect_clock;
    const Rect2& R = _map_rect;
    static const Color mote_colors[3] = {Color(0.46, 0.82, 1, 0.16), Color(0.58, 1, 0.56, 0.13),
                                         Color(1, 0.82, 0.42, 0.16)};
    // Each mote's path follows from its index and the clock: s stands in for a random seed, and
    // the fmod terms spread speed and size. Mote 1 has s = 1.173, so it starts 137 pixels from the
    // left edge and drifts right at about 18 pixels a second, until fposmod wraps it back.
    for (int i = 0; i <= 71; ++i) {
        const double s = 1.173 * i;
        const double x = R.position.x + fposmod(117 * s + t * (12 + std::fmod(5 * s, 9.0)), R.size.x);
        // The resting height lies between 80 pixels below the top and 60 above the bottom, before
        // the sway of 10. The modulus needs a map taller than 140 pixels, which the minimum size
        // in layout_nodes provides.
        const double y = R.position.y + 80 + fposmod(83 * s, R.size.y - 140) +
                         10 * std::sin(t * (1.2 + std::fmod(s, 0.7)) + s);
        const Color col = mote_colors[i % 3];
        disc(c, Vector2(x, y), 1.2 + std::fmod(2.3 * s, 1.6), col);
        if (i % 4 == 0) c.draw_line(Vector2(x - 4, y), Vector2(x + 4, y), col.with_alpha(col.a * 0.5), 1.1);
    }
    for (int i = 0; i <= 15; ++i) {
        const double s = 0.83 * i;
        // Only the start is wrapped, so a streak near the right edge can stick out past it by up
        // to 36 pixels.
        const Vector2 start(R.position.x + fposmod(241 * s + 24 * t, R.size.x),
                            R.position.y + 36 + fposmod(131 * s, R.size.y - 72));
        const Vector2 end = start + Vector2(14 + std::fmod(33 * s, 22.0), -7 + 10 * std::sin(1.8 * t + s));
        c.draw_line(start, end, i % 2 == 0 ? Color(1, 0.83, 0.44, 0.08) : Color(0.62, 0.9, 1, 0.1), 1.2);
    }
}

void MapManager::_draw_marker(Canvas& c, const Dictionary& node) const {
    const double t = _effect_clock;
    const int id = MapManager::node_id(node);
    const Vector2 pos = node.get_vector2("pos");
    const double r = get_node_radius(&node);
    const NodeLook st = node_look(node);
    const Color N = node.get("marker_color").as_color(node_color_for_type(node.get_string("type")));

    Look look;
    Color X = N;
    // Available comes before done, so a completed battle that can be replayed looks open. Hovered
    // comes last, so its larger look goes to locked nodes only; an available or done node shows
    // hovering through the extra halo and rays further down.
    if (st.available) {
        look = {std::max(22.0, 1.34 * r), 0.08, 0.18, 6, 0.34, 0.12, 0};
    } else if (st.done) {
        X = hex("7FDE85");
        look = {std::max(20.0, 1.28 * r), 0.07, 0.12, 4, 0.28, 0.1, 0};
    } else if (st.hovered) {
        look = {std::max(26.0, 1.54 * r), 0.14, 0.24, 8, 0.4, 0.16, 4};
    } else {
        look = {std::max(16.0, 1.22 * r), 0.035, 0.04, 2, 0.24, 0.08, 0};
    }
    const double shell_radius = std::max(10.0, 0.92 * r);
    const double core_radius = std::max(6.0, 0.44 * r);
    double ring_radius = std::max(core_radius + 5.0, 0.94 * r);
    double orbit_bias = 0.0;
    if (st.pressed) {
        look.aura_alpha += 0.1;
        look.spark_alpha += 0.14;
        look.spark_count += 5;
        // Capped because the hovered look would otherwise reach 0.4 + 0.18 = 0.58.
        look.core_alpha = std::min(0.56, look.core_alpha + 0.18);
        look.shell_alpha += 0.12;
        look.aura_radius += 14;
        ring_radius += 6;
        orbit_bias = 8;
        look.growth += 8;
    }
    // g is a slow breathing of 0.4 to 3.2 pixels on top of the look's growth, q a faster pulse
    // from 0.56 to 1.0. The id in both phases keeps the markers from moving in unison. The shell
    // takes all of g, the ring 0.55 and the core 0.18 of it, so the outside moves most.
    const double g = look.growth + 1.8 + 1.4 * std::sin(1.7 * t + 0.83 * id);
    const double q = 0.78 + 0.22 * std::sin(3.5 * t + id);
    const double S = shell_radius + g + 2 * q;
    const double rho = ring_radius + 0.55 * g;
    const double kappa = core_radius + 0.18 * g;
    const double A = look.aura_radius;
    const double b = look.aura_alpha;
    const Color white(1, 1, 1, 1);

    disc(c, pos, S, X.with_alpha(look.shell_alpha));
    disc(c, pos + Vector2(-0.12 * r, -0.16 * r), 0.36 * S, white.with_alpha(st.pressed ? 0.1 : 0.06));
    c.draw_arc(pos, S + 2, 1.02 * PI, 1.96 * PI, 24, white.with_alpha(0.055), 1.2);
    const bool lit = st.available || st.hovered || st.pressed;
    ring(c, pos, rho, 32, X.with_alpha(lit ? 0.74 : 0.34), st.pressed ? 1.8 : 1.5);
    c.draw_arc(pos, std::max(8.0, rho - 7), -0.22 * PI, 0.42 * PI, 20, X.with_alpha(0.2), 1.1);
    disc(c, pos, kappa, X.with_alpha(look.core_alpha));
    disc(c, pos + Vector2(-0.08 * r, -0.1 * r), 0.42 * kappa, white.with_alpha(0.16));
    // Done is tested first this time, so a replayable battle keeps its completed centre dot inside
    // the colours of an available node.
    if (st.done)
        disc(c, pos, std::max(2.4, 0.26 * kappa), Color(0.96, 1, 0.92, 0.88));
    else if (st.available || st.hovered)
        disc(c, pos, std::max(1.8, 0.2 * kappa), white.with_alpha(0.92));

    // The halo is laid over the shell and core in thin layers and tints them as well. Only a
    // locked node that is neither hovered nor pressed takes the other branch, with a far fainter
    // disc and ring.
    if (st.available || st.done || st.hovered || st.pressed) {
        disc(c, pos, A + 7 * q, X.with_alpha(b));
        disc(c, pos, 0.72 * A + 2.2 * q, X.with_alpha(0.58 * b));
        ring(c, pos, 0.84 * A + 2.2 * q, 28, X.with_alpha(2.2 * b), 1.4);
        if (st.hovered) {
            disc(c, pos, A + 16 + 9 * q, X.with_alpha(0.09));
            for (int j = 0; j <= 3; ++j) {
                const double a = 1.8 * t + j * PI / 3.0;
                const Vector2 d(std::cos(a), std::sin(a));
                c.draw_line(pos + d * 10.0, pos + d * (22 + 8 * q), X.with_alpha(0.16), 1.4);
            }
        }
        if (st.pressed) {
            disc(c, pos, A + 22 + 10 * q, X.with_alpha(0.08));
            ring(c, pos, rho + 12 + 2 * q, 26, white.with_alpha(0.24), 1.8);
        }
    } else {
        disc(c, pos, 0.62 * A + 1.4 * q, X.with_alpha(0.022));
        ring(c, pos, rho + 0.9 * q, 24, X.with_alpha(0.14), 1.0);
    }

    for (int j = 0; j < look.spark_count; ++j) {
        // As with the motes, s replaces stored randomness: node id and spark index fix each
        // spark's speed, orbit and size. The max inside the second fmod keeps its modulus at 6 or
        // more on small nodes.
        const double s = 2.13 * id + 0.91 * j;
        const double angle = t * (0.8 + std::fmod(s, 1.1)) + s;
        double orbit = std::max(0.52 * r, 10.0) + std::fmod(5 * s, std::max(6.0, 0.38 * r));
        if (st.available) orbit += 4;
        orbit += orbit_bias;
        const double wobble = 2.2 * std::sin(2.2 * t + 1.7 * s);
        disc(c, pos + Vector2(std::cos(angle), std::sin(angle)) * (orbit + wobble), 1.6 + std::fmod(2.7 * s, 1.2),
             X.with_alpha(look.spark_alpha));
    }
}

void MapManager::_draw_tutorial_marker(Canvas& c, const Dictionary& node) const {
    const double t = _effect_clock;
    const Vector2 pos = node.get_vector2("pos");
    const double r = get_node_radius(&node);
    const Color N = node.get("marker_color").as_color(node_color_for_type(node.get_string("type")));
    // p runs from 0 to 1 and moves ring and arrow together: the ring sits 18 to 26 pixels outside
    // the node's radius and the shaft is 34 to 40 long, while the arrow's tip stays fixed.
    const double p = 0.5 + 0.5 * std::sin(5 * t);
    const double rho = r + 18 + 8 * p;
    const Vector2 tip = pos + Vector2(0, -r - 10);
    const Vector2 tail = tip + Vector2(0, -(34 + 6 * p));
    const Color H(1, 0.95, 0.62, 0.9);
    disc(c, pos, rho + 12, N.with_alpha(0.08));
    ring(c, pos, rho, 36, H, 3.0);
    c.draw_line(tail, tip, H, 4.0);
    c.draw_colored_polygon({tip, tip + Vector2(-10, -18), tip + Vector2(10, -18)}, H);
}

void MapManager::_draw_stars(Canvas& c, const Dictionary& node) const {
    RunState* rs = _run_state();
    const Vector2 pos = node.get_vector2("pos");
    const double r = get_node_radius(&node);
    const int stars = std::clamp(rs ? rs->get_node_stars(MapManager::node_id(node)) : 0, 0, 3);
    const Vector2 row = pos + Vector2(0, r + 22);
    for (int j = 0; j < 3; ++j) {
        const Vector2 center = row + Vector2(-15.0 + 15.0 * j, 0);
        std::vector<Vector2> pts;
        pts.reserve(10);
        // Ten points, 36 degrees apart, alternate between outer radius 5.8 and inner radius 2.6.
        // Starting at -PI / 2 puts the first tip straight up.
        for (int m = 0; m < 10; ++m) {
            const double a = -PI / 2.0 + m * PI / 5.0;
            const double rad = m % 2 == 0 ? 5.8 : 2.6;
            pts.push_back(center + Vector2(std::cos(a), std::sin(a)) * rad);
        }
        const bool earned = j < stars;
        c.draw_colored_polygon(pts, earned ? hex("F0C85D") : Color(0.18, 0.14, 0.1, 0.68));
        c.draw_polyline(pts, earned ? hex("FFF1C1") : Color(1, 1, 1, 0.14), 1.2, true);
    }
}

void MapManager::_draw_bursts(Canvas& c) const {
    for (const ClickBurst& b : _bursts) {
        // p is the burst's progress from 0 to 1; the floor of 0.001 avoids dividing by a duration
        // of 0. Halfway, at p = 0.5, the ring has radius 33 and alpha 0.17, and at p = 1
        // everything has faded out.
        const double p = std::clamp(b.age / std::max(0.001, b.duration), 0.0, 1.0);
        ring(c, b.center, 10 + 46 * p, 36, b.color.with_alpha(0.34 * (1 - p)), 2.3);
        disc(c, b.center, 10 + 12 * p, b.color.with_alpha(0.34 * 0.32 * (1 - p)));
        for (int j = 0; j <= 9; ++j) {
            // 0.628 is about a tenth of a full turn, so the ten sparks start evenly spaced, turned
            // by the seed.
            const double s = 0.628 * j + b.seed;
            const double angle = s + p * (4.6 + std::fmod(s, 1.4));
            disc(c, b.center + Vector2(std::cos(angle), std::sin(angle)) * (6 + 34 * p), 1.8,
                 b.color.with_alpha(0.45 * (1 - p)));
        }
    }
}

void MapManager::_draw_tooltip(Canvas& c) const {
    const Dictionary* node = find_node(_hovered_id);
    if (_hovered_id < 0 || !node) return;
    const Rect2 box = tooltip_rect(*node);
    // The world colour is the last resort: the node's own marker_color wins, then its type's entry
    // in NODE_COLORS.
    Color outline = get_world_color();
    const Variant own = node->get("marker_color");
    const Variant by_type = NODE_COLORS().get(node->get("type"));
    if (own.is_color())
        outline = own.as_color();
    else if (by_type.is_color())
        outline = by_type.as_color();
    c.draw_rect(box, Color(0.12, 0.08, 0.06, 0.94));
    c.draw_rect(box, outline, false, 1.5);
    eng::TextStyle title;
    title.size = 15;
    title.color = hex("FFEAB9");
    eng::TextStyle state;
    state.size = 13;
    state.color = Color(1, 1, 1, 0.68);
    c.draw_text_baseline(box.position + Vector2(10, 18), tooltip_title(*node), title);
    c.draw_text_baseline(box.position + Vector2(10, 33), tooltip_state(*node), state);
}

}  // namespace game
