// ButtonGroup: toggle buttons of which at most one is pressed (exactly one once any was pressed,
// unless allow_unpress). Shared by handle between its buttons; holds them weakly.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Node.hpp"
#include "engine/scene/Signal.hpp"

namespace eng {

class Button;

class ButtonGroup {
public:
    static std::shared_ptr<ButtonGroup> create() { return std::make_shared<ButtonGroup>(); }

    // Pressing the pressed button again releases it (otherwise it stays pressed).
    bool allow_unpress = false;
    Button* get_pressed_button() const;
    std::vector<Button*> get_buttons() const;
    // After a button of the group was pressed by the player.
    Signal<Button*> pressed;

    void _add(Button* b);
    void _remove(Button* b);

private:
    std::vector<NodeRef<Button>> buttons_;
};

}  // namespace eng
