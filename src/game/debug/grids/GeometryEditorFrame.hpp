// GeometryEditorFrame: the frame that the four battlefield geometry editors share (build grid,
// path route, boss routes, boss pads). It owns the editor surface (this control), the reference
// picture fitted beside a movable side panel, the mapping between design and screen pixels, the
// pointer handling with its grab offsets, the status line, Copy, Save through the shared writer
// and Reload from the constants file. Each editor is a subclass that adds its marks, its panel
// controls and its own rules; it is the root of its own developer scene.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/ui/Control.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/entities/BattleLayoutData.hpp"

namespace eng {
class Button;
class ConstantsFile;
class GridContainer;
class Label;
class Panel;
class TextEdit;
class VBoxContainer;
}  // namespace eng

namespace game {

class GeometryEditorFrame : public eng::Control {
public:
    // What each editor tells the frame once: its files, texts and panel.
    struct Setup {
        std::string name;             // the node's name
        double panel_width = 380.0;
        std::string file_stem;        // "CombatManager", as the status line names the file
        std::string constants_path;   // res://constants/<stem>.consts
        std::string picture_path;     // the reference picture
        std::string header;           // the panel's header strip
        bool canvas_is_window = false;  // the boss editors measure the window, not the surface
        // A drag leaves the status line alone; the release brings the ready message back.
        bool drag_keeps_status = false;
        std::string ready_message;
        std::string copy_message = "Constantes copiadas al portapapeles.";
        std::string saved_message{};  // "Cambios guardados en <file_stem>." when left empty
    };

    // A mark the pointer can take. `kind` is the editor's own (0: none), `index` the mark's
    // number in its list and `row` its row where marks are named by column and row.
    struct Handle {
        int kind = 0;
        int index = -1;
        int row = -1;
        eng::Vector2 at;     // on screen
        double reach = 0.0;  // screen pixels from `at` that still take it
    };

    // The ready message of the editors of the battle controller's constants.
    static constexpr const char* CONSTANTS_READY_MESSAGE = "Listo. Edita, guarda o copia las constantes.";
    static constexpr double DESIGN_WIDTH = 1536.0;
    static constexpr double DESIGN_HEIGHT = 1024.0;
    static constexpr double PANEL_HEIGHT = 964.0;
    static constexpr double HEADER_HEIGHT = 44.0;
    static constexpr double STATUS_BAR_HEIGHT = 40.0;
    static constexpr double MIN_PANEL_HEIGHT = 420.0;
    static constexpr double PANEL_GAP = 12.0;          // picture to panel
    static constexpr double MIN_PICTURE_WIDTH = 200.0;  // available width never below this
    static constexpr double SHADOW_GROW = 18.0;
    static constexpr double LEGEND_INSET = 18.0;
    static constexpr double LEGEND_MARK_RADIUS = 8.0;
    static constexpr int LEGEND_FONT_SIZE = 16;
    // A route waypoint's disc (two pixels larger when selected) and how far beyond it a press still
    // picks it.
    static constexpr double WAYPOINT_RADIUS = 13.0;
    static constexpr double WAYPOINT_SLACK = 5.0;
    static constexpr const char* PANEL_MOVING_MESSAGE = "Moviendo panel de controles.";

    explicit GeometryEditorFrame(Setup setup);
    const char* class_name() const override { return "GeometryEditorFrame"; }

    void _enter_tree() override;
    void _draw(eng::Canvas& c) override;
    bool _gui_input(const eng::InputEvent& ev) override;
    void _resized() override;

    // ---- frame rules ----
    // The area the editor draws on: the surface's size, or the window's for the boss editors.
    eng::Vector2 canvas_size() const;
    // The picture's rectangle beside the panel, afresh at every use.
    eng::Rect2 battle_rect() const;
    eng::Vector2 design_to_screen(const eng::Vector2& design) const;
    // Clamped into the design canvas, so a dragged point never leaves it.
    eng::Vector2 screen_to_design(const eng::Vector2& screen) const;
    eng::Rect2 side_panel_rect() const;
    eng::Rect2 header_rect() const;
    // The fixed width by 964 px; on a window too short for that, the height above the status
    // bar, so the panel's buttons stay on screen.
    eng::Vector2 panel_size() const;
    // Moves the panel's corner and clamps it into the canvas.
    void move_side_panel(const eng::Vector2& corner);
    void place_side_panel_default();
    void clamp_side_panel();

