/*
 * Fills a tile's single mage slot only when the tile is free and the mage non-null.
 */
#include "game/combat/BuildTile.hpp"

namespace game {

bool BuildTile::can_build_tower() const { return buildable && !tower.valid(); }

bool BuildTile::build_tower(eng::Node2D* mage) {
    if (!can_build_tower() || mage == nullptr) return false;
    tower = eng::NodeRef<eng::Node2D>(mage);
    return true;
}

}  // namespace game
