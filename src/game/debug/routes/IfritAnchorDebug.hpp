// IfritAnchorDebug: the fire-enemy anchor tuner ("scenes/IfritAnchorDebug"). One fire enemy
// walks the classic route (WAYPOINT_PX mapped onto the whole window) again and again over the
// battlefield picture; the keyboard moves and scales its sprite and shadow, the mouse reshapes
// the route, and "Guardar" writes a snapshot of the values and the route to
// debug/ifrit_anchor_debug_save.txt in the user data folder. No data file of the game changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {
class Button;
class CanvasLayer;
class Label;
class PanelContainer;
struct InputEvent;
}  // namespace eng

namespace game {

class Enemy;

class IfritAnchorDebug : public eng::Node2D {
public:
    static constexpr const char* SCENE_PATH = "scenes/IfritAnchorDebug";
    static constexpr const char* IFRIT_TYPE = "fire";
    static constexpr double PREVIEW_HP = 9999.0;
    static constexpr double PREVIEW_SPEED = 92.0;  // pixels per second, before the type's factor
    static constexpr double HANDLE_RADIUS = 12.0;
    static constexpr double PICK_RADIUS = 26.0;
    static constexpr double INSERT_DISTANCE = 24.0;
    static constexpr const char* SNAPSHOT_PATH = "user://debug/ifrit_anchor_debug_save.txt";
    static constexpr const char* ENEMY_NAME = "IfritDebugEnemy";
    static constexpr int OVERLAY_LAYER = 10;

    // The four look values, in the units of the enemy table.
    struct Look {
        eng::Vector2 sprite_offset{0, 0};
        eng::Vector2 sprite_scale{1, 1};
        eng::Vector2 shadow_offset{0, 0};
        eng::Vector2 shadow_scale{1, 1};
    };

    IfritAnchorDebug();
    ~IfritAnchorDebug() override;
    const char* class_name() const override { return "IfritAnchorDebug"; }
    static std::unique_ptr<eng::Node> make() { return std::make_unique<IfritAnchorDebug>(); }

    void _ready() override;
    void _process(double delta) override;
    void _draw(eng::Canvas& c) override;
    bool _input(const eng::InputEvent& ev) override;
    bool _unhandled_input(const eng::InputEvent& ev) override;

    // ---- state ----
    const std::vector<eng::Vector2>& path_points() const { return _path_points; }
    const Look& look() const { return _look; }
    Enemy* enemy() const;
    int selected_index() const { return _selected_index; }
    int drag_index() const { return _drag_index; }
    std::string status_text() const;
    std::string info_text() const;
    eng::Button* save_button() const { return _save; }
    std::vector<eng::Label*> point_labels() const { return _labels; }

    // ---- actions ----
    void reset_route_to_default();
    void spawn_ifrit();
    // "Guardar": the snapshot file; false (status "No se pudo guardar.") when it cannot be written.
    bool save_debug_snapshot();
    // The snapshot's text: title, the four values, the route in window pixels.
    static std::string snapshot_text(const Look& look, const std::vector<eng::Vector2>& route);
    // The four value lines as the snapshot and the info panel write them.
    static std::vector<std::string> value_lines(const Look& look);

private:
    void load_look();
    void build_screen();
    void layout_screen();
    void apply_look();
    void hand_route_to_enemy();
    void refresh_labels();
    void on_window_resized();
    bool handle_key(const eng::InputEvent& ev);
    void set_status(const std::string& text);
    void draw_background(eng::Canvas& c) const;
    void draw_markers(eng::Canvas& c) const;

    std::vector<eng::Vector2> _path_points;  // window pixels
    eng::NodeRef<Enemy> _enemy;
    int _selected_index = -1;
    int _drag_index = -1;
    eng::Vector2 _last_viewport_size;
    Look _look;
    bool _respawn_queued = false;

    eng::Node2D* _background = nullptr;
    eng::Node2D* _markers = nullptr;
    eng::CanvasLayer* _layer = nullptr;
    eng::CanvasLayer* _label_layer = nullptr;
    eng::PanelContainer* _info_panel = nullptr;
    eng::Label* _info = nullptr;
    eng::Button* _save = nullptr;
    eng::Label* _status = nullptr;
    std::vector<eng::Label*> _labels;
};

}  // namespace game
