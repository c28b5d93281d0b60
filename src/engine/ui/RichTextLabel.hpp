// RichTextLabel: wrapped text with a small BBCode subset: [center]...[/center], [right],
// [color=#RRGGBB]...[/color] (also [color=RRGGBBAA]), [b]...[/b]. Unknown tags are shown as typed.
// visible_characters reveals the text progressively (typewriter); fit_content makes the minimum
// height follow the wrapped text.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Control.hpp"

namespace eng {

class RichTextLabel : public Control {
public:
    RichTextLabel();
    explicit RichTextLabel(std::string name);
    const char* class_name() const override { return "RichTextLabel"; }

    bool bbcode_enabled = true;
    const std::string& get_text() const { return text_; }
    void set_text(const std::string& t);
    // Plain text without tags.
    std::string get_parsed_text() const;
    int get_total_character_count() const;
    // -1 = all.
    int visible_characters = -1;
    void set_visible_characters(int n) { visible_characters = n; }
    bool is_fit_content() const { return fit_content_; }
    void set_fit_content(bool v);
    bool autowrap = true;
    bool scroll_active = false;  // no built-in scrolling; kept for scene files
    // Pixels between lines.
    int get_line_separation() const { return get_theme_constant("line_separation", 0); }

    // Wrapped lines at the current width (for tests and fit_content).
    int get_line_count() const;
    double get_content_height() const;

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
    void _resized() override;

    struct Span {
        std::string text;
        Color color;
        bool bold = false;
    };
    struct Paragraph {
        HAlign align = HAlign::Left;
        std::vector<Span> spans;
    };
    // Parses BBCode into paragraphs (one per line break), with `base` as the default colour.
    static std::vector<Paragraph> parse(const std::string& bbcode, const Color& base);

private:
    struct LaidSpan {
        Span span;
        double x;
    };
    struct Line {
        std::vector<LaidSpan> spans;
        double width = 0;
        HAlign align = HAlign::Left;
    };
    std::vector<Line> layout(double width) const;
    TextStyle base_style() const;

    std::string text_;
    bool fit_content_ = false;
};

}  // namespace eng
