// The result and HUD editors seed a run of their own for the preview: it stays in the editors'
// user folder, so the player's run save is never touched, and the run that was in memory comes
// back when the editor closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/OS.hpp"
#include "game/debug/hud/BattleDefeatEditor.hpp"
#include "game/debug/hud/BattleGrimoireDebug.hpp"
#include "game/debug/hud/BattleHudEditor.hpp"
#include "game/debug/hud/BattleVictoryEditor.hpp"
#include "game/debug/layout/LayoutPreviewSandbox.hpp"
#include "game/hud_editors/EditorFixture.hpp"

namespace {

class PreviewRunTest : public hud_editors_test::EditorFixture {};

TEST_F(PreviewRunTest, SeededPreviewRunsNeverReachThePlayersSave) {
    for (const char* scene : {game::BattleDefeatEditor::SCENE_PATH, game::BattleVictoryEditor::SCENE_PATH,
                              game::BattleHudEditor::SCENE_PATH, game::BattleGrimoireDebug::SCENE_PATH}) {
        SCOPED_TRACE(scene);
        const std::string player_save = root_ + "/user/saves/current_run.cfg";
        testfiles::write_text(player_save, "player's own run\n");
        start();
        run_state_->gold = 777;
        run_state_->total_kills = 5;
        const eng::Dictionary record = run_state_->_build_save_payload();
        ASSERT_NE(open<eng::Node>(scene), nullptr);
        EXPECT_NE(run_state_->gold, 777);  // seeded
        EXPECT_EQ(testfiles::read_text(player_save), "player's own run\n");
        tree_->set_current_scene_now(std::make_unique<eng::Node>("Elsewhere"), "scenes/Elsewhere");
        frames(1);
        EXPECT_EQ(eng::OS::get_user_data_dir(), root_ + "/user");
        EXPECT_EQ(run_state_->_build_save_payload(), record);
        EXPECT_EQ(testfiles::read_text(player_save), "player's own run\n");
    }
}

}  // namespace
