// Mage placement for gold, removal with a refund, kill drops on free build cells, tap and
// end-of-battle collection, and the completion diamonds' rings.
#include <gtest/gtest.h>

#include <cmath>

#include "FlowFixture.hpp"

namespace {

using combat_test::FlowFixture;
using combat_test::StillEnemy;
using combat_test::TestMage;
using game::CellId;
using game::DiamondDrop;

// The tests drive a real CombatManager through placing, removing, killing and collecting, and
// check gold, diamonds, the grid and the nodes left in its containers. SetUp prepares a battle, a
// drop factory and 500 gold, so price arithmetic starts from that number. Kill drops hang on the
// controller's random generator, which the helpers read ahead of or wind forward before a kill is
// staged. Nodes that are removed or collected stay children until the tree flushes, so tests flush
// before they count children.
class CombatPlacement : public FlowFixture {
protected:
    // The base SetUp must run first because it creates cm_ and run_state_. Gold is written last,
    // so the 500 holds whatever the battle setup did to it.
    void SetUp() override {
        FlowFixture::SetUp();
        setup_battle("combat", 1, 0);
        cm_->diamond_drop_scene = [] { return std::make_unique<DiamondDrop>(); };
        run_state_->gold = 500;
    }

    // Returns the live entry of the service's table, not a copy, so a price or flag set here is
    // what the controller reads at its next call.
    eng::Dictionary& tower(const std::string& id) {
        return tree_->service<game::ElementData>("ElementData")->TOWER_TYPES()[id].dict_mut();
    }

    // The result follows child order, so drops()[1] is a later drop than drops()[0]. Nodes queued
    // for deletion are left out, which makes a count right even before a flush. The vector is a
    // snapshot of non-owning pointers.
    std::vector<DiamondDrop*> drops() const {
        std::vector<DiamondDrop*> out;
        for (const auto& c : cm_->collectible_container->get_children())
            if (auto* d = dynamic_cast<DiamondDrop*>(c.get()); d && !d->is_queued_for_deletion()) out.push_back(d);
        return out;
    }

    // Bypasses the controller's own spawning: setup() is not called and no signal is connected. A
    // test that needs the controller to hear of the death must connect died itself or call the
    // roll directly.
    StillEnemy* enemy_at(const eng::Vector2& p, const std::string& type = "earth") {
        auto* e = cm_->enemy_container->add_child(std::make_unique<StillEnemy>());
        e->enemy_type = type;
        e->set_global_position(p);
        return e;
    }

