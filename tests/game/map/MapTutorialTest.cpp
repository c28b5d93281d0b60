// The first-play tutorial on the map: it starts by itself, spotlights the base, waits for the
// press on the base (which enters nothing), and ends with 100 gold and the event node completed.
#include "MapTestSupport.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/ui/TutorialPanel.hpp"

using namespace maptest;
using eng::Vector2;
using game::TutorialPanel;

namespace {

struct TutorialRig : MapRig {
    TutorialPanel* panel() const { return screen() ? screen()->get_tutorial_panel() : nullptr; }
    bool available(int id) { return map()->get_node_by_id(id).get("available", eng::Variant()).as_bool(); }

    // Taps the panel's button until the step with `index` shows its last line in full, or an
    // action is awaited.
    void read_until_step(int index) {
        for (int guard = 0; guard < 80 && panel(); ++guard) {
            if (panel()->is_waiting_for_action()) return;
            if (panel()->get_step_index() > index) return;
            if (!panel()->is_in_transition() && panel()->get_next_button() &&
                !panel()->get_next_button()->is_disabled()) {
                const eng::Rect2 r = panel()->get_next_button()->get_screen_rect();
                if (panel()->get_step_index() == index && !panel()->is_typing() &&
                    panel()->get_line_index() + 1 >= static_cast<int>(panel()->get_current_lines().size()))
                    return;
                tap(r.position + r.size * 0.5);
            }
            frames(4);
        }
    }
    // Reads every remaining line of the current step (its button then ends or changes the step).
    void finish_step() {
        const int step = panel()->get_step_index();
        for (int guard = 0; guard < 80 && panel() && panel()->get_step_index() == step; ++guard) {
            if (panel()->is_waiting_for_action()) return;
            const eng::Rect2 r = panel()->get_next_button()->get_screen_rect();
            if (!panel()->is_in_transition()) tap(r.position + r.size * 0.5);
            frames(4);
        }
    }
    // Reads on until the action step waits for the base.
    void reach_action_step() {
        for (int guard = 0; guard < 200 && panel() && !panel()->is_waiting_for_action(); ++guard) {
            const eng::Rect2 r = panel()->get_next_button()->get_screen_rect();
            if (!panel()->is_in_transition()) tap(r.position + r.size * 0.5);
            frames(4);
        }
        ASSERT_TRUE(panel() && panel()->is_waiting_for_action("touch_base_node"));
    }
    void read_to_the_end() {
        for (int guard = 0; guard < 200 && panel(); ++guard) {
            const eng::Rect2 r = panel()->get_next_button()->get_screen_rect();
            if (!panel()->is_in_transition()) tap(r.position + r.size * 0.5);
            frames(4);
        }
        seconds(0.5);  // the panel fades out and frees itself
    }
};

}  // namespace

TEST_F(TutorialRig, FirstLaunchRunsTheMapTutorialToItsReward) {
    rs().new_run();
    open_map();
    const int gold = rs().gold;
    EXPECT_FALSE(available(0));
    seconds(0.5);  // the panel's entrance
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->get_step_index(), 0);
    ASSERT_FALSE(panel()->get_current_lines().empty());
    EXPECT_EQ(panel()->get_current_lines()[0],
              "Escucha bien. Una horda inminente ya se mueve entre las grietas del mapa.");
    EXPECT_EQ(screen()->get_active_tutorial_node_id(), 2);
    EXPECT_EQ(rs().current_node_id, -1);  // node 2 is not entered
    EXPECT_EQ(screen()->get_child(screen()->get_child_count() - 1), panel());  // above the map and the bar
    shot("map_tutorial_step1.png");

    // Step 2: the base is spotlit but stays locked, and the paused map takes no press.
    finish_step();
    ASSERT_EQ(panel()->get_step_index(), 1);
    EXPECT_EQ(map()->get_tutorial_highlight_node(), 0);
    EXPECT_FALSE(available(0));
    EXPECT_EQ(panel()->get_spotlight_target(), screen()->get_spotlight_anchor());
    EXPECT_EQ(screen()->get_spotlight_anchor()->get_position(), Vector2(560, 683));
    tap(map()->get_node_screen_position(0));
    EXPECT_EQ(panel()->get_step_index(), 1);

    // Step 3 waits for the base: only its input square lets presses through.
    reach_action_step();
    EXPECT_EQ(panel()->get_step_index(), 2);
    EXPECT_TRUE(available(0));
    ASSERT_EQ(panel()->get_allowed_input_regions().size(), 1u);
    EXPECT_EQ(panel()->get_allowed_input_regions()[0], map()->get_node_input_rect(0, 24.0));
    EXPECT_EQ(panel()->get_next_button()->get_text(), "Toca la base");
    shot("map_tutorial_touch_base.png");
    tap(map()->get_node_screen_position(10));
    EXPECT_TRUE(panel()->is_waiting_for_action("touch_base_node"));
    tap(map()->get_node_screen_position(0) + Vector2(30, 20));
    frames(2);
    EXPECT_FALSE(panel()->is_waiting_for_action());
    EXPECT_EQ(rs().current_node_id, 2);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
    EXPECT_EQ(rs().lives, rs().max_lives);

    // Step 4 and the end.
    read_to_the_end();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(rs().tutorial_completed);
    EXPECT_EQ(rs().gold, gold + 100);
    EXPECT_EQ(rs().get_node_stars(2), 3);
    EXPECT_EQ(screen()->get_nodes_label()->get_text(), "NODOS 1/13   * 3");
    EXPECT_EQ(screen()->get_gold_label()->get_text(), "ORO " + std::to_string(gold + 100));
    EXPECT_TRUE(available(0));
    EXPECT_TRUE(available(10));
    EXPECT_TRUE(available(3));
    EXPECT_EQ(map()->get_tutorial_highlight_node(), -1);
}

