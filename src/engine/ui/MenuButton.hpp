// MenuButton: a button that opens a PopupMenu below it (child "_Popup"); picking an item emits the
// popup's id_pressed / index_pressed. Unlike OptionButton it keeps its own caption.
#pragma once

#include "engine/ui/Button.hpp"

namespace eng {

class PopupMenu;

class MenuButton : public Button {
public:
    MenuButton();
    explicit MenuButton(std::string name, std::string text = {});
    const char* class_name() const override { return "MenuButton"; }

    PopupMenu* get_popup() { return popup_; }
    void show_popup();

protected:
    void on_action() override;

private:
    PopupMenu* popup_ = nullptr;
};

}  // namespace eng
