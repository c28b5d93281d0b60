// RouteEditorScene: the frame that the live route editors share. It is the battle scene with a
// fixed battle and endless preview waves of one enemy type (no lives lost, restarted whenever
// the battle ends), a draggable side panel on an overlay layer, and point editing of the routes
// on the running battlefield: pick and drag, Ctrl + click to insert, right click to remove
// (never an end point). Walking enemies follow every edit at once.
//
// Edited points are kept in design pixels (1536 x 1024) and mapped onto the battle rect of the
// moment, so a window resize before a save cannot shift them. The editors derive from it and
// give the panel's body, the names and texts, the overlay's colours and the save.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "game/debug/routes/PreviewWaves.hpp"
#include "game/entities/BattleLayoutData.hpp"
#include "game/scenes/CombatScene.hpp"

namespace eng {
class Button;
class CanvasLayer;
class Label;
class OptionButton;
class PanelContainer;
class VBoxContainer;
}  // namespace eng

namespace game {

class RouteEditorScene : public CombatScene {
public:
    using Points = std::vector<eng::Vector2>;

    static constexpr double HANDLE_RADIUS = 12.0;    // pixels
    static constexpr double PICK_RADIUS = 40.0;      // pixels
    static constexpr double INSERT_DISTANCE = 34.0;  // pixels
    static constexpr double PANEL_WIDTH = 292.0;
    static constexpr int PANEL_LAYER = 110;  // under the scene switcher (120)
    static constexpr int LABEL_LAYER = 109;
    static constexpr const char* DRAG_HANDLE_TEXT = "|||";
    static constexpr const char* DRAG_HANDLE_TOOLTIP = "Arrastra para mover el panel";
    static inline const eng::Vector2 FALLBACK_ROUTE[3] = {{120, 200}, {120, 720}, {768, 1012}};  // world points

    struct Config {
        int battle = 4;
        PreviewWaves::Plan waves;
        std::string start_enemy = "centauro";
        int min_gold = 300;
        double panel_max_height = 360.0;
        size_t max_routes = 0;  // 0: every route of the layout
    };

    RouteEditorScene(std::string name, Config config);
    ~RouteEditorScene() override;

    // ---- battle-scene hooks ----
    BattleDebugArgs _collect_debug_args() override;
    void _apply_debug_combat_override(const BattleDebugArgs& args) override;
    void _ready() override;
    void _on_combat_won() override;
    void _on_combat_lost() override;
    // No tutorial here: it would pause the preview and wait for the hidden mage cards.
    bool _has_first_battle_tutorial() const override { return false; }
    // The battle's own taps (placing mages, diamonds) are off; the editor's input node edits.
    bool _unhandled_input(const eng::InputEvent& ev) override;

    // ---- input, as the editor's input node hands it over (public for tests) ----
    // Panel drag, the end of a point drag, point motion and keys; true when consumed.
    bool editor_input(const eng::InputEvent& ev);
    // Mouse buttons on the battlefield.
    bool editor_unhandled_input(const eng::InputEvent& ev);

    // ---- state ----
    // Routes in design pixels; route 0 first.
    const std::vector<Points>& design_routes() const { return _routes; }
    // The same routes on the screen of this moment.
    std::vector<WorldRoute> screen_routes() const;
    eng::Vector2 to_screen(const eng::Vector2& design) const;
    eng::Vector2 to_design(const eng::Vector2& screen) const;
    int active_route_index() const { return _active_route_index; }
    int selected_index() const { return _selected_index; }
    int drag_index() const { return _drag_index; }
    bool is_panel_dragging() const { return _panel_dragging; }
    const std::string& selected_enemy_id() const { return _selected_enemy_id; }
    const std::string& last_save_error() const { return _last_save_error; }
    std::string status_text() const;
    eng::PanelContainer* panel() const { return _panel; }
    eng::Button* drag_handle() const { return _handle; }
    eng::OptionButton* enemy_dropdown() const { return _enemy_dropdown; }
    // The point labels of the active route, in point order.
    std::vector<eng::Label*> point_labels() const;
    eng::Button* find_button(const std::string& text) const;

    // ---- actions ----
    void restart_preview();
    void reset_active_route();
    void select_enemy(const std::string& enemy_id);
    // Routes handed to the battle controller (screen points); with update_existing the walking
    // enemies move onto them keeping their progress.
    void apply_routes_to_combat(bool update_existing = true);
    void layout_panel();

