// EnemyArt: the generated pictures an enemy shows when none of its art files can be found. Each
// enemy type gets a small walk cycle painted from a few shapes (limbs swing, the body bobs) in its
// own colours, so the five kinds read apart at a glance: the mossy stone golem, the flame spirit,
// the red orc with its club, the centaur and the obsidian brute. Unknown types get a round
// creature in their table colour. The boss paints its obsidian giant through the same painter.
#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"

namespace game {

class EnemyArt {
public:
    static constexpr int WALK_FRAMES = 6;
    static constexpr double WALK_FPS = 8.0;
    // Kind id of the boss's generated figure: a faceted obsidian giant with a molten core.
    static constexpr const char* BOSS_GIANT_KIND = "boss_giant";

    // One frame (0..frames-1) of the walk of `type_id` (its family picks the shape when the id
    // is not one of the known kinds). The figure fills `box` (picture pixels), feet on its
    // bottom edge; the rest of the width x height picture stays transparent.
    static eng::Image paint_walk_frame(const std::string& type_id, const std::string& family,
                                       const eng::Color& color, int frame, int frames, int width, int height,
                                       const eng::Rect2& box);
};

}  // namespace game
