/*
 * Lays out and draws a block of text. text_style() gives the one look that measuring, draw_key()
 * and _draw() share, and get_lines() splits the text at the current width for both the minimum
 * size and the drawing. Setters that affect layout end in update_minimum_size(), while alignment,
 * visible_characters and the raster ratio change only what is painted. draw_key() hashes the
 * inputs of _draw(), so the two must change together.
 */
#include "engine/ui/Label.hpp"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "engine/ui/TextLayout.hpp"

namespace eng {

Label::Label() : Label("Label") {}
Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
    mouse_filter = MouseFilter::Ignore;
    update_minimum_size();
}

void Label::set_text(const std::string& t) {
    // Setting the same text again, say once per frame, costs a comparison and no new layout.
    if (t == text_) return;
    text_ = t;
    update_minimum_size();
}

void Label::set_autowrap_mode(AutowrapMode m) {
    autowrap_ = m;
    update_minimum_size();
}

void Label::set_uppercase(bool v) {
    uppercase_ = v;
    update_minimum_size();
}

void Label::set_clip_text(bool v) {
    clip_text_ = v;
    update_minimum_size();
}

// The settings object is shared, so editing its fields later does not refresh the minimum size;
// call this again for that.
void Label::set_label_settings(std::shared_ptr<LabelSettings> s) {
    settings_ = std::move(s);
    update_minimum_size();
}

TextStyle Label::text_style() const {
    TextStyle st;
    if (!settings_) {
        st = make_text_style("font_color", DEFAULT_FONT_SIZE, Color(1, 1, 1, 1));
    } else {
        // Sizes are held in range before they reach the canvas: a font_size of 0 becomes 1 and 600
        // becomes 512.
        st.size = std::clamp(settings_->font_size, 1, 512);
        st.color = settings_->font_color;
        st.outline_size = std::clamp(settings_->outline_size, 0, 64);
        st.outline_color = settings_->outline_color;
        st.shadow_color = settings_->shadow_color;
        st.shadow_offset = settings_->shadow_offset;
    }
    st.raster_ratio = raster_ratio_;
    return st;
}

// Distance from the top of one line to the top of the next: a line height of 20 with spacing 3
// gives 23.
double Label::line_step() const {
    double extra = settings_ ? settings_->line_spacing : get_theme_constant("line_spacing", 0);
    return Canvas::line_height(text_style()) + extra;
}

std::string Label::shown_text() const { return uppercase_ ? utf8_upper(text_) : text_; }

std::vector<std::string> Label::get_lines() const {
    TextStyle st = text_style();
    // The floor of 1 keeps a label that has no size yet from passing a zero width; -1 is passed
    // when wrapping is off.
    double w = autowrap_ == AutowrapMode::Word ? std::max(1.0, get_size().x) : -1.0;
    return wrap_text(shown_text(), st, w);
}

Vector2 Label::_get_minimum_size() const {
    TextStyle st = text_style();
    double lh = Canvas::line_height(st);
    double step = line_step();
    if (autowrap_ == AutowrapMode::Word) {
        // Wrapped text asks only for the height of its lines at the current width.
        size_t n = std::max<size_t>(1, get_lines().size());
        // Spacing counts only between lines: three lines of height 20 with spacing 4 need 20 + 24
        // * 2 = 68.
        double h = lh + step * double(n - 1);
        return {1, clip_text_ ? lh : h};
    }
    // Clipped text asks for no width and for one line of height, however many lines it has.
    if (clip_text_) return {0, lh};
    double w = 0;
    auto lines = split_lines(shown_text());
    for (auto& l : lines)
        if (!l.empty()) w = std::max(w, Canvas::measure_text(l, st).x);
    // Rounded up so that the rect is not a fraction narrower than the text: 41.2 asks for 42.
    return {std::ceil(w), lh + step * double(lines.size() - 1)};
}

void Label::_resized() {
    // A new width can change the number of wrapped lines and so the height; without wrapping the
    // minimum does not depend on the size.
    if (autowrap_ == AutowrapMode::Word) update_minimum_size();
}


uint64_t Label::draw_key() const {
    if (draw_key_callback) return draw_key_callback();
    // A subclass may draw more than a label, and a callback draws what only it knows.
    if (typeid(*this) != typeid(Label) || draw_callback) return 0;
    DrawKeyHash k;
    k.bytes(text_.data(), text_.size());
    const TextStyle st = text_style();
    k.add(st.size), k.add(st.outline_size), k.add(st.bold);
    k.add_color(st.color), k.add_color(st.outline_color), k.add_color(st.shadow_color);
    k.add(st.shadow_offset.x), k.add(st.shadow_offset.y);
    k.bytes(st.font_path.data(), st.font_path.size());
    k.add(st.raster_ratio);
    // Line spacing is not part of TextStyle, so it is hashed on its own.
    k.add(settings_ ? settings_->line_spacing : get_theme_constant("line_spacing", 0));
    const Vector2 size = get_size();
    k.add(size.x), k.add(size.y);
    k.add(horizontal_alignment), k.add(vertical_alignment), k.add(visible_characters);
    k.add(autowrap_), k.add(uppercase_), k.add(clip_text_);
    return k.key();
}

void Label::_draw(Canvas& c) {
    TextStyle st = text_style();
    std::vector<std::string> lines = get_lines();
    // Here lh is the full step including extra spacing, not the bare line height that the name has
    // in _get_minimum_size().
    double lh = line_step();
    double total = Canvas::line_height(st) + lh * double(lines.size() - 1);
    Vector2 size = get_size();
    double y = 0;
    // Text taller than the rect gets a negative start and sticks out at both ends: height 30 with
    // total 41 starts at -6.
    if (vertical_alignment == VAlign::Center) y = std::floor((size.y - total) * 0.5);
    if (vertical_alignment == VAlign::Bottom) y = size.y - total;

    std::optional<Rect2> old_clip;
    if (clip_text_) old_clip = c.clip_to_local_rect(Rect2(Vector2(), size));
    // Code points left to show across all lines. With 5 and the lines "abc" and "defg", the first
    // line uses 3 and the second shows "de". A value of -1 never reaches 0, so everything is
    // drawn.
    int budget = visible_characters;
    for (auto& line : lines) {
        if (budget == 0) break;
        std::string_view shown = line;
        if (budget > 0) {
            size_t n = utf8_length(line);
            if (size_t(budget) < n) shown = std::string_view(line).substr(0, utf8_offset(line, size_t(budget)));
            budget = std::max(0, budget - int(n));
        }
        if (!shown.empty()) {
            // Alignment is computed on the full line so revealing text does not shift it.
            double lw = Canvas::measure_text(line, st).x;
            double x = 0;
            if (horizontal_alignment == HAlign::Center) x = std::floor((size.x - lw) * 0.5);
            if (horizontal_alignment == HAlign::Right) x = size.x - lw;
            c.draw_text(Vector2(x, y), shown, st);
        }
        // Empty lines draw nothing but still take up their height.
        y += lh;
    }
    if (clip_text_) c.set_clip_rect(old_clip);
}

}  // namespace eng
