// The intel panel in the real battle scene: the HUD's start control stays locked while the
// panel shows and unlocks once when it ends, in 3 real seconds at speed 3 and while the game is
// paused; an automatic start waits for the panel; the backdrop is the scene's "Grid".
#include <gtest/gtest.h>

#include "../battle_scene/BattleSceneFixture.hpp"
#include "game/combat/GridDrawer.hpp"
#include "game/ui/EnemyIntelPanel.hpp"
#include "game/ui/HUD.hpp"

namespace {

class IntelBattleSceneTest : public battle_test::BattleSceneFixture {
protected:
    // The battle scene again, now with the intel panel registered as in the game.
    void start_with_panel(const std::vector<std::string>& args = {}) {
        start(args);
        tree_->scenes().add(game::EnemyIntelPanel::SCENE_PATH,
                            [] { return std::unique_ptr<eng::Node>(std::make_unique<game::EnemyIntelPanel>()); });
        ASSERT_EQ(tree_->reload_current_scene(), eng::Error::OK);
        frames(1);
        refresh();
    }
    game::EnemyIntelPanel* panel() const {
        return scene_ ? scene_->get_node_as<game::EnemyIntelPanel>("EnemyIntelPanel") : nullptr;
    }
    // Frames (1/60 s of real time) until the HUD unlocks, counting unlocks on the way.
    int frames_until_unlocked(int limit, int& unlocks) {
        bool was_locked = hud_->is_intro_locked();
        int n = 0;
        for (; n < limit; ++n) {
            frames(1);
            const bool locked = hud_->is_intro_locked();
            if (was_locked && !locked) ++unlocks;
            was_locked = locked;
            if (!locked) break;
        }
        return n + 1;
    }
};

TEST_F(IntelBattleSceneTest, StartStaysLockedUntilThePanelEndsThenUnlocksOnce) {
    start_with_panel();
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(hud_->is_intro_locked());
    EXPECT_EQ(panel()->get_layer(), 40);
    EXPECT_FALSE(panel()->get_enemy_order().empty());
    EXPECT_NE(dynamic_cast<game::GridDrawer*>(scene_->get_node("Grid")), nullptr);

    seconds(1.5);
    click(hud_->start_button());
    EXPECT_FALSE(combat_->is_started) << "the start control is locked behind the panel";
    EXPECT_TRUE(hud_->is_intro_locked());

    int unlocks = 0;
    const int n = frames_until_unlocked(240, unlocks);
    EXPECT_EQ(unlocks, 1);
    EXPECT_NEAR((1 + 90 + n) / 60.0, game::EnemyIntelPanel::DISPLAY_DURATION, 3.0 / 60.0);
    frames(120);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(hud_->is_intro_locked());
    click(hud_->start_button());
    EXPECT_TRUE(combat_->is_started);
    EXPECT_EQ(unlocks, 1);
}

TEST_F(IntelBattleSceneTest, PanelTakesThreeRealSecondsAtSpeedThreeAndWhilePaused) {
    for (int mode = 0; mode < 2; ++mode) {
        start_with_panel();
        ASSERT_NE(panel(), nullptr);
        if (mode == 0) tree_->set_time_scale(3.0);
        else tree_->set_paused(true);
        int unlocks = 0;
        const int n = frames_until_unlocked(400, unlocks);
        EXPECT_EQ(unlocks, 1) << mode;
        EXPECT_NEAR((1 + n) / 60.0, game::EnemyIntelPanel::DISPLAY_DURATION, 3.0 / 60.0) << (mode ? "paused" : "speed 3");
        tree_->set_paused(false);
        tree_->set_time_scale(1.0);
    }
}

TEST_F(IntelBattleSceneTest, AutomaticStartWaitsForThePanel) {
    start_with_panel({"--auto-start", "--speed=2"});
    seconds(2.8);
    EXPECT_FALSE(combat_->is_started);
    seconds(0.3);
    EXPECT_TRUE(combat_->is_started);
    EXPECT_DOUBLE_EQ(combat_->game_speed, 2.0);
}

}  // namespace
