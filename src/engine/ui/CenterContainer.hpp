// CenterContainer: every child at its minimum size, centred (or at the top-left corner with
// use_top_left, centred on that corner).
#pragma once

#include "engine/ui/Container.hpp"

namespace eng {

class CenterContainer : public Container {
public:
    CenterContainer() : CenterContainer("CenterContainer") {}
    explicit CenterContainer(std::string name) : Container(std::move(name)) {}
    const char* class_name() const override { return "CenterContainer"; }

    bool use_top_left = false;
    Vector2 _get_minimum_size() const override;

protected:
    void _sort_children() override;
};

}  // namespace eng
