// Stage1NodeDebugger: a developer screen with the stage-1 map, one marker per node of NODE_SPECS
// joined by its connections, and a side panel telling what a run seeded for the selected node
// would hold (type, screen, battle context, context path, enemies, mages, summary). "Abrir ..."
// seeds the run for the node and opens its screen; reset starts a clean run. The same screen is
// the map's layout editor (Stage1NodeLayoutEditor). Opens with --scene=scenes/Stage1NodeDebugger.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/ui/Control.hpp"

namespace eng {
class Button;
class ColorRect;
class Label;
class OptionButton;
class PanelContainer;
class TextureRect;
class VBoxContainer;
}  // namespace eng

namespace game {

class Stage1NodeLayoutEditor;
class Stage1NodeMarker;

class Stage1NodeDebugger : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = "scenes/Stage1NodeDebugger";
    static constexpr double PANEL_WIDTH = 468;
    static constexpr double VIEW_MARGIN = 24;
    static constexpr double BOTTOM_BAR_HEIGHT = 42;
    static constexpr double NODE_BUTTON_SIZE_MIN = 12;   // screen pixels
    static constexpr double NODE_BUTTON_SIZE_MAX = 120;  // screen pixels
    static constexpr double NODE_PRESS_VISUAL_TIME = 0.16;  // seconds
    static constexpr const char* INFO_TEXT =
        "Debugger/editor del mapa completo de Stage 1. Usa drag sobre el nodo para posicionarlo, ajusta X/Y/Tamano y "
        "guarda el bloque directo en el layout del mapa.";
    static constexpr const char* LOAD_FAILED_STATUS = "No pude cargar los nodos de Stage 1.";
    static constexpr const char* SEED_FAILED_STATUS = "No pude preparar el nodo seleccionado.";
    static constexpr const char* RESET_STATUS = "Estado debug reseteado. Puedes abrir otro nodo limpio.";

    Stage1NodeDebugger();
    ~Stage1NodeDebugger() override;
    const char* class_name() const override { return "Stage1NodeDebugger"; }

    void _enter_tree() override;
    void _process(double delta) override;
    bool _input(const eng::InputEvent& ev) override;

    // ---- the node table ----
    // Reads get_all_nodes again; false (and nothing changed) when it yields no nodes.
    bool read_nodes(bool keep_selection);
    const eng::Array& nodes() const { return _nodes; }
    eng::Array& nodes_mut() { return _nodes; }
    // The working node, null when the id is not in the list.
    const eng::Dictionary* node(int id) const;
    eng::Dictionary* node_mut(int id);
    // Whether the table could be read when the screen started (the editor saves only then).
    bool table_read_at_start() const { return _read_at_start; }

    // ---- selection and panel ----
    void select_node(int id);
    int selected_id() const { return _selected; }
    void refresh_panel();
    void open_selected();
    void reset_debug_state();

    // ---- placement ----
    void place_screen();
    void layout_markers();
    eng::Rect2 map_rect() const { return _map_rect; }
    double map_scale() const { return _map_scale; }
    Stage1NodeMarker* marker(int id) const;

    // ---- texts ----
    static std::string type_label(const std::string& type);
    static std::string target_scene(const std::string& type);
    static std::string open_caption(const std::string& type);
    static std::string node_title(const eng::Dictionary& node);
    std::string status_text() const;
    void set_status(const std::string& text);

    eng::VBoxContainer* panel_column() const { return _column; }
    eng::Button* open_button() const { return _open; }
    eng::Button* reset_button() const { return _reset; }
    eng::OptionButton* node_selector() const { return _selector; }
    Stage1NodeLayoutEditor* editor() const { return _editor.get(); }

private:
    void build();
    void style();
    void rebuild_markers();
    void refresh_marker_states();
    void on_marker_down(int id);
    void on_marker_click(int id);
    void draw_connections(eng::Canvas& c) const;

    eng::Array _nodes;
    int _selected = 0;
    bool _read_at_start = false;
    eng::Rect2 _map_rect;
    double _map_scale = 0.0;
    int _hovered = -1;
    int _pressed = -1;
    double _pressed_timer = 0.0;
    double _effect_time = 0.0;
    eng::Vector2 _last_press;
    std::map<int, Stage1NodeMarker*> _markers;

    eng::ColorRect* _backdrop = nullptr;
    eng::TextureRect* _map_texture = nullptr;
    eng::ColorRect* _tint = nullptr;
    eng::Control* _node_layer = nullptr;
    eng::PanelContainer* _panel = nullptr;
    eng::VBoxContainer* _column = nullptr;
    eng::Control* _bottom_bar = nullptr;
    eng::Label* _title = nullptr;
    eng::Label* _info = nullptr;
    eng::OptionButton* _selector = nullptr;
    eng::Label* _type = nullptr;
    eng::Label* _scene = nullptr;
    eng::Label* _context = nullptr;
    eng::Label* _path = nullptr;
    eng::Label* _enemies = nullptr;
    eng::Label* _towers = nullptr;
    eng::Label* _summary = nullptr;
    eng::Button* _open = nullptr;
    eng::Button* _reset = nullptr;
    eng::Label* _status = nullptr;
    std::unique_ptr<Stage1NodeLayoutEditor> _editor;
    bool _built = false;
};

}  // namespace game