    // Enemy ids of ENEMY_TYPES, sorted; "%s (%s)" with the name (the id without one) and the id.
    std::vector<std::string> enemy_ids() const;
    std::string enemy_display_name(const std::string& id) const;

protected:
    enum class EditKind { Selected, Inserted, Removed, Reset };

    // ---- what the editors give ----
    virtual std::string _panel_title() const = 0;
    // The constants of the routes in route order, as the controller reads them.
    virtual std::vector<std::string> _route_constants() const = 0;
    // The controls between the drag handle and the help text.
    virtual void _build_panel_body(eng::VBoxContainer& box) = 0;
    virtual std::string _help_text() const = 0;
    // Appended to every status text after a line break.
    virtual std::string _status_summary() const = 0;
    virtual std::string _edit_status(EditKind kind, int index) const = 0;
    virtual std::string _preview_hint() const = 0;
    virtual std::string _restart_status() const = 0;
    virtual std::string _restart_hud_message() const = 0;
    virtual std::string _start_hud_message() const = 0;
    virtual std::string _point_label_text(int index, int count) const = 0;
    virtual void _draw_routes(eng::Canvas& c) const = 0;
    // The route edited with handles and labels.
    virtual int _edited_route() const { return _active_route_index; }
    // Whether every spawn is forced onto the edited route.
    virtual bool _forces_spawn_route() const { return false; }
    // After the routes went to the controller.
    virtual void _after_routes_applied(bool /*update_existing*/) {}
    // A key press that is not a repeat; true when it acted.
    virtual bool _on_key(const eng::InputEvent&) { return false; }
    // A new preview enemy was chosen (before the preview restarts).
    virtual void _on_enemy_selected() {}
    // After the base's start: the editors' own set-up.
    virtual void _after_ready() {}

    // ---- shared helpers ----
    void set_status(const std::string& text);
    void draw_route_line(eng::Canvas& c, const Points& screen, const eng::Color& color, double width) const;
    void draw_handles(eng::Canvas& c, const Points& screen) const;
    eng::Button* add_panel_button(eng::VBoxContainer& box, const std::string& text);
    eng::Label* add_panel_label(eng::VBoxContainer& box, const std::string& text);
    eng::OptionButton* add_enemy_dropdown(eng::VBoxContainer& box);
    void refresh_labels();
    void _after_route_edit();
    void clear_selection();
    // The first save step of every editor: the battle rect must have an area, so design
    // pixels never take screen pixels' place. Sets the last error when not.
    bool battle_rect_usable();
    // A route that was really read from the constants file (not the invented fallback).
    bool route_was_read(int index) const {
        return index >= 0 && size_t(index) < _route_read.size() && _route_read[size_t(index)];
    }

    Config _config;
    std::vector<Points> _routes;          // design pixels
    std::vector<Points> _default_routes;  // design pixels, as the battle started
    std::vector<bool> _route_read;
    int _active_route_index = 0;
    std::string _selected_enemy_id;
    int _selected_index = -1;
    int _drag_index = -1;
    std::string _last_save_error;

private:
    void build_panel();
    // The routes handed to the battle, its rounds made the chosen enemy's preview waves and the
    // lives set so that no leak ends it.
    void load_preview_battle();
    void insert_point(const eng::Vector2& at);
    void remove_point(const eng::Vector2& at);
    void pick_point(const eng::Vector2& at);
    void drag_to(const eng::Vector2& at);
    bool in_panel(const eng::Vector2& at) const;
    void on_window_resized();
    void hide_mage_cards();

    eng::CanvasLayer* _layer = nullptr;
    eng::CanvasLayer* _label_layer = nullptr;
    eng::PanelContainer* _panel = nullptr;
    eng::VBoxContainer* _panel_box = nullptr;
    eng::Button* _handle = nullptr;
    eng::Label* _status = nullptr;
    eng::OptionButton* _enemy_dropdown = nullptr;
    eng::Node2D* _overlay = nullptr;
    std::vector<eng::Label*> _labels;
    std::string _status_message;

    bool _panel_dragging = false;
    eng::Vector2 _panel_drag_offset;
    eng::Vector2 _panel_position;
    bool _panel_position_set = false;
};

}  // namespace game