    // ---- pointer, in the surface's pixels (what _gui_input feeds) ----
    void pointer_press(const eng::Vector2& at);
    void pointer_motion(const eng::Vector2& at);
    void pointer_release(const eng::Vector2& at);
    bool is_panel_dragging() const { return _panel_dragging; }

    // ---- side panel actions ----
    void copy_to_clipboard();
    void save();
    void reload();

    std::string status_text() const;
    std::string export_box_text() const;
    std::string info_text() const;
    std::string selected_text() const;
    // Why Save is disabled ("" while it is enabled): a constant that could not be read.
    const std::string& save_blocked_reason() const { return _save_blocked_reason; }
    bool is_save_enabled() const;
    // Grows at every redraw request: the field is drawn again only after pointer events,
    // changes and resizes.
    int redraw_count() const { return _redraw_count; }
    bool has_picture() const { return bool(_picture); }

    // The export text of the current values.
    virtual std::string build_export_text() const = 0;

protected:
    // ---- what each editor supplies ----
    virtual std::string picture_path() const { return _setup.picture_path; }
    // Adds the editor's own controls; called once while the panel is built, after the labels
    // and before ExportBox and ButtonRow.
    virtual void build_controls(eng::VBoxContainer& vbox) = 0;
    // Reads the editor's values from a loaded constants file.
    virtual void load_constants(const eng::ConstantsFile& constants) = 0;
    // Constants whose values the editor could not read: Save stays off while any is listed.
    virtual std::vector<std::string> unread_constants() const = 0;
    virtual void apply_save_rules(std::string& text, TextEditReport& report) const = 0;
    // The marks a press may take, in the order it tries them.
    virtual std::vector<Handle> handles() const = 0;
    // F7 case 3: a press took this handle; the editor selects what it names.
    virtual void select_handle(const Handle& h) = 0;
    // A press on the field that took no handle.
    virtual void pick_missed(const eng::Vector2&) {}
    // A motion while a handle is dragged, with the design point under pointer + grab offset;
    // false when nothing moved.
    virtual bool move_handle(const Handle& h, const eng::Vector2& design_target) = 0;
    virtual void hover(const eng::Vector2& at) = 0;
    // After every release: by default sync with the ready message and redraw.
    virtual void after_release(bool was_panel, bool was_handle);
    // Rebuilds InfoLabel, SelectedLabel and the numeric fields (without their change events).
    virtual void update_panel_texts() = 0;
    virtual void draw_marks(eng::Canvas& c) = 0;
    // Legend rows after the background; `start` is 18 px inside the picture's corner.
    virtual void draw_legend(eng::Canvas& c, const eng::Vector2& start) = 0;
    // Controls above InfoLabel (the boss route editor's drop-down list).
    virtual void build_top(eng::VBoxContainer&) {}

