// StyleBoxFlat: the flat box every panel and button is drawn with. A filled background, a border
// of per-side width and colour, per-corner radii (built as geometry), a drop shadow and content
// margins. Shared by handle between controls; changing it changes every control using it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {

class Canvas;
struct Vertex;
struct DrawKeyHash;

class StyleBoxFlat {
public:
    StyleBoxFlat() = default;
    explicit StyleBoxFlat(const Color& bg) : bg_color(bg) {}
    static std::shared_ptr<StyleBoxFlat> make(const Color& bg) { return std::make_shared<StyleBoxFlat>(bg); }

    Color bg_color{0.6, 0.6, 0.6, 1};
    bool draw_center = true;
    // Pixels per side: left, top, right, bottom.
    double border_width[4] = {0, 0, 0, 0};
    Color border_color{0.8, 0.8, 0.8, 1};
    // Per-side colours (left, top, right, bottom) over border_color, when set.
    std::optional<Color> border_side_color[4];
    // Pixels per corner: top-left, top-right, bottom-right, bottom-left.
    double corner_radius[4] = {0, 0, 0, 0};
    int corner_detail = 8;  // segments per quarter circle at a large radius
    Color shadow_color{0, 0, 0, 0.6};
    double shadow_size = 0;  // pixels of soft edge around the box; 0 = no shadow
    Vector2 shadow_offset;
    // Inner padding for content (text, container children); negative = use the border width.
    double content_margin[4] = {-1, -1, -1, -1};
    // Grows (or shrinks, negative) the drawn box past the given rect, per side.
    double expand_margin[4] = {0, 0, 0, 0};
    bool anti_aliasing = true;
    double anti_aliasing_size = 1.0;  // pixels of feathered edge

    void set_bg_color(const Color& c) { bg_color = c; }
    void set_border_width_all(double w);
    void set_border_width(int side, double w) { if (side >= 0 && side < 4) border_width[side] = w; }
    // Sets the colour of all four sides.
    void set_border_color(const Color& c) {
        border_color = c;
        for (auto& s : border_side_color) s.reset();
    }
    void set_border_color_side(int side, const Color& c) { if (side >= 0 && side < 4) border_side_color[side] = c; }
    Color get_border_color(int side) const {
        return side >= 0 && side < 4 ? border_side_color[side].value_or(border_color) : border_color;
    }
    void set_corner_radius_all(double r);
    void set_corner_radius(int corner, double r) { if (corner >= 0 && corner < 4) corner_radius[corner] = r; }
    void set_shadow_color(const Color& c) { shadow_color = c; }
    void set_shadow_size(double s) { shadow_size = s; }
    void set_shadow_offset(const Vector2& o) { shadow_offset = o; }
    void set_content_margin_all(double m);
    void set_content_margin(int side, double m) { if (side >= 0 && side < 4) content_margin[side] = m; }
    void set_expand_margin_all(double m);

    // Content margin of a side (the border width when not set).
    double get_margin(int side) const;
    // Left+right, top+bottom.
    Vector2 get_minimum_size() const;
    Rect2 content_rect(const Rect2& r) const;

    void draw(Canvas& canvas, const Rect2& rect) const;
    // Adds everything draw() reads to a draw key (a box is shared and may change in place).
    void add_to_key(DrawKeyHash& k) const;

    // Outline of a rounded rect, clockwise from the top-left corner's start. Radii are shrunk to
    // fit the rect. Exposed for tests.
    static std::vector<Vector2> rounded_outline(const Rect2& r, const double radii[4], int detail);
};

}  // namespace eng
