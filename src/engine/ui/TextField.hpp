// TextField: what LineEdit and TextEdit share: a focusable box of text with a caret (a byte
// offset on a code-point boundary) and the routing of its input. A left click focuses the box
// and places the caret, other mouse buttons stop at it too; while focused, typed text goes in
// at the caret when the field takes typing, and key presses go to the field's own editing.
#pragma once

#include <string>

#include "engine/ui/Control.hpp"

namespace eng {

class TextField : public Control {
public:
    virtual void insert_text_at_caret(const std::string& t) = 0;
    bool _gui_input(const InputEvent& ev) override;

protected:
    // Focusable by click and keys, with the text cursor.
    explicit TextField(std::string name);

    // Whether typed text goes in (the field's `editable`).
    virtual bool _accepts_typing() const = 0;
    // The caret position nearest to a point in local pixels.
    virtual size_t _caret_at(const Vector2& local) const = 0;
    // A key press while focused; true when the field used it.
    virtual bool _key_pressed(const InputEvent& ev) = 0;

    std::string text_;
    size_t caret_ = 0;
};

}  // namespace eng
