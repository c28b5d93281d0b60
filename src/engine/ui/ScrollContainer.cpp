/*
 * Shows children through a clipped view that moves by wheel, bar, content drag or fling.
 * _sort_children() decides on the bars and works out the view, content and scroll range; the
 * setters clamp against that range and apply_scroll() moves the children. Pointer events arrive
 * either through _intercept_input(), ahead of a child, or through _gui_input(), and both lead to
 * handle_pointer(). A press arms a drag, motion past the dead zone starts it, and a release may
 * leave a speed that _frame() then runs down.
 */
#include "engine/ui/ScrollContainer.hpp"

#include <cmath>

#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

ScrollContainer::ScrollContainer() : ScrollContainer("ScrollContainer") {}
ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    mouse_filter = MouseFilter::Stop;
}

Vector2 ScrollContainer::_get_minimum_size() const {
    // Scrolled axes ask for nothing; a disabled axis needs the content's size.
    Vector2 m;
    for (Control* c : get_sortable_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        if (horizontal_scroll_mode == ScrollMode::Disabled) m.x = std::max(m.x, cm.x);
        if (vertical_scroll_mode == ScrollMode::Disabled) m.y = std::max(m.y, cm.y);
    }
    if (vertical_scroll_mode == ScrollMode::AlwaysShow) m.x += bar_thickness;
    if (horizontal_scroll_mode == ScrollMode::AlwaysShow) m.y += bar_thickness;
    return m;
}

void ScrollContainer::_sort_children() {
    Vector2 size = get_size();
    Vector2 cmin;
    for (Control* c : get_sortable_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        cmin = Vector2(std::max(cmin.x, cm.x), std::max(cmin.y, cm.y));
    }
    auto needs = [](ScrollMode m, double content, double view) {
        // Half a pixel of slack keeps rounding differences from bringing up a bar.
        return m == ScrollMode::AlwaysShow || (m == ScrollMode::Auto && content > view + 0.5);
    };
    vbar_ = needs(vertical_scroll_mode, cmin.y, size.y);
    hbar_ = needs(horizontal_scroll_mode, cmin.x, size.x - (vbar_ ? bar_thickness : 0));
    // A horizontal bar takes height, so the vertical need is tested again. With a view of 100x100,
    // content of 105x98 and bars of 10, the height fits at first; the horizontal bar leaves 90,
    // and now both bars are needed.
    if (!vbar_) vbar_ = needs(vertical_scroll_mode, cmin.y, size.y - (hbar_ ? bar_thickness : 0));
    view_size_ = Vector2(std::max(0.0, size.x - (vbar_ ? bar_thickness : 0)),
                         std::max(0.0, size.y - (hbar_ ? bar_thickness : 0)));
    // A disabled axis gets exactly the view size and so no scroll range. The others get at least
    // the view size, which lets FILL children stretch.
    content_size_ = Vector2(horizontal_scroll_mode == ScrollMode::Disabled ? view_size_.x : std::max(view_size_.x, cmin.x),
                            vertical_scroll_mode == ScrollMode::Disabled ? view_size_.y : std::max(view_size_.y, cmin.y));
    max_scroll_ = Vector2(std::max(0.0, content_size_.x - view_size_.x), std::max(0.0, content_size_.y - view_size_.y));
    // Content may have shrunk: with a view of 200 and content down from 500 to 300, a scroll of
    // 250 drops to 100.
    scroll_ = Vector2(clampd(scroll_.x, 0, max_scroll_.x), clampd(scroll_.y, 0, max_scroll_.y));
    apply_scroll();
}

void ScrollContainer::apply_scroll() {
    for (Control* c : get_sortable_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        Vector2 s(c->size_flags_horizontal & SizeFlags::FILL ? content_size_.x : cm.x,
                  c->size_flags_vertical & SizeFlags::FILL ? content_size_.y : cm.y);
        // Only the placed position is rounded. scroll_ keeps its fraction, so slow movement adds
        // up over several frames.
        c->_set_rect_from_container(Rect2((-scroll_).round(), s));
    }
}

