// The first-battle tutorial played headless on the real battle scene by its real inputs: taps
// on the dialogue box, on the spotlighted HUD controls and card, and on a build cell.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/battle_scene/BattleSceneFixture.hpp"
#include "game/ui/FirstBattleTutorial.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace battle_test {
namespace {

using game::FirstBattleTutorial;
using game::TutorialPanel;

class FirstBattleTutorialTest : public BattleSceneFixture {
protected:
    void start_first_battle(const std::vector<std::string>& args = {}) {
        first_battle = true;
        start(args);
        tutorial = scene_->battle_tutorial();
        ASSERT_NE(tutorial, nullptr);
        // Past the intel gate (when a panel shows) and the panel's entrance.
        for (int i = 0; i < 400 && !(panel() && panel()->get_step_index() >= 0); ++i) frames(1);
        ASSERT_NE(panel(), nullptr);
        ASSERT_EQ(panel()->get_step_index(), 0);
    }
    TutorialPanel* panel() const { return tutorial ? tutorial->get_panel() : nullptr; }

    // One tap on the dialogue box (shows a typing line whole, or pages on).
    void tap_box() {
        eng::Rect2 r = panel()->get_box_screen_rect();
        press(r.position + eng::Vector2(r.size.x * 0.6, 20));
    }
    // Taps the box until the current step waits for an action (or the tutorial ends).
    void read_until_wait() {
        for (int i = 0; i < 12 && panel() && !panel()->is_waiting_for_action(); ++i) tap_box();
    }
    void tap_target(const std::string& id) { press(hud_->get_battle_hud_target_global_rect(id).center()); }
    // A free build cell inside the battle area that neither the HUD nor the dialogue box covers.
    eng::Vector2 field_cell_point() const {
        eng::Rect2 box = tutorial->get_panel() ? tutorial->get_panel()->get_box_screen_rect() : eng::Rect2();
        eng::Rect2 area = hud_->get_battle_hud_target_global_rect("battle_area");
        for (const auto& [cell, tile] : combat_->build_tiles) {
            const eng::Vector2 p = tile->hitbox.center();
            if (!area.has_point(p) || box.grow(8).has_point(p)) continue;
            if (hud_->get_battle_hud_target_global_rect("grimoire_art").grow(4).has_point(p)) continue;
            if (hud_->get_battle_hud_target_global_rect("top_bar_art").grow(4).has_point(p)) continue;
            if (combat_->get_tower_at(cell)) continue;
            return p;
        }
        return {};
    }
    size_t towers() const { return combat_->get_node("Towers") ? combat_->get_node("Towers")->get_child_count() : 0; }

