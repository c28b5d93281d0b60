// SpinBox: a Range shown as a number in a field with up and down arrows at the right. A press on
// the upper half of the arrows adds one step, on the lower half takes one away; the wheel and the
// Up/Down keys do the same.
#pragma once

#include <string>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Range.hpp"

namespace eng {

class SpinBox : public Range {
public:
    SpinBox();
    explicit SpinBox(std::string name);
    const char* class_name() const override { return "SpinBox"; }

    std::string prefix, suffix;
    bool editable = true;
    HAlign alignment = HAlign::Left;
    static constexpr double ARROW_WIDTH = 20.0;

    // "prefix value suffix" as shown (whole numbers when the step is whole).
    std::string get_display_text() const;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
    bool _gui_input(const InputEvent& ev) override;

private:
    double effective_step() const;
};

}  // namespace eng
