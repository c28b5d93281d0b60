// PopupButton: a button that owns a PopupMenu (child "_Popup") and opens it, or closes it when
// open, on each press. MenuButton and OptionButton derive from it and place the menu themselves.
#pragma once

#include "engine/ui/Button.hpp"

namespace eng {

class PopupMenu;

class PopupButton : public Button {
public:
    PopupMenu* get_popup() { return popup_; }
    virtual void show_popup() = 0;

protected:
    explicit PopupButton(std::string name, std::string text = {});
    void on_action() override;

    PopupMenu* popup_ = nullptr;
};

}  // namespace eng
