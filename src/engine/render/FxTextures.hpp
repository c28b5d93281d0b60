// Generated textures for effects (soft dots, radial light gradients, flame masks). Each is built
// once per key through TextureCache::generated and shared; all are white with the shape in the
// alpha channel (flames carry a warm core), so callers tint them with modulate.
#pragma once

#include "engine/render/Image.hpp"

namespace eng {

class FxTextures {
public:
    // Soft round dot of `size` px: alpha (1 - d / r)^1.6, r = size / 2. The default particle.
    static TextureRef soft_dot(int size = 16);
    // Radial gradient of `size` px: alpha (1 - d / r)^power with r = size / 2 - 1. Lights, glows.
    static TextureRef radial_gradient(int size = 256, double power = 2.0);
    // Flame of w x h px, tip at the top, widest near the bottom: white hot core fading to an
    // orange-tinted edge. Tinted and rippled by FireOverlay.
    static TextureRef flame(int width = 64, int height = 96);

    // The images behind them (tests, and callers that post-process).
    static Image make_soft_dot(int size);
    static Image make_radial_gradient(int size, double power);
    static Image make_flame(int width, int height);
};

}  // namespace eng
