// MapManager: laying the nodes over the map rectangle, node radii, hit testing, pointer presses
// with the first-play rules, and entering a node.
#include <algorithm>
#include <cmath>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/map/MapManager.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

Vector2 MapManager::_screen_size() const {
    return get_tree() ? get_tree()->get_viewport_size() : MAP_DESIGN_SIZE;
}

// ---------------------------------------------------------------- layout

void MapManager::layout_nodes() {
    const Vector2 s = _screen_size();
    const Vector2 m = MAP_SAFE_MARGIN;
    // Half the margin goes to each side; the max keeps the room at least 1 x 1 on a screen smaller
    // than the margin.
    const eng::Rect2 room(std::floor(m.x * 0.5), std::floor(m.y * 0.5), std::max(1.0, s.x - m.x),
                          std::max(1.0, s.y - m.y));
    const Vector2 D = MAP_DESIGN_SIZE;
    // Never smaller than 320 x 240 pixels, whatever the screen.
    const double least = std::max(MIN_MAP_SIZE.x / D.x, MIN_MAP_SIZE.y / D.y);
    // Centres a frame of the design's proportions in the room. A frame larger than the room hangs
    // over it equally on opposite sides.
    auto frame_at = [&](double scale) {
        scale = std::max(scale, least);
        const Vector2 size(std::floor(D.x * scale), std::floor(D.y * scale));
        return eng::Rect2(std::floor(room.position.x + (room.size.x - size.x) / 2),
                          std::floor(room.position.y + (room.size.y - size.y) / 2), size.x, size.y);
    };
    auto place = [&] {
        for (Variant& v : nodes()) {
            if (!v.is_dict()) continue;
            Dictionary& n = v.dict_mut();
            // A map_pos_px of (0, 0) counts as not set, and the anchor, or else the map's centre,
            // takes over. The stored "pos" is an absolute screen point, so place() has to run
            // again after every change of _map_rect.
            const Vector2 px = n.get_vector2("map_pos_px");
            Vector2 anchor(px.x / D.x, px.y / D.y);
            if (px.x == 0.0 && px.y == 0.0) anchor = n.get_vector2("anchor", Vector2(0.5, 0.5));
            n.set("pos", Variant(Vector2(_map_rect.position.x + anchor.x * _map_rect.size.x,
                                         _map_rect.position.y + anchor.y * _map_rect.size.y)));
        }
    };
    auto all_nodes_on_screen = [&] {
        const eng::Rect2 screen(Vector2(), s);
        for (const Variant& v : nodes()) {
            if (!v.is_dict()) continue;
            const Dictionary& n = v.as_dict();
            const Vector2 p = n.get_vector2("pos");
            // The radius comes from the current _map_rect, so this check means something only
            // after the frame is set and place() has run. It tests against the whole screen, not
            // the room.
            const double r = NODE_ON_SCREEN_RADIUS_SCALE * get_node_radius(&n) + NODE_ON_SCREEN_MARGIN;
            if (p.x - r < screen.position.x || p.y - r < screen.position.y || p.x + r > screen.end().x ||
                p.y + r > screen.end().y)
                return false;
        }
        return true;
    };
    // Stretching the picture to the screen would turn its round plazas into ovals.
    _map_rect = frame_at(std::max(room.size.x / D.x, room.size.y / D.y));
    place();
    if (all_nodes_on_screen()) return;
    _map_rect = frame_at(std::min(room.size.x / D.x, room.size.y / D.y));
    place();
}

eng::Rect2 MapManager::get_visible_map_bounds() const {
    // When map and screen don't overlap, the whole map is returned, so that tooltip_rect isn't
    // clamped to an empty area.
    const eng::Rect2 on_screen = _map_rect.intersection(eng::Rect2(Vector2(), _screen_size()));
    return on_screen.has_area() ? on_screen : _map_rect;
}

double MapManager::get_node_radius(const Dictionary* node) const {
    const double scale = std::min(_map_rect.size.x / MAP_DESIGN_SIZE.x, _map_rect.size.y / MAP_DESIGN_SIZE.y);
    double size = DEFAULT_NODE_SIZE_PX;
    if (node) {
        // The stored size is a diameter in design pixels, hence the 0.5 below. Missing,
        // non-numeric or infinite values fall back to the default, and MIN_NODE_RADIUS catches
        // tiny or negative results.
        const Variant s = node->get("node_size_px");
        if (s.is_number() && std::isfinite(s.as_float())) size = s.as_float();
    }
    return std::max(MIN_NODE_RADIUS, size * scale * 0.5);
}

