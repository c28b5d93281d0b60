// Label: a block of text in the control's rect, aligned horizontally and vertically, optionally
// word-wrapped, upper-cased, outlined and shadowed. Font size and colours come from the theme
// overrides "font_size", "font_color", "outline_size", "font_outline_color", "font_shadow_color".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Control.hpp"

namespace eng {

enum class AutowrapMode { Off, Word };

// A text look shared by several labels (the HUD styles its counters with one). When a label has
// settings they win over its theme overrides.
struct LabelSettings {
    int font_size = 16;
    Color font_color{1, 1, 1, 1};
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    Color shadow_color{0, 0, 0, 0};
    Vector2 shadow_offset{1, 1};
    int line_spacing = 0;  // extra pixels between lines
    static std::shared_ptr<LabelSettings> make(int size, const Color& color, int outline = 0,
                                               const Color& outline_color = Color(0, 0, 0, 1)) {
        auto s = std::make_shared<LabelSettings>();
        s->font_size = size;
        s->font_color = color;
        s->outline_size = outline;
        s->outline_color = outline_color;
        return s;
    }
};

class Label : public Control {
public:
    Label();
    explicit Label(std::string name, std::string text = {});
    const char* class_name() const override { return "Label"; }

    static constexpr int DEFAULT_FONT_SIZE = 16;

    const std::string& get_text() const { return text_; }
    void set_text(const std::string& t);
    HAlign horizontal_alignment = HAlign::Left;
    VAlign vertical_alignment = VAlign::Top;
    void set_horizontal_alignment(HAlign a) { horizontal_alignment = a; }
    void set_vertical_alignment(VAlign a) { vertical_alignment = a; }
    AutowrapMode get_autowrap_mode() const { return autowrap_; }
    void set_autowrap_mode(AutowrapMode m);
    bool is_uppercase() const { return uppercase_; }
    void set_uppercase(bool v);
    // Text outside the rect is cut off (and the minimum size no longer follows the text).
    bool is_clipping_text() const { return clip_text_; }
    void set_clip_text(bool v);
    // -1 = all; counts code points.
    int visible_characters = -1;
    std::shared_ptr<LabelSettings> get_label_settings() const { return settings_; }
    void set_label_settings(std::shared_ptr<LabelSettings> s);

    // Glyphs rendered for this times the label's on-screen size (TextStyle::raster_ratio): a
    // label whose scale animates sets the ratio that keeps the rendered size still.
    double get_text_raster_ratio() const { return raster_ratio_; }
    void set_text_raster_ratio(double r) { raster_ratio_ = r; }

    // The style this label draws with.
    TextStyle text_style() const;
    // Lines as they are laid out at the current width.
    std::vector<std::string> get_lines() const;
    int get_line_count() const { return int(get_lines().size()); }

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;
    // Everything _draw reads (a class that draws otherwise gives its own key, or none).
    uint64_t draw_key() const override;
    void _resized() override;

private:
    std::string shown_text() const;
    double line_step() const;
    std::string text_;
    std::shared_ptr<LabelSettings> settings_;
    AutowrapMode autowrap_ = AutowrapMode::Off;
    bool uppercase_ = false;
    bool clip_text_ = false;
    double raster_ratio_ = 1.0;
};

}  // namespace eng