    FirstBattleTutorial* tutorial = nullptr;
};

TEST_F(FirstBattleTutorialTest, PlayedThroughByRealInputsRecordsTheTutorialAndLeavesTheBattleRunning) {
    start_first_battle();
    EXPECT_TRUE(tree_->is_paused());
    EXPECT_TRUE(tutorial->is_active());
    EXPECT_EQ(panel()->get_layout_preset_name(), "combat_compact");
    EXPECT_DOUBLE_EQ(panel()->get_portrait_base_scale(), 2.0);
    EXPECT_FALSE(panel()->is_blocking_enabled());
    EXPECT_EQ(panel()->get_name_label()->get_text(), "Mago Oscuro");

    // Step 1: two lines of welcome; a tap on the field meanwhile places nothing.
    const eng::Vector2 cell = field_cell_point();
    ASSERT_NE(cell, eng::Vector2());
    tap_box();  // shows the first line whole
    tap_box();  // the second line
    press(cell);
    EXPECT_EQ(towers(), 0u);
    tap_box();
    tap_box();
    EXPECT_EQ(panel()->get_step_index(), 1);

    // Step 2: the spotlight glides to the start control, which is the allowed region.
    read_until_wait();
    ASSERT_EQ(tutorial->get_wait_action(), FirstBattleTutorial::TUTORIAL_ACTION_START_WAVE);
    EXPECT_FALSE(tree_->is_paused());
    seconds(0.5);
    const eng::Rect2 start_rect = hud_->get_battle_hud_target_global_rect("start");
    EXPECT_TRUE(panel()->is_spotlight_visible());
    EXPECT_NEAR(panel()->get_spotlight_center().x, start_rect.center().x, 0.5);
    EXPECT_NEAR(panel()->get_spotlight_center().y, start_rect.center().y, 0.5);
    EXPECT_DOUBLE_EQ(panel()->get_spotlight_radius(), 120.0);
    ASSERT_EQ(panel()->get_allowed_input_regions().size(), 1u);
    EXPECT_EQ(panel()->get_allowed_input_regions()[0], start_rect.grow(12));
    EXPECT_FALSE(combat_->is_started);
    tap_target("start");
    EXPECT_TRUE(combat_->is_started);
    EXPECT_TRUE(tree_->is_paused());  // the waves stand still while step 3 is read
    EXPECT_EQ(panel()->get_step_index(), 2);

    // Step 3: pause does not count; a speed slot does.
    read_until_wait();
    ASSERT_EQ(tutorial->get_wait_action(), FirstBattleTutorial::TUTORIAL_ACTION_SPEED);
    EXPECT_EQ(panel()->get_allowed_input_regions().size(), 4u);
    tap_target("pause");
    EXPECT_EQ(panel()->get_step_index(), 2);
    tap_target("start");  // resumes: another "pause_toggled", which does not count either
    EXPECT_EQ(panel()->get_step_index(), 2);
    tap_target("speed_2x");
    EXPECT_EQ(panel()->get_step_index(), 3);

    // Step 4: another card does not count; the dark mage's card does.
    read_until_wait();
    ASSERT_EQ(tutorial->get_wait_action(), FirstBattleTutorial::TUTORIAL_ACTION_SELECT_DARK_MAGE);
    for (const std::string& id : hud_->get_battle_hud_target_ids()) {
        if (id.rfind("card_", 0) != 0 || id == "card_cannon") continue;
        if (!hud_->get_battle_hud_target_global_rect(id).has_area()) continue;
        tap_target(id);
        break;
    }
    EXPECT_EQ(panel()->get_step_index(), 3);
    tap_target("card_cannon");
    EXPECT_EQ(hud_->get_selected_tower(), "cannon");
    EXPECT_EQ(panel()->get_step_index(), 4);

    // Step 5: a right press removes nothing, a tap outside the battle area places nothing,
    // a tap on a free build cell invokes the dark mage.
    read_until_wait();
    ASSERT_EQ(tutorial->get_wait_action(), FirstBattleTutorial::TUTORIAL_ACTION_PLACE_DARK_MAGE);
    const eng::Rect2 area = hud_->get_battle_hud_target_global_rect("battle_area");
    EXPECT_EQ(panel()->get_allowed_input_regions()[0], area.grow(12));
    const size_t before = towers();
    press(field_cell_point());
    EXPECT_EQ(towers(), before + 1);
    EXPECT_EQ(panel()->get_step_index(), 5);

    // Step 6: the affinity line goes to the HUD; the last tap finishes.
    EXPECT_EQ(message(), "Elementos: Fuego > Planta | Hielo ralentiza | Luz castiga objetivos sanos | Vacio expone y "
                         "amplifica dano.");
    for (int i = 0; i < 6 && tutorial->is_active(); ++i) tap_box();
    EXPECT_FALSE(tutorial->is_active());
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_FALSE(run_state_->is_first_battle);
    EXPECT_TRUE(run_state_->battle_tutorial_completed);
    EXPECT_EQ(panel(), nullptr);
    seconds(0.3);
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 2.0);
    EXPECT_EQ(tree_->get_root()->find_child("TutorialPanel", true), nullptr);
    EXPECT_TRUE(combat_->is_started);
    EXPECT_NE(message().find("Elementos"), std::string::npos);

