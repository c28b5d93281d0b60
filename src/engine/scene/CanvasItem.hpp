// Drawable nodes: CanvasItem (visibility, modulate, z order, blend, a draw hook), Node2D (position,
// rotation, scale), CanvasLayer (an overlay layer not moved by the camera) and Camera2D.
// The renderer (engine/render) walks the tree and calls _draw on every visible item each frame,
// except for items that give a draw key: while an item's key, its place on screen, modulate,
// blend and clip stay the same, the renderer draws the vertices it recorded the last time.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/core/Math.hpp"
#include "engine/scene/Node.hpp"

namespace eng {

class Canvas;
class CanvasLayer;

enum class BlendMode { Mix, Add };

// Builds a draw key: FNV-1a over the bytes of each part (never 0, which means "no key").
struct DrawKeyHash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Eight-byte values (doubles, pointers, serials: most of a key) go in as one word: two
    // steps that each give a different hash for a different word, so keys that differ in one
    // value never meet.
    void word(uint64_t w) {
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    template <class T>
    void add(const T& v) {
        if constexpr (sizeof(T) == sizeof(uint64_t)) {
            uint64_t w;
            std::memcpy(&w, &v, sizeof w);
            word(w);
        } else {
            bytes(&v, sizeof v);
        }
    }
    void add_color(const Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add_rect(const Rect2& r) { add(r.position.x), add(r.position.y), add(r.size.x), add(r.size.y); }
    uint64_t key() const { return h ? h : 1; }
};

class CanvasItem : public Node {
public:
    using Node::Node;
    const char* class_name() const override { return "CanvasItem"; }
    const CanvasItem* as_canvas_item() const override { return this; }

    bool is_visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible and every CanvasItem ancestor visible (stops at a CanvasLayer, which has its own flag).
    bool is_visible_in_tree() const;

    // modulate tints this item and its children; self_modulate only this item.
    Color get_modulate() const { return modulate_; }
    void set_modulate(const Color& c) { modulate_ = c; }
    Color get_self_modulate() const { return self_modulate_; }
    void set_self_modulate(const Color& c) { self_modulate_ = c; }
    // Product of modulates from the layer down to this item, times self_modulate.
    Color get_global_modulate() const;

    int get_z_index() const { return z_index_; }
    void set_z_index(int z) { z_index_ = z; }
    bool is_z_relative() const { return z_relative_; }
    void set_z_as_relative(bool v) { z_relative_ = v; }
    // z index after adding the parents' when relative.
    int get_effective_z() const;

    BlendMode get_blend_mode() const { return blend_; }
    void set_blend_mode(BlendMode b) { blend_ = b; }

    // Children draw in their own z order but are clipped to this item's rect when set (Controls).
    bool clips_children() const { return clip_children_; }
    void set_clip_children(bool v) { clip_children_ = v; }
    // The local rectangle that clip_children clips to (Controls override it with (0, 0, size));
    // an empty rect means no clipping.
    virtual Rect2 get_item_rect() const { return {}; }

    // Local-to-canvas-layer transform (Node2D: position/rotation/scale; Control: its rect).
    virtual Transform2D get_transform() const { return {}; }
    Transform2D get_global_transform() const;
    // The CanvasLayer this item draws on (null: the default layer 0 under the camera).
    CanvasLayer* get_canvas_layer() const;
    // What this item's local transform is multiplied onto: the parent item's global transform,
    // or the layer's offset when the parent is not a CanvasItem.
    Transform2D get_parent_global_transform() const;

    // Drawing in local coordinates; the canvas already holds the global transform and modulate.
    virtual void _draw(Canvas&) {}
    // Extra drawing without subclassing (called after _draw).
    std::function<void(Canvas&)> draw_callback;
    // A key for everything this item's drawing (_draw and draw_callback) reads besides its
    // transform, modulate, blend and clip: a change of what it draws must change the key. 0 (the
    // default) draws the item afresh every frame. Classes override it; an item drawn by a
    // callback gives draw_key_callback, which wins.
    virtual uint64_t draw_key() const { return draw_key_callback ? draw_key_callback() : 0; }
    std::function<uint64_t()> draw_key_callback;
    void queue_redraw() {}

    // Where the renderer that drew this item last keeps what it recorded: that renderer's stamp
    // in the upper half, its slot in the lower; 0 for none. Only renderers use it.
    uint64_t render_slot() const { return render_slot_; }
    void set_render_slot(uint64_t s) { render_slot_ = s; }

private:
    uint64_t render_slot_ = 0;
    bool visible_ = true;
    Color modulate_{1, 1, 1, 1};
    Color self_modulate_{1, 1, 1, 1};
    int z_index_ = 0;
    bool z_relative_ = true;
    bool clip_children_ = false;
    BlendMode blend_ = BlendMode::Mix;
};

class Node2D : public CanvasItem {
public:
    using CanvasItem::CanvasItem;
    const char* class_name() const override { return "Node2D"; }

    Vector2 position;
    double rotation = 0.0;  // radians
    Vector2 scale{1, 1};

    Vector2 get_position() const { return position; }
    void set_position(const Vector2& p) { position = p; }
    double get_rotation() const { return rotation; }
    void set_rotation(double r) { rotation = r; }
    Vector2 get_scale() const { return scale; }
    void set_scale(const Vector2& s) { scale = s; }

    Transform2D get_transform() const override { return Transform2D::from_trs(position, rotation, scale); }
    Vector2 get_global_position() const;
    void set_global_position(const Vector2& p);
    Vector2 to_global(const Vector2& local) const;
    Vector2 to_local(const Vector2& global) const;
    void look_at(const Vector2& global_point);
};

class CanvasLayer : public Node {
public:
    using Node::Node;
    const char* class_name() const override { return "CanvasLayer"; }
    CanvasLayer* as_canvas_layer() override { return this; }

    int layer = 1;  // higher draws on top; the battlefield is layer 0
    Vector2 offset;
    bool visible = true;

    int get_layer() const { return layer; }
    void set_layer(int l) { layer = l; }
    Vector2 get_offset() const { return offset; }
    void set_offset(const Vector2& o) { offset = o; }
    Transform2D get_transform() const { return Transform2D({1, 0}, {0, 1}, offset); }
    void set_visible(bool v) { visible = v; }
    bool is_visible() const { return visible; }
};

// The view of layer 0. The current camera's offset shifts everything not on a CanvasLayer
// (the camera shake moves the battlefield, not the HUD).
class Camera2D : public Node2D {
public:
    using Node2D::Node2D;
    ~Camera2D() override;
    const char* class_name() const override { return "Camera2D"; }

    Vector2 offset;
    Vector2 zoom{1, 1};

    Vector2 get_offset() const { return offset; }
    void set_offset(const Vector2& o) { offset = o; }
    // Makes this the tree's current camera (also works before entering the tree: applied on enter).
    void make_current();
    bool is_current() const;
    // Layer 0's canvas transform: the view is anchored at its top-left, so a point at the
    // camera's global position plus offset lands on the screen origin; zoom scales around it.
    Transform2D get_view_transform() const;

    // Kept for subclasses that chain to them; the camera's own work runs in the internal hooks.
    void _enter_tree() override {}
    void _exit_tree() override {}

protected:
    void _enter_tree_internal() override;
    void _exit_tree_internal() override;

private:
    bool wants_current_ = false;
};

}  // namespace eng