    // ---- helpers for the editors ----
    // F9: texts, export box, Save state and, when asked, the ready message.
    void sync(bool show_ready = true);
    void redraw();
    void set_status(const std::string& text);
    // The first handle of `kind` (of any kind for 0) within its reach of `at`; kind 0 for none.
    Handle handle_under(const eng::Vector2& at, int kind = 0) const;
    // The handle being dragged; kind 0 while none is.
    const Handle& dragged() const { return _dragged; }
    // Stops a drag in progress without a release (the boss route editor's route change).
    void cancel_handle_drag() {
        _dragged = Handle();
        _drag_mouse_offset = eng::Vector2();
    }
    // Routes (design pixels) worn into the generated ground when no picture is packaged.
    void set_backdrop_routes(std::vector<WorldRoute> routes) { _backdrop = std::move(routes); }
    // ---- reading constants ----
    // Fills `out` with the rounded points of an array constant, leaving out entries that are no
    // points; true when the constant is there and holds points only.
    static bool read_points(const eng::ConstantsFile& c, const std::string& name, PointList& out);
    // The route constants among `names` that are arrays, their points as written: the backdrop.
    static std::vector<WorldRoute> read_routes(const eng::ConstantsFile& c, std::initializer_list<const char*> names);
    // A grid of two captioned number fields ("Offset X" [..] "Y" [..]), named ACaption, spin_a,
    // BCaption, spin_b.
    static eng::GridContainer* add_field_pair(eng::Control& parent, const std::string& grid_name, const char* a,
                                              const char* b, const std::string& spin_a, const std::string& spin_b,
                                              double min, double max, double step, double width);
    void set_info_text(const std::string& t);
    void set_selected_text(const std::string& t);
    // A legend row: a disc at `centre` and its text 16 px right of and 5 px below `text_at`.
    static void legend_text(eng::Canvas& c, const eng::Vector2& at, const std::string& text);
    // Legend row `row` (0 first, 28 px apart) under `start`: a disc in `colour` and its text.
    static void legend_disc(eng::Canvas& c, const eng::Vector2& start, int row, const eng::Color& colour,
                            const std::string& text);
    static eng::TextStyle mark_text(int size, double alpha = 1.0);
    // A route's segments through `pts` (screen): each a line of `width` and then its glow of
    // `glow_width` over it.
    static void route_lines(eng::Canvas& c, const std::vector<eng::Vector2>& pts, const eng::Color& line, double width,
                            const eng::Color& glow, double glow_width);
    // A route waypoint at `at` (screen): its disc, the white dot inside (at `dot_alpha`) and, when
    // `label` is not empty, the label to its upper right.
    static void waypoint_mark(eng::Canvas& c, const eng::Vector2& at, const eng::Color& fill, bool selected,
                              double dot_alpha, const std::string& label);
    // printf into a string, for the panel texts ("Centro: (%.0f, %.0f)").
    static std::string strf(const char* format, ...);
    // Milliseconds since the editor started, for the selection pulse.
    double pulse() const { return _pulse; }
    eng::VBoxContainer* vbox() const { return _vbox; }
    eng::Panel* side_panel() const { return _side_panel; }
    eng::Control* header_bar() const { return _header_bar; }
    eng::Label* header_label() const { return _header_label; }
    eng::Button* button_row_button(const std::string& name) const;
    // Adds a styled button; `caption` shown, `name` the node name.
    static eng::Button* add_button(eng::Control& parent, const std::string& name, const std::string& caption);
    static eng::Label* add_label(eng::Control& parent, const std::string& name, int size);

private:
    void pick(const eng::Vector2& at);
    void build_ui();
    void load_picture();
    bool read_constants(bool fresh);
    void refresh_save_state();

    Setup _setup;
    eng::Vector2 _panel_corner;
    bool _built = false;
    bool _panel_dragging = false;
    eng::Vector2 _panel_drag_offset;
    Handle _dragged;
    eng::Vector2 _drag_mouse_offset;
    std::vector<WorldRoute> _backdrop;
    int _redraw_count = 0;
    double _pulse = 1.0;
    uint64_t _start_ms = 0;
    std::string _save_blocked_reason;
    eng::TextureRef _picture;

    eng::Control* _ui = nullptr;
    eng::Panel* _side_panel = nullptr;
    eng::Control* _header_bar = nullptr;
    eng::Label* _header_label = nullptr;
    eng::VBoxContainer* _vbox = nullptr;
    eng::Label* _info_label = nullptr;
    eng::Label* _selected_label = nullptr;
    eng::TextEdit* _export_box = nullptr;
    eng::Control* _button_row = nullptr;
    eng::Label* _save_note = nullptr;
    eng::Label* _status_label = nullptr;
};

}  // namespace game