// The end of the tutorial is saved at once: a process lost right after it resumes with the
// tutorial's gold, its completed node and the open map, not only with the tutorial marked done.
TEST_F(TutorialRig, AProcessLostRightAfterTheTutorialResumesWithItsProgress) {
    rs().new_run();
    rs().add_diamonds(33);
    open_map();
    seconds(0.5);
    ASSERT_NE(panel(), nullptr);
    reach_action_step();
    tap(map()->get_node_screen_position(0));
    frames(2);
    read_to_the_end();
    ASSERT_TRUE(rs().tutorial_completed);
    const int gold = rs().gold;
    shot("map_tutorial_end_saved.png");  // the status line says the run was saved

    start_app(1536, 1024);  // the process is gone; no autosave ran
    ASSERT_TRUE(rs().load_progress());
    EXPECT_EQ(rs().gold, gold);
    EXPECT_EQ(gold, game::RunState::START_GOLD + 100);
    EXPECT_EQ(rs().diamonds, 33);
    EXPECT_TRUE(rs().tutorial_completed);
    EXPECT_TRUE(rs().is_node_completed(2));
    EXPECT_EQ(rs().nodes_done, 1);
    open_map();
    frames(2);
    EXPECT_EQ(panel(), nullptr);  // not shown again
    EXPECT_TRUE(available(0));
    EXPECT_TRUE(available(10));
}

// The base is what step 3 asks for: the box keeps off it, and even a box that covers it (a
// short screen) lets the press on the base through, while other presses on the box stay the
// panel's.
TEST_F(TutorialRig, TheBaseStaysVisibleAndPressableUnderTheDialogueBox) {
    rs().new_run();
    open_map();
    seconds(0.5);
    ASSERT_NE(panel(), nullptr);
    const Vector2 base = map()->get_node_screen_position(0);
    auto covered = [this](const Vector2& p) {
        return panel()->get_box_screen_rect().has_point(p) ||
               panel()->get_portrait_rect()->get_screen_rect().has_point(p);
    };
    finish_step();
    ASSERT_EQ(panel()->get_step_index(), 1);
    seconds(0.5);
    EXPECT_FALSE(covered(base));
    reach_action_step();
    seconds(0.5);
    EXPECT_FALSE(covered(base));
    EXPECT_FALSE(panel()->get_box_screen_rect().intersects(map()->get_node_input_rect(0, 24.0)));

    // Put the box back over the base and over node 8.
    eng::Panel* box = panel()->get_dialogue_box();
    box->set_position({box->get_position().x, base.y - 300});
    const Vector2 node8 = map()->get_node_screen_position(8);
    ASSERT_TRUE(panel()->get_box_screen_rect().has_point(base + Vector2(30, 20)));
    ASSERT_TRUE(panel()->get_box_screen_rect().has_point(node8));
    tap(node8);
    EXPECT_EQ(map()->get_pressed_node_id(), -1);  // the map never saw it
    EXPECT_TRUE(panel()->is_waiting_for_action("touch_base_node"));
    tap(base + Vector2(30, 20));
    frames(2);
    EXPECT_FALSE(panel()->is_waiting_for_action());
    EXPECT_EQ(panel()->get_step_index(), 3);
    EXPECT_EQ(rs().current_node_id, 2);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/Map");
}

