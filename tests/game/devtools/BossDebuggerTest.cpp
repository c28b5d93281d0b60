// The F1 boss cheat panel of the boss arena debug scene: toggling, the boss-less answers, the
// capability check, skipping the intro, the status line and the instant kill.
#include "DevToolsFixture.hpp"
#include "engine/ui/Button.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/BossArenaDebug.hpp"
#include "game/debug/BossDebugger.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/entities/Enemy.hpp"

namespace devtools_test {

using game::BossDebugger;

// A boss actor of some other build: it has the boss signals but none of the debug controls.
class BareBoss : public eng::Node, public game::BossSignalSource {
public:
    BareBoss() : eng::Node("BareBoss") {}
};

// Tests call open_arena() first, since it starts the game and fills arena_ and panel_, which
// boss_fight() and the checks dereference. Both are plain pointers into the open scene, so after a
// scene change they no longer describe what is on screen.
class BossDebuggerTest : public GameFixture {
protected:
    void open_arena() {
        start();
        open(game::BossArenaDebug::SCENE_PATH);
        arena_ = dynamic_cast<game::BossArenaDebug*>(tree_->get_current_scene());
        ASSERT_NE(arena_, nullptr);
        panel_ = arena_->debugger();
        ASSERT_NE(panel_, nullptr);
    }

    // One wave holding the boss alone; the intro skipped through the panel starts it.
    game::BossDorazuv* boss_fight() {
        // The rounds are replaced before the intro is skipped, because the wave starts from them.
        // With a count of 1 a single boss spawns, so find_boss() has one candidate.
        arena_->combat->rounds = {eng::Variant(eng::Dictionary{{"enemy_types", eng::varr("dorazuv")},
                                                               {"elements", eng::varr("fire")},
                                                               {"hp", 1000.0},
                                                               {"count", 1},
                                                               {"speed", 40.0},
                                                               {"spawn_interval", 1.22},
                                                               {"leak_damage", 4},
                                                               {"hint", ""}})};
        panel_->skip_intro();
        // The boss enters some frames after the wave starts, so the tree is stepped and asked
        // again until it appears, for at most 1200 frames. Callers assert on the result, as a boss
        // that does not spawn gives null.
        for (int i = 0; i < 1200; ++i) {
            frames(1);
            if (auto* b = dynamic_cast<game::BossDorazuv*>(panel_->find_boss())) return b;
        }
        return nullptr;
    }

