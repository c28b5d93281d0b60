// Popup: a control shown above everything of its canvas layer until a choice is made or the
// player presses outside it (that press only closes the popup). Hidden until popup() is called.
#pragma once

#include "engine/ui/Control.hpp"

namespace eng {

class Popup : public Control {
public:
    Popup();
    explicit Popup(std::string name);
    const char* class_name() const override { return "Popup"; }

    // Shows the popup at `rect` (its parent's space); the size grows to the minimum size.
    void popup(const Rect2& rect);
    void hide_popup();
    bool is_open() const { return is_visible(); }

    Signal<> about_to_popup;
    Signal<> popup_hide;

    void _draw(Canvas& c) override;
};

}  // namespace eng
