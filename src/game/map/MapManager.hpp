// MapManager: the stage map widget, a child of the map screen named "MapManager". It owns the
// fixed fourteen-node table NODE_SPECS (data/constants/MapManager.consts), turns it into the
// run's node list and keeps that list in RunState::map_data, where it works on the records in
// place (RunState writes the availability flags, the widget writes each node's screen `pos`).
// It lays the nodes over the stage picture, hit-tests the pointer, holds back every node but the
// tutorial's own while the first-play tutorial is pending, enters a chosen node and announces it
// through node_selected; the map screen opens the node's screen.
//
// Code is split by responsibility: MapManager.cpp (tables, building and reusing the list,
// preparation, operations), MapManagerLayout.cpp (layout, radii, hit testing, presses, node
// entry) and MapManagerDraw.cpp (the per-frame drawing of the map, markers, bursts, tooltip).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"
#include "game/services/ConstantsFiles.hpp"

namespace eng {
class Canvas;
}

namespace game {

class RunState;
class AudioManager;
class DisplayProfile;
class GameData;

class MapManager : public eng::Node2D {
public:
    static constexpr const char* CONSTANTS_PATH = ConstantsFiles::MAP_MANAGER;
    static constexpr eng::Vector2 MAP_DESIGN_SIZE{1536.0, 1024.0};
    static constexpr eng::Vector2 MAP_SAFE_MARGIN{0.0, 0.0};  // kept free around the map, half each side
    static constexpr double DEFAULT_NODE_SIZE_PX = 66.0;       // diameter, design pixels
    static constexpr double NODE_HIT_RADIUS = 38.0;            // px, smallest on a large screen
    static constexpr double TOUCH_NODE_HIT_RADIUS = 64.0;      // px, smallest on a compact layout
    static constexpr double CLICK_BURST_DURATION = 0.7;        // s
    static constexpr double NODE_PRESS_HOLD_DURATION = 0.18;   // s
    static constexpr const char* DEFAULT_MAP_TEXTURE_PATH = "assets/mapa/mapa stage 1.png";
    static constexpr double MIN_NODE_RADIUS = 8.0;  // px
    // A node counts as on screen when its plaza (its radius times this, plus the margin in px)
    // lies whole inside the screen.
    static constexpr double NODE_ON_SCREEN_RADIUS_SCALE = 1.3;
    static constexpr double NODE_ON_SCREEN_MARGIN = 12.0;
    static constexpr eng::Vector2 MIN_MAP_SIZE{320.0, 240.0};

    // ---- the node table ----
    // The normalised rows of NODE_SPECS (MapNodeSpec records: id, type, label, marker_color,
    // map_pos_px, node_size_px, starts_available only when true, requires only when not empty,
    // connections), read through the shared constants cache; re-read after a reload.
    static const eng::Array& NODE_SPECS();
    // Type -> marker colour, for nodes without their own.
    static const eng::Dictionary& NODE_COLORS();
    // Normalises a raw NODE_SPECS value: colours from Color(r, g, b, a) or "RRGGBB" (both rounded
    // to 8 bits a channel, so the authored and the editor's forms read as the same table), sizes
    // as reals, id lists as integers. Rows that are not records or lack an integer id are dropped
    // (logged).
    static eng::Array normalize_node_specs(const eng::Variant& raw);
    // A fresh read of the table from a constants file (for the developer seeders, bypassing the
    // cache). False with `out` untouched when the file or the constant cannot be read.
    static bool load_node_specs(const std::string& path, eng::Array& out);
    // The marker colour of a node type (NODE_COLORS), white for any other type.
    static eng::Color node_color_for_type(const std::string& type);
    // A MapNode record built from one table row, with the run flags of a fresh map.
    static eng::Dictionary build_map_node(const eng::Dictionary& authored);
    // Whether a stored list matches the table closely enough to be reused.
    static bool can_reuse_nodes(const eng::Dictionary& map_data, const eng::Array& specs);
    // The `id` of a node record; -1 when it has none.
    static int node_id(const eng::Dictionary& node);

    MapManager();
    ~MapManager() override;
    const char* class_name() const override { return "MapManager"; }

    // ---- operations ----
    // Builds the node list from the table, stores it in RunState and refreshes availability.
    void generate_map();
    // Where the stage picture lies on screen, its shape kept: it may reach past two opposite
    // edges of the screen (cover) or leave bands there (fit).
    eng::Rect2 get_map_bounds() const { return _map_rect; }
    // The part of the map rectangle that is on screen: where controls over the map go.
    eng::Rect2 get_visible_map_bounds() const;
    // The node's `pos`; (0, 0) for an id that is not on the map.
    eng::Vector2 get_node_screen_position(int id) const;
    // A square about the node's `pos` of half side hit radius + extra_padding; all zero for an id
    // that is not on the map.
    eng::Rect2 get_node_input_rect(int id, double extra_padding = 18.0) const;
    // Rows of the table that count towards progress (all but the shop): 13.
    int get_total_node_count() const;
    // Completes RunState's current node and takes its node list again.
    void complete_current_node();
    // Lays the nodes out again from the run's list after the run state changed them.
    void show_run_progress();
    void set_tutorial_highlight_node(int id);
    void clear_tutorial_highlight() { set_tutorial_highlight_node(-1); }
    int get_tutorial_highlight_node() const { return _tutorial_highlight_id; }
    // The stored record itself; null for an id that is not on the map.
    eng::Dictionary* find_node(int id);
    const eng::Dictionary* find_node(int id) const;
    // The stored record, or an empty record for an id that is not on the map.
    const eng::Dictionary& get_node_by_id(int id) const;
    // The map is drawn anew every frame; kept for callers that ask for a redraw.
    void draw_map() {}