    game::BossArenaDebug* arena_ = nullptr;
    BossDebugger* panel_ = nullptr;
};

TEST_F(BossDebuggerTest, SceneSeedsTheGrimoireAndF1TogglesOnceAlsoPaused) {
    open_arena();
    // These values come from the scene's own seeding; the battle argument test at the end checks
    // that they are gone when another seeding follows.
    EXPECT_EQ(run_state_->lives, 99);
    EXPECT_EQ(run_state_->get_unlocked_towers().size(), 6u);
    EXPECT_FALSE(run_state_->is_first_battle);
    EXPECT_EQ(panel_->layer, 150);
    EXPECT_FALSE(panel_->is_panel_visible());

    EXPECT_TRUE(key(eng::Key::F1));
    EXPECT_TRUE(panel_->is_panel_visible());
    EXPECT_EQ(panel_->status_text(), "Boss Debugger listo. Dorazuv aun no esta en escena.");
    // A repeat sent while the key is held is not consumed, so route() reports false and the panel
    // keeps its state. If repeats toggled too, holding F1 would make the panel flicker.
    EXPECT_FALSE(key(eng::Key::F1, /*echo=*/true));
    EXPECT_TRUE(panel_->is_panel_visible());
    tree_->set_paused(true);
    EXPECT_TRUE(key(eng::Key::F1));
    EXPECT_FALSE(panel_->is_panel_visible());
}

TEST_F(BossDebuggerTest, WithoutABossNothingIsClaimed) {
    open_arena();
    key(eng::Key::F1);
    struct Case {
        const char* control;
        const char* status;
    };
    for (const Case& c : {Case{"SetPhaseTwoButton", "Dorazuv no esta activo."},
                          Case{"InstantKillButton", "Dorazuv no esta activo."},
                          Case{"InvincibleToggle", "Boss no encontrado: la invulnerabilidad no se aplico."}}) {
        eng::Button* b = panel_->control(c.control);
        ASSERT_NE(b, nullptr) << c.control;
        // Push buttons act on their pressed signal, while the toggle acts on a change of its
        // state, so it is driven through set_pressed().
        if (b->is_toggle_mode())
            b->set_pressed(true);
        else
            b->pressed.emit();
        EXPECT_EQ(panel_->status_text(), c.status) << c.control;
    }
    // The loop switched the toggle on; it must fall back to off because there was no boss to apply
    // it to, or the panel would show a state that does not exist.
    EXPECT_FALSE(panel_->control("InvincibleToggle")->is_pressed());
}

TEST_F(BossDebuggerTest, ABossWithoutDebugControlsIsReportedAsUnsupported) {
    open_arena();
    auto* bare = arena_->add_child(std::make_unique<BareBoss>());
    // Membership in the enemy group lets the panel find this node: the answers below say that the
    // build lacks support, not that the boss is inactive.
    bare->add_to_group(game::Enemy::GROUP);
    panel_->set_phase_two();
    EXPECT_EQ(panel_->status_text(), "La build actual no soporta forzar Fase 2.");
    panel_->instant_kill();
    EXPECT_EQ(panel_->status_text(), "La build actual no soporta muerte instantanea.");
}

TEST_F(BossDebuggerTest, SkipIntroStatusAndInstantKillThroughInvulnerability) {
    open_arena();
    game::BossDorazuv* boss = boss_fight();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(panel_->status_text(), "Intro saltada.");
    EXPECT_TRUE(arena_->is_intro_finished());
    panel_->skip_intro();  // the arena ignores the repeat
    EXPECT_EQ(panel_->status_text(), "Intro saltada.");

    boss->hp = boss->max_hp * 0.6;
    key(eng::Key::F1);
    EXPECT_EQ(panel_->status_text(), "Dorazuv 60.0% HP | Invulnerable: OFF");

    panel_->control("InvincibleToggle")->set_pressed(true);
    EXPECT_EQ(panel_->status_text(), "Invulnerabilidad del boss: ON.");
    EXPECT_TRUE(boss->is_debug_invincible());
    // Hiding and showing the panel rebuilds the status line, which until then holds the answer of
    // the toggle.
    key(eng::Key::F1);
    key(eng::Key::F1);
    EXPECT_EQ(panel_->status_text(), "Dorazuv 60.0% HP | Invulnerable: ON");

    // Invulnerability is still ON here, so the kill has to get past it and start the death
    // sequence.
    panel_->control("InstantKillButton")->pressed.emit();
    EXPECT_EQ(panel_->status_text(), "Dorazuv eliminado al instante.");
    EXPECT_TRUE(boss->is_death_sequence_started());
}

TEST_F(BossDebuggerTest, ForcePhaseTwoAndResetRestartsTheSceneUnpaused) {
    open_arena();
    game::BossDorazuv* boss = boss_fight();
    ASSERT_NE(boss, nullptr);
    panel_->set_phase_two();
    EXPECT_EQ(panel_->status_text(), "Dorazuv forzado a Fase 2.");
    EXPECT_TRUE(boss->is_phase_two_active());

    // Pause and a fourfold speed are set before the reset, so the checks below prove that it puts
    // both back.
    tree_->set_paused(true);
    tree_->set_time_scale(4.0);
    panel_->reset_fight();
    frames(2);
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 1.0);
    // The reset loads the scene anew, so the arena and its panel are fetched again instead of
    // using arena_ and panel_.
    auto* again = dynamic_cast<game::BossArenaDebug*>(tree_->get_current_scene());
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->debugger(), nullptr);
    EXPECT_FALSE(again->debugger()->is_panel_visible());
}

}  // namespace devtools_test

namespace devtools_test {

TEST_F(GameFixture, BossPanelKeepsToTheRightEdgeOfAnyScreen) {
    start();
    for (eng::Vector2 screen : {eng::Vector2(2340, 1080), eng::Vector2(1024, 768)}) {
        tree_->set_viewport_size(screen);
        open(game::BossArenaDebug::SCENE_PATH);
        auto* arena = dynamic_cast<game::BossArenaDebug*>(tree_->get_current_scene());
        ASSERT_NE(arena, nullptr);
        key(eng::Key::F1);
        frames(1);
        auto* panel = dynamic_cast<eng::Control*>(arena->debugger()->get_node("Panel"));
        ASSERT_NE(panel, nullptr);
        // The right edge sits 10 units inside the screen, within 1: x is about 2330 on the 2340
        // wide screen and 1014 on the 1024 wide one. The left edge must stay in the right half, so
        // at 1024 it is at 512 or more.
        EXPECT_NEAR(panel->get_global_rect().end().x, screen.x - 10, 1.0) << screen.x;
        EXPECT_GE(panel->get_global_rect().position.x, screen.x / 2);
    }
}

TEST_F(GameFixture, BattleTestArgumentReseedsTheBossArenaDebugScene) {
    start({"--battle-test=2"});
    open(game::BossArenaDebug::SCENE_PATH);
    auto* arena = dynamic_cast<game::BossArenaDebug*>(tree_->get_current_scene());
    ASSERT_NE(arena, nullptr);
    EXPECT_NE(arena->get_node("Path_North"), nullptr);  // built from the arena's own scene file
    // The inherited hook seeds battle 2 after the scene's own seeding: a plain seeded battle.
    EXPECT_EQ(run_state_->current_node_id, 1);
    EXPECT_EQ(run_state_->nodes_done, 1);
    // The inequalities show that the scene's own seeding was replaced, without fixing the exact
    // numbers of a normal run.
    EXPECT_NE(run_state_->lives, 99);
    EXPECT_EQ(run_state_->lives, run_state_->max_lives);
    EXPECT_NE(run_state_->gold, 900);
    EXPECT_LT(run_state_->get_unlocked_towers().size(), 6u);
}

}  // namespace devtools_test