void ScrollContainer::_frame(double delta) {
    if (!is_flinging() || delta <= 0 || !can_process()) return;
    Vector2 before = scroll_;
    set_v_scroll(scroll_.y + fling_.y * delta);
    set_h_scroll(scroll_.x + fling_.x * delta);
    // Exponential decay slows the fling equally at any frame rate. With a friction of 2, 1000 px/s
    // falls to about 135 after one second.
    fling_ *= std::exp(-fling_friction * delta);
    // Stops when slow or against an end.
    if (fling_.length() < 20 || scroll_ == before) {
        fling_ = Vector2();
        scroll_ended.emit();
    }
}

void ScrollContainer::set_v_scroll(double v) {
    // Uses the range from the last sort, so a scroll set before the first layout is limited by the
    // range known then.
    v = clampd(v, 0, max_scroll_.y);
    if (v == scroll_.y) return;
    scroll_.y = v;
    apply_scroll();
}

void ScrollContainer::set_h_scroll(double v) {
    v = clampd(v, 0, max_scroll_.x);
    if (v == scroll_.x) return;
    scroll_.x = v;
    apply_scroll();
}

void ScrollContainer::ensure_control_visible(const Control* c) {
    if (!c || !is_ancestor_of(c)) return;
    queue_sort();
    // The control's rect in this container's space, without the current scroll.
    Transform2D to_local = get_global_transform().affine_inverse() * c->get_global_transform();
    Vector2 a = to_local.xform(Vector2()), b = to_local.xform(c->get_size());
    // Taking the smaller corner and the absolute size handles a mirrored transform. Adding scroll_
    // undoes the offset the children are currently placed with.
    Rect2 r(Vector2(std::min(a.x, b.x), std::min(a.y, b.y)) + scroll_, (b - a).abs());
    auto fit = [](double cur, double lo, double len, double view) {
        // Moves no further than needed: from scroll 0 with a view of 200, an item at 150 with
        // length 100 gives 50. The start is tested last, so an item longer than the view shows its
        // beginning.
        if (lo + len > cur + view) cur = lo + len - view;
        if (lo < cur) cur = lo;
        return cur;
    };
    set_v_scroll(fit(scroll_.y, r.position.y, r.size.y, view_size_.y));
    set_h_scroll(fit(scroll_.x, r.position.x, r.size.x, view_size_.x));
}

Rect2 ScrollContainer::vbar_rect() const {
    return vbar_ ? Rect2(get_size().x - bar_thickness, 0, bar_thickness, view_size_.y) : Rect2();
}
Rect2 ScrollContainer::hbar_rect() const {
    return hbar_ ? Rect2(0, get_size().y - bar_thickness, view_size_.x, bar_thickness) : Rect2();
}

namespace {
// The grab along its track: at least 20 px long, in proportion to the part of the content in view,
// and standing where the scroll stands.
struct GrabSpan {
    double at, len;
};
GrabSpan grab_span(double track, double view, double content, double scroll, double max_scroll) {
    // Callers make sure content is above 0. A track and view of 200 over content of 800 give a
    // grab of 50; at scroll 300 of 600 it stands at 75, half of the 150 left.
    double len = std::max(20.0, track * view / content);
    // Keeps the 20 px minimum from overrunning a very short track.
    len = std::min(len, track);
    double at = max_scroll > 0 ? (track - len) * scroll / max_scroll : 0;
    return {at, len};
}
}  // namespace

Rect2 ScrollContainer::vgrab_rect() const {
    if (!vbar_ || content_size_.y <= 0) return {};
    Rect2 t = vbar_rect();
    GrabSpan g = grab_span(t.size.y, view_size_.y, content_size_.y, scroll_.y, max_scroll_.y);
    return Rect2(t.position.x, t.position.y + g.at, t.size.x, g.len);
}

