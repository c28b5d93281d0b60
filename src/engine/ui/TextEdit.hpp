// TextEdit: a multi-line text box (the developer tools' export boxes). Shows its text clipped to
// the box and scrolled by the wheel; when editable, a click places the caret and typed text,
// Enter, Backspace, Delete and the arrow keys edit it. Styles "normal"/"focus" as LineEdit.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Canvas.hpp"
#include "engine/ui/TextField.hpp"

namespace eng {

class TextEdit : public TextField {
public:
    TextEdit();
    explicit TextEdit(std::string name);
    const char* class_name() const override { return "TextEdit"; }

    const std::string& get_text() const { return text_; }
    // Replaces the text without emitting text_changed; caret and scroll go back to the start.
    void set_text(const std::string& t);
    bool editable = true;
    bool wrap = false;  // long lines break at the box's width
    std::string placeholder_text;

    int get_line_count() const { return int(lines().size()); }
    std::string get_line(int index) const;
    // Pixels scrolled down, 0 .. get_max_v_scroll().
    double get_v_scroll() const { return v_scroll_; }
    void set_v_scroll(double px);
    double get_max_v_scroll() const;
    // Caret as (line, column in code points) of the unwrapped text.
    int get_caret_line() const;
    int get_caret_column() const;
    void insert_text_at_caret(const std::string& t) override;

    Signal<> text_changed;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
    bool _gui_input(const InputEvent& ev) override;

protected:
    bool _accepts_typing() const override { return editable; }
    size_t _caret_at(const Vector2& local) const override;
    bool _key_pressed(const InputEvent& ev) override;

private:
    struct Line {
        size_t start, end;  // byte range of the text
    };
    std::vector<Line> lines() const;
    TextStyle text_style() const;
    Rect2 content_rect() const;
    void erase_range(size_t from, size_t to);
    void keep_caret_visible();

    double v_scroll_ = 0;
};

}  // namespace eng
