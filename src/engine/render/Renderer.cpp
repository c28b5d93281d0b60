#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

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

namespace {
std::atomic<uint32_t> g_next_stamp{0};
}  // namespace

Renderer::Renderer(RenderDevice* device) : stamp_(uint64_t(++g_next_stamp) << 32), canvas_(device) {}

Renderer::Recorded& Renderer::recorded_for(CanvasItem& item) {
    const uint64_t id = item.get_instance_id();
    const uint64_t held = item.render_slot();
    if ((held & ~uint64_t(UINT32_MAX)) == stamp_) {
        const uint32_t s = uint32_t(held);
        if (s < slots_.size() && slots_[s].id == id) return slots_[s];
    } else if (auto found = slot_of_.find(id); found != slot_of_.end() && slots_[found->second].id == id) {
        item.set_render_slot(stamp_ | found->second);
        return slots_[found->second];
    }
    uint32_t s;
    if (!free_slots_.empty()) {
        s = free_slots_.back();
        free_slots_.pop_back();
    } else {
        s = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Recorded& r = slots_[s];
    r.id = id;
    r.valid = false;
    slot_of_[id] = s;
    item.set_render_slot(stamp_ | s);
    return r;
}

void Renderer::draw_item(const Item& it) {
    canvas_.set_transform(it.xf);
    canvas_.set_modulate(it.modulate);
    const BlendMode blend = it.item->get_blend_mode();
    canvas_.set_blend_mode(blend);
    const std::optional<Rect2> clip = it.clip >= 0 ? std::optional<Rect2>(clips_[size_t(it.clip)]) : std::nullopt;
    canvas_.set_clip_rect(clip);
    RenderDevice* dev = canvas_.device();
    const uint64_t key = dev && replay_ ? it.item->draw_key() : 0;
    if (key == 0) {
        it.item->_draw(canvas_);
        if (it.item->draw_callback) it.item->draw_callback(canvas_);
        return;
    }
    Recorded& r = recorded_for(*it.item);
    r.seen = draws_;
    const Transform2D& x = it.xf;
    const bool same = r.valid && r.key == key && r.xf.x == x.x && r.xf.y == x.y && r.xf.origin == x.origin &&
                      r.modulate == it.modulate && r.blend == blend && r.clip == clip;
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
    r.clip = clip;
    r.valid = true;
}

void Renderer::set_replay(bool on) {
    replay_ = on;
    if (!on) {
        slots_.clear();
        free_slots_.clear();
        slot_of_.clear();
    }
}

void Renderer::collect(Node* n, const Ctx& ctx) {
    // The node's own answers instead of dynamic casts: the walk visits every node every frame.
    if (CanvasLayer* layer = n->as_canvas_layer()) {
        if (!layer->is_visible()) return;
        Ctx c;
        c.layer = layer->get_layer();
        c.layer_order = ++next_layer_order_;
        layer_numbers_.push_back(c.layer);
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
    items_.push_back(Item{ci, on_screen, mod * ci->get_self_modulate(), ctx.clip, ctx.layer_order, z});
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
            clips_.push_back(ctx.clip >= 0 ? clips_[size_t(ctx.clip)].intersection(b) : b);
            c.clip = static_cast<int>(clips_.size() - 1);
        }
    }
    for (const auto& ch : n->get_children()) collect(ch.get(), c);
}

void Renderer::sort_items() {
    // One word per item: the layer node's rank, z and tree order, so ties keep tree order (the
    // order a stable sort gives) and a list already in order is left as it is.
    const size_t layers = layer_numbers_.size();
    layer_rank_.resize(layers);
    for (size_t i = 0; i < layers; ++i) layer_rank_[i] = uint32_t(i);
    std::sort(layer_rank_.begin(), layer_rank_.end(), [this](uint32_t a, uint32_t b) {
        return layer_numbers_[a] != layer_numbers_[b] ? layer_numbers_[a] < layer_numbers_[b] : a < b;
    });
    // layer_rank_ now lists layer nodes in drawing order; turn it into each node's rank.
    order_.resize(layers);
    for (size_t r = 0; r < layers; ++r) order_[layer_rank_[r]] = r;
    for (size_t i = 0; i < layers; ++i) layer_rank_[i] = uint32_t(order_[i]);
    order_.clear();
    constexpr size_t MAX_RANKS = size_t(1) << 11;  // 11 bits of rank, 21 of z, 32 of index
    if (layers <= MAX_RANKS) {
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            order_.push_back((uint64_t(layer_rank_[size_t(it.layer_order)]) << 53) |
                             (uint64_t(it.z + Z_LIMIT) << 32) | uint64_t(i));
        }
        if (std::is_sorted(order_.begin(), order_.end())) return;
        // The words were made in tree order, so a stable sort by their upper half (rank and z)
        // is a sort of the whole words: a byte a pass, a pass skipped where all share the byte.
        order_scratch_.resize(order_.size());
        for (int shift = 32; shift < 64; shift += 8) {
            size_t at[256] = {};
            for (uint64_t k : order_) ++at[(k >> shift) & 255];
            if (at[(order_.front() >> shift) & 255] == order_.size()) continue;
            size_t sum = 0;
            for (size_t& a : at) sum += std::exchange(a, sum);
            for (uint64_t k : order_) order_scratch_[at[(k >> shift) & 255]++] = k;
            order_.swap(order_scratch_);
        }
        return;
    }
    for (size_t i = 0; i < items_.size(); ++i) order_.push_back(i);
    std::stable_sort(order_.begin(), order_.end(), [this](uint64_t a, uint64_t b) {
        const Item& x = items_[size_t(a)];
        const Item& y = items_[size_t(b)];
        const uint32_t rx = layer_rank_[size_t(x.layer_order)], ry = layer_rank_[size_t(y.layer_order)];
        return rx != ry ? rx < ry : x.z < y.z;
    });
}

void Renderer::draw(SceneTree& tree) {
    items_.clear();
    clips_.clear();
    layer_numbers_.assign(1, 0);
    next_layer_order_ = 0;
    view_ = tree.get_canvas_transform();
    Ctx root;
    if (Node* r = tree.get_root()) collect(r, root);
    sort_items();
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
    for (uint64_t k : order_) draw_item(items_[uint32_t(k)]);
    // Items no longer drawn forget what they drew (freed nodes, hidden ones).
    if (draws_ % 32 == 0)
        for (uint32_t s = 0; s < slots_.size(); ++s) {
            Recorded& r = slots_[s];
            if (r.id == 0 || r.seen + 32 >= draws_) continue;
            slot_of_.erase(r.id);
            r = Recorded();
            free_slots_.push_back(s);
        }
    canvas_.set_clip_rect(std::nullopt);
    canvas_.set_transform(Transform2D());
    canvas_.set_modulate(Color(1, 1, 1, 1));
    canvas_.set_blend_mode(BlendMode::Mix);
}

void Renderer::redraw_next() {
    if (RenderDevice* d = canvas_.device()) d->forget_last_frame();
}

}  // namespace eng
