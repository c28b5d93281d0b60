// Whole headless battles with real enemies walking the routes: set up a node, place mages,
// start, step fixed frames and read gold, lives, waves, kills and the signals.
#include <gtest/gtest.h>

#include "FlowFixture.hpp"
#include "game/entities/Tower.hpp"

namespace {

using combat_test::FlowFixture;

// Hits every enemy in reach for `damage` once per `period` seconds of game time.
class ZapMage : public eng::Node2D, public game::PlaceableTower {
public:
    ZapMage() : eng::Node2D("Tower") {}
    std::string tower_id;
    // The cooldown starts at zero, so the first processed frame already strikes.
    double reach = 170.0, damage = 4.0, period = 0.4, cooldown = 0.0;
    void setup(const std::string& id, const game::CellId&) override { tower_id = id; }
    std::string get_tower_id() const override { return tower_id; }
    void _process(double delta) override {
        cooldown -= delta;
        if (cooldown > 0.0) return;
        // The cooldown restarts from the full period and drops any overshoot. At 3x a frame of
        // 1/64 s counts as 0.046875 s, so 0.4 s takes 9 frames, or about 0.42 s of game time.
        cooldown = period;
        for (eng::Node* n : get_tree()->get_nodes_in_group("enemies")) {
            auto* e = dynamic_cast<game::Enemy*>(n);
            // An enemy killed by another mage in the same frame can still be in the group until it
            // is freed, so those marked for deletion are skipped and not hit again.
            if (e && !e->is_queued_for_deletion() && e->get_global_position().distance_to(get_global_position()) <= reach)
                e->take_damage(damage);
        }
    }
};

class CombatBattle : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // These factories use cm_, so they are set after the base set-up has run.
        cm_->enemy_scene = [] { return std::make_unique<game::Enemy>(); };
        cm_->tower_scene = [] { return std::make_unique<ZapMage>(); };
        cm_->diamond_drop_scene = [] { return std::make_unique<game::DiamondDrop>(); };
    }
    // Reads the waves the controller holds now, so it has to be called after setup_battle has
    // filled them. A wave without a count adds nothing.
    int total_enemies() const {
        int n = 0;
        for (const eng::Variant& w : cm_->rounds) n += static_cast<int>(w.get("count", eng::Variant(0)).as_int(0));
        return n;
    }
    // Starts the battle at 3x and steps it until it is won or lost.
    void play_out() {
        cm_->set_speed(3.0);
        cm_->start_combat();
        // The frame limit keeps a stuck battle from looping forever. A failed assertion here
        // leaves just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(step_until([&] { return log_.won + log_.lost > 0; }, 60000));
    }
    // Won with kills, and every enemy either killed or leaked.
    void expect_won_with_every_enemy_counted() const {
        EXPECT_EQ(log_.won, 1);
        EXPECT_GT(run_state_->total_kills, 0);
        // The sum catches an enemy that vanishes uncounted as well as one that is counted both as
        // killed and as leaked.
        EXPECT_EQ(run_state_->total_kills + static_cast<int>(log_.leaked.size()), total_enemies());
    }
};

