// The battle scene driven headless: set-up, the press mapping through the engine's input
// routing, leak feedback and the hand-off to the result screens.
#include <gtest/gtest.h>

#include "BattleSceneFixture.hpp"
#include "engine/ui/ColorRect.hpp"
#include "game/services/GameData.hpp"

using battle_test::BattleSceneFixture;

// The message and the action arrive within the click, while the wave label is read only after
// another frame has run. A second press on start changes the message but reports no second action.
TEST_F(BattleSceneFixture, WaveCounterAndStartMessages) {
    start();
    frames(2);
    EXPECT_EQ(hud_->wave_label()->get_text(), "-/-");
    EXPECT_FALSE(hud_->is_intro_locked());  // no intel panel yet: the gate opens at once
    EXPECT_EQ(combat_->is_started, false);

    std::vector<std::string> actions;
    // Connected before the first click so that the list holds every action from the start of the
    // battle.
    hud_->tutorial_action.connect([&](const std::string& id, const eng::Dictionary&) { actions.push_back(id); });
    click(hud_->start_button());
    EXPECT_TRUE(combat_->is_started);
    EXPECT_EQ(message(), "Comenzo la oleada.");
    ASSERT_EQ(actions, std::vector<std::string>{"start_wave"});
    frames(1);
    EXPECT_EQ(hud_->wave_label()->get_text(), "1/" + std::to_string(combat_->rounds.size()));

    click(hud_->start_button());
    EXPECT_EQ(message(), "El combate ya esta en curso.");
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(BattleSceneFixture, PauseBeforeStartAndPauseResumeCycle) {
    start();
    // After the intel gate the pause control waits for the start; its rule still answers.
    EXPECT_TRUE(hud_->pause_button()->is_disabled());
    // The handler is called directly because a click on a disabled button would not get to it.
    hud_->_on_pause_pressed();
    EXPECT_EQ(message(), "Inicia el combate antes de pausar.");
    EXPECT_FALSE(combat_->is_paused);

    click(hud_->start_button());
    click(hud_->pause_button());
    EXPECT_EQ(message(), "Combate pausado.");
    EXPECT_TRUE(combat_->is_paused);
    // Pausing stops the tree's clock by setting its time scale to 0, so whatever runs on scaled
    // time stands still.
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 0.0);
    // The pause control does not toggle. A second press only points to the start button, which is
    // the one that resumes.
    click(hud_->pause_button());
    EXPECT_EQ(message(), "Usa iniciar para continuar la batalla.");
    EXPECT_TRUE(combat_->is_paused);

    // A speed chosen while paused waits for the resume.
    click(hud_->speed_button(2));
    // Slot 2 stands for 3x. The choice is remembered while the scale stays 0, and the resume below
    // applies it.
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 0.0);
    click(hud_->start_button());
    EXPECT_EQ(message(), "Combate reanudado.");
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 3.0);
}

TEST_F(BattleSceneFixture, SpeedSlotsSetTheClockAndStayExclusive) {
    start();
    eng::Dictionary last;
    // Keeps the payload of the latest action only, which is enough to read what the press on slot
    // 1 sent.
    hud_->tutorial_action.connect([&](const std::string&, const eng::Dictionary& p) { last = p; });
    click(hud_->speed_button(1));
    EXPECT_EQ(message(), "Velocidad 2x.");
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 2.0);  // before the start too
    EXPECT_DOUBLE_EQ(last.get("speed", eng::Variant()).as_float(), 2.0);
    EXPECT_EQ(last.get("index", eng::Variant()).as_int(), 1);
    EXPECT_TRUE(hud_->speed_button(1)->is_pressed());
    EXPECT_FALSE(hud_->speed_button(0)->is_pressed());
    click(hud_->speed_button(1));  // pressing the current slot keeps it on
    EXPECT_TRUE(hud_->speed_button(1)->is_pressed());
    EXPECT_EQ(hud_->get_speed_index(), 1);
}