TEST_F(TutorialRig, SavesDuringTheActionStepKeepTheBasePressable) {
    rs().new_run();
    open_map();
    frames(2);
    reach_action_step();
    ASSERT_TRUE(available(0));
    // The application is sent to the background: its autosave refreshes availability.
    send(eng::InputType::AppPause, Vector2(), false);
    EXPECT_TRUE(available(0));
    rs().save_progress("manual_button");
    EXPECT_TRUE(available(0));
    // A refresh that reports nothing (a load, a completion elsewhere) is caught at the press.
    rs().refresh_map_availability();
    EXPECT_FALSE(available(0));
    tap(map()->get_node_screen_position(0));
    frames(2);
    EXPECT_FALSE(panel()->is_waiting_for_action());
    EXPECT_EQ(rs().current_node_id, 2);
}

TEST_F(TutorialRig, ReplayedTutorialOnlyAdvancesOnTheBase) {
    // A later run: node 8 done, so the event node opens; its tutorial runs again on entry.
    tutorial_done();
    rs().new_run();
    open_map();
    for (int id : {0, 1, 4, 5, 6, 7, 8}) {
        rs().enter_node(id, "combat");
        rs().complete_node(id);
    }
    rs().add_next_battle_start_gold_bonus(40);
    screen()->refresh_map_state();
    ASSERT_TRUE(available(2));
    tap(map()->get_node_screen_position(2));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(rs().current_node_id, 2);
    const int gold = rs().gold;
    reach_action_step();
    tap(map()->get_node_screen_position(0));
    frames(2);
    EXPECT_FALSE(panel()->is_waiting_for_action());
    EXPECT_EQ(rs().current_node_id, 2);
    EXPECT_EQ(rs().gold, gold);  // the base was not entered as a battle
    EXPECT_EQ(rs().get_next_battle_start_gold_bonus(), 40);
    read_to_the_end();
    EXPECT_EQ(rs().gold, gold + 100);
    EXPECT_TRUE(rs().is_node_completed(2));
}

// Below the design size the moved box leaves both the base and the top bar (counters, save and
// menu buttons) free; after a resize mid-wait the spotlight, the base's tap square and the bar
// follow the new layout, and a press on the base where it now lies completes the step.
TEST_F(TutorialRig, SmallWindowsKeepTheBaseAndTheTopBarFreeAlsoAfterAResize) {
    start_app(1280, 720);
    rs().new_run();
    open_map();
    frames(2);
    ASSERT_NE(panel(), nullptr);
    auto footprint = [this] {
        return panel()->get_box_screen_rect().merge(panel()->get_portrait_rect()->get_screen_rect());
    };
    auto expect_clear = [&](const char* where) {
        SCOPED_TRACE(where);
        const eng::Rect2 f = footprint();
        EXPECT_FALSE(f.intersects(map()->get_node_input_rect(0, 24.0)));
        for (const eng::Control* c : {static_cast<const eng::Control*>(screen()->get_backing_panel()),
                                      static_cast<const eng::Control*>(screen()->get_save_button()),
                                      static_cast<const eng::Control*>(screen()->get_menu_button())})
            EXPECT_FALSE(f.intersects(c->get_screen_rect())) << c->get_name();
        EXPECT_GE(f.position.y, 0.0);
        EXPECT_LE(f.end().y, tree->get_viewport_size().y);
    };
    reach_action_step();
    seconds(0.5);
    expect_clear("1280x720");

    tree->set_viewport_size({1024, 768});
    seconds(0.5);
    expect_clear("resized to 1024x768");
    const eng::Rect2 square = map()->get_node_input_rect(0, 24.0);
    ASSERT_EQ(panel()->get_allowed_input_regions().size(), 1u);
    EXPECT_EQ(panel()->get_allowed_input_regions()[0], square);
    EXPECT_NEAR(panel()->get_spotlight_center().distance_to(map()->get_node_screen_position(0)), 0.0, 0.5);
    tap(map()->get_node_screen_position(0));
    frames(2);
    EXPECT_FALSE(panel()->is_waiting_for_action());
    EXPECT_EQ(panel()->get_step_index(), 3);
}
