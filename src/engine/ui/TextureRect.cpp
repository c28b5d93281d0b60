/*
 * Works out where a texture lands and draws it there. _draw lays out tiles itself; the other modes
 * go through place, which only calculates, and the flips are applied to its result. Changing the
 * texture or the expand mode calls update_minimum_size, since _get_minimum_size depends on both.
 */
#include "engine/ui/TextureRect.hpp"

#include <algorithm>

#include "engine/render/Canvas.hpp"

namespace eng {

TextureRect::TextureRect() : TextureRect("TextureRect") {}
TextureRect::TextureRect(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::Pass; }

void TextureRect::set_texture(TextureRef t) {
    texture_ = std::move(t);
    update_minimum_size();
}

void TextureRect::set_expand_mode(ExpandMode m) {
    expand_mode_ = m;
    update_minimum_size();
}

Vector2 TextureRect::_get_minimum_size() const {
    if (!texture_ || expand_mode_ == ExpandMode::IgnoreSize) return {};
    return texture_->size();
}

TextureRect::Placement TextureRect::place(StretchMode mode, const Vector2& rs, const Vector2& ts) {
    // Starts as the whole texture over the whole rect, which Scale keeps and an empty texture gets
    // back before the divisions below.
    Placement p{Rect2(Vector2(), rs), Rect2(Vector2(), ts)};
    if (ts.x <= 0 || ts.y <= 0) return p;
    switch (mode) {
        case StretchMode::Scale:
        case StretchMode::Tile: break;
        case StretchMode::Keep: p.dest = Rect2(Vector2(), ts); break;
        case StretchMode::KeepCentered: p.dest = Rect2(((rs - ts) * 0.5).floor(), ts); break;
        case StretchMode::KeepAspect:
        case StretchMode::KeepAspectCentered: {
            // The smaller ratio fits both ways: 100x50 in 200x200 gives s = 2 and a size of
            // 200x100, centred at (0, 50).
            double s = std::min(rs.x / ts.x, rs.y / ts.y);
            Vector2 size = ts * s;
            Vector2 pos = mode == StretchMode::KeepAspectCentered ? (rs - size) * 0.5 : Vector2();
            p.dest = Rect2(pos, size);
            break;
        }
        case StretchMode::KeepAspectCovered: {
            // Fills the rect; the overflowing part of the texture is cut evenly on both sides.
            double s = std::max(rs.x / ts.x, rs.y / ts.y);
            // For 100x100 in 200x100, s is 2 and 100x50 is visible, taken from (0, 25).
            Vector2 visible = rs / s;
            p.src = Rect2((ts - visible) * 0.5, visible);
            break;
        }
    }
    return p;
}

void TextureRect::_draw(Canvas& c) {
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
    Vector2 rs = get_size(), ts = texture_->size();
    if (stretch_mode == StretchMode::Tile) {
        for (double y = 0; y < rs.y; y += ts.y)
            for (double x = 0; x < rs.x; x += ts.x) {
                // Tiles at the right and bottom edges are cut, not squeezed: 100 px tiles over 250
                // px end with one 50 px wide.
                Vector2 s(std::min(ts.x, rs.x - x), std::min(ts.y, rs.y - y));
                c.draw_texture_rect_region(*texture_, Rect2(Vector2(x, y), s), Rect2(Vector2(), s));
            }
        return;
    }
    Placement p = place(stretch_mode, rs, ts);
    Rect2 dest = p.dest;
    if (flip_h) {
        // Same span, measured from the far edge: x 10 with width 50 becomes x 60 with width -50.
        dest.position.x += dest.size.x;
        dest.size.x = -dest.size.x;
    }
    if (flip_v) {
        dest.position.y += dest.size.y;
        dest.size.y = -dest.size.y;
    }
    c.draw_texture_rect_region(*texture_, dest, p.src);
}

}  // namespace eng
