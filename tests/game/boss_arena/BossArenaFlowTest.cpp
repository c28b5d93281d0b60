// The boss battle from the map's boss node to the crystal: the intro gate, the reveal, the boss
// bar, the boss's death with the outro fallback, the crystal and its ending; the defeat paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "BossArenaFixture.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/ProgressBar.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/LegendaryCrystal.hpp"
#include "game/scenes/BossIntro.hpp"
#include "game/scenes/BossOutro.hpp"

namespace arena_test {
namespace {

using eng::Vector2;

// Plays the arena from intro to ending and checks what the player would see at each stage. Some
// tests let the real waves, boss and scene changes run; others call the arena's signal handlers
// directly, which allows exact numbers and repeated signals. Nearly all begin with start() and
// pass_intro(), because combat begins only once the intro is over. Waiting loops have a frame
// limit, so a stage that never arrives ends in a failed check and not in a hang.
class BossArenaFlow : public BossArenaFixture {};

TEST_F(BossArenaFlow, IntroFallbackRevealBossDeathCrystalAndTheNodeCompleted) {
    start();
    boss_only_waves();
    // Kept from the start, so the last checks ask about the node this battle was opened for.
    const int node = run_state_->current_node_id;
    ASSERT_GE(node, 0);
    ASSERT_EQ(combat_->get_node_type(), "boss");

    // Before the intro ends: no wave, controls and boss bar hidden.
    frames(2);
    ASSERT_NE(arena_->intro(), nullptr);
    EXPECT_EQ(arena_->intro()->fallback_label()->get_text(), "Saltando intro...");
    EXPECT_TRUE(arena_->intro()->fallback_label()->is_visible());
    EXPECT_FALSE(hud_->ui_layer()->is_visible());
    EXPECT_FALSE(hud_->fx_layer()->is_visible());
    EXPECT_FALSE(arena_->boss_hud_root()->is_visible());
    EXPECT_FALSE(combat_->is_started);

    pass_intro();
    EXPECT_EQ(arena_->intro(), nullptr);
    EXPECT_TRUE(combat_->is_started);
    EXPECT_TRUE(hud_->ui_layer()->is_visible());
    EXPECT_TRUE(arena_->boss_hud_root()->is_visible());
    // The wave is running but no boss has reported yet, so the label still shows its starting
    // text.
    EXPECT_EQ(arena_->boss_health_value()->get_text(), "1 / 1");
    EXPECT_NE(arena_->ash_particles(), nullptr);
    EXPECT_GT(arena_->lava_time_left(), 0.0);

    game::BossDorazuv* boss = wait_for_boss();
    ASSERT_NE(boss, nullptr);
    frames(2);  // the controller's report at the end of the spawn frame
    EXPECT_DOUBLE_EQ(arena_->boss_health_displayed(), boss->hp);
    EXPECT_EQ(arena_->boss_health_value()->get_text(), game::BossArena::format_health(boss->hp, boss->max_hp));

    // A diamond on the field that nobody picked up.
    run_state_->diamonds = 0;
    // Completion drops and one extra drop of 3 are left lying, with the purse at 0, so the final
    // total shows what the ending pays out.
    combat_->spawn_completion_diamond_drops(0);
    auto drop = std::make_unique<game::DiamondDrop>();
    drop->amount = 3;
    combat_->collectible_container->add_child(std::move(drop));

    boss->instant_kill_debug();
    bool outro_seen = false;
    // The outro exists only for a while between the death and the crystal, so its label is sampled
    // every frame and remembered. The limit is 1200 frames, or 20 s.
    for (int i = 0; i < 1200 && !arena_->legendary_crystal(); ++i) {
        frames(1);
        if (auto* layer = arena_->find_child("BossOutroLayer"))
            if (!layer->get_children().empty())
                if (auto* o = dynamic_cast<game::BossOutro*>(layer->get_children()[0].get()))
                    outro_seen = outro_seen || o->fallback_label()->get_text() == "Saltando outro...";
    }
    EXPECT_TRUE(outro_seen);
    game::LegendaryCrystal* crystal = arena_->legendary_crystal();
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->get_parent(), combat_->collectible_container);
    EXPECT_NEAR(crystal->get_global_position().distance_to(combat_->get_battle_rect().center()), 0.0, 0.5);
    EXPECT_EQ(hud_->get_message(), game::BossArena::CRYSTAL_MESSAGE);

