// Canvas: immediate-mode 2D drawing for one frame. Every coordinate is in the current local
// space (set_transform); colours are multiplied by the current modulate. Wide lines, rings and
// discs are triangle geometry (the device draws only triangles and textured quads).
// The renderer owns one Canvas over the platform's render device and walks the tree with it;
// tests can also draw into an offscreen Canvas and read its pixels.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextStyle {
    int size = 16;  // pixel size of the font
    Color color{1, 1, 1, 1};
    int outline_size = 0;  // pixels; 0 = none
    Color outline_color{0, 0, 0, 1};
    Vector2 shadow_offset{0, 0};
    Color shadow_color{0, 0, 0, 0};  // alpha 0 = no shadow
    bool bold = false;
    std::string font_path;  // empty = the default font (DejaVu Sans, or a packaged font)
    // Glyphs are rendered for this times their on-screen scale and stretched to it: text whose
    // scale animates keeps one rendering instead of one per size. 1 = crisp at the size shown.
    double raster_ratio = 1.0;
};

struct Vertex {
    Vector2 pos;
    Color color{1, 1, 1, 1};
    Vector2 uv;  // normalised texture coordinates (0..1 across the texture)
};

class RenderDevice;

class Canvas {
public:
    explicit Canvas(RenderDevice* device);
    ~Canvas();

    RenderDevice* device() const { return device_; }
    Vector2 target_size() const;

    // ---- state ----
    void set_transform(const Transform2D& t) { xf_ = t; }
    const Transform2D& get_transform() const { return xf_; }
    void set_modulate(const Color& c) { modulate_ = c; }
    const Color& get_modulate() const { return modulate_; }
    void set_blend_mode(BlendMode b) { blend_ = b; }
    BlendMode get_blend_mode() const { return blend_; }
    // Clip in target pixels; nullopt = none.
    void set_clip_rect(std::optional<Rect2> r);
    std::optional<Rect2> get_clip_rect() const { return clip_; }
    // Narrows the clip to `local`, a rect under the current transform (its screen bounds), and
    // returns the clip before, to give back to set_clip_rect when done.
    std::optional<Rect2> clip_to_local_rect(const Rect2& local);

    void clear(const Color& c);

    // ---- shapes ----
    void draw_rect(const Rect2& r, const Color& c, bool filled = true, double width = 1.0);
    void draw_line(const Vector2& a, const Vector2& b, const Color& c, double width = 1.0);
    void draw_polyline(const std::vector<Vector2>& pts, const Color& c, double width = 1.0, bool closed = false);
    void draw_polyline_colors(const std::vector<Vector2>& pts, const std::vector<Color>& colors, double width = 1.0);
    // Angles in radians, clockwise on screen (y down).
    void draw_arc(const Vector2& center, double radius, double start_angle, double end_angle, int segments,
                  const Color& c, double width = 1.0);
    void draw_circle(const Vector2& center, double radius, const Color& c);  // filled disc
    void draw_ring(const Vector2& center, double inner_radius, double outer_radius, const Color& c, int segments = 48);
    // Convex or concave simple polygon; one colour per vertex or one for all.
    void draw_polygon(const std::vector<Vector2>& pts, const std::vector<Color>& colors,
                      const std::vector<Vector2>& uvs = {}, const Texture* tex = nullptr);
    void draw_colored_polygon(const std::vector<Vector2>& pts, const Color& c);
    // Raw triangles (indices into verts; empty indices = consecutive triples).
    void draw_triangles(const std::vector<Vertex>& verts, const std::vector<int>& indices = {},
                        const Texture* tex = nullptr);

    // ---- textures ----
    void draw_texture(const Texture& tex, const Vector2& pos, const Color& modulate = Color(1, 1, 1, 1));
    void draw_texture_rect(const Texture& tex, const Rect2& dest, const Color& modulate = Color(1, 1, 1, 1));
    void draw_texture_rect_region(const Texture& tex, const Rect2& dest, const Rect2& src_px,
                                  const Color& modulate = Color(1, 1, 1, 1));

    // ---- text (UTF-8; glyphs the font lacks are skipped) ----
    // `pos` is the top-left of the text box; with width > 0 each line is aligned inside it, with
    // width <= 0 Center/Right align on pos.x. '\n' starts a new line (line_height apart). The
    // outline grows outward from the glyphs; measure_text does not count it.
    void draw_text(const Vector2& pos, std::string_view text, const TextStyle& style, HAlign align = HAlign::Left,
                   double width = -1.0);
    // Baseline variant, as some screens position text by its baseline.
    void draw_text_baseline(const Vector2& baseline_pos, std::string_view text, const TextStyle& style);
    static Vector2 measure_text(std::string_view text, const TextStyle& style);
    static double line_height(const TextStyle& style);
    static double ascent(const TextStyle& style);

private:
    RenderDevice* device_;
    Transform2D xf_;
    Color modulate_{1, 1, 1, 1};
    BlendMode blend_ = BlendMode::Mix;
    std::optional<Rect2> clip_;
};

}  // namespace eng
