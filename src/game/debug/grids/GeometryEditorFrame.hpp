// GeometryEditorFrame: the frame that the four battlefield geometry editors share (build grid,
// path route, boss routes, boss pads). It owns the editor surface (this control), the reference
// picture fitted beside a movable side panel, the mapping between design and screen pixels, the
// pointer handling with its grab offsets, the status line, Copy, Save through the shared writer
// and Reload from the constants file. Each editor is a subclass that adds its marks, its panel
// controls and its own rules; it is the root of its own developer scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/ui/Control.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/entities/BattleLayoutData.hpp"

namespace eng {
class Button;
class ConstantsFile;
class Label;
class Panel;
class TextEdit;
class VBoxContainer;
}  // namespace eng

namespace game {

class GeometryEditorFrame : public eng::Control {
public:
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
    static constexpr const char* PANEL_MOVING_MESSAGE = "Moviendo panel de controles.";

    GeometryEditorFrame(std::string name, eng::Vector2 panel_size);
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
    virtual std::string file_stem() const = 0;       // "CombatManager"
    virtual std::string constants_path() const = 0;  // res://constants/<stem>.consts
    virtual std::string picture_path() const = 0;
    virtual bool canvas_is_window() const { return false; }
    virtual std::string ready_message() const = 0;
    virtual std::string copy_message() const = 0;
    virtual std::string saved_message() const = 0;
    // Adds the editor's own controls; called once while the panel is built, after the labels
    // and before ExportBox and ButtonRow.
    virtual void build_controls(eng::VBoxContainer& vbox) = 0;
    // Reads the editor's values from a loaded constants file.
    virtual void load_constants(const eng::ConstantsFile& constants) = 0;
    // Constants whose values the editor could not read: Save stays off while any is listed.
    virtual std::vector<std::string> unread_constants() const = 0;
    virtual void apply_save_rules(std::string& text, TextEditReport& report) const = 0;
    // F7 case 3: a press on the field. Calls begin_handle_drag when it takes a handle.
    virtual void pick(const eng::Vector2& at) = 0;
    // A motion while a handle is dragged, with the design point under pointer + grab offset.
    virtual void drag_handle(const eng::Vector2& design_target) = 0;
    virtual void hover(const eng::Vector2& at) = 0;
    // Ends a handle drag; true when one was in progress.
    virtual bool end_handle_drag() = 0;
    // After every release: by default sync with the ready message and redraw.
    virtual void after_release(bool was_panel, bool was_handle);
    // Rebuilds InfoLabel, SelectedLabel and the numeric fields (without their change events).
    virtual void update_panel_texts() = 0;
    virtual void draw_marks(eng::Canvas& c) = 0;
    // Legend rows after the background; `start` is 18 px inside the picture's corner.
    virtual void draw_legend(eng::Canvas& c, const eng::Vector2& start) = 0;
    // Routes (design pixels) worn into the generated ground when no picture is packaged.
    virtual std::vector<WorldRoute> backdrop_routes() const { return {}; }
    // Controls above InfoLabel (the boss route editor's drop-down list).
    virtual void build_top(eng::VBoxContainer&) {}

    // ---- helpers for the editors ----
    // F9: texts, export box, Save state and, when asked, the ready message.
    void sync(bool show_ready = true);
    void redraw();
    void set_status(const std::string& text);
    // The grab offset: handle on screen minus the pointer.
    void begin_handle_drag(const eng::Vector2& handle_screen, const eng::Vector2& pointer);
    // Stops a drag in progress without a release (the boss route editor's route change).
    void cancel_handle_drag() {
        _handle_dragging = false;
        _drag_mouse_offset = eng::Vector2();
    }
    void set_info_text(const std::string& t);
    void set_selected_text(const std::string& t);
    // A legend row: a disc at `centre` and its text 16 px right of and 5 px below `text_at`.
    static void legend_text(eng::Canvas& c, const eng::Vector2& at, const std::string& text);
    static eng::TextStyle mark_text(int size, double alpha = 1.0);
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
    void build_ui();
    void load_picture();
    bool read_constants(bool fresh);
    void refresh_save_state();

    eng::Vector2 _panel_size;
    eng::Vector2 _panel_corner;
    bool _built = false;
    bool _panel_dragging = false;
    eng::Vector2 _panel_drag_offset;
    bool _handle_dragging = false;
    eng::Vector2 _drag_mouse_offset;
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
