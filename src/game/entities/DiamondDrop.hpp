// DiamondDrop: a diamond lying on the battlefield until the player taps it. The battle controller
// places it (on a free build cell for a kill drop, on a ring around the centre after a victory),
// finds it under a tap with can_collect_from_point and credits what collect hands over. The drop
// bobs on the game clock and draws its picture, or a drawn gem when the picture is missing.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/entities/CellId.hpp"

namespace game {

class DiamondDrop : public eng::Node2D {
public:
    DiamondDrop();
    const char* class_name() const override { return "DiamondDrop"; }

    static constexpr double PICKUP_RADIUS = 32.0;  // px
    static constexpr double BOB_HEIGHT = 5.0;      // px each way
    static constexpr double BOB_SPEED = 2.6;       // rad/s
    static inline const eng::Vector2 ICON_SIZE{36.0, 36.0};
    static constexpr int Z_INDEX = 9;  // over its container's layer

    int amount = 1;               // diamonds it is worth, at least 1
    CellId cell = INVALID_CELL;   // build cell it lies on

    // Call after adding the drop and placing it: the placed position becomes its rest position.
    void setup(int drop_amount, const CellId& drop_cell);
    // Whether a tap at this point (global coordinates) reaches the drop where it is now.
    bool can_collect_from_point(const eng::Vector2& world_pos) const;
    // Hands over the amount and frees the drop at the end of the frame. A drop already collected
    // hands over 0, so one diamond is never credited twice.
    int collect();
    bool is_collected() const { return collected_; }

    double get_time() const { return _time; }
    eng::Vector2 get_base_local_position() const { return _base_local_position; }
    bool has_icon() const { return _icon_texture != nullptr; }

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw(eng::Canvas& canvas) override;

private:
    double _time = 0.0;  // s of game time since it entered the tree
    eng::Vector2 _base_local_position;
    eng::TextureRef _icon_texture;
    bool collected_ = false;
    bool entered_once_ = false;
};

}  // namespace game