Rect2 ScrollContainer::hgrab_rect() const {
    if (!hbar_ || content_size_.x <= 0) return {};
    Rect2 t = hbar_rect();
    GrabSpan g = grab_span(t.size.x, view_size_.x, content_size_.x, scroll_.x, max_scroll_.x);
    return Rect2(t.position.x + g.at, t.position.y, g.len, t.size.y);
}

void ScrollContainer::_draw(Canvas& c) {
    auto track = get_theme_stylebox("scroll");
    auto grab = get_theme_stylebox("grabber");
    static auto def_track = [] {
        auto s = StyleBoxFlat::make(Color(1, 1, 1, 0.06));
        s->set_corner_radius_all(3);
        return s;
    }();
    static auto def_grab = [] {
        auto s = StyleBoxFlat::make(Color(1, 1, 1, 0.35));
        s->set_corner_radius_all(3);
        return s;
    }();
    if (vbar_) {
        (track ? track : def_track)->draw(c, vbar_rect().grow(-1));
        (grab ? grab : def_grab)->draw(c, vgrab_rect().grow(-1));
    }
    if (hbar_) {
        (track ? track : def_track)->draw(c, hbar_rect().grow(-1));
        (grab ? grab : def_grab)->draw(c, hgrab_rect().grow(-1));
    }
}

