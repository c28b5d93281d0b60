// The battle frame's placements and pictures, shared by the drawing benchmarks (battle_frame on
// the SDL software renderer, soft_raster on SoftwareRasterizer) so that both draw the same load.
#pragma once

#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"

namespace battle_load {

constexpr int W = 1536, H = 1024;  // target size, px

// Deterministic scatter over the screen, 40 px clear of its edges.
inline eng::Vector2 spot(int i, int salt) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return eng::Vector2(40 + (h % (W - 80)), 40 + ((h >> 11) % (H - 80)));
}

// A disc with a darker rim, like the battle's enemy, mage and shot pictures.
inline eng::Image disc(int size, eng::Color body) {
    eng::Image img(size, size, eng::Color(0, 0, 0, 0));
    double c = size / 2.0 - 0.5, r = size * 0.42;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = eng::Vector2(x - c, y - c).length();
            if (d < r) img.set_pixel(x, y, body);
            else if (d < r + size * 0.05) img.set_pixel(x, y, body.darkened(0.4));
        }
    return img;
}

}  // namespace battle_load
