// Sprite2D: draws a texture (or one cell of a sprite sheet, or a region of it) at the node,
// centred or from its top-left, shifted by `offset`, optionally mirrored. Tint through the
// CanvasItem modulates.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {

class Sprite2D : public Node2D {
public:
    using Node2D::Node2D;
    const char* class_name() const override { return "Sprite2D"; }

    TextureRef texture;
    bool centered = true;
    Vector2 offset;      // pixels, before the node's transform
    bool flip_h = false;
    bool flip_v = false;
    bool region_enabled = false;
    Rect2 region_rect;   // texture pixels
    // Sheet grid; `frame` counts cells left to right, top to bottom.
    int hframes = 1;
    int vframes = 1;

    void set_texture(TextureRef t) { texture = std::move(t); }
    const TextureRef& get_texture() const { return texture; }
    void set_centered(bool c) { centered = c; }
    void set_offset(const Vector2& o) { offset = o; }
    Vector2 get_offset() const { return offset; }
    void set_flip_h(bool f) { flip_h = f; }
    void set_flip_v(bool f) { flip_v = f; }
    void set_region_enabled(bool e) { region_enabled = e; }
    void set_region_rect(const Rect2& r) { region_rect = r; }
    // At least 1 each; the frame is held inside the new grid.
    void set_hframes(int n);
    void set_vframes(int n);
    // Held within 0 .. hframes * vframes - 1; emits frame_changed when it changes.
    void set_frame(int f);
    int get_frame() const { return frame_; }
    void set_frame_coords(int col, int row) { set_frame(row * hframes + col); }

    // Source rectangle in texture pixels (region, then the sheet cell inside it); empty without texture.
    Rect2 get_source_rect() const;
    // Rectangle covered in local pixels (before flipping, which mirrors within it).
    Rect2 get_rect() const;

    void _draw(Canvas& canvas) override;
    // The picture, its part and its placement: a sprite that stands still between frame
    // changes is drawn from what it recorded.
    uint64_t draw_key() const override;

    Signal<> frame_changed;

    // Shared by AnimatedSprite2D: draws `src` of `tex` in local space with centring, offset and flips.
    static void draw_frame(Canvas& canvas, const Texture& tex, const Rect2& src, bool centered, const Vector2& offset,
                           bool flip_h, bool flip_v, const Color& modulate = Color(1, 1, 1, 1));
    static Rect2 frame_rect(const Vector2& size, bool centered, const Vector2& offset);
    // The draw key of what draw_frame draws (the picture by address and serial).
    static uint64_t key_of(const Texture* tex, const Rect2& src, bool centered, const Vector2& offset, bool flip_h,
                           bool flip_v);

private:
    int frame_ = 0;
};

}  // namespace eng