bool ScrollContainer::handle_pointer(const InputEvent& ev, bool own) {
    GuiState& gui = GuiState::of(get_tree());
    bool left = ev.type == InputType::MouseButton && ev.button == MouseButton::Left;
    if (ev.type == InputType::MouseButton && ev.pressed &&
        (ev.button == MouseButton::WheelUp || ev.button == MouseButton::WheelDown)) {
        double d = ev.button == MouseButton::WheelUp ? -wheel_step : wheel_step;
        Vector2 before = scroll_;
        // Shift, or content with no vertical range, sends the wheel to the horizontal axis.
        if (max_scroll_.y > 0 && !ev.shift)
            set_v_scroll(scroll_.y + d);
        else if (max_scroll_.x > 0)
            set_h_scroll(scroll_.x + d);
        // False at the end of the range, so a wheel turn that moved nothing is not reported as
        // used.
        return scroll_ != before;
    }
    if (left && ev.pressed) {
        press_pos_ = ev.position;
        press_scroll_ = scroll_;
        bar_drag_ = 0;
        if (vbar_rect().has_point(ev.position) || hbar_rect().has_point(ev.position)) {
            bool vertical = vbar_rect().has_point(ev.position);
            Rect2 g = vertical ? vgrab_rect() : hgrab_rect();
            if (!g.has_point(ev.position)) {
                // A click on the track pages towards it.
                if (vertical)
                    set_v_scroll(scroll_.y + (ev.position.y < g.position.y ? -view_size_.y : view_size_.y));
                else
                    set_h_scroll(scroll_.x + (ev.position.x < g.position.x ? -view_size_.x : view_size_.x));
                // If the button stays down after paging, the drag goes on from the new scroll
                // instead of jumping back.
                press_scroll_ = scroll_;
            }
            bar_drag_ = vertical ? 1 : 2;
            gui.set_capture(this);
            return true;
        }
        armed_ = true;
        dragging_ = false;
        // Pressing on moving content stops it.
        fling_ = Vector2();
        samples_.clear();
        // An intercepted press returns false, because it may still turn out to be a click on a
        // child.
        return own;
    }
    if (ev.type == InputType::MouseMotion) {
        if (bar_drag_ == 1) {
            Rect2 t = vbar_rect(), g = vgrab_rect();
            double travel = t.size.y - g.size.y;
            // Scales pointer travel to the scroll range: with a track of 200, a grab of 50 and a
            // range of 600, 10 px on the bar scroll 40 px. A grab as long as its track has no
            // travel, and dividing by it must be avoided.
            if (travel > 0) set_v_scroll(press_scroll_.y + (ev.position.y - press_pos_.y) * max_scroll_.y / travel);
            return true;
        }
        if (bar_drag_ == 2) {
            Rect2 t = hbar_rect(), g = hgrab_rect();
            double travel = t.size.x - g.size.x;
            if (travel > 0) set_h_scroll(press_scroll_.x + (ev.position.x - press_pos_.x) * max_scroll_.x / travel);
            return true;
        }
        if (!armed_ || !(ev.button_mask & 1)) return false;
        Vector2 d = ev.position - press_pos_;
        if (!dragging_) {
            // Only axes with a scroll range count, so a sideways move over a vertical list does
            // not start a drag.
            double along = 0;
            if (max_scroll_.y > 0) along = std::max(along, std::fabs(d.y));
            if (max_scroll_.x > 0) along = std::max(along, std::fabs(d.x));
            if (along < scroll_deadzone) return false;
            dragging_ = true;
            // Start from here so the content does not jump by the dead zone.
            press_pos_ = ev.position;
            press_scroll_ = scroll_;
            d = Vector2();
            gui.set_capture(this);
            scroll_started.emit();
        }
        // Subtracted because content follows the pointer: dragging up by 30 raises the scroll by
        // 30.
        set_v_scroll(press_scroll_.y - d.y);
        set_h_scroll(press_scroll_.x - d.x);
        double now = get_tree() ? get_tree()->get_elapsed_real() : 0.0;
        samples_.push_back({now, ev.position});
        std::erase_if(samples_, [now](const Sample& s) { return now - s.t > 0.12; });
        return true;
    }
    if (left && !ev.pressed) {
        bool was = dragging_ || bar_drag_ != 0;
        armed_ = false;
        bar_drag_ = 0;
        if (dragging_) {
            dragging_ = false;
            // The speed over the last moments of the drag carries on.
            double now = get_tree() ? get_tree()->get_elapsed_real() : 0.0;
            // Filtered again because no motion arrives while the pointer rests. Holding still for
            // longer than 0.12 s before letting go empties the list, and nothing is flung.
            std::erase_if(samples_, [now](const Sample& s) { return now - s.t > 0.12; });
            // The samples must also span some time, as their difference is the divisor below.
            if (fling_friction > 0 && samples_.size() >= 2 && samples_.back().t > samples_.front().t) {
                Vector2 v = (samples_.back().p - samples_.front().p) / (samples_.back().t - samples_.front().t);
                // The scroll runs against the pointer: from y 300 to 240 in 0.1 s is -600 px/s, so
                // the fling is +600. An axis without range gets 0.
                fling_ = Vector2(max_scroll_.x > 0 ? -v.x : 0, max_scroll_.y > 0 ? -v.y : 0);
                if (fling_.length() < 60) fling_ = Vector2();
            }
            samples_.clear();
            // When a fling follows, _frame() emits this once the movement stops.
            if (!is_flinging()) scroll_ended.emit();
        }
        // True only if the release ended a drag; after a plain click it stays available to the
        // child.
        return was;
    }
    return false;
}

bool ScrollContainer::_intercept_input(const InputEvent& ev, Control*) {
    uint64_t serial = GuiState::of(get_tree()).event_serial;
    // One event can come through both this method and _gui_input(). The serial lets the first call
    // handle it, so a wheel step is not applied twice.
    if (serial == last_serial_) return false;
    last_serial_ = serial;
    return handle_pointer(ev, false);
}

bool ScrollContainer::_gui_input(const InputEvent& ev) {
    uint64_t serial = GuiState::of(get_tree()).event_serial;
    if (serial == last_serial_ && serial != 0) return false;
    last_serial_ = serial;
    if (!ev.is_pointer()) return false;
    return handle_pointer(ev, true);
}

void ScrollContainer::_capture_lost() {
    // Losing the capture ends a content drag without a fling. Clearing the flags keeps later
    // motion from continuing the old drag.
    if (dragging_) scroll_ended.emit();
    armed_ = false;
    dragging_ = false;
    bar_drag_ = 0;
}

}  // namespace eng
