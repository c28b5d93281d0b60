// VictoryPreview: `--check=VictoryPreview`. Starts a new run (the old run's save is replaced by
// the new run's), gives it made-up figures of a won stage and switches to the victory screen,
// where the program stays; the screen's buttons behave as in the game.
#pragma once

#include "engine/scene/Node.hpp"

namespace game {

class RunState;

class VictoryPreview : public eng::Node {
public:

    VictoryPreview();
    const char* class_name() const override { return "VictoryPreview"; }

    // The run the preview shows: world 1, six nodes, 84 kills, 245 gold, 12 of 20 lives, eight
    // stars over three nodes and two relics.
    static void seed_run(RunState& rs);

    void _ready() override;
};

}  // namespace game
