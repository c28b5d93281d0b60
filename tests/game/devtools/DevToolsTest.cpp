// The F2 scene switcher: toggling over any screen and while paused, and the three jumps with
// the run each one prepares.
#include <algorithm>

#include "DevToolsFixture.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/ui/Button.hpp"
#include "game/debug/DevTools.hpp"

namespace devtools_test {

using game::DevTools;

// dev() looks the service up on each call, so it follows the tree that start() built; start() has
// to run before it.
class DevToolsTest : public GameFixture {
protected:
    DevTools* dev() const { return tree_->service<DevTools>("DevTools"); }
};

// Most starts never open the switcher: it is built by the first F2, shut, and then opened.
TEST_F(DevToolsTest, TheSwitcherIsBuiltByTheFirstF2NotByTheStart) {
    start();
    ASSERT_NE(dev(), nullptr);
    // The tree is searched with find_child() rather than through layer(), because layer() builds
    // the overlay on demand, as the next test shows by getting one before F2 is pressed.
    EXPECT_EQ(dev()->find_child("DevToolsLayer"), nullptr);
    EXPECT_FALSE(dev()->is_overlay_visible());
    EXPECT_TRUE(key(eng::Key::F2));
    ASSERT_NE(dev()->find_child("DevToolsLayer"), nullptr);
    EXPECT_TRUE(dev()->is_overlay_visible());
    ASSERT_NE(dev()->button("IR AL MAPA"), nullptr);
    EXPECT_FALSE(dev()->button("IR AL MAPA")->is_disabled());
}

TEST_F(DevToolsTest, F2TogglesOnceOverAnyScreenAlsoPausedAndNoScreenSeesIt) {
    start();
    ASSERT_NE(dev(), nullptr);
    ASSERT_NE(dev()->layer(), nullptr);
    EXPECT_EQ(dev()->layer()->layer, 120);
    EXPECT_FALSE(dev()->is_overlay_visible());
    EXPECT_EQ(dev()->status_text(), "F2 abre el switcher.");

    // The spy is the current scene and consumes nothing, so its key list shows which presses the
    // switcher let through.
    KeySpy* spy = open_spy();
    EXPECT_TRUE(key(eng::Key::F2));
    EXPECT_TRUE(dev()->is_overlay_visible());
    EXPECT_EQ(dev()->status_text(), "F2 cierra el switcher. Usa estos saltos solo en debug.");
    // Holding the key: repeats pass on, the panel stays open.
    EXPECT_FALSE(key(eng::Key::F2, /*echo=*/true));
    EXPECT_FALSE(key(eng::Key::F2, true));
    EXPECT_TRUE(dev()->is_overlay_visible());
    key(eng::Key::F2, false, /*pressed=*/false);
    key(eng::Key::A);
    // The opening F2 is missing because the switcher consumed it. The release is missing because
    // the spy records presses only.
    EXPECT_EQ(spy->keys, (std::vector<eng::Key>{eng::Key::F2, eng::Key::F2, eng::Key::A}));  // repeats and A only

    tree_->set_paused(true);
    EXPECT_TRUE(key(eng::Key::F2));
    EXPECT_FALSE(dev()->is_overlay_visible());
    EXPECT_EQ(dev()->status_text(), "F2 cierra el switcher. Usa estos saltos solo en debug.");  // kept when hiding
    EXPECT_TRUE(key(eng::Key::F2));
    EXPECT_TRUE(dev()->is_overlay_visible());

    // Over a real screen too.
    tree_->set_paused(false);
    open("scenes/Main");
    EXPECT_TRUE(key(eng::Key::F2));
    EXPECT_FALSE(dev()->is_overlay_visible());
}

TEST_F(DevToolsTest, ButtonsAndTheStageTwoPlaceholder) {
    start();
    open_spy();
    key(eng::Key::F2);
    for (const char* caption : {"IR AL JEFE", "IR AL MAPA", "IR AL NIVEL 1"}) {
        ASSERT_NE(dev()->button(caption), nullptr) << caption;
        EXPECT_FALSE(dev()->button(caption)->is_disabled()) << caption;
    }
    eng::Button* stage2 = dev()->button("TIERRAS HELADAS");
    ASSERT_NE(stage2, nullptr);
    EXPECT_TRUE(stage2->is_disabled());
    EXPECT_EQ(stage2->get_tooltip_text(), "Escena no disponible todavia.");
    frames(1);
    // The tap lands on the centre of the disabled button. The spy scene is no jump target, so its
    // still being current proves that nothing was opened.
    tap(stage2);
    frames(1);
    EXPECT_EQ(scene_class(), "KeySpy");

    // A scene gone since the panel was built only reports.
    dev()->jump("scenes/NoSuchScreen", DevTools::Prep::Boss);
    EXPECT_EQ(dev()->status_text(), "Escena no disponible: scenes/NoSuchScreen");
}

TEST_F(DevToolsTest, BossJumpSeedsTheBossNodeWhateverRunWasInMemory) {
    start();
    // Gold of 2, a single life, the pause and the triple speed are states the jump has to replace,
    // so values left over would fail the checks below.
    run_state_->new_run();
    run_state_->gold = 2;
    run_state_->lives = 1;
    open_spy();
    key(eng::Key::F2);
    frames(1);
    tree_->set_paused(true);
    tree_->set_time_scale(3.0);
    // -1 is no possible life count, so a signal that does not fire fails the later comparison with
    // max_lives.
    int lives_signal = -1;
    run_state_->lives_changed.connect([&](int v) { lives_signal = v; });
    tap(dev()->button("IR AL JEFE"));
    EXPECT_EQ(dev()->status_text(), "Salto preparado: Boss Arena con 500 de oro y 3 magos.");
    EXPECT_FALSE(tree_->is_paused());
    EXPECT_DOUBLE_EQ(tree_->get_time_scale(), 1.0);
    frames(2);
    EXPECT_EQ(scene_class(), "BossArena");
    EXPECT_TRUE(dev()->is_overlay_visible());  // stays open over the new screen

    EXPECT_GE(run_state_->gold, 500);
    EXPECT_EQ(run_state_->lives, run_state_->max_lives);
    EXPECT_EQ(lives_signal, run_state_->max_lives);
    EXPECT_EQ(run_state_->get_unlocked_towers(), (game::StringList{"cannon", "flamethrower", "glacier"}));
    EXPECT_EQ(run_state_->current_node_id, 105);
    // The four nodes before 105 must be completed in both places that hold them, the map searched
    // by find_map_node() and node_cache.
    for (int id : {101, 102, 103, 104}) {
        const eng::Dictionary* node = run_state_->find_map_node(id);
        ASSERT_NE(node, nullptr) << id;
        EXPECT_TRUE(node->get("completed", eng::Variant(false)).as_bool()) << id;
        EXPECT_TRUE(run_state_->node_cache.get_dict(eng::Variant(id)).get_bool("completed"));
    }
    EXPECT_EQ(run_state_->node_cache.get_dict(eng::Variant(103)).get_string("type"), "elite");
    // With true as the fallback, a missing entry would fail too: the boss node has to be stored as
    // not completed.
    EXPECT_FALSE(run_state_->node_cache.get_dict(eng::Variant(105)).get_bool("completed", true));
}

TEST_F(DevToolsTest, FirstBattleJumpGivesOnlyTheCannon) {
    start();
    run_state_->new_run();
    // 9000 lies above what a new run gives, so the upper bound below shows that the old gold was
    // dropped rather than raised to a minimum.
    run_state_->gold = 9000;
    open_spy();
    key(eng::Key::F2);
    frames(1);
    tap(dev()->button("IR AL NIVEL 1"));
    EXPECT_EQ(dev()->status_text(), "Salto preparado: primera batalla.");
    // The new run's gold, at least 180.
    EXPECT_GE(run_state_->gold, 180);
    EXPECT_LT(run_state_->gold, 9000);
    EXPECT_EQ(run_state_->get_unlocked_towers(), (game::StringList{"cannon"}));
    EXPECT_EQ(run_state_->current_node_id, 1);
    frames(2);
    EXPECT_EQ(scene_class(), "CombatScene");
}

TEST_F(DevToolsTest, MapJumpKeepsARunInMemoryAndStartsOneOnlyWithoutAMap) {
    start();
    run_state_->new_run();
    // The node list is empty but the dictionary is not, and that is enough to count as a map. The
    // marker key shows that the same map is kept.
    run_state_->map_data = eng::Dictionary{{"nodes", eng::Array{}}};
    run_state_->map_data.set("marker", 7);
    run_state_->gold = 321;
    dev()->prepare(DevTools::Prep::Map);
    EXPECT_EQ(dev()->status_text(), "Salto preparado: Mapa global.");
    EXPECT_EQ(run_state_->gold, 321);
    EXPECT_EQ(run_state_->map_data.get("marker", eng::Variant(0)).as_int(), 7);

    // An empty map_data is what makes the preparation start a new run; gold is set to 321 again so
    // that a change shows.
    run_state_->map_data = {};
    run_state_->gold = 321;
    dev()->prepare(DevTools::Prep::Map);
    EXPECT_NE(run_state_->gold, 321);  // a new run
}

}  // namespace devtools_test
