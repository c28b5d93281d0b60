// MarginContainer: every child fills the rect inset by the theme constants "margin_left",
// "margin_top", "margin_right", "margin_bottom" (pixels, default 0).
#pragma once

#include "engine/ui/Container.hpp"

namespace eng {

class MarginContainer : public Container {
public:
    MarginContainer() : MarginContainer("MarginContainer") {}
    explicit MarginContainer(std::string name) : Container(std::move(name)) {}
    const char* class_name() const override { return "MarginContainer"; }

    // Sets all four margins.
    void set_margins(int left, int top, int right, int bottom);
    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;
};

}  // namespace eng
