#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/render/RenderDevice.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"

namespace eng {

namespace {
constexpr int Z_LIMIT = 1000000;  // as CanvasItem::get_effective_z clamps

// Screen-space bounds of a transformed rect.
Rect2 bounds(const Transform2D& xf, const Rect2& r) {
    Vector2 p[4] = {xf.xform(r.position), xf.xform(Vector2(r.right(), r.top())), xf.xform(r.end()),
                    xf.xform(Vector2(r.left(), r.bottom()))};
    double x0 = p[0].x, y0 = p[0].y, x1 = x0, y1 = y0;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x); y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x); y1 = std::max(y1, q.y);
    }
    return Rect2(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

Renderer::Renderer(RenderDevice* device) : canvas_(device) {}

void Renderer::draw_item(const Item& it) {
    canvas_.set_transform(it.xf);
    canvas_.set_modulate(it.modulate);
    const BlendMode blend = it.item->get_blend_mode();
    canvas_.set_blend_mode(blend);
    canvas_.set_clip_rect(it.clip);
    RenderDevice* dev = canvas_.device();
    const uint64_t key = dev && replay_ ? it.item->draw_key() : 0;
    if (key == 0) {
        it.item->_draw(canvas_);
        if (it.item->draw_callback) it.item->draw_callback(canvas_);
        return;
    }
    Recorded& r = recorded_[it.item->get_instance_id()];
    r.seen = draws_;
    const Transform2D& x = it.xf;
    const bool same = r.valid && r.key == key && r.xf.x == x.x && r.xf.y == x.y && r.xf.origin == x.origin &&
                      r.modulate == it.modulate && r.blend == blend && r.clip == it.clip;
    if (same && dev->replay(r.draws)) {
        ++replayed_;
        return;
    }
    r.draws.clear();
    dev->record_into(&r.draws);
    it.item->_draw(canvas_);
    if (it.item->draw_callback) it.item->draw_callback(canvas_);
    dev->record_into(nullptr);
    r.key = key;
    r.xf = it.xf;
    r.modulate = it.modulate;
    r.blend = blend;
    r.clip = it.clip;
    r.valid = true;
}

void Renderer::set_replay(bool on) {
    replay_ = on;
    if (!on) recorded_.clear();
}

void Renderer::collect(Node* n, const Ctx& ctx) {
    // The node's own answers instead of dynamic casts: the walk visits every node every frame.
    if (CanvasLayer* layer = n->as_canvas_layer()) {
        if (!layer->is_visible()) return;
        Ctx c;
        c.layer = layer->get_layer();
        c.layer_order = ++next_layer_order_;
        c.layer_xf = layer->get_transform();
        c.parent_xf = c.layer_xf;
        for (const auto& ch : n->get_children()) collect(ch.get(), c);
        return;
    }
    auto* ci = const_cast<CanvasItem*>(n->as_canvas_item());
    if (!ci) {
        // A plain node breaks the item chain: its children start again from the layer.
        Ctx c = ctx;
        c.parent_is_item = false;
        c.parent_xf = ctx.layer_xf;
        c.parent_mod = Color(1, 1, 1, 1);
        c.parent_z = 0;
        for (const auto& ch : n->get_children()) collect(ch.get(), c);
        return;
    }
    if (!ci->is_visible()) return;
    Transform2D global = (ctx.parent_is_item ? ctx.parent_xf : ctx.layer_xf) * ci->get_transform();
    Color mod = (ctx.parent_is_item ? ctx.parent_mod : Color(1, 1, 1, 1)) * ci->get_modulate();
    int z = ci->get_z_index();
    if (ci->is_z_relative() && ctx.parent_is_item) z += ctx.parent_z;
    z = std::clamp(z, -Z_LIMIT, Z_LIMIT);
    Transform2D on_screen = ctx.layer == 0 && ctx.layer_order == 0 ? view_ * global : global;
    items_.push_back(Item{ci, ctx.layer, ctx.layer_order, z, static_cast<int>(items_.size()), on_screen,
                          mod * ci->get_self_modulate(), ctx.clip});
    if (ci->get_child_count() == 0) return;
    Ctx c = ctx;
    c.parent_is_item = true;
    c.parent_xf = global;
    c.parent_mod = mod;
    c.parent_z = z;
    if (ci->clips_children()) {
        Rect2 r = ci->get_item_rect();
        if (r.has_area()) {
            Rect2 b = bounds(on_screen, r);
            c.clip = ctx.clip ? ctx.clip->intersection(b) : b;
        }
    }
    for (const auto& ch : n->get_children()) collect(ch.get(), c);
}

void Renderer::draw(SceneTree& tree) {
    items_.clear();
    next_layer_order_ = 0;
    view_ = tree.get_canvas_transform();
    Ctx root;
    if (Node* r = tree.get_root()) collect(r, root);
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.layer_order != b.layer_order) return a.layer_order < b.layer_order;
        return a.z < b.z;
    });
    skipped_ = false;
    RenderDevice* d = canvas_.device();
    canvas_.set_clip_rect(std::nullopt);
    if (!skip_unchanged_ || !d) {
        canvas_.clear(clear_color);
        draw_items();
        if (d) d->flush();
        return;
    }
    // The frame is queued before its clear, so an unchanged one costs its list and no pixels.
    const uint64_t flushes = d->flushes();
    d->defer_clear(clear_color);
    draw_items();
    if (d->flushes() != flushes) {
        // Part of it was drawn already (a texture changed mid-frame, its clear went first): it
        // cannot be compared, and the next frame must not be compared with an older one.
        d->forget_last_frame();
        d->flush();
        return;
    }
    if (d->queued_frame_is_last(clear_color)) {
        d->discard_queued();
        skipped_ = true;
        return;
    }
    d->flush();
}

void Renderer::draw_items() {
    ++draws_;
    replayed_ = 0;
    for (const Item& it : items_) draw_item(it);
    // Items no longer drawn forget what they drew (freed nodes, hidden ones).
    if (draws_ % 32 == 0)
        for (auto i = recorded_.begin(); i != recorded_.end();)
            i = i->second.seen + 32 < draws_ ? recorded_.erase(i) : std::next(i);
    canvas_.set_clip_rect(std::nullopt);
    canvas_.set_transform(Transform2D());
    canvas_.set_modulate(Color(1, 1, 1, 1));
    canvas_.set_blend_mode(BlendMode::Mix);
}

void Renderer::redraw_next() {
    if (RenderDevice* d = canvas_.device()) d->forget_last_frame();
}

}  // namespace eng