    // Whether the controller's next drop roll succeeds (the roll is the generator's next number).
    bool next_roll_drops() const {
        // The probe is a copy, so looking ahead does not use up a number of the controller's own
        // sequence.
        eng::RandomNumberGenerator probe = cm_->rng();
        // A roll of exactly 0.5 still counts as a drop.
        return probe.randf() <= 0.5;
    }
    // Draws numbers until the next roll gives the wanted outcome.
    void force_roll(bool drops) {
        while (next_roll_drops() != drops) cm_->rng().randf();
    }
};

TEST_F(CombatPlacement, PlacingPaysAndStandsTheMageOnItsCell) {
    const CellId cell{3, 2};
    ASSERT_TRUE(cm_->place_tower("cannon", cell));
    // The cannon costs 60, and 500 - 60 = 440.
    EXPECT_EQ(run_state_->gold, 440);
    auto* mage = dynamic_cast<TestMage*>(cm_->get_tower_at(cell));
    ASSERT_NE(mage, nullptr);
    EXPECT_EQ(mage->get_parent(), cm_->tower_container);
    EXPECT_EQ(mage->get_global_position(), cm_->cell_to_world(cell));
    EXPECT_EQ(mage->tower_id, "cannon");
    EXPECT_EQ(mage->cell, cell);
    // Placing must sort the mage exactly once: zero would leave its draw order unset, two would
    // mean repeated work.
    EXPECT_EQ(mage->depth_sorts, 1);
    EXPECT_FALSE(cm_->get_build_tile(cell)->can_build_tower());

    // Refusals spend nothing.
    struct Case {
        const char* what;
        std::string id;
        CellId cell;
        int gold;
    };
    // Each row differs from a valid placement in one respect. The first four have 500 gold so that
    // money cannot be the reason; the last has a free build cell but 129 gold, short of that
    // mage's price.
    for (const Case& c : std::vector<Case>{{"occupied cell", "archer", cell, 500},
                                           {"unknown mage", "nobody", {1, 1}, 500},
                                           {"no such cell", "archer", {40, 40}, 500},
                                           {"a path cell", "archer", {0, 0}, 500},
                                           {"too little gold", "void_t", {1, 1}, 129}}) {
        SCOPED_TRACE(c.what);
        // Gold is set again for each row, so an earlier row cannot influence the comparison below.
        run_state_->gold = c.gold;
        EXPECT_FALSE(cm_->place_tower(c.id, c.cell));
        EXPECT_EQ(run_state_->gold, c.gold);
    }
    run_state_->gold = 500;
    // Cell (1, 1) takes mages in other tests, so with enough gold the cleared flag is the one
    // reason left to refuse.
    cm_->get_build_tile({1, 1})->buildable = false;
    EXPECT_FALSE(cm_->place_tower("archer", {1, 1}));
    EXPECT_EQ(run_state_->gold, 500);
    tree_->flush();
    // One child means that none of the refused calls left a mage behind in the container.
    EXPECT_EQ(cm_->tower_container->get_child_count(), 1u);
}

TEST_F(CombatPlacement, OnPathMagesNeedAFreePathCell) {
    // With the flag set the cell rule is reversed: a build cell is refused and the path cell (2,
    // 0) is accepted.
    tower("archer").set("on_path", true);
    EXPECT_FALSE(cm_->place_tower("archer", {1, 1}));  // a build cell
    ASSERT_TRUE(cm_->place_tower("archer", {2, 0}));
    EXPECT_EQ(cm_->get_tower_at({2, 0})->get_global_position(), cm_->cell_to_world({2, 0}));
    // Read after the first placement, so the check needs no knowledge of the archer's price.
    const int gold = run_state_->gold;
    EXPECT_FALSE(cm_->place_tower("archer", {2, 0}));
    EXPECT_EQ(run_state_->gold, gold);
}

TEST_F(CombatPlacement, PlacingWithoutAMageSceneRefunds) {
    // An empty factory makes the failure come from creating the mage, although id, cell and gold
    // are all valid.
    cm_->tower_scene = nullptr;
    // The capture has to exist before the call, or the message would be logged unseen.
    eng::LogCapture capture;
    EXPECT_FALSE(cm_->place_tower("cannon", {1, 1}));
    EXPECT_TRUE(capture.contains("CombatManager: tower_scene no asignado."));
    // A failed placement must leave no trace: full gold, an empty grid and a tile that can be
    // built on.
    EXPECT_EQ(run_state_->gold, 500);
    EXPECT_TRUE(cm_->grid.empty());
    EXPECT_TRUE(cm_->get_build_tile({1, 1})->can_build_tower());
}

TEST_F(CombatPlacement, RemovalRefundsFortyPercentOfTheCurrentPrice) {
    // Every refund is a whole number at 40 percent, for example 85 * 0.4 = 34, so the table does
    // not depend on how a fraction would be rounded.
    for (const auto& [price, refund] : std::vector<std::pair<int, int>>{{60, 24}, {75, 30}, {85, 34}, {90, 36}, {130, 52}}) {
        SCOPED_TRACE(price);
        // The price is changed before placing, so payment and refund use the same number in this
        // loop.
        tower("cannon").set("cost", price);
        run_state_->gold = 500;
        ASSERT_TRUE(cm_->place_tower("cannon", {2, 2}));
        cm_->remove_tower({2, 2});
        // For the price 75 this is 500 - 75 + 30 = 455.
        EXPECT_EQ(run_state_->gold, 500 - price + refund);
        EXPECT_FALSE(cm_->grid.has({2, 2}));
        EXPECT_TRUE(cm_->get_build_tile({2, 2})->can_build_tower());
        // Lets the removed mage leave the container before the next round; the child count of 0
        // after the loop relies on it.
        tree_->flush();
    }
    EXPECT_EQ(cm_->tower_container->get_child_count(), 0u);

    // A price tuned after placing refunds from the new price; an empty cell changes nothing.
    tower("cannon").set("cost", 60);
    run_state_->gold = 500;
    ASSERT_TRUE(cm_->place_tower("cannon", {2, 2}));
    tower("cannon").set("cost", 100);
    cm_->remove_tower({2, 2});
    // 60 was paid and 40 percent of 100 came back: 500 - 60 + 40 = 480.
    EXPECT_EQ(run_state_->gold, 480);
    // The mage is already gone, so a second removal must not refund twice. Cell (5, 5) has had no
    // mage in this test.
    cm_->remove_tower({2, 2});
    cm_->remove_tower({5, 5});
    EXPECT_EQ(run_state_->gold, 480);
    // The cell takes a new mage again.
    EXPECT_TRUE(cm_->place_tower("cannon", {2, 2}));
}

TEST_F(CombatPlacement, KillDropsLieOnTheNearestFreeBuildCell) {
    // Cell (1, 1) is nearest to a kill at its stand point; a mage on it sends the drop on.
    const eng::Vector2 at = cm_->cell_to_world({1, 1});
    ASSERT_TRUE(cm_->place_tower("cannon", {1, 1}));
    // Forced just before the kill, because any draw in between would use up the prepared number.
    force_roll(true);
    // The kill lies 3 px off the stand point, so distances are measured from the enemy and not
    // from a cell centre.
    const eng::Vector2 kill_at = at + eng::Vector2(3, 0);
    StillEnemy* e = enemy_at(kill_at);
    // enemy_at connects nothing, so the handler is wired by hand. kill() emits died at once, and
    // the drop can be checked without stepping a frame.
    e->died.connect([this](game::Enemy* dead) { cm_->_on_enemy_died(dead); });
    e->kill();
    ASSERT_EQ(drops().size(), 1u);
    const CellId first = drops()[0]->cell;
    EXPECT_NE(first, (CellId{1, 1}));
    EXPECT_EQ(drops()[0]->get_global_position(), cm_->cell_to_world(first));
    EXPECT_EQ(drops()[0]->amount, 1);
    const double chosen = cm_->cell_to_world(first).distance_to(kill_at);
    // Checks the choice by brute force: no build cell other than the occupied one may be closer
    // than the chosen one. The 1e-9 absorbs rounding when the chosen cell is compared with itself.
    for (const auto& [cell, stand] : cm_->build_cell_centers)
        if (cell != CellId{1, 1}) {
            EXPECT_GE(stand.distance_to(kill_at) + 1e-9, chosen);
        }

    // A second kill at the same place skips the cell that already holds a drop.
    force_roll(true);
    // Calls the roll directly, so this enemy needs no signal and stays alive.
    cm_->_roll_enemy_diamond_drop(enemy_at(at));
    ASSERT_EQ(drops().size(), 2u);
    EXPECT_NE(drops()[1]->cell, first);

    // A failed roll drops nothing and credits nothing.
    force_roll(false);
    const int diamonds = run_state_->diamonds;
    cm_->_roll_enemy_diamond_drop(enemy_at(at));
    EXPECT_EQ(drops().size(), 2u);
    EXPECT_EQ(run_state_->diamonds, diamonds);
    // An enemy without a type, or no drop scene, yields nothing.
    force_roll(true);
    cm_->_roll_enemy_diamond_drop(enemy_at(at, ""));
    cm_->diamond_drop_scene = nullptr;
    // The call before may have used the forced number, so the roll is forced again. The missing
    // scene must then be the reason that nothing appears.
    force_roll(true);
    cm_->_roll_enemy_diamond_drop(enemy_at(at));
    EXPECT_EQ(drops().size(), 2u);
    EXPECT_EQ(run_state_->diamonds, diamonds);
}

TEST_F(CombatPlacement, KillDropsHalfTheTimeAndCreditsAtOnceWhenNoCellIsFree) {
    int dropped = 0;
    for (int i = 0; i < 400; ++i) {
        const size_t before = drops().size();
        // The roll is deliberately not forced here, since the loop measures the real drop rate.
        cm_->_roll_enemy_diamond_drop(enemy_at({700, 500}));
        if (drops().size() > before) ++dropped;
        // Clearing the field after each roll keeps build cells free, so a successful roll shows up
        // as a node and not as a direct credit.
        for (DiamondDrop* d : drops()) d->collect();
        tree_->flush();
    }
    // 400 rolls at one half give 200 on average with a standard deviation of 10, so the limits lie
    // four deviations out. The fixture's fixed seed makes the count repeatable.
    EXPECT_GT(dropped, 160);
    EXPECT_LT(dropped, 240);

    // Every build cell holds a mage or a drop: the diamond is credited at once.
    const std::vector<CellId> cells = cm_->build_cell_centers.keys();
    // Enough gold to put a mage on every second cell without a refusal.
    run_state_->gold = 9999;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Even indices get a mage and odd ones a drop. A kill exactly on a free cell's stand point
        // has distance 0, so the drop lands on that cell and fills the field as planned.
        if (i % 2 == 0) {
            ASSERT_TRUE(cm_->place_tower("cannon", cells[i]));
        } else {
            force_roll(true);
            cm_->_roll_enemy_diamond_drop(enemy_at(cm_->cell_to_world(cells[i])));
        }
    }
    // Odd indices number size / 2 rounded down: with 5 cells they are 1 and 3, which makes 2
    // drops.
    ASSERT_EQ(drops().size(), cells.size() / 2);
    const int diamonds = run_state_->diamonds;
    force_roll(true);
    cm_->_roll_enemy_diamond_drop(enemy_at({700, 500}));
    EXPECT_EQ(run_state_->diamonds, diamonds + 1);
    EXPECT_EQ(drops().size(), cells.size() / 2);
}