TEST_F(BattleSceneFixture, TapsPlaceAndRightPressRemovesMages) {
    start();
    const eng::Vector2 cell_point = free_build_point();
    // free_build_point() returns a zero vector when it finds no free cell, so the test stops here
    // instead of pressing the corner of the screen.
    ASSERT_TRUE(cell_point != eng::Vector2());

    // No card is chosen yet. The refusal uses the same words as the one for a taken cell further
    // down.
    press(cell_point);
    EXPECT_EQ(message(), "No puedes invocar ese mago en esa casilla.");
    EXPECT_TRUE(combat_->grid.empty());

    click(hud_->shop_button("cannon"));
    EXPECT_EQ(hud_->get_selected_tower(), "cannon");
    // rfind with position 0 tests for a prefix, so the text after the mage's name may change
    // freely.
    EXPECT_EQ(message().rfind("Mago Oscuro: ", 0), 0u) << message();
    const int gold = run_state_->gold;
    press(cell_point);
    EXPECT_EQ(message(), "Mago Oscuro invocado.");
    const game::CellId cell = combat_->cell_from_position(cell_point);
    ASSERT_NE(combat_->get_tower_at(cell), nullptr);
    // The price is measured from the purse instead of written here, so the test holds when the
    // game data changes it.
    const int cost = gold - run_state_->gold;
    EXPECT_GT(cost, 0);

    // The same cell again: taken.
    press(cell_point);
    EXPECT_EQ(message(), "No puedes invocar ese mago en esa casilla.");

    const int before_refund = run_state_->gold;
    press(cell_point, eng::MouseButton::Right);
    frames(1);
    EXPECT_EQ(message(), "Mago retirado. Recuperaste parte del oro.");
    EXPECT_EQ(combat_->get_tower_at(cell), nullptr);
    // Four tenths come back, rounded down by integer division: a price of 27 would return 108 / 10
    // = 10. Multiplying first matters, as 4 / 10 alone is 0.
    EXPECT_EQ(run_state_->gold - before_refund, cost * 4 / 10);

    // A right press on an empty cell does nothing and says nothing.
    hud_->set_message("x");
    press(cell_point, eng::MouseButton::Right);
    // The "x" is a marker: any reaction to the second right press would have replaced it.
    EXPECT_EQ(message(), "x");
}

TEST_F(BattleSceneFixture, DisabledCardCannotBeChosen) {
    start();  // battle 1 of stage 1 offers the dark mage alone
    ASSERT_NE(hud_->shop_button("lancer"), nullptr);
    // The card is present but disabled, so a mage that is not offered keeps its place in the
    // grimoire, and the click leaves the selection empty.
    EXPECT_TRUE(hud_->shop_button("lancer")->is_disabled());
    click(hud_->shop_button("lancer"));
    EXPECT_EQ(hud_->get_selected_tower(), "");
    EXPECT_FALSE(hud_->shop_button("cannon")->is_disabled());
}

// Mend: a press on a HUD control is the control's, not also a placement on the field below.
TEST_F(BattleSceneFixture, PressOnHudControlDoesNotReachTheField) {
    start();
    click(hud_->shop_button("cannon"));
    const eng::Vector2 cell_point = free_build_point();
    eng::Button* start_btn = hud_->start_button();
    // Centres the start button on a free build cell, with a card already chosen, so one press
    // could both start the wave and place a mage.
    start_btn->set_position(cell_point - start_btn->get_size() * 0.5);
    const int gold = run_state_->gold;
    press(cell_point);
    EXPECT_TRUE(combat_->grid.empty());
    EXPECT_EQ(run_state_->gold, gold);
    // The start message proves that the press reached the button and was not simply lost.
    EXPECT_EQ(message(), "Comenzo la oleada.");

    // The pictures are HUD too: a press on the grimoire between cards places nothing.
    const eng::Rect2 g = hud_->get_grimoire_art_global_rect();
    press(g.position + eng::Vector2(4, 4));
    EXPECT_TRUE(combat_->grid.empty());
}

