// Control: the base of every UI widget. A rectangle placed by anchors (fractions of the parent's
// size) plus offsets (pixels), with a minimum size, size flags for containers, pivot/rotation/scale,
// a mouse filter for picking, a tooltip, focus and per-control theme overrides. Owned by its parent
// node like any other node; a Control whose parent is not a Control lays out against the viewport.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"

namespace eng {

class StyleBoxFlat;
struct InputEvent;
struct TextStyle;

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

enum class LayoutPreset {
    TopLeft, TopRight, BottomLeft, BottomRight,
    CenterLeft, CenterTop, CenterRight, CenterBottom, Center,
    LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide,
    FullRect,
};

enum class MouseFilter {
    Stop,    // takes the event; nothing below sees it
    Pass,    // takes the event and lets its parent controls see it too
    Ignore,  // invisible to picking (its children can still be picked)
};

enum class FocusMode { None, Click, All };

enum class CursorShape { Arrow, PointingHand, IBeam, Move, Drag };

// Size flags, combined as bits: FILL takes the space given; EXPAND asks for a share of the
// leftover space; SHRINK_CENTER/SHRINK_END place a non-filling child inside its slot.
namespace SizeFlags {
constexpr int SHRINK_BEGIN = 0;
constexpr int FILL = 1;
constexpr int EXPAND = 2;
constexpr int EXPAND_FILL = 3;
constexpr int SHRINK_CENTER = 4;
constexpr int SHRINK_END = 8;
}  // namespace SizeFlags

class Control : public CanvasItem {
public:
    Control();
    explicit Control(std::string name);
    ~Control() override;
    const char* class_name() const override { return "Control"; }

    // ---- anchors and offsets ----
    double get_anchor(Side s) const { return anchors_[int(s)]; }
    // keep_offset false moves the offset so the control stays where it is; true keeps the raw
    // offset (scene files set anchors and offsets independently).
    void set_anchor(Side s, double v, bool keep_offset = false);
    double get_offset(Side s) const { return offsets_[int(s)]; }
    void set_offset(Side s, double v);
    // All four offsets in one layout pass.
    void set_offsets(double left, double top, double right, double bottom);
    void set_anchors_preset(LayoutPreset p, bool keep_offsets = false);
    // Anchors and offsets together: the control takes its minimum size at the preset's place,
    // or fills the anchored span (wide presets) inset by `margin` pixels.
    void set_anchors_and_offsets_preset(LayoutPreset p, double margin = 0.0);
    void set_offsets_preset(LayoutPreset p, double margin = 0.0);

    // ---- rectangle (parent-local) ----
    Vector2 get_position() const { return pos_; }
    void set_position(const Vector2& p);
    Vector2 get_size() const { return size_; }
    void set_size(const Vector2& s);
    Rect2 get_rect() const { return Rect2(pos_, size_); }
    // Local rect (0, 0, size): what clip_contents clips children to.
    Rect2 get_item_rect() const override { return Rect2(Vector2(), size_); }
    // Places the control in its parent's space (offsets follow, anchors unchanged).
    void set_rect(const Rect2& r);
    Vector2 get_global_position() const;
    void set_global_position(const Vector2& p);
    // Canvas-layer space rectangle (position from the global transform, size scaled by it).
    Rect2 get_global_rect() const;
    // Window pixels (the canvas layer's offset or the camera applied).
    Rect2 get_screen_rect() const;
    Vector2 get_parent_area_size() const;

    // ---- minimum size ----
    Vector2 get_custom_minimum_size() const { return custom_min_; }
    void set_custom_minimum_size(const Vector2& s);
    // The control's own need (text size, style margins, children for containers).
    virtual Vector2 _get_minimum_size() const { return {}; }
    Vector2 get_minimum_size() const { return _get_minimum_size(); }
    Vector2 get_combined_minimum_size() const;
    // Tells the control (and its container) that _get_minimum_size may have changed.
    void update_minimum_size();

    // ---- container hints ----
    int size_flags_horizontal = SizeFlags::FILL;
    int size_flags_vertical = SizeFlags::FILL;
    double size_flags_stretch_ratio = 1.0;
    void set_h_size_flags(int f);
    void set_v_size_flags(int f);

    // ---- transform ----
    Vector2 get_pivot_offset() const { return pivot_; }
    void set_pivot_offset(const Vector2& p) { pivot_ = p; }
    double get_rotation() const { return rotation_; }
    void set_rotation(double radians) { rotation_ = radians; }
    Vector2 get_scale() const { return scale_; }
    void set_scale(const Vector2& s) { scale_ = s; }
    Transform2D get_transform() const override;