double MapManager::get_node_hit_radius(const Dictionary* node) const {
    const double r = get_node_radius(node);
    const DisplayProfile* dp = _display();
    // Without a DisplayProfile the static rule decides from the screen size. The target is larger
    // than the drawn node: radius 20 gives 38 on a compact layout and 31 otherwise, unless the
    // fixed minimum is larger.
    const bool compact = dp ? dp->is_compact_layout(_screen_size()) : DisplayProfile::compact_for(_screen_size(), false);
    return compact ? std::max(TOUCH_NODE_HIT_RADIUS, 1.9 * r) : std::max(NODE_HIT_RADIUS, 1.55 * r);
}

int MapManager::hit_test(const Vector2& point) const {
    int best = -1;
    double best_dist = 0.0;
    for (const Variant& v : nodes()) {
        if (!v.is_dict()) continue;
        const Dictionary& n = v.as_dict();
        const double d = point.distance_to(n.get_vector2("pos"));
        if (d > get_node_hit_radius(&n)) continue;
        // Hit areas can overlap. The nearest centre wins, and on an exact tie the earlier node in
        // the list, because the comparison is strict.
        if (best < 0 || d < best_dist) {
            best = MapManager::node_id(n);
            best_dist = d;
        }
    }
    return best;
}

// ---------------------------------------------------------------- input

bool MapManager::first_play_rules_active() const {
    const RunState* rs = _run_state();
    // A tutorial replayed in a later run marks the base too; its press only advances the
    // tutorial, it never enters the battle (which would refill lives and reset the gold).
    return rs && (!rs->tutorial_completed || _tutorial_highlight_id >= 0);
}

bool MapManager::_input(const eng::InputEvent& ev) {
    if (nodes().empty()) return false;
    if (ev.type == eng::InputType::MouseMotion || ev.type == eng::InputType::TouchDrag) {
        _hovered_id = hit_test(ev.position);
    } else if (ev.is_press()) {
        _handle_press(ev.position);
    }
    return false;  // the widget only looks
}

void MapManager::_handle_press(const Vector2& point) {
    if (on_press_started) on_press_started();
    const int selected = hit_test(point);
    if (selected != _hovered_id) _hovered_id = selected;
    if (selected < 0) return;
    // Set before the checks below, so a locked or disallowed node still shows the pressed look;
    // the returns that follow only withhold the burst and the entry.
    _pressed_id = selected;
    _press_timer = NODE_PRESS_HOLD_DURATION;

    Dictionary* node = find_node(selected);
    if (!node) return;
    RunState* rs = _run_state();
    const bool shop = node->get_string("type") == "shop";
    const bool replayable = rs && rs->is_replayable_battle_node(selected);
    if (!node->get_bool("available")) return;
    if (node->get_bool("visited") && !shop && !replayable) return;

    const bool first_play = first_play_rules_active();
    if (first_play) {
        // While these rules apply a single node reacts: the highlighted one, or the fixed tutorial
        // node when nothing is highlighted.
        const int allowed = _tutorial_highlight_id >= 0 ? _tutorial_highlight_id : RunState::FIRST_PLAY_TUTORIAL_NODE_ID;
        if (selected != allowed) return;
    }

    ClickBurst burst;
    burst.center = node->get_vector2("pos");
    burst.color = node->get_color("marker_color", eng::Color(1, 1, 1, 1));
    burst.age = 0.0;
    burst.duration = CLICK_BURST_DURATION;
    // Adding the clock gives repeated presses on one node different starting angles for their
    // sparks.
    burst.seed = selected * 0.71 + _effect_clock;
    _bursts.push_back(burst);

    if (first_play && _tutorial_highlight_id >= 0 && selected == _tutorial_highlight_id) {
        if (AudioManager* audio = _audio()) audio->play_ui_click();
        const Dictionary announced = *node;  // a copy: listeners may change the list
        node_selected.emit(announced);
        return;
    }
    _enter_node(*node);
}

void MapManager::_enter_node(Dictionary& node) {
    const int id = MapManager::node_id(node);
    const std::string type = node.get_string("type");
    RunState* rs = _run_state();
    // Read before enter_node runs, so that nothing the entry adds to node_cache can hide a first
    // visit. The relic gold below is paid on a first entry only.
    const bool first_entry = rs && !rs->node_cache.has(Variant(id));
    if (AudioManager* audio = _audio()) audio->play_ui_click();
    if (rs) {
        rs->enter_node(id, type);
        // After the entry, which set the battle's starting gold.
        if (const int bonus = rs->relic_bonus(RelicEffect::Kind::GOLD_ON_ENTER); first_entry && bonus > 0) rs->add_gold(bonus);
    }
    const Dictionary chosen = node;  // a copy: listeners may change the list
    node_selected.emit(chosen);
}

}  // namespace game