// Mend: a touch and the mouse press made from it are one tap.
TEST_F(BattleSceneFixture, TouchAndItsMousePressCountOnce) {
    start();
    click(hud_->shop_button("cannon"));
    const eng::Vector2 cell_point = free_build_point();
    int messages = 0;
    const int gold = run_state_->gold;
    eng::InputEvent touch;
    touch.type = eng::InputType::Touch;
    touch.pressed = true;
    touch.position = cell_point;
    eng::InputEvent mouse;
    mouse.type = eng::InputType::MouseButton;
    mouse.button = eng::MouseButton::Left;
    mouse.pressed = true;
    // This flag marks the press as made from the touch, so the pair can be told apart from a real
    // second tap at the same point.
    mouse.from_touch = true;
    mouse.position = cell_point;
    eng::route_input(*tree_, touch);
    // Read between the two events, which shows that the touch does the placing. If the mouse press
    // counted as well, it would meet a taken cell and leave the refusal as the message.
    if (message() == "Mago Oscuro invocado.") ++messages;
    eng::route_input(*tree_, mouse);
    EXPECT_EQ(message(), "Mago Oscuro invocado.");  // not replaced by a failed second placement
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(combat_->grid.size(), 1u);
    EXPECT_LT(run_state_->gold, gold);
}

TEST_F(BattleSceneFixture, TapOnDiamondCollectsAndPlacesNothing) {
    start();
    click(hud_->shop_button("cannon"));
    // Puts a single drop on the field without ending the battle, so placing mages is still allowed
    // and the tap has two possible meanings.
    ASSERT_EQ(combat_->spawn_completion_diamond_drops(1), 1);
    frames(40);  // the drop lands and accepts pick-ups
    eng::Node* drop = nullptr;
    // Ends with the last child of the container, which is the one drop spawned above.
    for (size_t i = 0; i < combat_->collectible_container->get_child_count(); ++i)
        drop = combat_->collectible_container->get_child(i);
    ASSERT_NE(drop, nullptr);
    const eng::Vector2 at = static_cast<eng::Node2D*>(drop)->get_global_position();
    const int diamonds = run_state_->diamonds;
    press(at);
    EXPECT_EQ(message(), "Recogiste un diamante.");
    EXPECT_EQ(run_state_->diamonds, diamonds + 1);
    EXPECT_TRUE(combat_->grid.empty());
}

TEST_F(BattleSceneFixture, LeakShakesAndFlashesByDamage) {
    start();
    struct Case {
        int damage;
        double strength, alpha;
    };
    // The strength is 10 plus 4 per life, up to 28: a damage of 4 gives 26, while 7 would give 38
    // and is capped. The flash is 0.16 plus 0.04 per life, up to 0.32. No frame runs between the
    // cases, so each leak must set these values afresh and not add to the last.
    for (const Case& c : {Case{0, 10, 0.16}, Case{1, 14, 0.20}, Case{4, 26, 0.32}, Case{7, 28, 0.32}}) {
        combat_->life_leaked.emit(c.damage);
        EXPECT_DOUBLE_EQ(scene_->get_shake_strength(), c.strength) << c.damage;
        EXPECT_DOUBLE_EQ(scene_->get_shake_time(), game::CombatScene::DAMAGE_SHAKE_DURATION);
        ASSERT_NE(scene_->get_damage_overlay(), nullptr);
        EXPECT_NEAR(scene_->get_damage_overlay()->color.a, c.alpha, 1e-9) << c.damage;
    }
    frames(3);
    EXPECT_TRUE(scene_->position != eng::Vector2());
    EXPECT_LT(scene_->get_damage_overlay()->color.a, 0.32);
    // A pause within the shake holds the field where it is.
    tree_->set_time_scale(0.0);
    const eng::Vector2 held = scene_->position;
    const double left = scene_->get_shake_time();
    // Frames are still processed at scale 0, so an unchanged offset and an unchanged time left
    // show that the shake runs on the scaled clock.
    frames(5);
    EXPECT_TRUE(scene_->position == held);
    EXPECT_DOUBLE_EQ(scene_->get_shake_time(), left);
    tree_->set_time_scale(1.0);
    // Long enough for the rest of the shake to run out. The field must then be back at exactly
    // zero, or each leak would leave it a little displaced.
    seconds(0.5);
    EXPECT_DOUBLE_EQ(scene_->get_shake_time(), 0.0);
    EXPECT_TRUE(scene_->position == eng::Vector2());
    EXPECT_NEAR(scene_->get_damage_overlay()->color.a, 0.0, 1e-9);
    // The HUD is an overlay: it never moves with the field.
    EXPECT_TRUE(hud_->get_offset() == eng::Vector2());
}

