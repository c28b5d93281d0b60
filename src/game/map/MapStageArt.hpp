// MapStageArt: the stage picture painted in code for when the packaged one is missing. A volcanic
// valley the size of the 1536x1024 design map: cracked ground with moss, a cliff ridge in the
// north, a lava river in the south, dirt roads with a warm glow along every connection of the
// node table, a paved plaza under each node, braziers and crystals under the map's own torch and
// crystal effects, and scattered trees and rocks away from the roads. Deterministic: the same
// table gives the same picture.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/Image.hpp"

namespace game {

class MapStageArt {
public:
    // Pixels of the painted picture (half the design size; it is stretched over the map).
    static constexpr int WIDTH = 768;
    static constexpr int HEIGHT = 512;

    // The picture for a node table (MapNodeSpec rows) and a world colour, cached by both.
    static eng::TextureRef texture(const eng::Array& specs, const eng::Color& world_color);
    static eng::Image paint(const eng::Array& specs, const eng::Color& world_color, int width = WIDTH,
                            int height = HEIGHT);
};

}  // namespace game
