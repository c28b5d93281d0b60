// MenuButton: a button that opens a PopupMenu below it (child "_Popup"); picking an item emits the
// popup's id_pressed / index_pressed. Unlike OptionButton it keeps its own caption.
#pragma once

#include "engine/ui/PopupButton.hpp"

namespace eng {

class MenuButton : public PopupButton {
public:
    MenuButton();
    explicit MenuButton(std::string name, std::string text = {});
    const char* class_name() const override { return "MenuButton"; }

    void show_popup() override;
};

}  // namespace eng
