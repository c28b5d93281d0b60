// MapScreen: the root of scenes/Map. It holds the stage map widget (MapManager) and a top bar:
// the lives, gold and progress counters on the left, "Guardar partida" and "Volver al menu" on
// the right with a status line beneath them, and "IR A STAGE N" while the next stage is open but
// the run is still on the earlier one (the stage victory was left or killed). It opens the screen of the node the widget
// announces, shows the stage-unlock notice, saves on request, and runs the first-play tutorial
// on the map itself through the tutorial panel.
//
// Code is split by responsibility: MapScreen.cpp (building, styling, layout, counters, routing,
// saving, status line) and MapScreenTutorial.cpp (the first-play tutorial).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class Button;
class HBoxContainer;
class Label;
class LabelSettings;
class Panel;
class SceneRegistry;
class Tween;
}  // namespace eng

namespace game {

class MapManager;
class RunState;
class AudioManager;
class TutorialPanel;

class MapScreen : public eng::Node2D {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::MAP;
    static constexpr const char* HEART_ICON = "HP";
    static constexpr const char* COIN_ICON = "ORO";
    static constexpr const char* NODE_ICON = "NODOS";
    static constexpr const char* TUTORIAL_PANEL_SCENE = ScenePaths::TUTORIAL_PANEL;
    static constexpr int TUTORIAL_BASE_NODE_ID = 0;
    static constexpr const char* FIRST_PLAY_TUTORIAL_ACTION_BASE = "touch_base_node";
    static constexpr double MAP_TOP_BUTTON_HEIGHT = 46.0;
    static constexpr double MAP_TOP_BUTTON_GAP = 12.0;
    static constexpr double MAP_TOP_BUTTON_RIGHT_MARGIN = 8.0;
    static constexpr double MENU_BUTTON_WIDTH = 188.0;
    static constexpr double SAVE_BUTTON_WIDTH = 232.0;
    static constexpr double STAGE_BUTTON_WIDTH = 188.0;
    // The counters' row spans x 6 to 336 inside the 348 px backing panel. The counters shrink
    // from their 17 px font, down to 11 px, until they fit it; beyond that the row and the
    // panel widen so that no digit ever spills out of the box.
    static constexpr double COUNTERS_LEFT = 6.0;
    static constexpr double COUNTERS_WIDTH = 330.0;
    static constexpr double BACKING_WIDTH = 348.0;
    static constexpr int COUNTER_FONT_SIZE = 17;
    static constexpr int COUNTER_MIN_FONT_SIZE = 11;
    static constexpr double STATUS_SHOW_SECONDS = 2.4;  // also while the game is paused
    static constexpr int FIRST_PLAY_GOLD = 100;
    static constexpr const char* STATUS_OK_COLOR = "9FE97A";
    static constexpr const char* STATUS_FAIL_COLOR = "FF9F86";
    static constexpr const char* STATUS_NOTICE_COLOR = "8EDCFF";

    // The four steps of the first-play tutorial.
    static eng::Array first_play_steps();

    MapScreen();
    ~MapScreen() override;
    const char* class_name() const override { return "MapScreen"; }

    // ---- parts (tests and the tutorial) ----
    MapManager* get_map_manager() const { return _map; }
    eng::HBoxContainer* get_hud() const { return _hud; }
    eng::Label* get_lives_label() const { return _lives_label; }
    eng::Label* get_gold_label() const { return _gold_label; }
    eng::Label* get_nodes_label() const { return _nodes_label; }
    eng::Button* get_menu_button() const { return _menu_btn; }
    eng::Button* get_save_button() const { return _save_btn; }
    eng::Button* get_stage_button() const { return _stage_btn; }
    eng::Label* get_status_label() const { return _status_label; }
    eng::Panel* get_backing_panel() const { return _backing; }
    eng::Node2D* get_spotlight_anchor() const { return _spotlight_anchor; }
    TutorialPanel* get_tutorial_panel() const;
    const std::string& get_awaited_tutorial_action() const { return _awaited_action; }
    int get_active_tutorial_node_id() const { return _active_tutorial_node_id; }
    eng::Color get_world_color() const { return _world_color; }
    int get_status_revision() const { return _status_revision; }

    // ---- actions (also what the buttons and the widget's signal call) ----
    void layout_top_bar();
    void update_counters();
    void refresh_map_state();
    void show_status_message(const std::string& text, const eng::Color& tint);
    void on_menu_pressed();
    void on_save_pressed();
    // What the stage victory's "Ir a Stage N" does: the run moves on to the next stage's map.
    void on_stage_pressed();
    // The next stage when it is open and the run has not gone there yet, else 0.
    int next_open_stage() const;
    void on_progress_saved(bool ok, const std::string& message);
    void route_node(const eng::Dictionary& node);
    // Starts the tutorial on a node; nothing when the panel scene is missing or a panel exists.
    void start_tutorial_on_node(int node_id);
    // The automatic start on the first play, once entering is over.
    void try_auto_start_tutorial();

    void _ready() override;
    void _notification_resized() override;

private:
    RunState* _run_state() const;
    AudioManager* _audio() const;
    void _build_nodes();
    void _style();
    void _connect();
    void _show_stage_unlock_notice();
    void _animate_save_button(double scale, double opacity, double seconds);
    // Picks the largest counter font that fits the row; returns the row's width.
    double _fit_counters();
    void _place_counters();

    // MapScreenTutorial.cpp
    void _on_tutorial_step_changed(const eng::Dictionary& step);
    void _on_tutorial_finished();
    void _base_action();
    void _set_base_available(bool available);
    void _clear_panel_guidance();
    // Keeps the base pressable while the action step waits for it, whatever refreshed the map.
    void _hold_base_open();

    MapManager* _map = nullptr;
    eng::HBoxContainer* _hud = nullptr;
    eng::Label* _lives_label = nullptr;
    eng::Label* _gold_label = nullptr;
    eng::Label* _nodes_label = nullptr;
    eng::Button* _menu_btn = nullptr;
    eng::Button* _save_btn = nullptr;
    eng::Button* _stage_btn = nullptr;
    eng::Label* _status_label = nullptr;
    eng::Panel* _backing = nullptr;
    eng::Node2D* _spotlight_anchor = nullptr;
    std::shared_ptr<eng::LabelSettings> _label_style;
    std::shared_ptr<eng::LabelSettings> _counter_style;  // the counters' own copy, shrunk to fit

    eng::Color _world_color{0.784, 0.29, 0.141, 1};
    int _status_revision = 0;
    std::shared_ptr<eng::Tween> _save_tween;
    int _active_tutorial_node_id = -1;
    uint64_t _panel_id = 0;  // instance id of the live tutorial panel, 0 when none
    std::string _awaited_action;
    eng::TextureRef _portrait;
    bool _entered = false;
};

// Registers scenes/Map.
void register_map_scenes(eng::SceneRegistry& scenes);

}  // namespace game
