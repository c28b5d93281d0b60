/*
 * Lays out, draws and edits multi-line UTF-8 text held in one string, with the caret as a byte
 * offset into it. lines() splits the text into shown rows anew on each call, and drawing, clicks
 * and scrolling to the caret work on those rows. The caret's line and column and the Up, Down,
 * Home and End keys go by newlines only, so a wrapped paragraph counts as one line there. Edits
 * made here move the caret, then scroll to it, then emit text_changed, so a listener sees the
 * final state.
 */
#include "engine/ui/TextEdit.hpp"

#include <cmath>

#include "engine/input/InputEvent.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

namespace {
// Tabs show as four spaces (the font has no useful tab glyph).
std::string shown(std::string_view s) {
    // Wrapping, caret placement and clicks measure this expanded text, the same that is drawn;
    // measuring the raw text would shift the caret after a tab.
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        if (ch == '\t')
            out += "    ";
        else
            out += ch;
    }
    return out;
}
}  // namespace

TextEdit::TextEdit() : TextEdit("TextEdit") {}
TextEdit::TextEdit(std::string name) : TextField(std::move(name)) {}

TextStyle TextEdit::text_style() const {
    return make_text_style("font_color", 14, theme_defaults::font_color());
}

Rect2 TextEdit::content_rect() const {
    auto s = get_theme_stylebox("normal");
    if (!s) s = theme_defaults::field();
    return s->content_rect(Rect2(Vector2(), get_size()));
}

// Resets the caret and the scroll, since the old offsets may lie past the end of the new text.
// text_changed is not emitted here.
void TextEdit::set_text(const std::string& t) {
    text_ = t;
    caret_ = 0;
    v_scroll_ = 0;
}

