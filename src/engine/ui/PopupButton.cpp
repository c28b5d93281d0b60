/*
 * Creates the menu as a child and toggles it on each action, leaving placement to show_popup().
 */
#include "engine/ui/PopupButton.hpp"

#include "engine/ui/PopupMenu.hpp"

namespace eng {

PopupButton::PopupButton(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    auto p = std::make_unique<PopupMenu>("_Popup");
    // Taken before the move, which empties p.
    popup_ = p.get();
    add_child(std::move(p));
}

void PopupButton::on_action() {
    Button::on_action();
    if (popup_->is_open())
        popup_->hide_popup();
    else
        show_popup();
}

}  // namespace eng