    // ---- picking ----
    MouseFilter mouse_filter = MouseFilter::Stop;
    void set_mouse_filter(MouseFilter f) { mouse_filter = f; }
    MouseFilter get_mouse_filter() const { return mouse_filter; }
    CursorShape mouse_default_cursor_shape = CursorShape::Arrow;
    // Local point (0,0 = top-left of the rect) inside the control.
    virtual bool has_point(const Vector2& local) const;
    // Children are drawn and picked only inside this control's rect.
    void set_clip_contents(bool v) { set_clip_children(v); }
    bool is_clipping_contents() const { return clips_children(); }
    bool is_hovered() const;

    // ---- tooltip (shown after a hover delay) ----
    std::string tooltip_text;
    void set_tooltip_text(const std::string& t) { tooltip_text = t; }
    const std::string& get_tooltip_text() const { return tooltip_text; }

    // ---- focus ----
    FocusMode focus_mode = FocusMode::None;
    void set_focus_mode(FocusMode m);
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    // ---- theme overrides (names as the screens use them: "font_size", "font_color",
    // "font_outline_color", "outline_size", "normal", "hover", "pressed", "disabled", "focus"...) ----
    void add_theme_font_size_override(const std::string& name, int size);
    void add_theme_color_override(const std::string& name, const Color& c);
    void add_theme_constant_override(const std::string& name, int v);
    void add_theme_stylebox_override(const std::string& name, std::shared_ptr<StyleBoxFlat> style);
    void remove_theme_color_override(const std::string& name);
    void remove_theme_stylebox_override(const std::string& name);
    bool has_theme_color_override(const std::string& name) const { return colors_.count(name) > 0; }
    bool has_theme_stylebox_override(const std::string& name) const { return styles_.count(name) > 0; }
    int get_theme_font_size(const std::string& name, int fallback) const;
    Color get_theme_color(const std::string& name, const Color& fallback) const;
    int get_theme_constant(const std::string& name, int fallback) const;
    // Null when not overridden (the control then uses its built-in look).
    std::shared_ptr<StyleBoxFlat> get_theme_stylebox(const std::string& name) const;
    // The text style from "font_size", `color_name`, "outline_size", "font_outline_color",
    // "font_shadow_color", "shadow_offset_x/y".
    TextStyle make_text_style(const std::string& color_name, int default_size, const Color& default_color) const;

    // ---- input ----
    // Pointer events arrive in local coordinates. Return true to accept (stop) the event.
    virtual bool _gui_input(const InputEvent&) { return false; }
    // Called on the ancestors of the target before it sees a pointer event (scroll areas use it to
    // steal a drag). Return true to take the event.
    virtual bool _intercept_input(const InputEvent&, Control* /*target*/) { return false; }
    // The press capture moved away from this control (a scroll area stole a drag, or it was hidden).
    virtual void _capture_lost() {}
    // Emitted with every event the control sees (after _gui_input); a handler calls
    // accept_event() to stop it there.
    Signal<const InputEvent&> gui_input;
    void accept_event() { accepted_ = true; }
    bool _take_accepted() {
        bool a = accepted_;
        accepted_ = false;
        return a;
    }
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;

    // ---- layout notifications ----
    Signal<> resized;
    Signal<> minimum_size_changed;
    // After this control's size changed (containers sort here).
    virtual void _resized() {}
    // A child control's minimum size or visibility changed.
    virtual void _child_layout_changed(Control*) {}

    void _notification_resized() override;

    // Recomputes the rect from anchors, offsets and the parent's size.
    void update_layout();
    // Used by containers: sets the rect without touching anchors (offsets follow).
    void _set_rect_from_container(const Rect2& r);

protected:
    void _enter_tree_internal() override;
    void _exit_tree_internal() override;
    // Draws the named override style, or `fallback` when there is none, over `r`.
    void draw_style(Canvas& c, const std::string& name, const std::shared_ptr<StyleBoxFlat>& fallback,
                    const Rect2& r) const;

private:
    void compute_offsets_for(const Rect2& r);
    void apply_rect(const Vector2& pos, const Vector2& size);

    double anchors_[4] = {0, 0, 0, 0};
    double offsets_[4] = {0, 0, 0, 0};
    Vector2 pos_;
    Vector2 size_;
    Vector2 custom_min_;
    Vector2 last_min_{-1, -1};
    Vector2 pivot_;
    double rotation_ = 0.0;
    Vector2 scale_{1, 1};
    bool in_layout_ = false;
    bool accepted_ = false;
    int relayout_depth_ = 0;

    std::map<std::string, int> font_sizes_;
    std::map<std::string, Color> colors_;
    std::map<std::string, int> constants_;
    std::map<std::string, std::shared_ptr<StyleBoxFlat>> styles_;
};

}  // namespace eng
