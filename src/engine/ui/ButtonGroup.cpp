/*
 * Holds weak handles to buttons in the order they were added. Readers skip handles whose button is
 * gone, and the next add or remove drops them from the list.
 */
#include "engine/ui/ButtonGroup.hpp"

#include <algorithm>

#include "engine/ui/Button.hpp"

namespace eng {

Button* ButtonGroup::get_pressed_button() const {
    for (auto& r : buttons_)
        if (Button* b = r.get(); b && b->is_pressed()) return b;
    return nullptr;
}

std::vector<Button*> ButtonGroup::get_buttons() const {
    std::vector<Button*> out;
    for (auto& r : buttons_)
        if (Button* b = r.get()) out.push_back(b);
    return out;
}

void ButtonGroup::_add(Button* b) {
    // Dead handles go first, then a button already listed is left where it is, so no button
    // appears twice.
    std::erase_if(buttons_, [](const NodeRef<Button>& r) { return r.get() == nullptr; });
    for (auto& r : buttons_)
        if (r.get() == b) return;
    buttons_.push_back(NodeRef<Button>(b));
}

void ButtonGroup::_remove(Button* b) {
    std::erase_if(buttons_, [b](const NodeRef<Button>& r) { return r.get() == nullptr || r.get() == b; });
}

}  // namespace eng
