// A seeded battle repeats: every gameplay roll (spawn routes and order, the lancer's second hit,
// the heat aura's overheat, diamond drops) comes from the battle controller's own generator.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FlowFixture.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/Tower.hpp"

namespace {

using combat_test::FlowFixture;
using combat_test::FlowLog;

struct Outcome {
    int kills = 0, leaks = 0, gold = 0, lives = 0, drops = 0;
    double lancer_damage = 0.0;
    bool operator==(const Outcome& o) const {
        return kills == o.kills && leaks == o.leaks && gold == o.gold && lives == o.lives && drops == o.drops &&
               lancer_damage == o.lancer_damage;
    }
};

class BattleReplay : public FlowFixture {
protected:
    // One battle from a fresh tree: a few real mages whose rolls matter, played out at 3x.
    Outcome play(uint64_t seed) {
        tree_.reset();
        start_tree();
        cm_->enemy_scene = [] { return std::make_unique<game::Enemy>(); };
        cm_->tower_scene = [] { return std::make_unique<game::Tower>(); };
        cm_->diamond_drop_scene = [] { return std::make_unique<game::DiamondDrop>(); };
        FlowLog log;
        log.attach(cm_);
        cm_->rng().set_seed(seed);
        // Whatever else draws from the global source must not change the battle.
        eng::RandomNumberGenerator::global().set_seed(seed * 31 + static_cast<uint64_t>(++plays_));
        setup_battle("combat", 3, 2);
        run_state_->gold = 400;
        run_state_->lives = 20;
        run_state_->tower_upgrade_levels.set("lancer:double_hit", 5);  // half the hits strike twice

        const game::WorldRoute route = cm_->get_path_route(0);
        const char* kinds[] = {"lancer", "lancer", "cannon"};
        size_t placed = 0;
        std::vector<game::Tower*> mages;
        for (const auto& [cell, stand] : cm_->build_cell_centers) {
            if (placed == std::size(kinds)) break;
            bool near = false;
            for (size_t i = route.size() / 3; i < route.size(); ++i) near = near || stand.distance_to(route[i]) < 110.0;
            if (!near || !cm_->place_tower(kinds[placed], cell)) continue;
            mages.push_back(dynamic_cast<game::Tower*>(cm_->get_tower_at(cell)));
            ++placed;
        }
        EXPECT_EQ(placed, std::size(kinds));
        if (!mages.empty() && mages.back()) mages.back()->set_heat_aura_enabled(true);  // overheats at random

        cm_->set_speed(3.0);
        cm_->start_combat();
        const bool ended = step_until([&] { return log.won + log.lost > 0; }, 60000);
        EXPECT_TRUE(ended);

        Outcome out;
        out.kills = run_state_->total_kills;
        out.leaks = static_cast<int>(log.leaked.size());
        out.gold = static_cast<int>(run_state_->gold);
        out.lives = run_state_->lives;
        for (const auto& c : cm_->collectible_container->get_children())
            out.drops += dynamic_cast<game::DiamondDrop*>(c.get()) ? 1 : 0;
        for (game::Tower* m : mages)
            if (m && m->tower_id == "lancer") out.lancer_damage += m->get_total_damage_dealt();
        return out;
    }
    int plays_ = 0;
};

TEST_F(BattleReplay, TheSameSeedPlaysTheSameBattle) {
    const Outcome first = play(2024);
    const Outcome again = play(2024);
    // A battle that both killed and leaked, so the rolls had something to decide.
    EXPECT_GT(first.kills, 0);
    EXPECT_GT(first.leaks, 0);
    EXPECT_EQ(first.kills, again.kills);
    EXPECT_EQ(first.leaks, again.leaks);
    EXPECT_EQ(first.gold, again.gold);
    EXPECT_EQ(first.lives, again.lives);
    EXPECT_EQ(first.drops, again.drops);
    EXPECT_EQ(first.lancer_damage, again.lancer_damage);

    // Another seed takes other rolls somewhere in the battle.
    const Outcome other = play(77);
    EXPECT_FALSE(other == first);
}

// A battle scene draws its waves while it enters the tree: a seed given to the controller before
// that is the one its draws come from (a benchmark replays whole scenes so); without one every
// controller draws afresh.
TEST(CombatManagerSeed, ASeedGivenBeforeEnteringTheTreeIsTheOneItDrawsFrom) {
    eng::SceneTree tree;
    auto draws = [&tree](uint64_t seed) {
        auto made = std::make_unique<game::CombatManager>();
        made->seed_on_enter = seed;
        game::CombatManager* cm = tree.get_root()->add_child(std::move(made));
        std::vector<uint32_t> out;
        for (int i = 0; i < 4; ++i) out.push_back(cm->rng().randi());
        cm->queue_free();
        tree.flush();
        return out;
    };
    EXPECT_EQ(draws(5), draws(5));
    EXPECT_NE(draws(5), draws(6));
    EXPECT_NE(draws(0), draws(0));
}

}  // namespace
