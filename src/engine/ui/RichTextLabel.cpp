/*
 * Turns the text into paragraphs of styled spans, breaks those into lines for a given width, and
 * draws the lines. Nothing is cached: layout() runs again for each draw, line count and height
 * query, so they all follow the current text, theme and width. The minimum height depends on the
 * width, which is why a resize asks for a new minimum size when fit_content_ is on.
 */
#include "engine/ui/RichTextLabel.hpp"

#include <cmath>

#include "engine/ui/TextLayout.hpp"

namespace eng {

RichTextLabel::RichTextLabel() : RichTextLabel("RichTextLabel") {}
RichTextLabel::RichTextLabel(std::string name) : Control(std::move(name)) {}

void RichTextLabel::set_text(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    update_minimum_size();
}

void RichTextLabel::set_fit_content(bool v) {
    fit_content_ = v;
    update_minimum_size();
}

TextStyle RichTextLabel::base_style() const {
    return make_text_style("default_color", 16, Color(1, 1, 1, 1));
}

std::vector<RichTextLabel::Paragraph> RichTextLabel::parse(const std::string& src, const Color& base) {
    std::vector<Paragraph> out(1);
    // The bottom entries of both stacks are never popped, so back() stays valid even with surplus
    // closing tags.
    std::vector<Color> colors{base};
    std::vector<HAlign> aligns{HAlign::Left};
    int bold = 0;
    std::string run;
    // A span takes the colour and weight in force when it is flushed, so each tag must flush
    // before it changes them.
    auto flush = [&] {
        if (run.empty()) return;
        out.back().spans.push_back({run, colors.back(), bold > 0});
        run.clear();
    };
    auto new_paragraph = [&] {
        flush();
        out.push_back({});
        out.back().align = aligns.back();
    };
    out.back().align = HAlign::Left;
    size_t i = 0;
    while (i < src.size()) {
        char ch = src[i];
        if (ch == '\n') {
            new_paragraph();
            ++i;
            continue;
        }
        if (ch == '[') {
            // A '[' with no ']' after it is plain text.
            size_t close = src.find(']', i);
            if (close != std::string::npos) {
                std::string tag = src.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == "b") {
                    flush();
                    ++bold;
                } else if (tag == "/b") {
                    flush();
                    if (bold > 0) --bold;
                } else if (tag == "center" || tag == "right" || tag == "left") {
                    HAlign a = tag == "center" ? HAlign::Center : (tag == "right" ? HAlign::Right : HAlign::Left);
                    flush();
                    aligns.push_back(a);
                    // The alignment belongs to the paragraph; text already on it starts a new one.
                    if (!out.back().spans.empty())
                        new_paragraph();
                    // Also covers a tag at the start of a paragraph, where no new one was begun
                    // and the old alignment is still set.
                    out.back().align = a;
                } else if (tag == "/center" || tag == "/right" || tag == "/left") {
                    flush();
                    if (aligns.size() > 1) aligns.pop_back();
                    // Text right after the closing tag gets a paragraph of its own with the
                    // restored alignment: "[center]A[/center]B" gives a centred A and a left B. If
                    // a line break follows, it starts the paragraph itself, and doing both would
                    // leave a blank line.
                    if (i + tag.size() + 2 < src.size() && src[close + 1] != '\n') new_paragraph();
                } else if (tag.rfind("color=", 0) == 0) {
                    flush();
                    std::string hex = tag.substr(6);
                    Color c = Color::from_hex(hex, colors.back());
                    colors.push_back(c);
                } else if (tag == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else {
                    // Just the '[' is then added as text and the scan goes on behind it, so in
                    // "[x[b]y" the inner [b] still works.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        run.push_back(ch);
        ++i;
    }
    flush();
    return out;
}

std::string RichTextLabel::get_parsed_text() const {
    if (!bbcode_enabled) return text_;
    std::string s;
    auto paras = parse(text_, Color());
    for (size_t p = 0; p < paras.size(); ++p) {
        if (p) s.push_back('\n');
        for (auto& sp : paras[p].spans) s += sp.text;
    }
    return s;
}

int RichTextLabel::get_total_character_count() const {
    int n = 0;
    auto paras = bbcode_enabled ? parse(text_, Color()) : std::vector<Paragraph>{{HAlign::Left, {{text_, {}, false}}}};
    for (auto& p : paras)
        for (auto& sp : p.spans) n += int(utf8_length(sp.text));
    return n;
}

std::vector<RichTextLabel::Line> RichTextLabel::layout(double width) const {
    TextStyle st = base_style();
    std::vector<Paragraph> paras;
    if (bbcode_enabled) {
        paras = parse(text_, st.color);
    } else {
        for (auto& l : split_lines(text_)) paras.push_back({HAlign::Left, {{l, st.color, false}}});
    }
    std::vector<Line> lines;
    // With no width yet, each paragraph stays on one line instead of breaking at every word.
    bool wrap = autowrap && width > 0;
    for (auto& p : paras) {
        Line cur;
        cur.align = p.align;
        auto measure = [&](const std::string& s, bool b) {
            TextStyle t = st;
            t.bold = b;
            return s.empty() ? 0.0 : Canvas::measure_text(s, t).x;
        };
        for (auto& sp : p.spans) {
            // Word by word so a line breaks at spaces; words keep their span's look.
            size_t i = 0;
            while (i < sp.text.size()) {
                // A piece is its leading spaces plus the word after them: "ab cd" splits into "ab"
                // and " cd".
                size_t j = i;
                while (j < sp.text.size() && sp.text[j] == ' ') ++j;
                while (j < sp.text.size() && sp.text[j] != ' ') ++j;
                std::string word = sp.text.substr(i, j - i);
                i = j;
                double w = measure(word, sp.bold);
                // The first piece of a line is placed without this test, so a word wider than the
                // label overflows instead of looping or leaving an empty line before it.
                if (wrap && !cur.spans.empty() && cur.width + w > width) {
                    lines.push_back(cur);
                    cur = Line();
                    cur.align = p.align;
                    // Spaces at the break are dropped so the new line starts flush; a piece of
                    // nothing but spaces disappears.
                    size_t k = word.find_first_not_of(' ');
                    word = k == std::string::npos ? std::string() : word.substr(k);
                    w = measure(word, sp.bold);
                    if (word.empty()) continue;
                }
                // Join with the previous span piece of the same look.
                if (!cur.spans.empty() && cur.spans.back().span.color == sp.color && cur.spans.back().span.bold == sp.bold) {
                    cur.spans.back().span.text += word;
                } else {
                    cur.spans.push_back({{word, sp.color, sp.bold}, cur.width});
                }
                // The line is measured again from its joined spans, because a text's width need
                // not equal the sum of its pieces' widths. The next wrap test and each span's x
                // rely on this.
                cur.width = 0;
                for (auto& ls : cur.spans) {
                    ls.x = cur.width;
                    cur.width += measure(ls.span.text, ls.span.bold);
                }
            }
        }
        // An empty paragraph still adds a line, which keeps blank lines visible.
        lines.push_back(cur);
    }
    return lines;
}

int RichTextLabel::get_line_count() const { return int(layout(get_size().x).size()); }

double RichTextLabel::get_content_height() const {
    TextStyle st = base_style();
    size_t n = layout(get_size().x).size();
    // Separation goes between lines only: 3 lines of 20 with a separation of 4 make 68.
    return n * Canvas::line_height(st) + (n > 1 ? (n - 1) * get_line_separation() : 0);
}

Vector2 RichTextLabel::_get_minimum_size() const {
    if (!fit_content_) return {};
    // Asks for no width, so the wrapped text can shrink with its container.
    return {0, std::ceil(get_content_height())};
}

void RichTextLabel::_resized() {
    if (fit_content_) update_minimum_size();
}

void RichTextLabel::_draw(Canvas& c) {
    TextStyle st = base_style();
    double lh = Canvas::line_height(st) + get_line_separation();
    double w = get_size().x;
    // A negative budget is never reduced and shows everything. Lines are laid out from the full
    // text, so words do not jump to another line while the text is being revealed.
    int budget = visible_characters;
    double y = 0;
    for (const Line& line : layout(w)) {
        double x0 = 0;
        if (line.align == HAlign::Center) x0 = std::floor((w - line.width) * 0.5);
        if (line.align == HAlign::Right) x0 = w - line.width;
        for (const LaidSpan& ls : line.spans) {
            if (budget == 0) return;
            std::string_view shown = ls.span.text;
            if (budget > 0) {
                size_t n = utf8_length(shown);
                // Cuts at a character boundary, never inside a multi-byte one.
                if (size_t(budget) < n) shown = shown.substr(0, utf8_offset(shown, size_t(budget)));
                // Must stop at 0, since a negative budget would mean no limit. With 7 left and
                // spans of 5 and 4, the first is drawn whole, the second shows 2, and the next
                // span ends the drawing.
                budget = std::max(0, budget - int(n));
            }
            TextStyle t = st;
            t.color = ls.span.color;
            t.bold = ls.span.bold;
            if (!shown.empty()) c.draw_text(Vector2(x0 + ls.x, y), shown, t);
        }
        y += lh;
    }
}

}  // namespace eng
