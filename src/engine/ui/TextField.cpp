/*
 * Routes input in a fixed order: mouse buttons first, then the focus test, then text and key
 * presses. Caret placement and editing are left to the subclass's overrides.
 */
#include "engine/ui/TextField.hpp"

#include "engine/input/InputEvent.hpp"

namespace eng {

TextField::TextField(std::string name) : Control(std::move(name)) {
    focus_mode = FocusMode::All;
    mouse_default_cursor_shape = CursorShape::IBeam;
}

bool TextField::_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::MouseButton && ev.button == MouseButton::Left && ev.pressed) {
        grab_focus();
        caret_ = _caret_at(ev.position);
        return true;
    }
    // Stands before the focus test, so releases are used up even by an unfocused field.
    if (ev.type == InputType::MouseButton) return true;
    if (!has_focus()) return false;
    if (ev.type == InputType::Text) {
        if (_accepts_typing()) insert_text_at_caret(ev.text);
        return true;
    }
    if (ev.type != InputType::Key || !ev.pressed) return false;
    return _key_pressed(ev);
}

}  // namespace eng
