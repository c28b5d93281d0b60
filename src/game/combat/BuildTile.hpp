// BuildTile: the record of one build cell of the battlefield (not a node). The battle controller
// makes a fresh set on every layout rebuild and shares them by reference; a tile holds at most
// one mage, kept by weak handle so a freed mage leaves the cell free again.
#pragma once

#include <memory>

#include "engine/core/Math.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Node.hpp"
#include "game/entities/CellId.hpp"

namespace game {

class BuildTile {
public:
    BuildTile() = default;
    BuildTile(CellId cell_id, eng::Vector2 stand_point, eng::Rect2 tap_box, bool can_build = true)
        : cell(cell_id), buildable(can_build), world_position(stand_point), hitbox(tap_box) {}

    CellId cell;
    bool buildable = true;
    eng::Vector2 world_position;  // screen pixels: where the mage stands
    eng::Rect2 hitbox;            // screen pixels: the tap box
    eng::NodeRef<eng::Node2D> tower;

    // Buildable and no live mage held.
    bool can_build_tower() const;
    // False (and nothing held) when can_build_tower is false.
    bool build_tower(eng::Node2D* mage);
    void clear_tower() { tower.reset(); }
    // Left and top edges inside, right and bottom edges outside.
    bool contains_point(const eng::Vector2& point) const { return hitbox.has_point(point); }
};

using BuildTileRef = std::shared_ptr<BuildTile>;

}  // namespace game
