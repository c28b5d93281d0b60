// A kill drop on a pad of the boss arena, at the arena's sizes: one tap on the pad, also on the
// part of it that the diamond's own reach misses, collects it, and the next tap places the mage.
#include <gtest/gtest.h>

#include "BossArenaFixture.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"

namespace {

using arena_test::BossArenaFixture;
using game::CellId;
using game::DiamondDrop;

class ArenaDropOnPad : public BossArenaFixture {};

TEST_F(ArenaDropOnPad, OneTapOnThePadCollectsItsDropAndTheNextPlacesTheMage) {
    for (const eng::Vector2 size : {eng::Vector2(1536, 1024), eng::Vector2(2340, 1080)}) {
        SCOPED_TRACE(size.x);
        start({"--battle-test=12"}, size);
        pass_intro();
        hud_->_on_shop_button_pressed("cannon");
        const CellId cell = combat_->build_cell_centers.begin()->first;  // copies: a resize rebuilds the map
        const eng::Vector2 stand = combat_->build_cell_centers.begin()->second;
        eng::RandomNumberGenerator probe = combat_->rng();
        while (probe.randf() > 0.5) {  // the roll drops
            combat_->rng().randf();
            probe = combat_->rng();
        }
        game::Enemy dead;
        dead.enemy_type = "earth";
        dead.position = stand;
        combat_->_roll_enemy_diamond_drop(&dead);
        DiamondDrop* drop = nullptr;
        for (const auto& c : combat_->collectible_container->get_children())
            if (auto* d = dynamic_cast<DiamondDrop*>(c.get()); d && d->cell == cell) drop = d;
        ASSERT_NE(drop, nullptr);
        frames(20);
        // The arena lays its pads out again for a new window size; the drop stays on its pad.
        const eng::Vector2 other = size.x == 1536 ? eng::Vector2(2340, 1080) : eng::Vector2(1536, 1024);
        for (const eng::Vector2 s : {other, size}) {
            tree_->set_viewport_size(s);
            frames(1);
            EXPECT_DOUBLE_EQ(drop->get_global_position().x, combat_->build_cell_centers.find(cell)->x) << s.x;
        }

        const eng::Rect2 pad = combat_->get_build_tile(cell)->hitbox;
        const eng::Vector2 tap_at = pad.position + eng::Vector2(pad.size.x * 0.5, 4.0);
        ASSERT_EQ(combat_->cell_from_position(tap_at), cell);
        ASSERT_FALSE(drop->can_collect_from_point(tap_at));
        const int diamonds = run_state_->diamonds;
        tap(tap_at);
        EXPECT_EQ(hud_->get_message(), "Recogiste un diamante.");
        EXPECT_EQ(run_state_->diamonds, diamonds + 1);
        EXPECT_EQ(combat_->get_tower_at(cell), nullptr);
        frames(1);
        tap(tap_at);
        EXPECT_EQ(hud_->get_message(), "Mago Oscuro invocado.");
        EXPECT_NE(combat_->get_tower_at(cell), nullptr);
        tree_.reset();
    }
}

}  // namespace