TEST_F(CombatPlacement, TapsCollectTheNearestDropOnly) {
    ASSERT_TRUE(cm_->spawn_completion_diamond_drops(0) == 0);
    auto* a = cm_->collectible_container->add_child(std::make_unique<DiamondDrop>());
    a->set_global_position({500, 500});
    // INVALID_CELL marks a drop that holds no build cell, so its position is free to choose.
    a->setup(2, game::INVALID_CELL);
    auto* b = cm_->collectible_container->add_child(std::make_unique<DiamondDrop>());
    b->set_global_position({520, 500});
    b->setup(3, game::INVALID_CELL);
    const int diamonds = run_state_->diamonds;
    EXPECT_TRUE(cm_->try_collect_diamond_at({512, 500}));  // 8 px from b, 12 from a
    EXPECT_EQ(run_state_->diamonds, diamonds + 3);
    // Read before any flush, while the collected node still exists.
    EXPECT_TRUE(b->is_collected());
    EXPECT_FALSE(a->is_collected());
    // The remaining drop is about 566 px away, out of reach of the tap.
    EXPECT_FALSE(cm_->try_collect_diamond_at({900, 900}));
    EXPECT_EQ(run_state_->diamonds, diamonds + 3);
}

TEST_F(CombatPlacement, CollectAllCreditsTheSumOnceAndLeavesOtherCollectibles) {
    cm_->spawn_completion_diamond_drops(5);
    // A plain node in the same container stands for other collectibles: it must be neither counted
    // nor freed.
    auto* crystal = cm_->collectible_container->add_child(std::make_unique<eng::Node2D>("Crystal"));
    int writes = 0;
    // Connected after the spawn, so it counts writes made by collecting. Five drops of 1 must
    // arrive as one write of 5.
    run_state_->diamonds_changed.connect([&](int) { ++writes; });
    const int diamonds = run_state_->diamonds;
    EXPECT_EQ(cm_->collect_all_diamond_drops(), 5);
    EXPECT_EQ(run_state_->diamonds, diamonds + 5);
    EXPECT_EQ(writes, 1);
    tree_->flush();
    EXPECT_EQ(cm_->collectible_container->get_child_count(), 1u);
    EXPECT_EQ(cm_->collectible_container->get_child(0), crystal);
    // With no drops left the call must not write the total at all, so the signal count stays at 1.
    EXPECT_EQ(cm_->collect_all_diamond_drops(), 0);
    EXPECT_EQ(writes, 1);
}