    // Recorded in the tutorial settings file: a fresh start of the program reads it back.
    game::RunState fresh;
    fresh.load_tutorial_settings();
    EXPECT_FALSE(fresh.is_first_battle);
    EXPECT_TRUE(fresh.battle_tutorial_completed);
}

// The window changes size while the start control is awaited: the panel is laid out at the new
// scale, and the spotlight and the allowed region follow the HUD's new layout, so the press on
// the control where it now lies still completes the step.
TEST_F(FirstBattleTutorialTest, AResizeDuringAWaitMovesTheGuidanceWithTheHud) {
    start_first_battle();
    tap_box();
    tap_box();
    tap_box();
    tap_box();
    read_until_wait();
    ASSERT_EQ(tutorial->get_wait_action(), FirstBattleTutorial::TUTORIAL_ACTION_START_WAVE);
    seconds(0.5);
    const eng::Rect2 before = hud_->get_battle_hud_target_global_rect("start");

    tree_->set_viewport_size({1280, 720});
    seconds(0.5);
    EXPECT_NEAR(panel()->get_ui_scale(), 720.0 / 1024, 1e-9);
    const eng::Rect2 start_rect = hud_->get_battle_hud_target_global_rect("start");
    ASSERT_NE(start_rect, before);  // the HUD did move
    ASSERT_EQ(panel()->get_allowed_input_regions().size(), 1u);
    EXPECT_EQ(panel()->get_allowed_input_regions()[0], start_rect.grow(12));
    EXPECT_NEAR(panel()->get_spotlight_center().distance_to(start_rect.center()), 0.0, 0.5);
    const eng::Rect2 box = panel()->get_box_screen_rect();
    EXPECT_TRUE(box.position.x >= 0 && box.end().x <= 1280 && box.position.y >= 0 && box.end().y <= 720);
    tap_target("start");
    EXPECT_TRUE(combat_->is_started);
    frames(2);
    EXPECT_NE(tutorial->get_wait_action(), FirstBattleTutorial::TUTORIAL_ACTION_START_WAVE);
}

TEST_F(FirstBattleTutorialTest, GateHoldsTheFieldBackDuringDialogueAndOutsideTheBattleArea) {
    start_first_battle();
    const eng::Vector2 cell = field_cell_point();
    // Dialogue: the tree is paused and the gate blocks presses of any kind.
    eng::InputEvent right;
    right.type = eng::InputType::MouseButton;
    right.button = eng::MouseButton::Right;
    right.pressed = true;
    right.position = cell;
    EXPECT_TRUE(tutorial->_should_block_battle_input(right));
    eng::InputEvent touch;
    touch.type = eng::InputType::Touch;
    touch.pressed = false;
    touch.position = cell;
    EXPECT_TRUE(tutorial->_should_block_battle_input(touch));
    eng::InputEvent key;
    key.type = eng::InputType::Key;
    key.key = eng::Key::Space;
    key.pressed = true;
    EXPECT_FALSE(tutorial->_should_block_battle_input(key));

    // The field press while an action other than placing is awaited: nothing is placed, even
    // with the dark mage's card already chosen.
    read_until_wait();
    ASSERT_FALSE(tree_->is_paused());
    hud_->_on_shop_button_pressed("cannon");
    const size_t before = towers();
    press(cell);
    EXPECT_EQ(towers(), before);

    // While placing is awaited: only left presses inside the battle area pass.
    const eng::Rect2 area = hud_->get_battle_hud_target_global_rect("battle_area");
    tutorial->_on_battle_tutorial_step_changed(
        eng::Dictionary{{"type", "action"}, {"action_id", FirstBattleTutorial::TUTORIAL_ACTION_PLACE_DARK_MAGE}});
    EXPECT_TRUE(tutorial->_should_block_battle_input(right));
    touch.pressed = true;
    EXPECT_FALSE(tutorial->_should_block_battle_input(touch));
    touch.position = area.end() + eng::Vector2(5, 5);
    EXPECT_TRUE(tutorial->_should_block_battle_input(touch));
    eng::InputEvent motion;
    motion.type = eng::InputType::MouseMotion;
    motion.position = area.end() + eng::Vector2(5, 5);
    EXPECT_FALSE(tutorial->_should_block_battle_input(motion));
    EXPECT_FALSE(std::isfinite(FirstBattleTutorial::_get_pointer_position(key).x));
}