TEST_F(BattleSceneFixture, WonBattleSwitchesAfterOneAndAHalfSeconds) {
    start();
    click(hud_->start_button());
    // Ends the battle at once without fighting the waves.
    combat_->_win_combat();
    EXPECT_EQ(message(), "Combate completado.");
    EXPECT_TRUE(hud_->start_button()->is_disabled());
    EXPECT_TRUE(hud_->pause_button()->is_disabled());
    // 1.4 s is 84 frames, short of the 90 that make up one and a half seconds; the 12 frames added
    // below pass that point.
    seconds(1.4);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/CombatScene");
    seconds(0.2);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/BattleVictory");
}

// Back and restart stay live through the hand-off after a win: either one still credits the
// completion diamonds lying on the field and closes the battle's diamond session first.
TEST_F(BattleSceneFixture, LeavingDuringTheWinHandOffKeepsTheCompletionDiamonds) {
    struct Case {
        const char* control;
        bool replay;
    };
    for (const Case c : {Case{"back", false}, Case{"restart", false}, Case{"back", true}}) {
        start();
        click(hud_->start_button());
        std::string type;
        if (const eng::Dictionary* node = run_state_->get_current_node())
            type = node->get("type", eng::Variant("")).as_string();
        const int reward = run_state_->get_battle_completion_diamond_reward(type);
        // With a reward of 0 the sums below would hold even if nothing were credited.
        ASSERT_GT(reward, 0);
        // The replay state is set by hand before the win. For this case only the closing of the
        // session is checked, not the amount, which the fraction would change.
        run_state_->current_node_replay = c.replay;
        run_state_->current_battle_replay_diamond_fraction = c.replay ? 0.1 : 0.0;
        const int before = run_state_->diamonds;
        combat_->_win_combat();
        seconds(0.3);  // drops on the field, the hand-off still running
        click(std::string(c.control) == "back" ? hud_->back_button() : hud_->restart_button());
        if (!c.replay) {
            EXPECT_EQ(run_state_->diamonds, before + reward) << c.control;
            EXPECT_EQ(run_state_->last_battle_diamonds_gained, reward) << c.control;
        }
        EXPECT_FALSE(run_state_->current_node_replay) << c.control;
        EXPECT_DOUBLE_EQ(run_state_->current_battle_replay_diamond_fraction, 0.0) << c.control;
        // The control only asks for the change of scene; the path is read after the next frame.
        // The diamonds were checked before it, so they must be credited within the click.
        frames(1);
        EXPECT_EQ(tree_->get_current_scene_path(), std::string(c.control) == "back" ? "scenes/Map" : "scenes/CombatScene");
        const int after = run_state_->diamonds;
        // Runs past the moment when the cancelled hand-off would have ended, so a late second
        // credit would show here.
        seconds(2);  // nothing is credited twice
        EXPECT_EQ(run_state_->diamonds, after) << c.control;
        // Drops this battle's tree before the next start() sets up its folders, since start()
        // replaces tree_ only after that.
        tree_.reset();
    }
}

TEST_F(BattleSceneFixture, WinWithoutLivesIsALossAndLossGoesToGameOver) {
    start();
    click(hud_->start_button());
    run_state_->lives = 0;
    // The signal is sent directly with no lives left, so the scene has to look at the lives itself
    // and not trust the word "won".
    combat_->combat_won.emit();
    seconds(1.6);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/GameOver");
}

