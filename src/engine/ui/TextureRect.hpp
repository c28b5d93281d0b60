// TextureRect: draws a texture in the control's rect by a stretch mode. Without a texture it
// draws nothing (a missing picture leaves the place empty).
#pragma once

#include "engine/render/Image.hpp"
#include "engine/ui/Control.hpp"

namespace eng {

enum class StretchMode { Scale, Tile, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };
// How the texture's size counts for the minimum size.
enum class ExpandMode { KeepSize, IgnoreSize };

class TextureRect : public Control {
public:
    TextureRect();
    explicit TextureRect(std::string name);
    const char* class_name() const override { return "TextureRect"; }

    TextureRef get_texture() const { return texture_; }
    void set_texture(TextureRef t);
    StretchMode stretch_mode = StretchMode::Scale;
    ExpandMode get_expand_mode() const { return expand_mode_; }
    void set_expand_mode(ExpandMode m);
    bool flip_h = false, flip_v = false;
    void set_stretch_mode(StretchMode m) { stretch_mode = m; }

    // Where the texture lands (local pixels) and which part of it (texture pixels), for a mode.
    struct Placement {
        Rect2 dest;
        Rect2 src;
    };
    static Placement place(StretchMode mode, const Vector2& rect_size, const Vector2& tex_size);

    Vector2 _get_minimum_size() const override;
    void _draw(Canvas& c) override;

private:
    TextureRef texture_;
    ExpandMode expand_mode_ = ExpandMode::KeepSize;
};

}  // namespace eng
