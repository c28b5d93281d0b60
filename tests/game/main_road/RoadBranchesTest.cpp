// Side roads of the same run, from a run seeded at a node as the stage node debugger seeds it:
// the stage victory screen left or killed before "Ir a Stage 2" (the map's "IR A STAGE 2" and the
// boss's replay both lead on to stage 2), a lost battle and its two ways back, and the HUD's back control mid-battle.
#include <gtest/gtest.h>

#include "RoadFixture.hpp"
#include "engine/ui/Panel.hpp"
#include "game/map/MapManager.hpp"
#include "game/debug/Stage1DebugBootstrap.hpp"

namespace road {
namespace {

class RoadBranches : public RoadFixture {
protected:
    static constexpr Vector2 VIEW{1536, 1024};
    // A run at the map with every node before `id` completed, saved, opened from the menu.
    void seeded_map_at(int id, Vector2 view = VIEW) {
        tutorials_done(view);
        ASSERT_FALSE(game::Stage1DebugBootstrap::seed_run_for_node(rs, id).empty());
        rs->current_node_id = -1;
        strong_mages();
        ASSERT_TRUE(rs->save_progress("test_seed"));
        kill_and_restart(view);
        ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    }
    game::VictoryScreen* victory() const { return dynamic_cast<game::VictoryScreen*>(tree->get_current_scene()); }
    eng::Button* victory_button(const char* name) const {
        return victory() ? victory()->get_node_as<eng::Button>(std::string("Center/Column/Buttons/") + name) : nullptr;
    }
    void go_to_stage_two() {
        ASSERT_EQ(scene(), "scenes/Victory");
        frames(60);
        ASSERT_NO_FATAL_FAILURE(press_button(victory_button("NextLevel"), "Ir a Stage 2"));
        frames(3);
        ASSERT_EQ(scene(), "scenes/Map");
        EXPECT_EQ(rs->world, 2);
    }
    eng::Button* stage_button() const { return map_screen() ? map_screen()->get_stage_button() : nullptr; }
    bool stage_button_shown() const { return stage_button() && stage_button()->is_visible_in_tree(); }
    // The map's way on to stage 2: on screen, over no node marker and clear of the bar's buttons.
    void expect_stage_button_clear() {
        eng::Button* b = stage_button();
        ASSERT_TRUE(b && b->is_visible_in_tree());
        EXPECT_EQ(b->get_text(), "IR A STAGE 2");
        const eng::Rect2 r = b->get_screen_rect();
        for (eng::Button* other : {map_screen()->get_save_button(), map_screen()->get_menu_button()})
            EXPECT_FALSE(r.intersects(other->get_screen_rect())) << other->get_text();
        EXPECT_FALSE(r.intersects(map_screen()->get_backing_panel()->get_screen_rect()));
        game::MapManager* m = map_screen()->get_map_manager();
        for (int id = 0; id < m->get_total_node_count(); ++id)
            EXPECT_FALSE(r.grow(24).has_point(m->get_node_screen_position(id))) << "node " << id;
    }
};

TEST_F(RoadBranches, StageVictoryKilledBeforeItsButtonsTheBossAgainLeadsToWorldTwo) {
    ASSERT_NO_FATAL_FAILURE(seeded_map_at(13));
    ASSERT_NO_FATAL_FAILURE(beat_boss(13));
    ASSERT_EQ(scene(), "scenes/Victory");
    frames(30);
    ASSERT_NO_FATAL_FAILURE(kill_and_restart(VIEW));
    ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    EXPECT_EQ(rs->world, 1);
    EXPECT_TRUE(rs->is_node_completed(13));
    EXPECT_TRUE(rs->is_stage_unlocked(2));
    shot("branch_map_after_victory_kill");
    ASSERT_NO_FATAL_FAILURE(expect_stage_button_clear());
    // The boss node stays open for a replay, whose victory offers stage 2 again.
    ASSERT_NO_FATAL_FAILURE(beat_boss(13));
    ASSERT_NO_FATAL_FAILURE(go_to_stage_two());
    EXPECT_FALSE(stage_button_shown());  // already there
}

TEST_F(RoadBranches, StageVictoryKilledThenTheMapControlLeadsToWorldTwoAndSticks) {
    ASSERT_NO_FATAL_FAILURE(seeded_map_at(13));
    EXPECT_FALSE(stage_button_shown());  // not before the boss falls
    ASSERT_NO_FATAL_FAILURE(beat_boss(13));
    ASSERT_EQ(scene(), "scenes/Victory");
    frames(30);
    ASSERT_NO_FATAL_FAILURE(kill_and_restart(VIEW));
    ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    ASSERT_EQ(rs->world, 1);
    ASSERT_NO_FATAL_FAILURE(press_button(stage_button(), "IR A STAGE 2"));
    frames(3);
    ASSERT_EQ(scene(), "scenes/Map");
    EXPECT_EQ(rs->world, 2);
    EXPECT_EQ(rs->nodes_done, 0);
    EXPECT_FALSE(stage_button_shown());
    // Saved: a kill now restarts on world 2's map, with no way back to the control.
    ASSERT_NO_FATAL_FAILURE(kill_and_restart(VIEW));
    ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    EXPECT_EQ(rs->world, 2);
    EXPECT_FALSE(stage_button_shown());
}

// The stage victory left by "Volver al mapa": the map's control does what "Ir a Stage 2" does.
TEST_F(RoadBranches, StageVictoryBackToMapThenTheMapControlLeadsToWorldTwo) {
    for (const Vector2 view : {Vector2(1536, 1024), Vector2(2340, 1080), Vector2(1024, 768)}) {
        SCOPED_TRACE(::testing::Message() << view.x << "x" << view.y);
        ASSERT_NO_FATAL_FAILURE(seeded_map_at(13, view));
        ASSERT_NO_FATAL_FAILURE(beat_boss(13));
        ASSERT_EQ(scene(), "scenes/Victory");
        frames(60);
        ASSERT_NO_FATAL_FAILURE(press_button(victory_button("BackToMap"), "Volver al mapa"));
        frames(3);
        ASSERT_EQ(scene(), "scenes/Map");
        ASSERT_EQ(rs->world, 1);
        frames(2);
        shot("branch_map_stage_button");
        ASSERT_NO_FATAL_FAILURE(expect_stage_button_clear());
        const int gold = rs->gold;
        ASSERT_NO_FATAL_FAILURE(press_button(stage_button(), "IR A STAGE 2"));
        frames(3);
        ASSERT_EQ(scene(), "scenes/Map");
        EXPECT_EQ(rs->world, 2);
        EXPECT_EQ(rs->nodes_done, 0);
        EXPECT_EQ(rs->gold, gold);  // carried, as after "Ir a Stage 2"
        EXPECT_EQ(rs->lives, rs->max_lives);
        EXPECT_FALSE(stage_button_shown());
        shot("branch_map_world_two_from_control");
        ASSERT_NO_FATAL_FAILURE(enter_node(0, "scenes/CombatScene"));
    }
}

TEST_F(RoadBranches, StageVictoryBackToMapThenTheBossAgainLeadsToWorldTwo) {
    ASSERT_NO_FATAL_FAILURE(seeded_map_at(13));
    ASSERT_NO_FATAL_FAILURE(beat_boss(13));
    ASSERT_EQ(scene(), "scenes/Victory");
    frames(60);
    ASSERT_NO_FATAL_FAILURE(press_button(victory_button("BackToMap"), "Volver al mapa"));
    frames(3);
    ASSERT_EQ(scene(), "scenes/Map");
    EXPECT_EQ(rs->world, 1);
    ASSERT_NO_FATAL_FAILURE(beat_boss(13));
    ASSERT_NO_FATAL_FAILURE(go_to_stage_two());
}

TEST_F(RoadBranches, ALostBattleGoesBackToTheMapOrTheShopAndCanBeWonAfter) {
    ASSERT_NO_FATAL_FAILURE(seeded_map_at(1));
    for (const char* button : {"PrimaryButton", "SecondaryButton"}) {
        SCOPED_TRACE(button);
        ASSERT_NO_FATAL_FAILURE(enter_node(1, "scenes/CombatScene"));
        for (int i = 0; i < 900 && battle()->hud->is_intro_locked(); ++i) frames(1);
        tap_hud("start");
        tap_hud("speed_3x");
        for (int i = 0; i < BATTLE_FRAME_CAP && scene() == "scenes/CombatScene"; ++i) frames(1);
        ASSERT_EQ(scene(), "scenes/GameOver");
        frames(60);
        shot(std::string("branch_defeat_") + button);
        ASSERT_NO_FATAL_FAILURE(press_button(result_button(button), button));
        frames(3);
        EXPECT_FALSE(rs->is_node_completed(1));
        if (std::string(button) == "SecondaryButton") {
            ASSERT_NE(shop(), nullptr) << scene();
            frames(30);
            ASSERT_NO_FATAL_FAILURE(press_button(shop()->back_button(), "shop back"));
            for (int i = 0; i < 120 && scene() != "scenes/Map"; ++i) frames(1);
        }
        ASSERT_EQ(scene(), "scenes/Map");
        frames(10);
    }
    ASSERT_NO_FATAL_FAILURE(win_battle_node(1, "branch_after_defeat"));
}

TEST_F(RoadBranches, TheHudBackControlLeavesABattleThatCanBeEnteredAgain) {
    ASSERT_NO_FATAL_FAILURE(seeded_map_at(1));
    const int gold = rs->gold;
    ASSERT_NO_FATAL_FAILURE(enter_node(1, "scenes/CombatScene"));
    for (int i = 0; i < 900 && battle()->hud->is_intro_locked(); ++i) frames(1);
    place_mage();
    tap_hud("start");
    frames(120);
    tap_hud("back");
    frames(3);
    ASSERT_EQ(scene(), "scenes/Map");
    EXPECT_EQ(tree->get_time_scale(), 1.0);
    EXPECT_FALSE(rs->is_node_completed(1));
    ASSERT_NO_FATAL_FAILURE(enter_node(1, "scenes/CombatScene"));
    EXPECT_EQ(rs->gold, gold) << "the battle starts again with its own gold";
    EXPECT_EQ(rs->lives, rs->max_lives);
    tap_hud("back");
    frames(3);
    ASSERT_EQ(scene(), "scenes/Map");
    ASSERT_NO_FATAL_FAILURE(win_battle_node(1, "branch_after_back"));
}

}  // namespace
}  // namespace road
