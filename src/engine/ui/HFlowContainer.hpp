// HFlowContainer: children left to right at their minimum width, wrapping to a new line when the
// next one would pass the right edge. Gaps: "h_separation", "v_separation" (default 4 px). Its
// minimum height is the height the lines took at the last sort.
#pragma once

#include "engine/ui/Container.hpp"

namespace eng {

class HFlowContainer : public Container {
public:
    HFlowContainer() : HFlowContainer("HFlowContainer") {}
    explicit HFlowContainer(std::string name) : Container(std::move(name)) {}
    const char* class_name() const override { return "HFlowContainer"; }

    int get_line_count() const { return lines_; }
    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    double content_height_ = 0;
    int lines_ = 0;
};

}  // namespace eng