    // ---- the node list ----
    // The run's MapNode list: RunState's list under map_data["nodes"] once the widget uses it,
    // else the widget's own (no RunState, or RunState's list is gone).
    eng::Array& nodes();
    const eng::Array& nodes() const;
    // Makes the widget work on RunState's list (keeps its own when RunState has none).
    void use_run_state_nodes();

    // ---- layout, radii, hit testing ----
    // The stage picture keeps its 3:2 shape: it covers the screen when every node's plaza then
    // stays on screen, else it is fitted whole (at least 320 x 240 pixels either way).
    void layout_nodes();
    // Screen radius of a node record (null: the default size).
    double get_node_radius(const eng::Dictionary* node) const;
    double get_node_hit_radius(const eng::Dictionary* node) const;
    // The nearest node whose hit circle holds the point (earlier in the list on a tie); -1 none.
    int hit_test(const eng::Vector2& point) const;

    // ---- signals ----
    // The chosen node (a copy of the stored record), after it was entered or, under the
    // first-play rules, only announced.
    eng::Signal<const eng::Dictionary&> node_selected;
    eng::Signal<> map_updated;

    // Called at the start of every press, before the node under it is looked at. The map screen
    // uses it to hold the tutorial's base node open across availability refreshes.
    std::function<void()> on_press_started;

    // ---- state (map screen and tests) ----
    struct ClickBurst {
        eng::Vector2 center;
        eng::Color color;
        double age = 0.0;       // s
        double duration = 0.0;  // s
        double seed = 0.0;
    };
    int get_hovered_node_id() const { return _hovered_id; }
    int get_pressed_node_id() const { return _pressed_id; }
    double get_press_timer() const { return _press_timer; }
    double get_effect_clock() const { return _effect_clock; }
    void set_effect_clock(double t) { _effect_clock = t; }
    const std::vector<ClickBurst>& get_click_bursts() const { return _bursts; }
    const eng::TextureRef& get_map_texture() const { return _map_texture; }
    // True when the stage picture is the generated one (the packaged picture is missing).
    bool is_map_texture_generated() const { return _map_texture_generated; }
    const eng::Dictionary& get_world_data() const { return _world_data; }
    eng::Color get_world_color() const;
    // Whether the first-play rules hold presses back (see MapManagerLayout.cpp).
    bool first_play_rules_active() const;

    // Marker states of one node, as the drawing and the tooltip read them.
    struct NodeLook {
        bool shop = false, replayable = false, available = false, done = false;
        bool hovered = false, pressed = false;
    };
    NodeLook node_look(const eng::Dictionary& node) const;
    // The tooltip's title and state line.
    std::string tooltip_title(const eng::Dictionary& node) const;
    std::string tooltip_state(const eng::Dictionary& node) const;
    // The tooltip box in screen pixels (already kept 10 px inside the map rectangle).
    eng::Rect2 tooltip_rect(const eng::Dictionary& node) const;

    void _ready() override;
    void _process(double delta) override;
    bool _input(const eng::InputEvent& ev) override;
    void _notification_resized() override;
    void _draw(eng::Canvas& c) override;

private:
    RunState* _run_state() const;
    AudioManager* _audio() const;
    DisplayProfile* _display() const;
    GameData* _game_data() const;
    void _load_map_texture();
    void _handle_press(const eng::Vector2& point);
    void _enter_node(eng::Dictionary& node);
    eng::Vector2 _screen_size() const;

    // MapManagerDraw.cpp
    void _draw_backdrop(eng::Canvas& c) const;
    void _draw_frame(eng::Canvas& c) const;
    void _draw_glows(eng::Canvas& c) const;
    void _draw_props(eng::Canvas& c) const;
    void _draw_motes_and_streaks(eng::Canvas& c) const;
    void _draw_marker(eng::Canvas& c, const eng::Dictionary& node) const;
    void _draw_tutorial_marker(eng::Canvas& c, const eng::Dictionary& node) const;
    void _draw_stars(eng::Canvas& c, const eng::Dictionary& node) const;
    void _draw_bursts(eng::Canvas& c) const;
    void _draw_tooltip(eng::Canvas& c) const;

    eng::Array _own_nodes;
    bool _uses_run_state_list = false;
    eng::Rect2 _map_rect{120, 84, 1152, 768};
    eng::TextureRef _map_texture;
    bool _map_texture_generated = false;
    eng::Dictionary _world_data;
    int _hovered_id = -1;
    int _pressed_id = -1;
    double _press_timer = 0.0;   // s
    double _effect_clock = 0.0;  // s since the widget started
    std::vector<ClickBurst> _bursts;
    int _tutorial_highlight_id = -1;
};

}  // namespace game
