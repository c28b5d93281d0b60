// A kill drop lying on a pad of the battlefield at 2340x1080: it rests on its pad's stand point
// also when it fell during a leak shake or the window changed size, one tap anywhere on the pad
// collects it (the place that tap would build on), and the next tap there places the mage.
#include <gtest/gtest.h>

#include "BattleSceneFixture.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"

namespace {

using battle_test::BattleSceneFixture;
using game::CellId;
using game::DiamondDrop;

class DropOnPad : public BattleSceneFixture {
protected:
    // A kill drop from an enemy that dies on the stand point of `cell` (the roll forced to drop).
    DiamondDrop* kill_drop_on(const CellId& cell) {
        eng::RandomNumberGenerator probe = combat_->rng();
        while (probe.randf() > 0.5) {
            combat_->rng().randf();
            probe = combat_->rng();
        }
        game::Enemy dead;
        dead.enemy_type = "earth";
        dead.position = *combat_->build_cell_centers.find(cell);
        combat_->_roll_enemy_diamond_drop(&dead);
        for (const auto& c : combat_->collectible_container->get_children())
            if (auto* d = dynamic_cast<DiamondDrop*>(c.get()); d && d->cell == cell) return d;
        return nullptr;
    }
    // The middle of the pad's top edge, a few pixels in: on the pad, out of the diamond's reach.
    eng::Vector2 top_of_pad(const CellId& cell) const {
        const eng::Rect2 box = combat_->get_build_tile(cell)->hitbox;
        return box.position + eng::Vector2(box.size.x * 0.5, 4.0);
    }
};

TEST_F(DropOnPad, OneTapOnThePadCollectsItsDropAndTheNextPlacesTheMage) {
    start({}, {2340, 1080});
    click(hud_->shop_button("cannon"));
    const CellId cell = combat_->cell_from_position(free_build_point());
    ASSERT_TRUE(combat_->is_build_cell(cell));
    const eng::Vector2 stand = *combat_->build_cell_centers.find(cell);

    // The drop falls while a leak shakes the field, and rests on its pad once the shake is over.
    scene_->_on_life_leaked(5);
    frames(2);
    ASSERT_NE(scene_->position, eng::Vector2());
    DiamondDrop* drop = kill_drop_on(cell);
    ASSERT_NE(drop, nullptr);
    seconds(0.5);
    EXPECT_EQ(scene_->position, eng::Vector2());
    EXPECT_DOUBLE_EQ(drop->get_global_position().x, stand.x);
    EXPECT_NEAR(drop->get_global_position().y, stand.y, DiamondDrop::BOB_HEIGHT + 1e-9);

    // A new window size moves the pads; the drop goes with its pad.
    tree_->set_viewport_size({1536, 1024});
    frames(1);
    ASSERT_NE(combat_->build_cell_centers.find(cell)->x, stand.x);
    EXPECT_DOUBLE_EQ(drop->get_global_position().x, combat_->build_cell_centers.find(cell)->x);
    tree_->set_viewport_size({2340, 1080});
    frames(1);
    EXPECT_DOUBLE_EQ(drop->get_global_position().x, stand.x);

    const eng::Vector2 tap = top_of_pad(cell);
    ASSERT_EQ(combat_->cell_from_position(tap), cell);
    ASSERT_FALSE(drop->can_collect_from_point(tap));  // the diamond's own reach misses it
    const int diamonds = run_state_->diamonds;
    const int gold = run_state_->gold;
    press(tap);
    EXPECT_EQ(message(), "Recogiste un diamante.");
    EXPECT_TRUE(drop->is_collected());
    EXPECT_EQ(run_state_->diamonds, diamonds + 1);
    EXPECT_TRUE(combat_->grid.empty());
    EXPECT_EQ(run_state_->gold, gold);
    frames(1);
    press(tap);
    EXPECT_EQ(message(), "Mago Oscuro invocado.");
    EXPECT_NE(combat_->get_tower_at(cell), nullptr);
}

}  // namespace
