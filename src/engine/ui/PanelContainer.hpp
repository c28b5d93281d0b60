// PanelContainer: draws its "panel" style box and fits every child inside the box's content
// margins.
#pragma once

#include "engine/ui/Container.hpp"

namespace eng {

class StyleBoxFlat;

class PanelContainer : public Container {
public:
    PanelContainer();
    explicit PanelContainer(std::string name);
    const char* class_name() const override { return "PanelContainer"; }

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;

protected:
    void _sort_children() override;
    std::shared_ptr<StyleBoxFlat> panel_style() const;
};

}  // namespace eng
