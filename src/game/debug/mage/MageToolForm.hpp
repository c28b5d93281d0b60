// MageToolForm: the pieces both mage tools build their side panels from (a caption over a row of
// numeric fields, the status strip) and the number rule their saves share: a value is kept and
// written with the decimals of its field's step, at least one.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Control;
class GridContainer;
class Label;
class Panel;
class SpinBox;
}  // namespace eng

namespace game {

class MageToolForm {
public:
    struct Field {
        const char* name;     // node name, e.g. "AnchorXSpin"
        const char* caption;  // short text above the field
        double min, max, step;
    };

    // Decimals of `step` (0.5 -> 1, 0.01 -> 2, 1 -> 0), at most 4.
    static int step_decimals(double step);
    // What a save writes: step_decimals but never fewer than one ("26.0").
    static int written_decimals(double step);
    // `value` rounded to the step's decimals (halves away from zero), so 1.2300000000000002 is
    // stored as 1.23.
    static double round_to_step(double value, double step);

    // A caption and a grid named `grid_name` under `parent` holding one field per entry, in order.
    static std::vector<eng::SpinBox*> add_field_grid(eng::Control& parent, const char* grid_name, const char* caption,
                                                     const std::vector<Field>& fields, double width);
    static eng::Label* add_caption(eng::Control& parent, const char* name, const std::string& text);
    // The dark strip "BottomBar" with its "StatusLabel", added under `parent`; the tool places it.
    static eng::Label* add_status_strip(eng::Control& parent);
};

}  // namespace game
