/*
 * Passes each new value through clamp_snap() and stores the result. Changing a limit or the step
 * adjusts the value again, silently: on_value_changed() runs but the signal does not.
 */
#include "engine/ui/Range.hpp"

#include <cmath>

namespace eng {

double Range::clamp_snap(double v) const {
    if (!std::isfinite(v)) v = min_;
    // Steps count from min_, and clamping comes last so that the maximum stays reachable off the
    // grid. With 0..10 and step 4, 9 gives 8, while 10 rounds to 12 and is clamped to 10.
    if (step_ > 0) v = min_ + std::round((v - min_) / step_) * step_;
    if (rounded) v = std::round(v);
    return clampd(v, min_, std::max(min_, max_));
}

void Range::set_value(double v) {
    v = clamp_snap(v);
    if (v == value_) return;
    value_ = v;
    on_value_changed();
    value_changed.emit(value_);
}

void Range::set_value_no_signal(double v) {
    value_ = clamp_snap(v);
    on_value_changed();
}

void Range::set_min(double v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    if (max_ < min_) max_ = min_;
    set_value_no_signal(value_);
}

void Range::set_max(double v) {
    if (!std::isfinite(v)) return;
    max_ = v < min_ ? min_ : v;
    set_value_no_signal(value_);
}

void Range::set_step(double v) {
    step_ = (std::isfinite(v) && v > 0) ? v : 0.0;
    set_value_no_signal(value_);
}

double Range::get_as_ratio() const {
    if (max_ <= min_) return 0.0;
    return clampd((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void Range::set_as_ratio(double r) { set_value(min_ + clampd(r, 0.0, 1.0) * (max_ - min_)); }

}  // namespace eng
