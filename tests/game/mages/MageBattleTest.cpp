// A whole headless battle with the real mages, projectiles and enemies: the first battle of the
// stage, defended by a script that builds dark mages next to the route whenever the gold allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "../combat/FlowFixture.hpp"
#include "game/entities/Bullet.hpp"
#include "game/entities/Tower.hpp"

namespace {

using combat_test::FlowFixture;

class MageBattle : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        cm_->enemy_scene = [] { return std::make_unique<game::Enemy>(); };
        cm_->tower_scene = [] { return std::make_unique<game::Tower>(); };
        cm_->diamond_drop_scene = [] { return std::make_unique<game::DiamondDrop>(); };
    }

    // Free build cells, nearest to any route point first.
    std::vector<game::CellId> cells_by_route_distance() const {
        std::vector<std::pair<double, game::CellId>> scored;
        for (const auto& [cell, stand] : cm_->build_cell_centers) {
            double best = std::numeric_limits<double>::max();
            for (const game::WorldRoute& route : cm_->path_routes)
                for (const eng::Vector2& p : route) best = std::min(best, stand.distance_to(p));
            scored.emplace_back(best, cell);
        }
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<game::CellId> out;
        for (const auto& s : scored) out.push_back(s.second);
        return out;
    }

    // Builds one mage of `id` on the nearest free cell when the gold allows; true when it did.
    bool build_if_affordable(const std::string& id, int cost) {
        if (run_state_->gold < cost) return false;
        for (const game::CellId& cell : cells_by_route_distance())
            if (!cm_->get_tower_at(cell) && cm_->place_tower(id, cell)) return true;
        return false;
    }

    std::vector<game::Tower*> mages() const {
        std::vector<game::Tower*> out;
        for (const auto& c : cm_->tower_container->get_children())
            if (auto* t = dynamic_cast<game::Tower*>(c.get())) out.push_back(t);
        return out;
    }
};

TEST_F(MageBattle, FirstBattleDefendedByDarkMagesIsWon) {
    setup_battle("combat", 1, 0);
    run_state_->gold = game::RunState::BASE_BATTLE_START_GOLD;
    run_state_->lives = 20;
    const int cannon_cost = 60;
    ASSERT_TRUE(build_if_affordable("cannon", cannon_cost));
    ASSERT_EQ(mages().size(), 1u);
    EXPECT_TRUE(mages().front()->is_in_group("towers"));
    EXPECT_EQ(mages().front()->get_tower_id(), "cannon");

    cm_->set_speed(2.0);
    cm_->start_combat();
    int frames = 0;
    while (log_.won + log_.lost == 0 && frames < 80000) {
        if (frames % 32 == 0) build_if_affordable("cannon", cannon_cost);
        step();
        ++frames;
    }
    ASSERT_EQ(log_.won + log_.lost, 1) << "the battle did not end";
    EXPECT_EQ(log_.won, 1);
    EXPECT_EQ(log_.lost, 0);
    EXPECT_GT(run_state_->lives, 0);
    // Won by the mages, not by the lives: most enemies die before they reach the end.
    int total = 0;
    for (const eng::Variant& w : cm_->rounds) total += int(w.get("count", eng::Variant(0)).as_int(0));
    EXPECT_EQ(run_state_->total_kills + int(log_.leaked.size()), total);
    EXPECT_GE(run_state_->total_kills * 4, total * 3);
    EXPECT_GE(mages().size(), 2u);  // kill gold paid for more mages
    double dealt = 0.0;
    for (game::Tower* t : mages()) dealt += t->get_total_damage_dealt();
    EXPECT_GT(dealt, 0.0);
}

}  // namespace
