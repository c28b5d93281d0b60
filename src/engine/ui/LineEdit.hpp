// LineEdit: one line of editable text. A click focuses it and places the caret; typed text
// (InputType::Text) is inserted at the caret; Backspace/Delete, Left/Right, Home/End edit and
// move; Enter submits. Styles "normal" and "focus"; colours "font_color",
// "font_placeholder_color", "caret_color".
#pragma once

#include <string>

#include "engine/render/Canvas.hpp"
#include "engine/ui/TextField.hpp"

namespace eng {

class LineEdit : public TextField {
public:
    LineEdit();
    explicit LineEdit(std::string name);
    const char* class_name() const override { return "LineEdit"; }

    const std::string& get_text() const { return text_; }
    // Replaces the text without emitting text_changed; the caret goes to the end.
    void set_text(const std::string& t);
    std::string placeholder_text;
    bool editable = true;
    int max_length = 0;  // code points; 0 = no limit
    HAlign alignment = HAlign::Left;
    bool secret = false;  // draws bullets instead of the text

    // Caret as a code-point index.
    int get_caret_column() const;
    void set_caret_column(int col);
    void insert_text_at_caret(const std::string& t) override;
    void delete_char_before_caret();
    void clear() { set_text({}); }

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;

protected:
    bool _accepts_typing() const override { return editable; }
    size_t _caret_at(const Vector2& local) const override;
    bool _key_pressed(const InputEvent& ev) override;

private:
    TextStyle text_style() const;
    std::string shown_text() const;
    double text_x(double text_width) const;
    double scroll_x_ = 0;
};

}  // namespace eng
