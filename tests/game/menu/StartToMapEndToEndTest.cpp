// The run from the start screens: menu, play, loading, the real map with its first-play
// tutorial, a save from the map, a restart of the program over the same user folder,
// "Continuar", and the same map state; then the base node opens the battle.
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "engine/core/Notation.hpp"
#include "game/map/MapManager.hpp"
#include "game/scenes/MapScreen.hpp"
#include "game/ui/TutorialPanel.hpp"

using namespace menutest;
using eng::Vector2;

class StartToMapEndToEndTest : public MenuFixture {
protected:
    game::MapScreen* map_screen() const { return dynamic_cast<game::MapScreen*>(tree->get_current_scene()); }
    game::TutorialPanel* panel() const { return map_screen() ? map_screen()->get_tutorial_panel() : nullptr; }
    void tap_next() {
        if (!panel() || panel()->is_in_transition() || !panel()->get_next_button()) return;
        click(panel()->get_next_button()->get_screen_rect().center());
    }
    // Menu -> play -> loading -> map.
    void play_to_map(const std::string& caption) {
        game::Main* m = open_menu();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->play_button()->get_text(), caption);
        frames(2);
        click(center_of(m->play_button()));
        frames(1);
        ASSERT_EQ(tree->get_current_scene_path(), "scenes/LoadingScreen");
        frames(81);
        ASSERT_EQ(tree->get_current_scene_path(), "scenes/Map");
        ASSERT_NE(map_screen(), nullptr);
        frames(2);
    }
    std::string map_state() const {
        return eng::notation::write(eng::Variant(rs->map_data)) + " " + eng::notation::write(eng::Variant(rs->node_cache)) +
               " gold=" + std::to_string(rs->gold) + " node=" + std::to_string(rs->current_node_id);
    }
};

TEST_F(StartToMapEndToEndTest, MenuLoadingMapTutorialSaveRestartContinue) {
    play_to_map("Jugar");

    // The first-play tutorial: read to the action step, press the base, read to the end.
    frames(30);
    ASSERT_NE(panel(), nullptr);
    for (int guard = 0; guard < 200 && panel() && !panel()->is_waiting_for_action(); ++guard) {
        tap_next();
        frames(4);
    }
    ASSERT_TRUE(panel() && panel()->is_waiting_for_action("touch_base_node"));
    click(map_screen()->get_map_manager()->get_node_screen_position(0) + Vector2(30, 20));
    frames(2);
    for (int guard = 0; guard < 200 && panel(); ++guard) {
        tap_next();
        frames(4);
    }
    frames(30);
    ASSERT_EQ(panel(), nullptr);
    ASSERT_TRUE(rs->tutorial_completed);
    ASSERT_TRUE(rs->is_node_completed(2));

    // Saved from the map's own button.
    click(map_screen()->get_save_button()->get_screen_rect().center());
    frames(2);
    ASSERT_TRUE(fs::exists(save_file()));
    const std::string before = map_state();

    // The program again, over the same user folder.
    make_tree();
    EXPECT_FALSE(rs->has_active_run());
    play_to_map("Continuar");
    EXPECT_EQ(map_state(), before);
    EXPECT_TRUE(rs->tutorial_completed);
    EXPECT_EQ(panel(), nullptr) << "no tutorial on a continued run";

    // The base node opens the battle.
    click(map_screen()->get_map_manager()->get_node_screen_position(0));
    frames(2);
    EXPECT_EQ(tree->get_current_scene_path(), "scenes/CombatScene");
}
