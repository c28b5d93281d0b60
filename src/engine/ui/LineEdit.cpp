/*
 * Edits and draws one line of text. The caret is kept as a byte offset into the UTF-8 text, while
 * the public caret column, max_length and the bullets of secret mode count code points, so the
 * code converts wherever the two meet. Edits at the caret emit text_changed after text and caret
 * agree; set_text() stays silent. _draw() updates the horizontal scroll, and _caret_at() reads it
 * through text_x() to map a position back to the text as last drawn.
 */
#include "engine/ui/LineEdit.hpp"

#include <cmath>

#include "engine/input/InputEvent.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

LineEdit::LineEdit() : LineEdit("LineEdit") {}
LineEdit::LineEdit(std::string name) : TextField(std::move(name)) {
    update_minimum_size();
}

TextStyle LineEdit::text_style() const { return make_text_style("font_color", theme_defaults::FONT_SIZE, theme_defaults::font_color()); }

// One three-byte bullet stands for each code point, so byte offsets into this string do not fit
// text_; go through the column instead.
std::string LineEdit::shown_text() const {
    if (!secret) return text_;
    std::string s;
    for (size_t i = 0; i < utf8_length(text_); ++i) s += "\xE2\x80\xA2";
    return s;
}

void LineEdit::set_text(const std::string& t) {
    text_ = t;
    // Cuts at a code point boundary, never inside a character: "éab" with a limit of 2 keeps the
    // three bytes of "éa".
    if (max_length > 0 && utf8_length(text_) > size_t(max_length)) text_.resize(utf8_offset(text_, size_t(max_length)));
    caret_ = text_.size();
}

int LineEdit::get_caret_column() const { return int(utf8_length(std::string_view(text_).substr(0, caret_))); }

// Negative columns are raised to 0 first, as the cast to size_t would turn them into huge numbers.
void LineEdit::set_caret_column(int col) { caret_ = utf8_offset(text_, size_t(std::max(0, col))); }

void LineEdit::insert_text_at_caret(const std::string& t) {
    std::string add = t;
    // One line only: line breaks become nothing.
    std::erase_if(add, [](char ch) { return ch == '\n' || ch == '\r'; });
    if (max_length > 0) {
        // The comparison guards the unsigned subtraction, since max_length can be lowered below
        // the length of the present text. With a limit of 5 and "abc" in the field, inserting
        // "xyz" adds "xy".
        size_t room = size_t(max_length) > utf8_length(text_) ? size_t(max_length) - utf8_length(text_) : 0;
        if (utf8_length(add) > room) add.resize(utf8_offset(add, room));
    }
    // When nothing is left to insert, no text_changed is emitted.
    if (add.empty()) return;
    text_.insert(caret_, add);
    caret_ += add.size();
    text_changed.emit(text_);
}

void LineEdit::delete_char_before_caret() {
    if (caret_ == 0) return;
    size_t p = utf8_prev(text_, caret_);
    text_.erase(p, caret_ - p);
    // The caret moves before the signal, so a handler never sees it past the shortened text.
    caret_ = p;
    text_changed.emit(text_);
}

Vector2 LineEdit::_get_minimum_size() const {
    auto s = get_theme_stylebox("normal");
    if (!s) s = theme_defaults::field();
    // The width does not depend on the text, so typing does not change the minimum size.
    return s->get_minimum_size() + Vector2(40, Canvas::line_height(text_style()));
}

// Left edge of a text tw pixels wide, in local coordinates. Only left-aligned text scrolls.
double LineEdit::text_x(double tw) const {
    auto s = get_theme_stylebox("normal");
    if (!s) s = theme_defaults::field();
    Rect2 cr = s->content_rect(Rect2(Vector2(), get_size()));
    if (alignment == HAlign::Center) return cr.position.x + std::floor((cr.size.x - tw) * 0.5);
    if (alignment == HAlign::Right) return cr.right() - tw;
    return cr.position.x - scroll_x_;
}

