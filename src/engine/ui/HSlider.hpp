// HSlider: a horizontal Range the player drags or clicks. Styles "slider" (the track) and
// "grabber_area" (the filled part left of the grabber); colour "grabber_color".
#pragma once

#include "engine/ui/Range.hpp"

namespace eng {

class HSlider : public Range {
public:
    HSlider();
    explicit HSlider(std::string name);
    const char* class_name() const override { return "HSlider"; }

    bool editable = true;
    bool scrollable = true;  // mouse wheel steps the value
    double grabber_radius = 9.0;  // pixels

    bool is_dragging() const { return dragging_; }
    Signal<> drag_started;
    Signal<bool> drag_ended;  // true when the value changed during the drag

    // The value a local x position stands for.
    double value_at(double x) const;
    double grabber_x() const;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
    bool _gui_input(const InputEvent& ev) override;
    void _capture_lost() override;

private:
    bool dragging_ = false;
    double drag_start_value_ = 0.0;
};

}  // namespace eng