    // The last wave clears and the battle is won: nothing leaves the arena.
    seconds(8.0);
    // Winning the battle must not by itself change the scene or unlock the next stage; only the
    // tap on the crystal does that.
    EXPECT_TRUE(combat_->is_done);
    EXPECT_EQ(current_scene_name(), "BossArena");
    ASSERT_NE(arena_->legendary_crystal(), nullptr);
    EXPECT_FALSE(run_state_->is_stage_unlocked(2));

    // The reward and the uncollected drops are read before the tap, because the tap leaves the
    // arena and its container. With only the 3-diamond drop left, the purse must end at 3 plus the
    // reward.
    const int expected_completion = run_state_->get_battle_completion_diamond_reward("boss");
    int drops_left = 0;
    for (const auto& c : combat_->collectible_container->get_children())
        if (auto* d = dynamic_cast<game::DiamondDrop*>(c.get())) drops_left += d->amount;
    // The crystal stands within half a unit of the centre, so a tap 6 units off it also shows that
    // its touch area has some extent.
    tap(combat_->get_battle_rect().center() + Vector2(0, -6));
    frames(2);
    EXPECT_EQ(current_scene_name(), "Victory");
    EXPECT_TRUE(run_state_->is_stage_unlocked(2));
    EXPECT_TRUE(run_state_->is_node_completed(node));
    EXPECT_EQ(run_state_->diamonds, drops_left + expected_completion);
    // Guards the sum above: with no drops left over, it would hold without proving that they are
    // paid out.
    EXPECT_GE(drops_left, 3);
}

// Opened by itself from a fresh user folder (--scene=scenes/BossArena, no run), the arena seeds
// the stage's boss node first: its five waves are the boss battle's, the boss alone in the fifth.
TEST_F(BossArenaFlow, OpenedByItselfItSeedsTheBossNodeAndTheBossComesAloneInWaveFive) {
    start({});
    ASSERT_EQ(combat_->get_node_type(), "boss");
    EXPECT_EQ(run_state_->current_node_id, 13);
    EXPECT_EQ(run_state_->nodes_done, 11);
    ASSERT_EQ(combat_->rounds.size(), 5u);
    pass_intro();
    run_state_->lives = run_state_->max_lives = 999;
    // Triple speed shortens the five waves; the loop below still allows 36000 frames, ten minutes
    // of frame time.
    combat_->set_speed(3.0);

    std::vector<std::pair<int, std::string>> seen;  // (wave, enemy type) of every enemy met
    std::vector<uint64_t> ids;
    bool boss_killed = false;
    for (int i = 0; i < 60 * 600 && !combat_->is_done && !combat_->is_over; ++i) {
        frames(1);
        for (const auto& c : combat_->enemy_container->get_children()) {
            auto* e = dynamic_cast<game::Enemy*>(c.get());
            if (!e || e->is_queued_for_deletion()) continue;
            // Enemies are told apart by instance id and not by pointer, since a freed enemy's
            // address can be used again by a later one.
            if (std::find(ids.begin(), ids.end(), e->get_instance_id()) == ids.end()) {
                ids.push_back(e->get_instance_id());
                // current_wave counts from 0, so the fifth wave is recorded as 4.
                seen.emplace_back(combat_->current_wave, e->enemy_type);
            }
            if (auto* boss = dynamic_cast<game::BossDorazuv*>(e)) {
                // The boss can stay in the container for some frames while it dies, so the kill is
                // sent once and later frames leave it alone.
                if (!boss_killed) boss->instant_kill_debug();
                boss_killed = true;
            } else if (e->hp > 0) {
                // Far more than the enemy has: 100 hp gives 1,001,000 damage, so even a tenth of
                // it would kill.
                e->take_damage(e->hp * 10 + 1e6);
            }
        }
    }
    EXPECT_TRUE(combat_->is_done);
    ASSERT_TRUE(boss_killed) << "no boss in the arena's waves";
    int golems_before = 0, bosses = 0, others_in_wave_five = 0;
    for (const auto& [wave, type] : seen) {
        if (type == "dorazuv") {
            ++bosses;
            EXPECT_EQ(wave, 4) << "the boss comes in the fifth wave";
        } else if (wave == 4) {
            ++others_in_wave_five;
        } else {
            ++golems_before;
        }
    }
    EXPECT_EQ(bosses, 1);
    EXPECT_EQ(others_in_wave_five, 0) << "the boss walks alone";
    EXPECT_GT(golems_before, 0);
    ASSERT_NE(arena_->legendary_crystal(), nullptr);
}

TEST_F(BossArenaFlow, ABossThatLeaksEndsInDefeatInsteadOfADeadArena) {
    start();
    // The huge hit points and the invincibility below keep the boss alive until it reaches the
    // exit.
    boss_only_waves(1e9);
    pass_intro();
    game::BossDorazuv* boss = wait_for_boss();
    ASSERT_NE(boss, nullptr);
    frames(2);
    boss->set_debug_invincible(true);
    // The wave's leak damage is 4, so 999 lives cannot run out; the defeat has to come from the
    // boss leaking.
    run_state_->lives = 999;
    run_state_->max_lives = 999;
    boss->base_speed = 4000.0;  // straight to the exit
    // Stops as soon as the scene changes, at most 1800 frames (30 s) later; from then on only the
    // tree and the run state are used.
    for (int i = 0; i < 60 * 30 && current_scene_name() == "BossArena"; ++i) frames(1);
    EXPECT_EQ(current_scene_name(), "GameOver");
    EXPECT_FALSE(run_state_->is_stage_unlocked(2));
}

TEST_F(BossArenaFlow, LivesAtZeroLeadToTheDefeatScreenAfterTheHandoff) {
    start();
    pass_intro();
    // The handler is called directly, without draining lives. The arena must still be there after
    // 84 frames (1.4 s) and gone after 96 (1.6 s), which puts the handoff between the two.
    arena_->_on_combat_lost();
    seconds(1.4);
    EXPECT_EQ(current_scene_name(), "BossArena");
    seconds(0.2);
    EXPECT_EQ(current_scene_name(), "GameOver");
}

TEST_F(BossArenaFlow, SkippingTheIntroOpensTheBattleOnceAndTheVideosEndChangesNothing) {
    start();
    frames(1);
    ASSERT_NE(arena_->intro(), nullptr);
    // Stands for the skip; the same handler called again below is the video's own end arriving
    // late.
    arena_->_on_boss_intro_video_finished();
    seconds(0.6);
    EXPECT_TRUE(combat_->is_started);
    EXPECT_EQ(arena_->intro(), nullptr);
    const int wave = combat_->current_wave;
    // A marker text: if the second call ran the reveal again, the reveal message would replace it.
    hud_->set_message("x");
    arena_->_on_boss_intro_video_finished();
    seconds(1.0);
    EXPECT_EQ(combat_->current_wave, wave);
    EXPECT_NE(hud_->get_message(), game::BossArena::REVEAL_MESSAGE);
}

TEST_F(BossArenaFlow, ASecondOutroMakesNoSecondCrystal) {
    start();
    pass_intro();
    arena_->_on_boss_outro_completed();
    game::LegendaryCrystal* first = arena_->legendary_crystal();
    ASSERT_NE(first, nullptr);
    arena_->_on_boss_outro_completed();
    // The spawn is also called directly, so the guard against a second crystal must hold there and
    // not just in the outro handler.
    arena_->_spawn_legendary_crystal();
    // Counted in the container, because legendary_crystal() returns a single pointer and could not
    // show a duplicate.
    int crystals = 0;
    for (const auto& c : combat_->collectible_container->get_children())
        crystals += dynamic_cast<game::LegendaryCrystal*>(c.get()) != nullptr;
    EXPECT_EQ(crystals, 1);
}

// ---------------------------------------------------------------- boss bar and overload

TEST_F(BossArenaFlow, TheBarJumpsOnTheFirstReportAndGlidesAfterwards) {
    start();
    pass_intro();
    eng::ProgressBar* bar = arena_->boss_health_bar();
    ASSERT_NE(bar, nullptr);
    // No frame is stepped before the checks, so the bar must take the value inside the call
    // itself.
    arena_->_on_boss_health_changed(800, 1000);
    EXPECT_DOUBLE_EQ(bar->get_value(), 800);
    EXPECT_DOUBLE_EQ(bar->get_max(), 1000);
    EXPECT_EQ(arena_->boss_health_value()->get_text(), "800 / 1000");

    arena_->_on_boss_health_changed(400, 1000);
    EXPECT_EQ(arena_->boss_health_value()->get_text(), "400 / 1000");  // the label at once
    frames(6);                                                         // 0.1 s of 0.28
    const double mid = bar->get_value();
    EXPECT_LT(mid, 800);
    EXPECT_GT(mid, 400);
    arena_->_on_boss_health_changed(0, 1000);  // restarts from the value shown
    frames(1);
    // One frame into the new glide the bar may not rise above the value it showed, nor drop
    // straight to 0.
    EXPECT_LE(bar->get_value(), mid);
    EXPECT_GT(bar->get_value(), 0);
    // 18 frames, just longer than the 0.28 s glide, so the bar has to be exactly at its target.
    seconds(0.3);
    EXPECT_DOUBLE_EQ(bar->get_value(), 0);
    arena_->_on_boss_health_changed(500, 1000);  // emptied: the next report jumps
    EXPECT_DOUBLE_EQ(bar->get_value(), 500);
}

TEST_F(BossArenaFlow, TheValueLabelRoundsUp) {
    struct Case {
        double cur, max;
        const char* text;
    };
    // Both numbers round up, so 0.2 hp still reads 1 and a living boss never shows 0. The maximum
    // is at least 1 (0 and 0.3 both give 1), a negative current value becomes 0, and the current
    // value is not capped by the maximum, as "5 / 1" shows.
    for (const Case& c : {Case{0.2, 10, "1 / 10"}, Case{0, 0, "0 / 1"}, Case{5.0, 0.3, "5 / 1"},
                          Case{999.01, 1000.5, "1000 / 1001"}, Case{-3, 10, "0 / 10"}})
        EXPECT_EQ(game::BossArena::format_health(c.cur, c.max), c.text) << c.cur << " " << c.max;
}

TEST_F(BossArenaFlow, OverloadTintsThickensTheAshShortensTheLavaAndTremblesTheField) {
    start();
    pass_intro();
    // Read before the overload, to tell the timer already running from the next one drawn.
    const double first_interval = arena_->last_lava_interval();
    EXPECT_GE(first_interval, 1.6);
    EXPECT_LT(first_interval, 3.1);
    // Counted right before the handler, so the difference is exactly what the call adds, with no
    // frame in between.
    const size_t children = arena_->get_child_count();
    arena_->_on_boss_phase_two_activated();
    EXPECT_EQ(hud_->get_message(), game::BossArena::OVERLOAD_MESSAGE);
    EXPECT_EQ(arena_->get_child_count(), children + 3);  // three bursts at once
    EXPECT_EQ(arena_->ash_particles()->amount, 260);
    eng::ColorRect* heat = arena_->phase_heat_overlay();
    ASSERT_NE(heat, nullptr);
    EXPECT_TRUE(heat->is_visible());
    seconds(0.35);
    // The tint flares to about 0.16 at 0.35 s and has settled near 0.06 by 1.55 s.
    EXPECT_NEAR(heat->color.a, 0.16, 0.02);
    seconds(1.2);
    EXPECT_NEAR(heat->color.a, 0.06, 0.005);
    frames(3);
    // The length is checked because the offset may point in any direction.
    EXPECT_GT(arena_->tremble_offset().length(), 0.0);
    // The running timer keeps its interval; the next one is drawn from 0.9..1.8 s.
    for (int i = 0; i < 60 * 4; ++i) {
        // The loop allows 240 frames (4 s), longer than the longest first interval of 3.1 s, so a
        // new draw falls within it.
        frames(1);
        if (arena_->last_lava_interval() != first_interval) break;
    }
    EXPECT_GE(arena_->last_lava_interval(), 0.9);
    EXPECT_LT(arena_->last_lava_interval(), 1.8);
}

TEST_F(BossArenaFlow, AFontSizeTheSceneSetsWins) {
    std::string text = testfiles::read_text(data_dir_ + "/scenes/BossArena.scene");
    const std::string key = "[node name=\"BossHealthValue\"";
    const size_t at = text.find(key);
    // Without this check a missing key would pass unnoticed: the position plus 1 would wrap to 0
    // and the line would land at the top of the file.
    ASSERT_NE(at, std::string::npos);
    // Goes right after the node's header line, which makes it a property of that node. The file
    // must be written before start(), which loads the scene.
    text.insert(text.find('\n', at) + 1, "theme_override_font_sizes/font_size = 24\n");
    testfiles::write_text(data_dir_ + "/scenes/BossArena.scene", text);
    start();
    EXPECT_EQ(arena_->boss_health_value()->get_theme_font_size("font_size", -1), 24);
    // The name label has no size added here and shows the other side of the rule: it gets 32.
    EXPECT_EQ(arena_->boss_name_label()->get_theme_font_size("font_size", -1), 32);
}

}  // namespace
}  // namespace arena_test