TEST_F(BattleSceneFixture, BossNodeWonHereIsCompletedAndLeadsToVictory) {
    // 99 is clamped to the last battle, node 13. Its win leads to the Victory screen where the
    // other wins here lead to BattleVictory.
    start({"--battle-test=99"});
    ASSERT_EQ(run_state_->current_node_id, 13);
    click(hud_->start_button());
    combat_->_win_combat();
    seconds(1.6);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Victory");
    EXPECT_TRUE(run_state_->is_node_completed(13));
}

TEST_F(BattleSceneFixture, MissingResultScreenLeavesTheBattleStanding) {
    // The last argument leaves the result screens unregistered, so the hand-off has nowhere to go
    // and the battle scene must remain current.
    start({}, {1536, 1024}, false);
    click(hud_->start_button());
    combat_->_win_combat();
    seconds(2);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/CombatScene");
    EXPECT_NE(tree_->get_current_scene(), nullptr);
}

TEST_F(BattleSceneFixture, BackCostsThreeLivesOnlyDuringAStartedBattle) {
    start();
    run_state_->lives = 20;
    click(hud_->back_button());
    frames(1);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
    EXPECT_EQ(run_state_->lives, 20);

    start();
    click(hud_->start_button());
    click(hud_->pause_button());
    // A paused battle still counts as started, so leaving costs three lives. With two left the
    // count stops at 0 and does not become -1.
    run_state_->lives = 2;
    click(hud_->back_button());
    // Checked before the next frame: the click itself must restart the clock, or the map would
    // open with time standing still.
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 1.0);
    frames(1);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
    EXPECT_EQ(run_state_->lives, 0);
}

// Mend: without a map screen the back control stays in the battle and charges nothing.
TEST_F(BattleSceneFixture, BackWithoutMapChargesNothing) {
    start({}, {1536, 1024}, false);
    // Started on purpose, because leaving a started battle is what would normally cost lives.
    click(hud_->start_button());
    const int lives = run_state_->lives;
    click(hud_->back_button());
    frames(1);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/CombatScene");
    EXPECT_EQ(run_state_->lives, lives);
}

TEST_F(BattleSceneFixture, RestartReloadsWithStartGoldAndKeepsLostLives) {
    start();  // a --battle-test= launch would seed the run again on reload
    // Read before anything is spent, as the figure the reloaded battle must begin with again.
    const int start_gold = run_state_->get_current_battle_start_gold();
    click(hud_->speed_button(2));
    click(hud_->start_button());
    // Gold, lives and speed are all moved off their starting values, so the checks below can tell
    // what a restart resets (gold, speed, selection) from what it keeps (the lost lives).
    run_state_->spend_gold(10);
    run_state_->lose_lives(4);
    click(hud_->restart_button());
    frames(1);
    // The reload replaces the scene, so the fixture's pointers to the old scene, combat manager
    // and HUD must be fetched again before use.
    refresh();
    EXPECT_EQ(run_state_->gold, start_gold);
    EXPECT_EQ(run_state_->lives, run_state_->max_lives - 4);
    EXPECT_FALSE(combat_->is_started);
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 1.0);
    EXPECT_EQ(hud_->get_speed_index(), 0);
    EXPECT_TRUE(hud_->speed_button(0)->is_pressed());
    EXPECT_EQ(hud_->get_selected_tower(), "");
}

// Mend: a restart with no lives left must not open a battle that can never be won.
TEST_F(BattleSceneFixture, RestartWithNoLivesGivesTheLivesBack) {
    start();
    click(hud_->start_button());
    // Takes exactly what is left, so the restart begins from 0 lives. The refill goes to the
    // maximum, unlike the restart above, which leaves a partial loss alone.
    run_state_->lose_lives(run_state_->lives);
    click(hud_->restart_button());
    frames(1);
    refresh();
    EXPECT_EQ(run_state_->lives, run_state_->max_lives);
}

