// Renderer: draws the scene tree each frame through one Canvas. Items are grouped by the
// CanvasLayer they are under (layer 0 = under none, seen through the current Camera2D), layers
// in ascending order; within a layer by effective z index, then tree order (parents before
// children). Invisible items skip their subtree; modulate multiplies down the tree; clip_children
// clips descendants to the item's rect. An item that gives a draw key is drawn from the vertices
// recorded the last time while its key, screen transform, modulate, blend and clip are the same
// (and the pictures it drew are the same). Owned by the App (or a test) with its device.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/RenderDevice.hpp"

namespace eng {

class SceneTree;
class Node;
class CanvasItem;
class RenderDevice;

class Renderer {
public:
    explicit Renderer(RenderDevice* device);

    // Clears to clear_color and draws every visible item. Does not present.
    void draw(SceneTree& tree);
    Canvas& canvas() { return canvas_; }
    RenderDevice* device() const { return canvas_.device(); }

    Color clear_color{0, 0, 0, 1};
    // Items drawn by the last draw().
    size_t last_item_count() const { return items_.size(); }
    // Items of the last draw() drawn from their recorded vertices.
    size_t last_replayed_count() const { return replayed_; }
    // Off: every item is drawn afresh each frame, draw keys or not (the picture must not change;
    // tests and benchmarks compare). On by default.
    void set_replay(bool on);
    bool replays() const { return replay_; }

    // Unchanged frames: when on, draw() first queues the frame's batches without clearing and,
    // when they are exactly the last frame's (same textures and versions, vertices, clips,
    // colours, target size), draws nothing: the target still holds that picture. The caller then
    // need not present it again. Off by default (tests and tools draw every frame).
    void set_skip_unchanged(bool on) { skip_unchanged_ = on; }
    // The last draw() found the frame unchanged and drew nothing.
    bool last_draw_skipped() const { return skipped_; }
    // The next draw() draws whatever it finds (the target lost its picture, or must be read).
    void redraw_next();

private:
    void draw_items();
    // Items in tree order; they are drawn in the order of order_.
    struct Item {
        CanvasItem* item;
        Transform2D xf;   // canvas transform (camera included on the default canvas)
        Color modulate;
        int clip;         // into clips_; -1 for none
        int layer_order;  // which layer node (0 = default canvas), in tree order
        int z;            // effective z index
    };
    // Puts order_ in drawing order: layer number, layer node in tree order, z, then tree order.
    void sort_items();
    struct Ctx {
        int layer = 0;
        int layer_order = 0;
        Transform2D layer_xf;   // the layer's transform (camera view on the default canvas)
        Transform2D parent_xf;  // parent item's global transform, without the view
        Color parent_mod{1, 1, 1, 1};
        int parent_z = 0;
        bool parent_is_item = false;
        int clip = -1;
    };
    void collect(Node* n, const Ctx& ctx);
    void draw_item(const Item& it);

    // What an item with a draw key drew, and the state it drew it in. Kept in slots_; the item
    // carries this renderer's stamp and its slot, so finding it needs no lookup.
    struct Recorded {
        uint64_t id = 0;  // the item's instance id; 0 for a free slot
        uint64_t key = 0;
        Transform2D xf;
        Color modulate;
        BlendMode blend = BlendMode::Mix;
        std::optional<Rect2> clip;
        RecordedDraws draws;
        uint64_t seen = 0;  // the last draw() that drew the item
        bool valid = false;
    };
    Recorded& recorded_for(CanvasItem& item);
    std::vector<Recorded> slots_;
    std::vector<uint32_t> free_slots_;
    // Slot by instance id, asked only when the item's stamp is another renderer's (two
    // renderers drawing one tree).
    std::unordered_map<uint64_t, uint32_t> slot_of_;
    uint64_t stamp_ = 0;  // this renderer's, in the upper half of an item's render slot
    uint64_t draws_ = 0;
    size_t replayed_ = 0;

    Canvas canvas_;
    std::vector<Item> items_;
    std::vector<uint64_t> order_;        // sort keys; an item's index in the low half
    std::vector<uint64_t> order_scratch_;
    std::vector<int> layer_numbers_;     // by layer node (0 = default canvas)
    std::vector<uint32_t> layer_rank_;   // scratch: each layer node's place in drawing order
    std::vector<Rect2> clips_;
    int next_layer_order_ = 0;
    Transform2D view_;
    bool skip_unchanged_ = false;
    bool replay_ = true;
    bool skipped_ = false;
};

}  // namespace eng
