// AssetPaths: the packaged pictures that screens of different folders load, named once. A file
// used by one class alone stays that class's own constant.
#pragma once

#include "game/services/DataPath.hpp"

namespace game {

struct AssetPaths {
    // The diamond of the battle drops, the shop's counter, the result screens and the reward cards.
    static constexpr DataPath DIAMOND_ICON{"assets/icons/icon_diamond.png"};
    // The gold of the result screens and the reward cards.
    static constexpr DataPath GOLD_CHEST_ICON{"assets/ui/victory/gold_chest_icon.png"};
    // The battlefield when a world's table names none: the result screens' backdrop and the
    // geometry editors' picture.
    static constexpr DataPath BATTLEFIELD{"assets/piso nivel/campo batalla.png"};
    // The characters' art: the mages, the enemies, the boss and the enemy intel cards.
    static constexpr DataPath CHARACTER_ART_DIR{"assets/personajes/"};
};

}  // namespace game
