// Screenshots of the map screen for review: a fresh run, a run in progress, a hovered node.
#include "MapTestSupport.hpp"

using namespace maptest;
using eng::Vector2;

TEST_F(MapRig, ScreenshotsFreshRunMidRunAndTooltip) {
    tutorial_done();
    open_map();
    frames(30);
    std::string fresh = shot("map_fresh_run.png");
    EXPECT_TRUE(std::filesystem::exists(fresh));

    // Mid-run: the first five battles won, one with lost lives.
    for (int id : {0, 1, 4, 5, 6}) {
        rs().enter_node(id, "combat");
        if (id == 5) rs().current_node_lives_lost = 2;
        rs().complete_node(id);
    }
    screen()->refresh_map_state();
    screen()->update_counters();
    frames(20);
    shot("map_mid_run.png");

    move_to(map()->get_node_screen_position(7));
    frames(10);
    EXPECT_EQ(map()->get_hovered_node_id(), 7);
    shot("map_tooltip.png");
}