void LineEdit::_draw(Canvas& c) {
    Rect2 r(Vector2(), get_size());
    auto normal = get_theme_stylebox("normal");
    if (!normal) normal = theme_defaults::field();
    auto style = normal;
    if (has_focus()) {
        auto f = get_theme_stylebox("focus");
        // Without a "focus" style, a themed "normal" is kept, and the default focus look appears
        // only when neither is set.
        style = f ? f : (get_theme_stylebox("normal") ? normal : theme_defaults::field_focus());
    }
    style->draw(c, r);
    // The content rect comes from "normal" even when focused, as in text_x(), so the text does not
    // shift with focus.
    Rect2 cr = normal->content_rect(r);
    TextStyle st = text_style();
    if (!editable) st.color = st.color.with_alpha(st.color.a * 0.6);
    std::string shown = shown_text();
    double lh = Canvas::line_height(st);
    double y = std::floor(cr.position.y + (cr.size.y - lh) * 0.5);

    // Keep the caret in view when the text is longer than the box.
    size_t caret_bytes = secret ? utf8_offset(shown, size_t(get_caret_column())) : caret_;
    double caret_px = Canvas::measure_text(std::string_view(shown).substr(0, caret_bytes), st).x;
    if (alignment == HAlign::Left) {
        // The 2 pixels leave room for the caret bar: in a box 100 wide, a caret at 150 scrolls to
        // 52 and lands at 98.
        if (caret_px - scroll_x_ > cr.size.x - 2) scroll_x_ = caret_px - cr.size.x + 2;
        if (caret_px - scroll_x_ < 0) scroll_x_ = caret_px;
    } else {
        scroll_x_ = 0;
    }

    std::optional<Rect2> old = c.clip_to_local_rect(cr);
    if (shown.empty() && !placeholder_text.empty()) {
        TextStyle ph = st;
        ph.color = get_theme_color("font_placeholder_color", st.color.with_alpha(0.45));
        double pw = Canvas::measure_text(placeholder_text, ph).x;
        c.draw_text(Vector2(text_x(pw), y), placeholder_text, ph);
    } else if (!shown.empty()) {
        double tw = Canvas::measure_text(shown, st).x;
        c.draw_text(Vector2(text_x(tw), y), shown, st);
    }
    if (has_focus() && editable) {
        // With no text the width is 0, so the caret stands where the alignment puts an empty line,
        // whatever the placeholder's width.
        double tw = shown.empty() ? 0 : Canvas::measure_text(shown, st).x;
        double x = text_x(tw) + caret_px;
        c.draw_rect(Rect2(std::floor(x), y, 2, lh), get_theme_color("caret_color", theme_defaults::accent()));
    }
    c.set_clip_rect(old);
}

size_t LineEdit::_caret_at(const Vector2& local) const {
    // The nearest character boundary of the shown text (bullets when secret), as a column.
    TextStyle st = text_style();
    std::string shown = shown_text();
    double tw = shown.empty() ? 0 : Canvas::measure_text(shown, st).x;
    double x = local.x - text_x(tw);
    size_t best = 0;
    double best_d = std::fabs(x);
    // Measures each prefix that ends on a character boundary. With characters 10 pixels wide and x
    // at 16, the boundary at 20 is nearest, giving column 2; a tie keeps the left one.
    for (size_t p = utf8_next(shown, 0), col = 1; p <= shown.size() && !shown.empty(); p = utf8_next(shown, p), ++col) {
        double d = std::fabs(Canvas::measure_text(std::string_view(shown).substr(0, p), st).x - x);
        if (d < best_d) {
            best_d = d;
            best = col;
        }
        // The loop condition still holds at the end of the text, so this is what stops it after
        // the last boundary.
        if (p == shown.size()) break;
    }
    return utf8_offset(text_, best);
}

// Returns true for each key the field claims. Backspace and Delete are claimed even when not
// editable, though they then change nothing.
bool LineEdit::_key_pressed(const InputEvent& ev) {
    switch (ev.key) {
        case Key::Backspace:
            if (editable) delete_char_before_caret();
            return true;
        case Key::Delete:
            if (editable && caret_ < text_.size()) {
                text_.erase(caret_, utf8_next(text_, caret_) - caret_);
                text_changed.emit(text_);
            }
            return true;
        case Key::Left: caret_ = utf8_prev(text_, caret_); return true;
        case Key::Right: caret_ = utf8_next(text_, caret_); return true;
        case Key::Home: caret_ = 0; return true;
        case Key::End: caret_ = text_.size(); return true;
        // Submitting leaves text and focus as they are, and works when the field is not editable
        // too.
        case Key::Enter: text_submitted.emit(text_); return true;
        case Key::Escape: release_focus(); return true;
        default: return false;
    }
}

}  // namespace eng
