// Panel: draws its "panel" style box (or the built-in one) over its rect.
#pragma once

#include "engine/ui/Control.hpp"

namespace eng {

class Panel : public Control {
public:
    Panel() : Panel("Panel") {}
    explicit Panel(std::string name) : Control(std::move(name)) {}
    const char* class_name() const override { return "Panel"; }

    void _draw(Canvas& c) override;
};

}  // namespace eng
