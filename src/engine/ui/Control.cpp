/*
 * Turns anchors and offsets into a rectangle and keeps it current. Setters that take a position or
 * size convert it to offsets, then update_layout computes the rect and apply_rect enforces the
 * minimum size, calls _resized and lays out the children. Sizes thus flow down the tree, while
 * minimum size changes flow up through _child_layout_changed. The in_layout_ flag stops layout
 * from re-entering itself. Focus and hover are not stored here but looked up in the tree's
 * GuiState.
 */
#include "engine/ui/Control.hpp"

#include <algorithm>

#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/StyleBoxFlat.hpp"

namespace eng {

namespace {
// Left, top, right and bottom edges as fractions of the parent's size.
struct PresetAnchors {
    double l, t, r, b;
};
PresetAnchors preset_anchors(LayoutPreset p) {
    switch (p) {
        case LayoutPreset::TopLeft: return {0, 0, 0, 0};
        case LayoutPreset::TopRight: return {1, 0, 1, 0};
        case LayoutPreset::BottomLeft: return {0, 1, 0, 1};
        case LayoutPreset::BottomRight: return {1, 1, 1, 1};
        case LayoutPreset::CenterLeft: return {0, 0.5, 0, 0.5};
        case LayoutPreset::CenterTop: return {0.5, 0, 0.5, 0};
        case LayoutPreset::CenterRight: return {1, 0.5, 1, 0.5};
        case LayoutPreset::CenterBottom: return {0.5, 1, 0.5, 1};
        case LayoutPreset::Center: return {0.5, 0.5, 0.5, 0.5};
        case LayoutPreset::LeftWide: return {0, 0, 0, 1};
        case LayoutPreset::TopWide: return {0, 0, 1, 0};
        case LayoutPreset::RightWide: return {1, 0, 1, 1};
        case LayoutPreset::BottomWide: return {0, 1, 1, 1};
        // The name gives the centred axis: this spans the full width at half height, and
        // HCenterWide the full height at half width.
        case LayoutPreset::VCenterWide: return {0, 0.5, 1, 0.5};
        case LayoutPreset::HCenterWide: return {0.5, 0, 0.5, 1};
        case LayoutPreset::FullRect: return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}

// Offsets along one axis for anchors a0..a1, a size and a margin from the anchored edge.
void axis_offsets(double a0, double a1, double size, double margin, double& o0, double& o1) {
    // Equal anchors pin the control to one point, so its size must come from the offsets.
    if (a0 == a1) {
        if (a0 <= 0.0) {
            o0 = margin;
            o1 = margin + size;
        } else if (a0 >= 1.0) {
            // Measured back from the far edge: size 100 with margin 10 gives -110 and -10.
            o0 = -margin - size;
            o1 = -margin;
        } else {
            // Centred on the anchor, where the margin plays no part: size 100 gives -50 and 50.
            o0 = -size * 0.5;
            o1 = o0 + size;
        }
    } else {
        // With separate anchors the size follows the parent, and the offsets only inset both ends.
        o0 = margin;
        o1 = -margin;
    }
}
}  // namespace

Control::Control() : Control("Control") {}
Control::Control(std::string name) : CanvasItem(std::move(name)) {}
Control::~Control() = default;

// ---- anchors and offsets ----

void Control::set_anchor(Side s, double v, bool keep_offset) {
    int i = int(s);
    // Solves for the offset that leaves the edge in place: in an 800 px wide parent, a left edge
    // at 100 moved from anchor 0 to 1 gets offset -700.
    if (!keep_offset) {
        Vector2 area = get_parent_area_size();
        double span = (i == 0 || i == 2) ? area.x : area.y;
        double edge = anchors_[i] * span + offsets_[i];
        offsets_[i] = edge - v * span;
    }
    anchors_[i] = v;
    update_layout();
}

void Control::set_offset(Side s, double v) {
    offsets_[int(s)] = v;
    update_layout();
}

void Control::set_offsets(double left, double top, double right, double bottom) {
    offsets_[0] = left;
    offsets_[1] = top;
    offsets_[2] = right;
    offsets_[3] = bottom;
    update_layout();
}

void Control::set_anchors_preset(LayoutPreset p, bool keep_offsets) {
    PresetAnchors a = preset_anchors(p);
    // Makes update_layout return early inside the four set_anchor calls, so no layout runs with
    // only some anchors changed.
    in_layout_ = true;  // one layout pass at the end
    set_anchor(Side::Left, a.l, keep_offsets);
    set_anchor(Side::Top, a.t, keep_offsets);
    set_anchor(Side::Right, a.r, keep_offsets);
    set_anchor(Side::Bottom, a.b, keep_offsets);
    in_layout_ = false;
    update_layout();
}

// Works from the anchors already stored, which is why set_anchors_and_offsets_preset writes those
// first.
void Control::set_offsets_preset(LayoutPreset p, double margin) {
    (void)p;
    Vector2 min = get_combined_minimum_size();
    axis_offsets(anchors_[0], anchors_[2], min.x, margin, offsets_[0], offsets_[2]);
    axis_offsets(anchors_[1], anchors_[3], min.y, margin, offsets_[1], offsets_[3]);
    update_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset p, double margin) {
    PresetAnchors a = preset_anchors(p);
    // Written directly instead of through set_anchor, because all four offsets are replaced right
    // after.
    anchors_[0] = a.l;
    anchors_[1] = a.t;
    anchors_[2] = a.r;
    anchors_[3] = a.b;
    set_offsets_preset(p, margin);
}

// ---- rectangle ----

Vector2 Control::get_parent_area_size() const {
    if (auto* pc = dynamic_cast<const Control*>(get_parent())) return pc->get_size();
    if (get_tree()) return get_tree()->get_viewport_size();
    // Outside a tree and without a Control parent the area is zero, so the offsets alone decide
    // the rect until _enter_tree_internal lays it out again.
    return {};
}

// The inverse of update_layout: a right edge at 300 with anchor 1 in a 400 px parent is stored as
// -100. Anchors stay as they are, so the control still follows later parent resizes.
void Control::compute_offsets_for(const Rect2& r) {
    Vector2 area = get_parent_area_size();
    offsets_[0] = r.left() - anchors_[0] * area.x;
    offsets_[1] = r.top() - anchors_[1] * area.y;
    offsets_[2] = r.right() - anchors_[2] * area.x;
    offsets_[3] = r.bottom() - anchors_[3] * area.y;
}

void Control::set_position(const Vector2& p) {
    compute_offsets_for(Rect2(p, size_));
    update_layout();
}

void Control::set_size(const Vector2& s) {
    // Negative sizes count as zero; apply_rect then raises the result to the minimum size.
    compute_offsets_for(Rect2(pos_, Vector2(std::max(0.0, s.x), std::max(0.0, s.y))));
    update_layout();
}

void Control::set_rect(const Rect2& r) {
    compute_offsets_for(Rect2(r.position, Vector2(std::max(0.0, r.size.x), std::max(0.0, r.size.y))));
    update_layout();
}

void Control::_set_rect_from_container(const Rect2& r) { set_rect(r); }

void Control::update_layout() {
    // Offsets set while the flag is up, for example from _resized, are stored but start no nested
    // layout.
    if (in_layout_) return;
    Vector2 area = get_parent_area_size();
    double l = anchors_[0] * area.x + offsets_[0];
    double t = anchors_[1] * area.y + offsets_[1];
    double r = anchors_[2] * area.x + offsets_[2];
    double b = anchors_[3] * area.y + offsets_[3];
    apply_rect(Vector2(l, t), Vector2(r - l, b - t));
}

void Control::apply_rect(const Vector2& pos, const Vector2& size) {
    Vector2 min = get_combined_minimum_size();
    // Growth to the minimum goes right and down, since the position is not adjusted.
    Vector2 s(std::max(size.x, min.x), std::max(size.y, min.y));
    pos_ = pos;
    // A pure move stops here. Children are placed relative to this control, so they need no new
    // layout and no resized signal is due.
    if (s == size_) return;
    size_ = s;
    in_layout_ = true;
    _resized();
    in_layout_ = false;
    // _resized may have changed the minimum (wrapped text gets taller when narrower, a flow
    // container shorter when wider): settle once more from the offsets.
    if (get_combined_minimum_size() != min && relayout_depth_ < 3) {
        // Limits the nesting to three, in case the minimum keeps changing with the size.
        ++relayout_depth_;
        Vector2 area = get_parent_area_size();
        // Taken from the offsets again because size_ already includes the old minimum. If the
        // offsets ask for 40 and the minimum falls from 60 to 50, the result is 50, not 60.
        Vector2 want(anchors_[2] * area.x + offsets_[2] - (anchors_[0] * area.x + offsets_[0]),
                     anchors_[3] * area.y + offsets_[3] - (anchors_[1] * area.y + offsets_[1]));
        apply_rect(pos_, want);
        --relayout_depth_;
        return;
    }
    // Emitted before the children are laid out, so a handler may still see their old rects.
    resized.emit();
    // Children anchored to us follow. Index loop: a callback may add children.
    for (size_t i = 0; i < get_child_count(); ++i)
        if (auto* c = dynamic_cast<Control*>(get_child(i))) c->update_layout();
}

Vector2 Control::get_global_position() const { return get_global_transform().origin; }

void Control::set_global_position(const Vector2& p) {
    Vector2 local = p;
    // A position is stored in the parent's space, so the global point goes back through the
    // parent's transform. Without a CanvasItem parent it is used as given.
    if (auto* parent = dynamic_cast<const CanvasItem*>(get_parent()))
        local = parent->get_global_transform().affine_inverse().xform(p);
    set_position(local);
}

Rect2 Control::get_global_rect() const {
    Transform2D xf = get_global_transform();
    // The absolute scale keeps the size positive for a mirrored control. Rotation affects only
    // where the origin lands, not the extent.
    Vector2 sc = xf.scale().abs();
    return Rect2(xf.origin, size_ * sc);
}

Rect2 Control::get_screen_rect() const {
    Rect2 g = get_global_rect();
    // Repeats the step from canvas space to window pixels, scaling the size a second time.
    Transform2D s = canvas_to_screen(this);
    Vector2 sc = s.scale().abs();
    return Rect2(s.xform(g.position), g.size * sc);
}

// ---- minimum size ----

void Control::set_custom_minimum_size(const Vector2& s) {
    if (s == custom_min_) return;
    custom_min_ = s;
    update_minimum_size();
}

Vector2 Control::get_combined_minimum_size() const {
    Vector2 m = _get_minimum_size();
    // Each axis takes the larger value, so a custom minimum can raise the control's own need but
    // not lower it.
    return {std::max(m.x, custom_min_.x), std::max(m.y, custom_min_.y)};
}

void Control::update_minimum_size() {
    Vector2 m = get_combined_minimum_size();
    // Compares with the last reported minimum, which starts at -1, -1 so that even a zero minimum
    // is reported the first time.
    if (m == last_min_) return;
    // Stored before anyone is told, so a listener that calls back with the same minimum ends at
    // the check above.
    last_min_ = m;
    minimum_size_changed.emit();
    if (auto* pc = dynamic_cast<Control*>(get_parent())) pc->_child_layout_changed(this);
    // A parent that is not a container does not resize this control, so it must apply the new
    // minimum itself.
    update_layout();
}

void Control::set_h_size_flags(int f) {
    // Writing the public field directly would skip the notice that lets a container parent sort
    // again.
    size_flags_horizontal = f;
    if (auto* pc = dynamic_cast<Control*>(get_parent())) pc->_child_layout_changed(this);
}

void Control::set_v_size_flags(int f) {
    size_flags_vertical = f;
    if (auto* pc = dynamic_cast<Control*>(get_parent())) pc->_child_layout_changed(this);
}

// ---- transform and picking ----

Transform2D Control::get_transform() const {
    // Places the pivot first, then steps back by the rotated and scaled pivot so that point stays
    // fixed. At position 0 with pivot 50 and scale 2 the origin is 50 - 100 = -50, and local 50
    // still maps to 50.
    Transform2D t = Transform2D::from_trs(pos_ + pivot_, rotation_, scale_);
    t.origin = t.origin - t.basis_xform(pivot_);
    return t;
}

bool Control::has_point(const Vector2& local) const { return Rect2(Vector2(), size_).has_point(local); }

bool Control::is_hovered() const {
    GuiState* g = GuiState::find(get_tree());
    return g && g->hovered() == this;
}

// ---- focus ----

void Control::set_focus_mode(FocusMode m) {
    focus_mode = m;
    // A control that can no longer take focus must not go on holding it.
    if (m == FocusMode::None && has_focus()) release_focus();
}

void Control::grab_focus() {
    // Does nothing outside a tree, because the focus is kept per tree.
    if (focus_mode == FocusMode::None || !get_tree()) return;
    GuiState::of(get_tree()).set_focus(this);
}

void Control::release_focus() {
    // The check keeps this control from clearing a focus that belongs to another one.
    if (has_focus()) GuiState::of(get_tree()).set_focus(nullptr);
}

bool Control::has_focus() const {
    GuiState* g = GuiState::find(get_tree());
    return g && g->focused() == this;
}

// ---- theme ----

void Control::add_theme_font_size_override(const std::string& name, int size) {
    font_sizes_[name] = size;
    // Text size can change the space needed, so the minimum is checked again; the constant and
    // style setters do the same.
    update_minimum_size();
}
// A colour does not affect the size, so no minimum check follows.
void Control::add_theme_color_override(const std::string& name, const Color& c) { colors_[name] = c; }
void Control::add_theme_constant_override(const std::string& name, int v) {
    constants_[name] = v;
    update_minimum_size();
}
void Control::add_theme_stylebox_override(const std::string& name, std::shared_ptr<StyleBoxFlat> style) {
    // A null style removes the override, so the built-in look returns.
    if (style)
        styles_[name] = std::move(style);
    else
        styles_.erase(name);
    update_minimum_size();
}
void Control::remove_theme_color_override(const std::string& name) { colors_.erase(name); }
void Control::remove_theme_stylebox_override(const std::string& name) {
    styles_.erase(name);
    update_minimum_size();
}

int Control::get_theme_font_size(const std::string& name, int fallback) const {
    // Only this control's own overrides are searched, not those of its parents. The other theme
    // getters work alike.
    auto it = font_sizes_.find(name);
    return it == font_sizes_.end() ? fallback : it->second;
}
Color Control::get_theme_color(const std::string& name, const Color& fallback) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}
int Control::get_theme_constant(const std::string& name, int fallback) const {
    auto it = constants_.find(name);
    return it == constants_.end() ? fallback : it->second;
}
std::shared_ptr<StyleBoxFlat> Control::get_theme_stylebox(const std::string& name) const {
    auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : it->second;
}

TextStyle Control::make_text_style(const std::string& color_name, int default_size, const Color& default_color) const {
    TextStyle st;
    // Sizes from scene files are bounded: a typo must not ask the font cache for a huge face.
    st.size = std::clamp(get_theme_font_size("font_size", default_size), 1, 512);
    st.color = get_theme_color(color_name, default_color);
    st.outline_size = std::clamp(get_theme_constant("outline_size", 0), 0, 64);
    st.outline_color = get_theme_color("font_outline_color", Color(0, 0, 0, 1));
    // Transparent by default, so the shadow stays invisible until a colour is set, although its
    // offset defaults to 1, 1.
    st.shadow_color = get_theme_color("font_shadow_color", Color(0, 0, 0, 0));
    st.shadow_offset = Vector2(get_theme_constant("shadow_offset_x", 1), get_theme_constant("shadow_offset_y", 1));
    return st;
}

// The override wins over the fallback; with neither, nothing is drawn.
void Control::draw_style(Canvas& c, const std::string& name, const std::shared_ptr<StyleBoxFlat>& fallback,
                         const Rect2& r) const {
    auto s = get_theme_stylebox(name);
    if (!s) s = fallback;
    if (s) s->draw(c, r);
}

// ---- tree ----

void Control::_enter_tree_internal() {
    // The parent area may differ from the one used before the node joined the tree, so the rect is
    // computed anew before the parent hears of the child.
    update_layout();
    if (auto* pc = dynamic_cast<Control*>(get_parent())) pc->_child_layout_changed(this);
}

void Control::_exit_tree_internal() {
    // Lets the shared GUI state drop this control as it leaves. It is found through get_tree(), so
    // this must run while the tree is still reachable.
    if (GuiState* g = GuiState::find(get_tree())) g->forget(this);
}

void Control::_notification_resized() {
    // Only controls without a Control parent react here; the others are laid out by their parent's
    // apply_rect.
    if (!dynamic_cast<Control*>(get_parent())) update_layout();
}

}  // namespace eng
