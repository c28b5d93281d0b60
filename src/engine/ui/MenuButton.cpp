/*
 * Opens the popup two pixels below the button, at least as wide as the button and as tall as its
 * minimum size.
 */
#include "engine/ui/MenuButton.hpp"

#include "engine/ui/PopupMenu.hpp"

namespace eng {

MenuButton::MenuButton() : MenuButton("MenuButton") {}
MenuButton::MenuButton(std::string name, std::string text) : PopupButton(std::move(name), std::move(text)) {}

void MenuButton::show_popup() {
    Vector2 m = popup_->get_combined_minimum_size();
    popup_->popup(Rect2(0, get_size().y + 2, std::max(get_size().x, m.x), m.y));
}

}  // namespace eng