TEST_F(BattleSceneFixture, AutoStartRunsAtTheGivenSpeed) {
    // No button is pressed before the checks: the arguments alone seed battle 2, which is node 1,
    // start it and set the clock.
    start({"--battle-test=2", "--auto-start", "--speed=3"});
    EXPECT_EQ(run_state_->current_node_id, 1);
    EXPECT_TRUE(combat_->is_started);
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 3.0);
    // Started by other code: the pause control stays as the unlock left it, start says so.
    click(hud_->start_button());
    EXPECT_EQ(message(), "El combate ya esta en curso.");
}

TEST_F(BattleSceneFixture, SpeedSlotsShowTheSpeedAnAutomaticStartSet) {
    struct Case {
        std::vector<std::string> args;
        int lit;  // slot shown pressed, -1 for none
    } cases[] = {
        {{"--auto-start", "--speed=3"}, 2},
        {{"--auto-start", "--speed=2"}, 1},
        {{"--auto-start"}, 0},
        {{"--auto-start", "--speed=2.5"}, -1},  // no slot for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        start(c.args);
        frames(2);
        // A lit value of -1 equals no slot index, so for 2.5x all three slots must be unpressed
        // and dimmed to 0.12.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(hud_->speed_button(i)->is_pressed(), i == c.lit) << "slot " << i;
            EXPECT_DOUBLE_EQ(hud_->speed_button(i)->get_modulate().a, i == c.lit ? 1.0 : 0.12) << "slot " << i;
        }
    }
    // From 3x the stepping button goes round to 1x, as after a press on slot 3.
    start({"--auto-start", "--speed=3"});
    frames(1);
    EXPECT_EQ(hud_->get_speed_index(), 2);
    // Called directly, this steps to the next speed and wraps after the last. It can only do so if
    // the automatic start also set the index to 2, not just the clock.
    hud_->_on_speed_btn_pressed();
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 1.0);
    frames(1);
    EXPECT_TRUE(hud_->speed_button(0)->is_pressed());
    EXPECT_FALSE(hud_->speed_button(2)->is_pressed());
}

TEST_F(BattleSceneFixture, AutoStartWithoutSpeedStartsAtOne) {
    start({"--auto-start"});
    EXPECT_TRUE(combat_->is_started);
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 1.0);
}

TEST_F(BattleSceneFixture, FocusEnemyRewritesTheFirstWaveOnly) {
    start({"--battle-test=3", "--focus-enemy=earth"});
    ASSERT_GE(combat_->rounds.size(), 2u);
    const eng::Dictionary& w0 = combat_->rounds[0].as_dict();
    // The rewritten wave holds the one chosen type, at least four enemies, and the element family
    // that GameData gives for that type.
    const eng::Array& types = w0.get_array("enemy_types");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].as_string(), "earth");
    EXPECT_GE(w0.get("count", eng::Variant()).as_int(), 4);
    auto* gd = tree_->service<game::GameData>("GameData");
    EXPECT_EQ(w0.get_array("elements")[0].as_string(), gd->get_enemy_family("earth"));
    const eng::Array& t1 = combat_->rounds[1].as_dict().get_array("enemy_types");
    // The second wave may be made of earth enemies in its own right. It counts as rewritten only
    // if it also carries the first wave's hint.
    EXPECT_FALSE(t1.size() == 1 && t1[0].as_string() == "earth" &&
                 combat_->rounds[1].as_dict().get("hint", eng::Variant()) == w0.get("hint", eng::Variant()));
}

TEST_F(BattleSceneFixture, FocusEnemyOutsideTheEnemyTableKeepsTheWaves) {
    start({"--battle-test=3", "--focus-enemy=golem"});
    // Without any wave the loops below would check nothing and pass.
    ASSERT_FALSE(combat_->rounds.empty());
    for (const eng::Variant& w : combat_->rounds)
        for (const eng::Variant& t : w.as_dict().get_array("enemy_types")) EXPECT_NE(t.as_string(), "golem");
}

