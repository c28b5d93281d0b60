// ScrollContainer: shows a part of a larger child, clipped to its rect. The player scrolls with the
// wheel, the scroll bars, or by dragging the content with a finger or the mouse: a drag only
// starts after the pointer moved `scroll_deadzone` pixels, so taps on buttons inside still work
// (once the drag starts the button under the finger lets go without firing).
#pragma once

#include <vector>

#include "engine/ui/Container.hpp"

namespace eng {

enum class ScrollMode { Disabled, Auto, AlwaysShow, ShowNever };

class ScrollContainer : public Container {
public:
    ScrollContainer();
    explicit ScrollContainer(std::string name);
    const char* class_name() const override { return "ScrollContainer"; }

    ScrollMode horizontal_scroll_mode = ScrollMode::Disabled;
    ScrollMode vertical_scroll_mode = ScrollMode::Auto;
    double scroll_deadzone = 10.0;  // pixels of travel before a drag scrolls
    double bar_thickness = 8.0;     // pixels
    double wheel_step = 48.0;       // pixels per wheel notch
    // A drag let go while moving keeps scrolling and slows down (pixels/s lost per second,
    // as a fraction of the speed); 0 = stops at once.
    double fling_friction = 4.0;
    bool is_flinging() const { return fling_.x != 0 || fling_.y != 0; }

    Vector2 get_scroll() const { return scroll_; }
    double get_v_scroll() const { return scroll_.y; }
    double get_h_scroll() const { return scroll_.x; }
    void set_v_scroll(double v);
    void set_h_scroll(double v);
    // Largest scroll on each axis (content larger than the view by this much).
    Vector2 get_max_scroll() const { return max_scroll_; }
    bool is_v_bar_visible() const { return vbar_; }
    bool is_h_bar_visible() const { return hbar_; }
    bool is_drag_scrolling() const { return dragging_; }
    // Scrolls the least needed to show `c` (a descendant) whole, or its top-left part when it is
    // larger than the view.
    void ensure_control_visible(const Control* c);

    Signal<> scroll_started;
    Signal<> scroll_ended;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
    bool _gui_input(const InputEvent& ev) override;
    bool _intercept_input(const InputEvent& ev, Control* target) override;
    void _capture_lost() override;

protected:
    void _sort_children() override;
    void _frame(double delta) override;

private:
    bool handle_pointer(const InputEvent& ev, bool own);
    void apply_scroll();
    Rect2 vbar_rect() const;
    Rect2 hbar_rect() const;
    Rect2 vgrab_rect() const;
    Rect2 hgrab_rect() const;

    Vector2 scroll_;
    Vector2 max_scroll_;
    Vector2 view_size_;
    Vector2 content_size_;
    bool vbar_ = false, hbar_ = false;
    bool armed_ = false, dragging_ = false;
    int bar_drag_ = 0;  // 0 none, 1 vertical, 2 horizontal
    Vector2 press_pos_, press_scroll_;
    // Recent drag points (seconds of real time, pointer position) for the release speed.
    struct Sample {
        double t;
        Vector2 p;
    };
    std::vector<Sample> samples_;
    Vector2 fling_;  // pixels per second of scroll
    uint64_t last_serial_ = 0;
};

}  // namespace eng
