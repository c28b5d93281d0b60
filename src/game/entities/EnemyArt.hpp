// EnemyArt: the generated pictures an enemy shows when none of its art files can be found. Each
// enemy kind's figure (EnemyKind::Figure) is a small walk cycle painted from a few shapes (limbs
// swing, the body bobs) in the type's colour, so the kinds read apart at a glance: the mossy stone
// golem, the flame spirit, the red orc with its club, the centaur and the obsidian brute; a type
// without a figure is a round creature. The boss paints its obsidian giant through the same painter.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"
#include "game/services/EnemyKind.hpp"

namespace game {

class EnemyArt {
public:
    static constexpr int WALK_FRAMES = 6;
    static constexpr double WALK_FPS = 8.0;
    // One frame (0..frames-1) of the figure's walk. The figure fills `box` (picture pixels), feet
    // on its bottom edge; the rest of the width x height picture stays transparent.
    static eng::Image paint_walk_frame(EnemyKind::Figure figure, const eng::Color& color, int frame, int frames,
                                       int width, int height, const eng::Rect2& box);
};

}  // namespace game