// Returns byte ranges without their newline. There is at least one row even for empty text, which
// _caret_at() relies on, and a trailing newline adds an empty last row: "a\nb" gives 0 to 1 and 2
// to 3.
std::vector<TextEdit::Line> TextEdit::lines() const {
    std::vector<Line> out;
    TextStyle st = text_style();
    double width = content_rect().size.x;
    size_t start = 0;
    while (true) {
        size_t nl = text_.find('\n', start);
        size_t end = nl == std::string::npos ? text_.size() : nl;
        if (wrap && width > 0) {
            // Break the paragraph at the last space (or character) that still fits.
            size_t a = start;
            while (true) {
                size_t b = a;
                size_t last_fit = a, last_space = std::string::npos;
                while (b < end) {
                    size_t nb = utf8_next(text_, b);
                    // The first character of a row is accepted even when it is too wide; without
                    // the b > a test the cut would equal a and the loop would never end.
                    if (Canvas::measure_text(shown(std::string_view(text_).substr(a, nb - a)), st).x > width && b > a) break;
                    // The offset after the space, so the space stays on the upper row.
                    if (text_[b] == ' ') last_space = nb;
                    b = nb;
                    last_fit = b;
                }
                if (last_fit >= end) {
                    out.push_back({a, end});
                    break;
                }
                // In "ab cd" with room for four characters, last_fit is 4 and last_space is 3, so
                // the rows are 0 to 3 and 3 to 5. A word with no space before it is cut at
                // last_fit.
                size_t cut = last_space != std::string::npos && last_space > a ? last_space : last_fit;
                out.push_back({a, cut});
                a = cut;
            }
        } else {
            out.push_back({start, end});
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::string TextEdit::get_line(int index) const {
    auto ls = lines();
    if (index < 0 || index >= int(ls.size())) return {};
    return text_.substr(ls[size_t(index)].start, ls[size_t(index)].end - ls[size_t(index)].start);
}

double TextEdit::get_max_v_scroll() const {
    double lh = Canvas::line_height(text_style());
    // Ten lines of 20 pixels in a view of 150 can scroll by 50; text that fits gives 0.
    return std::max(0.0, double(get_line_count()) * lh - content_rect().size.y);
}

void TextEdit::set_v_scroll(double px) { v_scroll_ = clampd(px, 0.0, get_max_v_scroll()); }

int TextEdit::get_caret_line() const {
    int n = 0;
    for (size_t i = 0; i < caret_ && i < text_.size(); ++i)
        if (text_[i] == '\n') ++n;
    return n;
}

int TextEdit::get_caret_column() const {
    // The search starts one byte before the caret, because a newline at the caret ends the current
    // line and does not start it. In "ab\ncd" with the caret at 4 it finds 2, so the line starts
    // at 3 and the column is 1, counted in characters.
    size_t ls = caret_ == 0 ? 0 : text_.rfind('\n', caret_ - 1);
    ls = ls == std::string::npos ? 0 : (caret_ == 0 ? 0 : ls + 1);
    return int(utf8_length(std::string_view(text_).substr(ls, caret_ - ls)));
}

Vector2 TextEdit::_get_minimum_size() const {
    auto s = get_theme_stylebox("normal");
    if (!s) s = theme_defaults::field();
    return s->get_minimum_size() + Vector2(40, Canvas::line_height(text_style()) * 2);
}

void TextEdit::_draw(Canvas& c) {
    Rect2 r(Vector2(), get_size());
    auto normal = get_theme_stylebox("normal");
    if (!normal) normal = theme_defaults::field();
    auto style = normal;
    if (has_focus() && editable) {
        auto f = get_theme_stylebox("focus");
        // A themed focus box wins. Without one, a themed normal box stays in use, and the built-in
        // focus look appears only when neither is set.
        style = f ? f : (get_theme_stylebox("normal") ? normal : theme_defaults::field_focus());
    }
    style->draw(c, r);
    // The text area comes from the normal box even while the focus box is drawn, so text does not
    // jump on focus and matches the area _caret_at() uses.
    Rect2 cr = normal->content_rect(r);
    TextStyle st = text_style();
    double lh = Canvas::line_height(st);
    std::optional<Rect2> old = c.clip_to_local_rect(cr);
    if (text_.empty() && !placeholder_text.empty()) {
        TextStyle ph = st;
        ph.color = st.color.with_alpha(0.45);
        c.draw_text(cr.position, placeholder_text, ph);
    }
    auto ls = lines();
    // Skips rows above the view: scrolled by 50 with lines of 20, drawing starts at row 2, placed
    // 10 pixels above the area and clipped.
    int first = int(std::floor(v_scroll_ / lh));
    for (int i = std::max(0, first); i < int(ls.size()); ++i) {
        double y = cr.position.y + i * lh - v_scroll_;
        if (y > cr.bottom()) break;
        std::string_view line = std::string_view(text_).substr(ls[size_t(i)].start, ls[size_t(i)].end - ls[size_t(i)].start);
        if (!line.empty()) c.draw_text(Vector2(cr.position.x, y), shown(line), st);
        // At a wrap the end of one row equals the start of the next, and the caret is drawn on the
        // lower row only. At a newline the next row starts one byte later, so the caret stays at
        // the end of the upper row.
        bool caret_here = caret_ >= ls[size_t(i)].start && caret_ <= ls[size_t(i)].end &&
                          (caret_ < ls[size_t(i)].end || i + 1 == int(ls.size()) || ls[size_t(i) + 1].start > caret_);
        if (has_focus() && editable && caret_here) {
            double x = Canvas::measure_text(shown(std::string_view(text_).substr(ls[size_t(i)].start, caret_ - ls[size_t(i)].start)), st).x;
            c.draw_rect(Rect2(std::floor(cr.position.x + x), y, 2, lh), get_theme_color("caret_color", theme_defaults::accent()));
        }
    }
    // Puts back the clip that was active before, so later drawing is not cut to this text area.
    c.set_clip_rect(old);
}

size_t TextEdit::_caret_at(const Vector2& p) const {
    Rect2 cr = content_rect();
    TextStyle st = text_style();
    double lh = Canvas::line_height(st);
    auto ls = lines();
    // Points above the first or below the last row count as being on that row.
    int li = std::clamp(int(std::floor((p.y - cr.position.y + v_scroll_) / lh)), 0, int(ls.size()) - 1);
    const Line& l = ls[size_t(li)];
    double x = p.x - cr.position.x;
    size_t best = l.start;
    double best_d = std::fabs(x);
    // Tries each character boundary of the row and keeps the one nearest to x. It measures from
    // the row start each time, as _draw() does for the caret, and a tie keeps the earlier
    // boundary.
    for (size_t q = l.start; q < l.end;) {
        q = utf8_next(text_, q);
        double d = std::fabs(Canvas::measure_text(shown(std::string_view(text_).substr(l.start, q - l.start)), st).x - x);
        if (d < best_d) {
            best_d = d;
            best = q;
        }
    }
    return best;
}

void TextEdit::insert_text_at_caret(const std::string& t) {
    if (t.empty()) return;
    std::string add = t;
    // Windows line ends become plain newlines. The caret advances by the filtered size: "a\r\nb"
    // moves it by 3.
    std::erase(add, '\r');
    text_.insert(caret_, add);
    caret_ += add.size();
    keep_caret_visible();
    text_changed.emit();
}

// Both offsets must lie on character boundaries, or a UTF-8 sequence is split. An empty or
// reversed range changes nothing and emits nothing.
void TextEdit::erase_range(size_t from, size_t to) {
    if (to <= from || from >= text_.size()) return;
    text_.erase(from, to - from);
    caret_ = from;
    keep_caret_visible();
    text_changed.emit();
}

void TextEdit::keep_caret_visible() {
    double lh = Canvas::line_height(text_style());
    auto ls = lines();
    int li = 0;
    for (size_t i = 0; i < ls.size(); ++i)
        if (caret_ >= ls[i].start) li = int(i);
    double top = li * lh, view = content_rect().size.y;
    if (top < v_scroll_) v_scroll_ = top;
    if (top + lh > v_scroll_ + view) v_scroll_ = top + lh - view;
    // The clamp also pulls the view back when an erase made the text shorter.
    set_v_scroll(v_scroll_);
}

bool TextEdit::_gui_input(const InputEvent& ev) {
    if (ev.type == InputType::MouseButton && ev.pressed &&
        (ev.button == MouseButton::WheelUp || ev.button == MouseButton::WheelDown)) {
        double before = v_scroll_;
        double lh = Canvas::line_height(text_style());
        set_v_scroll(v_scroll_ + (ev.button == MouseButton::WheelUp ? -3 : 3) * lh);
        // False at either end of the text, so a notch that moved nothing is reported as unhandled.
        return v_scroll_ != before;
    }
    return TextField::_gui_input(ev);
}

bool TextEdit::_key_pressed(const InputEvent& ev) {
    auto line_start = [&](size_t p) {
        size_t s = p == 0 ? std::string::npos : text_.rfind('\n', p - 1);
        return s == std::string::npos ? size_t(0) : s + 1;
    };
    auto line_end = [&](size_t p) {
        size_t e = text_.find('\n', p);
        return e == std::string::npos ? text_.size() : e;
    };
    // Keeps the column, counted in characters, and limits it to the length of the target line:
    // from column 4 in "hello\nhi", Down lands at the end of "hi", byte 8. On the first or last
    // line the caret stays where it is.
    auto move_vertical = [&](int dir) {
        size_t ls = line_start(caret_);
        size_t col = utf8_length(std::string_view(text_).substr(ls, caret_ - ls));
        size_t target;
        if (dir < 0) {
            if (ls == 0) return;
            // ls - 1 is the newline that ends the line above, so this finds the start of that
            // line.
            target = line_start(ls - 1);
        } else {
            size_t le = line_end(caret_);
            if (le >= text_.size()) return;
            target = le + 1;
        }
        size_t tl = utf8_length(std::string_view(text_).substr(target, line_end(target) - target));
        caret_ = target + utf8_offset(std::string_view(text_).substr(target), std::min(col, tl));
    };
    switch (ev.key) {
        case Key::Enter:
            // A read-only field uses up the editing keys without changing the text, while the
            // movement keys below still move the caret.
            if (editable) insert_text_at_caret("\n");
            return true;
        case Key::Backspace:
            if (editable && caret_ > 0) erase_range(utf8_prev(text_, caret_), caret_);
            return true;
        case Key::Delete:
            if (editable && caret_ < text_.size()) erase_range(caret_, utf8_next(text_, caret_));
            return true;
        case Key::Left: caret_ = utf8_prev(text_, caret_); break;
        case Key::Right: caret_ = utf8_next(text_, caret_); break;
        case Key::Up: move_vertical(-1); break;
        case Key::Down: move_vertical(1); break;
        case Key::Home: caret_ = line_start(caret_); break;
        case Key::End: caret_ = line_end(caret_); break;
        default: return false;
    }
    // Reached only by the movement keys; the edits above have already scrolled to the caret.
    keep_caret_visible();
    return true;
}

}  // namespace eng
