// DeathBurstArt: the generated frames of the burst a killed enemy leaves, used while the packaged
// explosion frames are absent: a white-hot flash that swells into a lumpy fireball, throws a
// bright shock ring, then burns out from the middle into a fading ring of smoke. Each frame is a
// pure function of its index, painted once and shared by every death.
#pragma once

#include <vector>

#include "engine/render/Image.hpp"

namespace game {

class DeathBurstArt {
public:
    static constexpr int FRAME_COUNT = 10;  // half a second at the burst's 20 frames per second
    static constexpr int SIZE = 128;        // pixels, square

    // Frame `index` (0 .. FRAME_COUNT - 1; held within that range) of `size` pixels.
    static eng::Image make_frame(int index, int size = SIZE);
    // The painted frames as pictures of the texture cache (painted on first use), in order.
    static std::vector<eng::TextureRef> frames();
};

}  // namespace game
