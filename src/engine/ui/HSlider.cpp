/*
 * Converts between a Range value and a horizontal position, draws the track and grabber, and steps
 * or sets the value from mouse, wheel and arrow keys. value_at() and grabber_x() share a span
 * inset by one grabber radius at both ends, which keeps the grabber inside the control. A left
 * press starts a drag, motion updates it, and the release or _capture_lost() ends it.
 */
#include "engine/ui/HSlider.hpp"

#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

HSlider::HSlider() : HSlider("HSlider") {}
HSlider::HSlider(std::string name) : Range(std::move(name)) {
    focus_mode = FocusMode::All;
    mouse_default_cursor_shape = CursorShape::PointingHand;
    update_minimum_size();
}

double HSlider::value_at(double x) const {
    double usable = get_size().x - 2 * grabber_radius;
    if (usable <= 0) return get_min();
    // Width 218 and radius 9 leave 200 usable pixels, so x = 59 gives 0.25, or 25 in a range of 0
    // to 100. Positions past the ends clamp to the minimum or maximum.
    return get_min() + clampd((x - grabber_radius) / usable, 0.0, 1.0) * (get_max() - get_min());
}

double HSlider::grabber_x() const { return grabber_radius + get_as_ratio() * std::max(0.0, get_size().x - 2 * grabber_radius); }

Vector2 HSlider::_get_minimum_size() const { return {grabber_radius * 2, grabber_radius * 2}; }

void HSlider::_draw(Canvas& c) {
    Vector2 s = get_size();
    double th = 6.0;
    Rect2 track(0, std::floor((s.y - th) * 0.5), s.x, th);
    draw_style(c, "slider", theme_defaults::slider_track(), track);
    double gx = grabber_x();
    Rect2 fill(track.position, Vector2(gx, th));
    if (fill.size.x >= 1) draw_style(c, "grabber_area", theme_defaults::slider_fill(), fill);
    Color gc = get_theme_color("grabber_color", Color(0.95, 0.96, 0.98, 1));
    if (!editable) gc = gc.with_alpha(gc.a * 0.5);
    Vector2 center(gx, s.y * 0.5);
    c.draw_circle(center + Vector2(0, 1), grabber_radius, Color(0, 0, 0, 0.35));
    c.draw_circle(center, grabber_radius, gc);
    c.draw_circle(center, grabber_radius * 0.4, theme_defaults::accent());
}

bool HSlider::_gui_input(const InputEvent& ev) {
    // While not editable, button events are still reported as taken, without effect; motion and
    // keys are not.
    if (!editable) return ev.type == InputType::MouseButton;
    if (ev.type == InputType::MouseButton && ev.button == MouseButton::Left) {
        if (ev.pressed) {
            dragging_ = true;
            // Saved before the press moves the value, so a plain click that changes it also
            // reports true in drag_ended.
            drag_start_value_ = get_value();
            if (focus_mode == FocusMode::All) grab_focus();
            // A drag_started handler may free the slider, so the value is set only if it still
            // exists.
            NodeRef<HSlider> self(this);
            drag_started.emit();
            if (self.get()) set_value(value_at(ev.position.x));
        } else if (dragging_) {
            // Cleared before the signal, so a _capture_lost() that follows can't emit drag_ended
            // again.
            dragging_ = false;
            drag_ended.emit(get_value() != drag_start_value_);
        }
        return true;
    }
    if (ev.type == InputType::MouseMotion && dragging_) {
        set_value(value_at(ev.position.x));
        return true;
    }
    if (ev.type == InputType::MouseButton && ev.pressed && scrollable &&
        (ev.button == MouseButton::WheelUp || ev.button == MouseButton::WheelDown)) {
        // Without a step, a notch moves a hundredth of the range: 0.5 for 0 to 50.
        double st = get_step() > 0 ? get_step() : (get_max() - get_min()) / 100.0;
        set_value(get_value() + (ev.button == MouseButton::WheelUp ? st : -st));
        return true;
    }
    if (ev.type == InputType::Key && ev.pressed && has_focus() && (ev.key == Key::Left || ev.key == Key::Right)) {
        double st = get_step() > 0 ? get_step() : (get_max() - get_min()) / 100.0;
        set_value(get_value() + (ev.key == Key::Right ? st : -st));
        return true;
    }
    return false;
}

// Ends the drag without undoing it; the value reached so far stays.
void HSlider::_capture_lost() {
    if (dragging_) {
        dragging_ = false;
        drag_ended.emit(get_value() != drag_start_value_);
    }
}

}  // namespace eng