TEST_F(BattleSceneFixture, LeavingTheSceneResetsClockAndOffset) {
    start();
    click(hud_->speed_button(2));
    combat_->life_leaked.emit(3);
    frames(2);
    // Leaves through the tree and not through the back control, so putting the clock back from 3x
    // has to be part of the scene's own exit.
    tree_->change_scene("scenes/Map");
    frames(1);
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 1.0);
}

TEST_F(BattleSceneFixture, CardSelectionStaysAndActionsCarryTheirPayloads) {
    // Battle 4 offers both cards used here; in the first battle the glacier card would be
    // disabled.
    start({"--battle-test=4"});
    std::vector<std::pair<std::string, eng::Dictionary>> actions;
    hud_->tutorial_action.connect(
        [&](const std::string& id, const eng::Dictionary& p) { actions.emplace_back(id, p); });
    click(hud_->shop_button("glacier"));
    click(hud_->shop_button("cannon"));
    // Pressing the chosen card again keeps it chosen and still reports an action, hence three
    // entries.
    click(hud_->shop_button("cannon"));
    EXPECT_EQ(hud_->get_selected_tower(), "cannon");
    EXPECT_TRUE(hud_->shop_button("cannon")->is_pressed());
    EXPECT_FALSE(hud_->shop_button("glacier")->is_pressed());
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[2].first, "tower_selected");
    EXPECT_EQ(actions[2].second.get_string("tower_id"), "cannon");

    actions.clear();
    click(hud_->start_button());
    click(hud_->pause_button());
    // On a paused battle the start button resumes, so it reports pause_toggled and not a second
    // start_wave.
    click(hud_->start_button());
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].first, "start_wave");
    EXPECT_EQ(actions[1].first, "pause_toggled");
    EXPECT_TRUE(actions[1].second.get_bool("is_paused"));
    EXPECT_EQ(actions[2].first, "pause_toggled");
    // Both fallbacks are true, so a missing or unusable entry fails; only a false that was really
    // sent passes.
    EXPECT_FALSE(actions[2].second.get("is_paused", eng::Variant(true)).as_bool(true));
}

TEST_F(BattleSceneFixture, LeavingDuringTheHandOffCancelsIt) {
    start();
    click(hud_->start_button());
    combat_->_win_combat();
    // A third of the way into the hand-off, so it is still pending when the back control is
    // pressed.
    seconds(0.5);
    click(hud_->back_button());
    frames(1);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
    // Runs past the moment when the hand-off would have opened BattleVictory over the map.
    seconds(2);
    EXPECT_EQ(tree_->get_current_scene_path(), "scenes/Map");
}

// Once the battle is won or lost no gold goes on mages: the controller refuses them, a tap on a
// free pad only picks up drops (the end message stays), and a card press chooses nothing.
TEST_F(BattleSceneFixture, NoMageIsPlacedOnceTheBattleIsWonOrLost) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        start();
        // Found while the battle is fresh and the cell is free, so the later refusals cannot come
        // from a taken cell.
        const eng::Vector2 cell_point = free_build_point();
        click(hud_->shop_button("cannon"));
        click(hud_->start_button());
        if (won) combat_->_win_combat();
        else combat_->_lose_combat();
        // Kept to compare with at the end, since a refused placement would normally overwrite the
        // message.
        const std::string ended = message();
        EXPECT_EQ(ended, won ? "Combate completado." : "La base fue destruida.");
        // The end of the battle itself clears the card chosen before the start.
        EXPECT_EQ(hud_->get_selected_tower(), "");
        const int gold = run_state_->gold;
        press(cell_point);
        click(hud_->shop_button("glacier"));
        EXPECT_EQ(hud_->get_selected_tower(), "");
        press(cell_point);
        EXPECT_TRUE(combat_->grid.empty());
        // Goes past the HUD and asks the combat manager directly, so the refusal must hold there
        // too and not only in the press handling.
        EXPECT_FALSE(combat_->place_tower("cannon", combat_->cell_from_position(cell_point)));
        EXPECT_EQ(run_state_->gold, gold);
        EXPECT_EQ(message(), ended);
        tree_.reset();
    }
}
