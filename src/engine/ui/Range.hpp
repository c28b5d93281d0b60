// Range: a value between min and max, snapped to step (0 = no snapping), shared by the progress
// bar, the slider and the spin box. value_changed fires only when the value really changes.
#pragma once

#include "engine/ui/Control.hpp"

namespace eng {

class Range : public Control {
public:
    using Control::Control;
    const char* class_name() const override { return "Range"; }

    double get_min() const { return min_; }
    double get_max() const { return max_; }
    double get_step() const { return step_; }
    double get_value() const { return value_; }
    void set_min(double v);
    void set_max(double v);
    void set_step(double v);
    void set_value(double v);
    // Same clamping and snapping, no signal (screens set the start value before connecting).
    void set_value_no_signal(double v);
    // 0..1 of the way from min to max.
    double get_as_ratio() const;
    void set_as_ratio(double r);
    // Rounds the value to whole numbers (on top of step).
    bool rounded = false;

    Signal<double> value_changed;

protected:
    double clamp_snap(double v) const;
    virtual void on_value_changed() {}

private:
    double min_ = 0.0, max_ = 100.0, step_ = 1.0, value_ = 0.0;
};

}  // namespace eng