TEST_F(FirstBattleTutorialTest, AutoStartDoesNotStartTheBattleWhileTheTutorialRuns) {
    start_first_battle({"--auto-start", "--speed=2"});
    EXPECT_TRUE(tutorial->is_active());
    EXPECT_FALSE(combat_->is_started);
    read_until_wait();
    seconds(2.0);
    EXPECT_FALSE(combat_->is_started);
    tap_target("start");
    EXPECT_TRUE(combat_->is_started);
}

TEST_F(FirstBattleTutorialTest, LeavingBeforeTheEndKeepsTheFlagAndASecondStartIsIgnored) {
    start_first_battle();
    TutorialPanel* first = panel();
    tutorial->_start_first_battle_tutorial();
    EXPECT_EQ(panel(), first);
    EXPECT_TRUE(run_state_->is_first_battle);
}

// Mend: a screen left while the tutorial holds the game paused must not leave the next one frozen.
TEST_F(FirstBattleTutorialTest, LeavingDuringDialogueDoesNotLeaveTheNextScreenPaused) {
    start_first_battle();
    ASSERT_TRUE(tree_->is_paused());
    tree_->change_scene("scenes/Map");
    frames(1);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_TRUE(run_state_->is_first_battle);
}

TEST_F(FirstBattleTutorialTest, StepsAreTheSixOfTheFirstBattle) {
    eng::Array steps = FirstBattleTutorial::_build_first_battle_tutorial_steps();
    ASSERT_EQ(steps.size(), 6u);
    const char* types[] = {"dialogue", "action", "action", "action", "action", "dialogue"};
    const char* actions[] = {"", "battle_start_wave", "battle_speed_changed", "battle_select_dark_mage",
                             "battle_place_dark_mage", ""};
    const char* targets[] = {"", "start", "speed_2x", "card_cannon", "battle_area", "message"};
    const double radii[] = {0, 120, 170, 120, 260, 260};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const eng::Variant& s = steps[i];
        EXPECT_EQ(s.get("type").as_string(), types[i]);
        EXPECT_EQ(s.get("action_id").as_string(), actions[i]);
        EXPECT_EQ(s.get("hud_target_id").as_string(), targets[i]);
        EXPECT_DOUBLE_EQ(s.get("spotlight_radius").as_float(0), radii[i]);
    }
    EXPECT_EQ(steps[2].get_array("hud_allowed_targets").size(), 4u);
    EXPECT_EQ(steps[4].get("wait_button_text").as_string(), "Invoca al Mago Oscuro");
    EXPECT_EQ(steps[3].get_array("lines").size(), 1u);
}

// The battle with the tutorial's action step over it, as the player sees it.
TEST_F(FirstBattleTutorialTest, ScreenshotOfTheStartStepOverTheBattle) {
    start_first_battle();
    tap_box();
    tap_box();
    tap_box();
    read_until_wait();
    seconds(0.5);
    auto dev = eng::RenderDevice::create_offscreen(1536, 1024);
    eng::Renderer renderer(dev.get());
    renderer.draw(*tree_);
    eng::Image img = dev->read_pixels();
    std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
    EXPECT_EQ(img.save_png(std::string(TEST_ARTIFACTS_DIR) + "/first_battle_tutorial_start.png"), eng::Error::OK);
}

}  // namespace
}  // namespace battle_test
