#include "engine/ui/MenuButton.hpp"

#include "engine/ui/PopupMenu.hpp"

namespace eng {

MenuButton::MenuButton() : MenuButton("MenuButton") {}
MenuButton::MenuButton(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    auto p = std::make_unique<PopupMenu>("_Popup");
    popup_ = p.get();
    add_child(std::move(p));
}

void MenuButton::show_popup() {
    Vector2 m = popup_->get_combined_minimum_size();
    popup_->popup(Rect2(0, get_size().y + 2, std::max(get_size().x, m.x), m.y));
}

void MenuButton::on_action() {
    Button::on_action();
    if (popup_->is_open())
        popup_->hide_popup();
    else
        show_popup();
}

}  // namespace eng
