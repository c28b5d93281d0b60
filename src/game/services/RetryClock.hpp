// The countdown to a store or ad client's next retry, run by its service once a frame (also
// while the game is paused).
#pragma once

namespace game {

// `left`: seconds to the retry, below 0 when none is due. True on the frame it comes due, and it
// is then cleared (-1) so that it fires once.
inline bool retry_comes_due(double& left, double delta) {
    if (left < 0.0) return false;
    left -= delta;
    if (left >= 0.0) return false;
    left = -1.0;
    return true;
}

}  // namespace game
