// Enemies lower on screen draw in front at any height, and projectiles and drops stay above
// every actor.
#include <gtest/gtest.h>

#include "FlowFixture.hpp"

namespace {

// Puts enemies at four heights into a set-up battle and compares the effective z of neighbours,
// then of a bullet and a drop against them.
class CombatDepthOrder : public combat_test::FlowFixture {};

TEST_F(CombatDepthOrder, LowerActorsDrawInFrontAndProjectilesOverAll) {
    setup_battle("combat", 1, 0);
    auto* cm = cm_;
    std::vector<game::Enemy*> enemies;
    for (double y : {300.0, 500.0, 900.0, 1500.0}) {
        auto e = std::make_unique<game::Enemy>("Enemy");
        auto* raw = cm->enemy_container->add_child(std::move(e));
        raw->set_position({400, y});
        // No frame is stepped in this test, so the sort is asked for by hand once the position is
        // set.
        raw->sync_depth_sort();
        enemies.push_back(raw);
    }
    for (size_t i = 1; i < enemies.size(); ++i)
        EXPECT_GT(enemies[i]->get_effective_z(), enemies[i - 1]->get_effective_z()) << i;
    auto* bullet = cm->bullet_container->add_child(std::make_unique<eng::Node2D>("Bullet"));
    auto* drop = cm->collectible_container->add_child(std::make_unique<eng::Node2D>("Drop"));
    // The last enemy has the highest z by the loop above, so beating it means beating them all.
    EXPECT_GT(bullet->get_effective_z(), enemies.back()->get_effective_z());
    EXPECT_GT(drop->get_effective_z(), bullet->get_effective_z());
}

}  // namespace
