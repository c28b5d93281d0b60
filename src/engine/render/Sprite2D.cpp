/*
 * Picks a source rectangle from the texture, region and sheet cell, places it around the node's
 * origin and draws it, mirrored if asked. get_rect and draw_frame both place through frame_rect,
 * so the reported bounds match the drawn ones. draw_key hashes the same inputs that _draw hands to
 * draw_frame, so anything new that alters the picture must enter key_of too.
 */
#include "engine/render/Sprite2D.hpp"

#include <algorithm>
#include <typeinfo>

#include "engine/render/Canvas.hpp"

namespace eng {

void Sprite2D::set_hframes(int n) {
    hframes = std::max(1, n);
    // Clamps the frame to the new grid: at frame 7 of a 4 x 2 sheet, set_hframes(2) leaves 4
    // cells, so the frame becomes 3 and frame_changed fires.
    set_frame(frame_);
}

void Sprite2D::set_vframes(int n) {
    vframes = std::max(1, n);
    set_frame(frame_);
}

void Sprite2D::set_frame(int f) {
    // The grid fields are public and may be written without the setters, so they are held to 1
    // again here.
    int count = std::max(1, hframes) * std::max(1, vframes);
    f = std::clamp(f, 0, count - 1);
    if (f == frame_) return;
    frame_ = f;
    frame_changed.emit();
}

Rect2 Sprite2D::get_source_rect() const {
    if (!texture) return {};
    Rect2 base = region_enabled ? region_rect : Rect2(Vector2(), texture->size());
    int hf = std::max(1, hframes), vf = std::max(1, vframes);
    if (hf == 1 && vf == 1) return base;
    // Whole pixels, as sheet cells are cut by integer division.
    double cw = std::floor(base.size.x / hf), ch = std::floor(base.size.y / vf);
    // Frame 5 of a 4 x 2 sheet of 130 x 64 pixels is column 1, row 1; cells are 32 x 32, so it
    // starts at (32, 32) and the last 2 columns of pixels go unused.
    int col = frame_ % hf, row = frame_ / hf;
    return Rect2(base.position.x + col * cw, base.position.y + row * ch, cw, ch);
}

Rect2 Sprite2D::frame_rect(const Vector2& size, bool centered, const Vector2& offset) {
    Vector2 pos = offset;
    // Half the size is floored so odd sizes stay on whole pixels: a width of 33 starts at -16, not
    // -16.5.
    if (centered) pos -= (size * 0.5).floor();
    return Rect2(pos, size);
}

Rect2 Sprite2D::get_rect() const {
    Rect2 src = get_source_rect();
    return frame_rect(src.size, centered, offset);
}

void Sprite2D::draw_frame(Canvas& canvas, const Texture& tex, const Rect2& src, bool centered, const Vector2& offset,
                          bool flip_h, bool flip_v, const Color& modulate) {
    if (!src.has_area()) return;
    Rect2 dest = frame_rect(src.size, centered, offset);
    if (!flip_h && !flip_v) {
        canvas.draw_texture_rect_region(tex, dest, src, modulate);
        return;
    }
    // Mirror about the rectangle's centre by a local transform, so the canvas needs no flip support.
    Transform2D saved = canvas.get_transform();
    Vector2 c = dest.center();
    // A flip maps x to 2 * c.x - x: a rectangle from 10 to 30 has its centre at 20, so 10 and 30
    // swap and the picture stays in place even with an offset.
    Transform2D mirror(Vector2(flip_h ? -1 : 1, 0), Vector2(0, flip_v ? -1 : 1),
                       Vector2(flip_h ? 2 * c.x : 0, flip_v ? 2 * c.y : 0));
    // The mirror is on the right so it acts in local space, before the node's own transform.
    canvas.set_transform(saved * mirror);
    canvas.draw_texture_rect_region(tex, dest, src, modulate);
    canvas.set_transform(saved);
}

uint64_t Sprite2D::key_of(const Texture* tex, const Rect2& src, bool centered, const Vector2& offset, bool flip_h,
                          bool flip_v) {
    DrawKeyHash k;
    // A new texture may get a freed one's address; the serial tells them apart.
    k.add(tex), k.add(tex ? tex->serial() : 0);
    k.add_rect(src);
    k.add(centered), k.add(offset.x), k.add(offset.y), k.add(flip_h), k.add(flip_v);
    return k.key();
}

uint64_t Sprite2D::draw_key() const {
    if (draw_key_callback) return draw_key_callback();
    // A subclass may draw more than its picture, and a callback draws what only it knows.
    if (typeid(*this) != typeid(Sprite2D) || draw_callback) return 0;
    return key_of(texture.get(), texture ? get_source_rect() : Rect2(), centered, offset, flip_h, flip_v);
}

void Sprite2D::_draw(Canvas& canvas) {
    if (!texture) return;
    draw_frame(canvas, *texture, get_source_rect(), centered, offset, flip_h, flip_v);
}

}  // namespace eng