TEST_F(CombatBattle, UndefendedBattleLeaksEveryEnemyAndIsStillWon) {
    setup_battle("combat", 1, 0);
    const int enemies = total_enemies();
    ASSERT_EQ(enemies, 18);  // 4, 6, 8
    // Twenty lives outlast eighteen leaks at one life apiece and leave 2, so the battle can reach
    // its victory.
    run_state_->lives = 20;
    ASSERT_NO_FATAL_FAILURE(play_out());
    EXPECT_EQ(log_.won, 1);
    EXPECT_EQ(log_.lost, 0);
    EXPECT_EQ(run_state_->lives, 20 - enemies);
    EXPECT_EQ(static_cast<int>(log_.leaked.size()), enemies);
    EXPECT_EQ(log_.cleared, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(log_.started.size(), 3u);
    // The pair is the wave's index from zero and the number of waves, so the third of three is (2,
    // 3).
    EXPECT_EQ(log_.started[2], std::make_pair(2, 3));
    EXPECT_EQ(run_state_->total_kills, 0);
    // The battle ran at 3x, so its end must have put the tree's clock back.
    EXPECT_EQ(tree_->get_time_scale(), 1.0);
}

TEST_F(CombatBattle, DefendedBattleKillsEnemiesAndPaysForThem) {
    setup_battle("combat", 1, 0);
    run_state_->gold = 1000;
    // Mages on the build cells nearest the route's first half.
    const game::WorldRoute route = cm_->get_path_route(0);
    int placed = 0;
    for (const auto& [cell, stand] : cm_->build_cell_centers) {
        bool near = false;
        // Distance is measured to the route's points and not to the stretches between them, so a
        // cell beside a long straight may not count as near.
        for (size_t i = 0; i < route.size() / 2; ++i) near = near || stand.distance_to(route[i]) < 120.0;
        // The limit is tested before place_tower, because that call spends gold and would
        // otherwise put down a ninth mage. A refused cell is not counted.
        if (near && placed < 8 && cm_->place_tower("archer", cell)) ++placed;
    }
    ASSERT_GE(placed, 4);
    // Taken after the purchases, so the comparison below sees just what the battle paid.
    const int gold_after_building = run_state_->gold;
    ASSERT_NO_FATAL_FAILURE(play_out());
    expect_won_with_every_enemy_counted();
    EXPECT_GT(run_state_->gold, gold_after_building);
    // Half of the kills, give or take, left a diamond on a free build cell.
    int drops = 0;
    for (const auto& c : cm_->collectible_container->get_children())
        if (auto* d = dynamic_cast<game::DiamondDrop*>(c.get())) {
            ++drops;
            EXPECT_FALSE(cm_->get_tower_at(d->cell));
        }
    // Collecting must report as many drops as were counted in the container by hand.
    EXPECT_EQ(cm_->collect_all_diamond_drops(), drops);
}

TEST_F(CombatBattle, RealMagesAreSetUpOnTheirCellAndRefundTheirPrice) {
    setup_battle("combat", 1, 0);
    // Replaces the test mage for placements from here on, so it has to come before place_tower.
    cm_->tower_scene = [] { return std::make_unique<game::Tower>(); };
    run_state_->gold = 1000;
    ASSERT_TRUE(cm_->place_tower("lancer", {4, 3}));
    auto* mage = dynamic_cast<game::Tower*>(cm_->get_tower_at({4, 3}));
    ASSERT_NE(mage, nullptr);
    EXPECT_EQ(mage->tower_id, "lancer");
    EXPECT_EQ(mage->cell, (game::CellId{4, 3}));
    EXPECT_EQ(mage->get_global_position(), cm_->cell_to_world({4, 3}));
    EXPECT_GT(mage->rate, 0.0);
    const int price = static_cast<int>(
        tree_->service<game::ElementData>("ElementData")->TOWER_TYPES().get("lancer", eng::Variant()).get("cost").as_int());
    EXPECT_EQ(run_state_->gold, 1000 - price);
    cm_->remove_tower({4, 3});
    // The refund is 40 percent of the price with the fraction cut off: a price of 57 would give
    // 22.8 and so return 22.
    EXPECT_EQ(run_state_->gold, 1000 - price + static_cast<int>(price * 0.4));
}

TEST_F(CombatBattle, RealMagesDefendABattle) {
    setup_battle("combat", 1, 0);
    cm_->tower_scene = [] { return std::make_unique<game::Tower>(); };
    run_state_->gold = 2000;
    const game::WorldRoute route = cm_->get_path_route(0);
    int placed = 0;
    for (const auto& [cell, stand] : cm_->build_cell_centers) {
        bool near = false;
        for (const eng::Vector2& p : route) near = near || stand.distance_to(p) < 110.0;
        // The kind follows the number placed so far, even for archer and odd for cannon. A refused
        // cell leaves that number alone, so the next cell is tried with the same kind.
        if (near && placed < 10 && cm_->place_tower(placed % 2 ? "cannon" : "archer", cell)) ++placed;
    }
    ASSERT_GE(placed, 6);
    ASSERT_NO_FATAL_FAILURE(play_out());
    expect_won_with_every_enemy_counted();
}

}  // namespace
