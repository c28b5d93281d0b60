// The victory preview in the game's tree: the old run is gone, the made-up run is in RunState
// and the victory screen shows its ordinary variant with those figures.
#include <gtest/gtest.h>

#include "engine/ui/Label.hpp"
#include "game/debug/checks/VictoryPreview.hpp"
#include "game/runflow/RunFlowRig.hpp"
#include "support/TestFiles.hpp"

namespace {

// Plays the preview scene over a run that is already saved on disk, then reads the outcome from
// the save file, the run state and the labels of the current scene. A missing label comes back
// from text() as a marker with its path, so a moved node fails as a readable mismatch and not as a
// null access.
struct VictoryPreviewTest : runflow::RunFlowRig {
    std::string text(const std::string& path) {
        auto* l = tree->get_current_scene()->get_node_as<eng::Label>(path);
        return l ? l->get_text() : "<missing " + path + ">";
    }
};

TEST_F(VictoryPreviewTest, SeedsTheRunAndOpensTheOrdinaryVictory) {
    tutorial_done();
    rs().new_run();
    rs().nodes_done = 3;
    rs().current_node_id = 4;
    ASSERT_TRUE(rs().save_progress("old_run"));
    const std::string save = rs().get_save_storage_path();
    // Without this check the later search for "old_run" could pass on a save that never held it.
    ASSERT_NE(testfiles::read_text(save).find("old_run"), std::string::npos);

    tree->set_current_scene_now(std::make_unique<game::VictoryPreview>(), "checks/VictoryPreview");
    // The preview itself was made the current scene, so it needs these frames to hand over to the
    // victory scene.
    frames(2);
    EXPECT_EQ(scene_path(), "scenes/Victory");
    EXPECT_EQ(testfiles::read_text(save).find("old_run"), std::string::npos);
    EXPECT_EQ(rs().current_node_id, -1);
    EXPECT_EQ(rs().lives, 12);
    EXPECT_EQ(rs().max_lives, 20);
    ASSERT_EQ(rs().relics.size(), 2u);
    EXPECT_EQ(rs().relics[1].get("name", eng::Variant("")).as_string(), "Fragmento Glacial");
    const std::string stats = "Center/Column/StatsPanel/Margin/Column/Stats/";
    EXPECT_EQ(text("Center/Column/Title"), "VICTORIA");
    EXPECT_EQ(text(stats + "Stars/Value"), "8");
    EXPECT_EQ(text(stats + "Gold/Value"), "245");
    EXPECT_EQ(text(stats + "Time/Value"), "--:--");
    EXPECT_EQ(text(stats + "Kills/Value"), "84");
}

}  // namespace
