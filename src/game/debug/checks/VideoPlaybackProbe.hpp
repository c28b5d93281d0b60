// VideoPlaybackProbe: `--check=inspect_video`. A full-screen video player under the root plays
// the boss intro and then the outro for two frames each and prints what it got: the path, the
// loaded resource's class, the player's picture and its size; "missing" for a file that is not
// there. Ends the program with 0 after the second path.
#pragma once

#include <ostream>
#include <string>

#include "engine/scene/Node.hpp"

namespace eng {
class VideoStreamPlayer;
}

namespace game {

class VideoPlaybackProbe : public eng::Node {
public:
    explicit VideoPlaybackProbe(std::ostream& out);
    const char* class_name() const override { return "VideoPlaybackProbe"; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _next();
    eng::VideoStreamPlayer* _player() const;

    std::ostream& _out;
    uint64_t _player_id = 0;
    size_t _index = 0;
    int _playing_frames = -1;  // frames since playback began; -1 when nothing plays
};

}  // namespace game