TEST_F(CombatPlacement, CompletionDiamondsLieOnThreeRings) {
    EXPECT_EQ(cm_->spawn_completion_diamond_drops(7), 7);
    const std::vector<DiamondDrop*> d = drops();
    ASSERT_EQ(d.size(), 7u);
    const eng::Rect2 rect = cm_->get_battle_rect();
    const eng::Vector2 c = rect.position + rect.size * 0.5;
    // The radius is 36 + 18 * (i mod 3): drop 4 has remainder 1 and lies at 54.
    const double radii[] = {36, 54, 72, 36, 54, 72, 36};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const eng::Vector2 off = d[i]->get_global_position() - c;
        EXPECT_NEAR(off.length(), radii[i], 1e-9);
        const double a = std::atan2(off.y, off.x);
        // Drops split the full turn evenly. remainder() brings the angle into atan2's range: for i
        // = 5, 4.488 becomes -1.795.
        const double want = std::remainder(2 * M_PI * i / 7, 2 * M_PI);
        // The difference is wrapped once more, so two angles on either side of the half turn still
        // compare as equal.
        EXPECT_NEAR(std::remainder(a - want, 2 * M_PI), 0.0, 1e-9);
        EXPECT_EQ(d[i]->amount, 1);
        EXPECT_EQ(d[i]->cell, game::INVALID_CELL);
    }
    // Completion drops occupy no build cell: a kill drop still finds the cell under them.
    EXPECT_NE(cm_->_find_drop_cell(c), game::INVALID_CELL);

    // No drop scene: credited at once. A replayed node yields its fraction.
    cm_->diamond_drop_scene = nullptr;
    const int diamonds = run_state_->diamonds;
    EXPECT_EQ(cm_->spawn_completion_diamond_drops(4), 4);
    EXPECT_EQ(run_state_->diamonds, diamonds + 4);
    run_state_->current_node_replay = true;
    run_state_->current_battle_replay_diamond_fraction = 0.0;
    // Under these replay settings 10 requested diamonds yield 2, and the return value is the
    // reduced number.
    EXPECT_EQ(cm_->spawn_completion_diamond_drops(10), 2);
    EXPECT_EQ(cm_->spawn_completion_diamond_drops(-3), 0);
    // A drop scene that makes something else credits every drop directly.
    cm_->diamond_drop_scene = [] { return std::make_unique<eng::Node2D>("NotADrop"); };
    // Replay is switched off again, or the 3 below would be reduced too.
    run_state_->current_node_replay = false;
    // Read afresh, because the replay calls above may have changed the total.
    const int before = run_state_->diamonds;
    EXPECT_EQ(cm_->spawn_completion_diamond_drops(3), 3);
    EXPECT_EQ(run_state_->diamonds, before + 3);
    // The seven drops are those of the first spawn; neither the empty factory nor the wrong node
    // type added one.
    EXPECT_EQ(drops().size(), 7u);
}

}  // namespace
