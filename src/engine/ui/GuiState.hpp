// GuiState: the pointer and focus bookkeeping of one scene tree's UI: the hovered control, the
// control holding the press capture, the focused control, the open popup and the tooltip.
// One per tree, made on first use; it holds only weak node references, so freed controls are
// simply forgotten.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Signal.hpp"
#include "engine/ui/Control.hpp"

namespace eng {

class SceneTree;
class Control;
class CanvasItem;
class CanvasLayer;
class Area2D;

class GuiState {
public:
    // Seconds the pointer must rest on a control before its tooltip shows.
    static constexpr double TOOLTIP_DELAY = 0.5;

    // The state of `tree` (created on first use). Null tree: a shared dummy state.
    static GuiState& of(SceneTree* tree);
    // The state of `tree` if it has one (never creates).
    static GuiState* find(SceneTree* tree);

    explicit GuiState(SceneTree* tree);
    ~GuiState();
    GuiState(const GuiState&) = delete;
    GuiState& operator=(const GuiState&) = delete;

    Control* hovered() const;
    Control* capture() const;
    Control* focused() const;
    Control* popup() const;
    // The pointer shape the hovered control asks for (the platform sets the system cursor).
    CursorShape current_cursor() const;
    // A text field has the focus (the platform turns on text input / the on-screen keyboard).
    bool wants_text_input() const;

    // Moves hover to `c` (null: none), sending mouse_exited / mouse_entered.
    void set_hovered(Control* c);
    // The control that gets every pointer event until the release; the previous holder is told.
    void set_capture(Control* c);
    void release_capture() { capture_ = {}; }
    void set_focus(Control* c);
    void set_popup(Control* c);
    void forget(Control* c);

    // Area2D hover (for mouse_entered / mouse_exited).
    Area2D* hovered_area() const;
    void set_hovered_area(Area2D* a);

    // Touch / synthesised mouse pairing: true when `ev` is the second half of a press or release
    // already delivered through its twin.
    bool is_duplicate_pointer(const struct InputEvent& ev);

    // Counts routed events, so a control reached twice by one event can tell.
    uint64_t event_serial = 0;
    // Last pointer position in window pixels.
    Vector2 pointer_position;
    bool pointer_down = false;

    // Tooltip bookkeeping, advanced once a frame.
    void tick(double delta);
    bool is_tooltip_visible() const;
    const std::string& tooltip_shown_text() const { return tooltip_text_; }
    void hide_tooltip();

private:
    void show_tooltip(Control* owner);

    SceneTree* tree_;
    NodeRef<Control> hovered_, capture_, focus_, popup_;
    NodeRef<Area2D> hovered_area_;
    NodeRef<CanvasLayer> tooltip_layer_;
    std::string tooltip_text_;
    double hover_time_ = 0.0;
    bool tooltip_done_ = false;  // shown (or skipped) for the current hover
    Connection tick_conn_;

    // Pairing of touch and synthesised mouse presses.
    enum class Twin { None, Touch, Mouse };
    Twin press_from_ = Twin::None;
    Twin release_from_ = Twin::None;
    Vector2 press_pos_, release_pos_;
    uint64_t press_frame_ = 0, release_frame_ = 0;
};

// Transform from an item's canvas-layer space to window pixels (layer offset, or the camera for
// the default layer).
Transform2D canvas_to_screen(const CanvasItem* item);

}  // namespace eng
