// The main road as a new player plays it, at three window sizes: a fresh user folder, the menu,
// the loading screen, the map's first-play tutorial (the event node), the first battle with its
// tutorial, result screens and the reward chooser after every battle, the upgrade shop with its
// tutorial and a purchase, a process killed in the middle of a battle and started again, the
// elite battle, the boss arena with its crystal, the stage victory screen and the map of world 2,
// and a second kill and start that continue in world 2.
#include <gtest/gtest.h>

#include "RoadFixture.hpp"

namespace road {
namespace {

class MainRoad : public RoadFixture, public ::testing::WithParamInterface<Vector2> {};

std::string map_state(const game::RunState& rs) {
    return eng::notation::write(eng::Variant(rs.map_data)) + " " + eng::notation::write(eng::Variant(rs.node_cache)) +
           " stars=" + eng::notation::write(eng::Variant(rs.node_stars)) + " world=" + std::to_string(rs.world) +
           " done=" + std::to_string(rs.nodes_done) + " gold=" + std::to_string(rs.gold) +
           " diamonds=" + std::to_string(rs.diamonds);
}

TEST_P(MainRoad, FreshUserToWorldTwoWithAKillOnTheWay) {
    const Vector2 vp = GetParam();
    make_tree(vp);
    ASSERT_FALSE(fs::exists(save_file()));
    ASSERT_NO_FATAL_FAILURE(play_to_map("Jugar"));
    ASSERT_NO_FATAL_FAILURE(play_map_tutorial());
    shot("04_map_after_tutorial");
    EXPECT_TRUE(rs->is_node_completed(2)) << "the event node is the map's tutorial";

    // Seeded: every mage hits hard enough that a battle lasts only its waves.
    for (const char* t : {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"}) rs->apply_upgrade(t, 60.0, 2.0, 1.3);

    ASSERT_NO_FATAL_FAILURE(win_battle_node(0, "node00"));
    ASSERT_TRUE(rs->battle_tutorial_completed);
    ASSERT_TRUE(rs->reward_tutorial_completed);
    shot("06_map_after_first_battle");
    ASSERT_NO_FATAL_FAILURE(win_battle_node(1, "node01"));
    ASSERT_NO_FATAL_FAILURE(win_battle_node(4, "node04"));  // the first battle on the two-route field

    // Killed in the middle of the next battle: the start again continues from the last save.
    ASSERT_NO_FATAL_FAILURE(enter_node(5, "scenes/CombatScene"));
    for (int i = 0; i < 900 && battle()->hud->is_intro_locked(); ++i) frames(1);
    place_mage(mage_for_battle());
    tap_hud("start");
    frames(240);
    ASSERT_EQ(scene(), "scenes/CombatScene");
    const int done = rs->nodes_done, stars = rs->get_total_stars();
    const int64_t diamonds = rs->diamonds;
    ASSERT_EQ(done, 4);
    ASSERT_NO_FATAL_FAILURE(kill_and_restart(vp));
    EXPECT_FALSE(rs->has_active_run()) << "nothing is loaded before the menu";
    ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    EXPECT_EQ(map_panel(), nullptr) << "no tutorial on a continued run";
    EXPECT_EQ(rs->nodes_done, done);
    EXPECT_EQ(rs->get_total_stars(), stars);
    EXPECT_EQ(rs->diamonds, diamonds);
    for (int id : {0, 1, 2, 4}) EXPECT_TRUE(rs->is_node_completed(id)) << id;
    EXPECT_FALSE(rs->is_node_completed(5));
    EXPECT_NEAR(rs->get_tower_dmg_mul("cannon"), 60.0, 1e-9) << "upgrades are kept";
    shot("07_map_continued");
    ASSERT_NO_FATAL_FAILURE(win_battle_node(5, "node05"));

    // The upgrade shop: its tutorial buys the fire mage's damage, then one more purchase, back.
    ASSERT_NO_FATAL_FAILURE(visit_shop());

    for (int id : {6, 7, 8, 9, 10, 11}) ASSERT_NO_FATAL_FAILURE(win_battle_node(id, "node" + std::to_string(id)));
    ASSERT_EQ(node_type(12), "elite");
    ASSERT_NO_FATAL_FAILURE(win_battle_node(12, "node12_elite"));
    shot("08_map_before_boss");

    // The boss arena: intro notice, the battle, the outro notice, the crystal.
    ASSERT_NO_FATAL_FAILURE(beat_boss(13));
    ASSERT_EQ(scene(), "scenes/Victory");
    EXPECT_TRUE(rs->is_node_completed(13));
    EXPECT_TRUE(rs->is_stage_unlocked(2));
    frames(60);
    shot("09_stage_victory");
    auto* victory = dynamic_cast<game::VictoryScreen*>(tree->get_current_scene());
    ASSERT_NE(victory, nullptr);
    ASSERT_TRUE(victory->is_boss_victory());
    const int64_t gold = rs->gold;
    eng::Button* next = victory->get_node_as<eng::Button>("Center/Column/Buttons/NextLevel");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->get_text(), "Ir a Stage 2");
    ASSERT_NO_FATAL_FAILURE(press_button(next, "Ir a Stage 2"));
    frames(3);
    ASSERT_EQ(scene(), "scenes/Map");
    EXPECT_EQ(rs->world, 2);
    EXPECT_EQ(rs->nodes_done, 0);
    EXPECT_EQ(rs->gold, gold);
    shot("10_map_world2");
    const std::string world2 = map_state(*rs);

    // Killed on the map of world 2: the start again is world 2 and its first battle opens.
    ASSERT_NO_FATAL_FAILURE(kill_and_restart(vp));
    ASSERT_NO_FATAL_FAILURE(play_to_map("Continuar"));
    EXPECT_EQ(rs->world, 2);
    EXPECT_EQ(map_state(*rs), world2);
    EXPECT_TRUE(rs->is_stage_unlocked(2));
    EXPECT_EQ(rs->get_tower_upgrade_level("flamethrower:damage"), 1) << "shop purchases are kept";
    EXPECT_EQ(rs->get_tower_upgrade_level("cannon:damage"), 1);
    ASSERT_NO_FATAL_FAILURE(enter_node(0, "scenes/CombatScene"));
    frames(30);
    shot("11_world2_battle");
}

INSTANTIATE_TEST_SUITE_P(Windows, MainRoad, ::testing::Values(Vector2(1536, 1024), Vector2(2340, 1080), Vector2(1024, 768)),
                         [](const ::testing::TestParamInfo<Vector2>& info) {
                             return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

}  // namespace
}  // namespace road
