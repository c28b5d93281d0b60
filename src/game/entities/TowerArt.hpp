// TowerArt: the painted pictures a mage shows when its packaged frames are missing: a robed
// figure per mage (hat or hood, staff, bow or spear, its element's flourish), in idle, attack and
// back-view poses. Pictures are painted on a 72-unit design grid at any pixel size, so a mage
// whose table scale was set for large pictures still shows at a sensible size.
#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"

namespace game {

class TowerArt {
public:
    enum class Pose { IDLE, ATTACK, BACK };
    static constexpr int IDLE_FRAMES = 4;
    static constexpr int ATTACK_FRAMES = 5;
    static constexpr int DESIGN_SIZE = 72;  // units of the design grid

    // One picture of `side` x `side` pixels; `frame` runs over the pose's frames. `robe` is the
    // mage's table colour.
    static eng::Image paint(const std::string& tower_id, const eng::Color& robe, Pose pose, int frame, int side);
};

}  // namespace game
