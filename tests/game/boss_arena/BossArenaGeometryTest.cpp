// The arena's field: rows of build spots, the constants file with its fall-backs, the cells,
// pads, routes and speed factors handed to the battle controller, and a resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "BossArenaFixture.hpp"
#include "engine/render/Path2D.hpp"
#include "game/combat/BuildPad.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/entities/Enemy.hpp"
#include "game/scenes/BossArenaGeometry.hpp"

namespace arena_test {
namespace {

using eng::Vector2;
using game::BossArenaGeometry;

// The shipped spots sit in clear bands: heights within a row differ by at most 16 (633 to 649 in
// the fifth), while neighbouring rows are at least 71 apart (313 to 384). Within a row the spots
// are ordered by x, which puts the two west pads before the two east ones.
TEST(BossArenaRows, TheShippedSpotsGiveSixRowsOfFourWestPairThenEastPair) {
    const auto g = BossArenaGeometry::defaults();
    const auto rows = BossArenaGeometry::group_rows(g.build_spots);
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<std::vector<Vector2>> expected{
        {{469, 308}, {586, 302}, {986, 313}, {1106, 312}}, {{462, 386}, {586, 384}, {989, 391}, {1113, 389}},
        {{448, 471}, {568, 467}, {993, 465}, {1120, 469}}, {{435, 551}, {561, 554}, {994, 549}, {1130, 551}},
        {{419, 638}, {554, 639}, {1002, 633}, {1139, 649}}, {{407, 732}, {545, 723}, {1008, 728}, {1144, 739}}};
    EXPECT_EQ(rows, expected);
    // Any input order gives the same rows.
    auto shuffled = g.build_spots;
    // A fixed seed repeats the same twenty orders on each run, so a failure can be reproduced.
    // Each shuffle starts from the order the last one left.
    std::mt19937 gen(7);
    for (int i = 0; i < 20; ++i) {
        std::shuffle(shuffled.begin(), shuffled.end(), gen);
        EXPECT_EQ(BossArenaGeometry::group_rows(shuffled), expected);
    }
}

TEST(BossArenaRows, GroupingIsByHeightEvenWhereCloseInYIsNotTransitive) {
    struct Case {
        std::vector<Vector2> in;
        std::vector<std::vector<Vector2>> rows;
    };
    // In the three-point cases the third spot is measured against the row so far. Heights 0 and 30
    // give 15, and 60 lies 45 from that, past the tolerance, so it opens a row. Heights 0 and 20
    // give 10, and 40 lies 30 away, so it joins although it is 40 from the first spot. Each
    // finished row is then ordered by x, which is why the spot at x = 100 leads.
    const std::vector<Case> cases{
        {{}, {}},
        {{{5, 5}}, {{{5, 5}}}},
        // a~b and b~c in y but not a~c: the row's running height (15 after b) decides, not pairs.
        {{{300, 0}, {100, 30}, {200, 60}}, {{{100, 30}, {300, 0}}, {{200, 60}}}},
        {{{300, 0}, {100, 20}, {200, 40}}, {{{100, 20}, {200, 40}, {300, 0}}}},
        // Exactly at the tolerance joins; just past it starts a new row.
        {{{0, 0}, {10, 36.45}}, {{{0, 0}, {10, 36.45}}}},
        {{{0, 0}, {10, 36.5}}, {{{0, 0}}, {{10, 36.5}}}},
        // Equal heights come left to right.
        {{{30, 100}, {10, 100}, {20, 100}}, {{{10, 100}, {20, 100}, {30, 100}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(BossArenaGeometry::group_rows(c.in), c.rows);
}

// The tests on this fixture overwrite or delete the constants file, so data_dir_ must be a folder
// of the test's own, and each change has to be made before the geometry is loaded.
class BossArenaConstants : public BossArenaFixture {
protected:
    std::string path() const { return data_dir_ + "/constants/BossArena.consts"; }
};

TEST_F(BossArenaConstants, TheShippedFileHoldsTheArenasValuesInTheEditorsLayout) {
    eng::OS::init_for_tests(root_ + "/user", data_dir_, {});
    const auto g = BossArenaGeometry::load();
    const auto d = BossArenaGeometry::defaults();
    EXPECT_EQ(g.routes, d.routes);
    EXPECT_EQ(g.build_spots, d.build_spots);
    EXPECT_EQ(g.placement_offset, Vector2(2, 16));
    // The editors' save of the same values leaves the file as it is.
    const std::string text = testfiles::read_text(path());
    // Both save calls edit this one string in place, so the comparison at the end covers the route
    // blocks and the pad block together, down to spacing and number format.
    std::string saved = text;
    game::TextEditReport report;
    game::GeometryBlocks::save_boss_routes(saved, {d.routes[0], d.routes[1], d.routes[2]}, report);
    game::GeometryBlocks::save_boss_pads(saved, {d.build_spots, d.placement_offset}, report);
    EXPECT_EQ(saved, text);
}

TEST_F(BossArenaConstants, ABlockThatCannotBeReadKeepsTheDefaultsAndTheRestLoads) {
    std::string text = testfiles::read_text(path());
    // The west route loses its closing bracket's partner; the spots hold a non-point.
    const size_t west = text.find("const BOSS_WEST_ROUTE_PX");
    // The search starts at the block's name so that an equal point earlier in the file is not hit.
    // The 22 is the length of the replaced text with its comma. If the name or the point is not
    // found, replace gets npos and throws, so the test cannot go on with an undamaged file.
    text.replace(text.find("Vector2(345.0, 309.0),", west), 22, "Vector2(345.0, ,");
    const size_t spots = text.find("const BOSS_BUILD_SPOTS_PX");
    text.replace(text.find("Vector2(469.0, 308.0),", spots), 22, "\"pad\",");
    // This edit is valid and differs from the built-in value. Reading (900, 150) back shows that
    // the file was really used and that the two damaged blocks did not send the whole load to the
    // defaults.
    text.replace(text.find("Vector2(858.0, 144.0)"), 21, "Vector2(900.0, 150.0)");
    testfiles::write_text(path(), text);
    eng::OS::init_for_tests(root_ + "/user", data_dir_, {});
    const auto g = BossArenaGeometry::load();
    const auto d = BossArenaGeometry::defaults();
    EXPECT_EQ(g.routes[0].front(), Vector2(900, 150));  // read from the file
    EXPECT_EQ(g.routes[1], d.routes[1]);
    EXPECT_EQ(g.build_spots, d.build_spots);
}

TEST_F(BossArenaConstants, AMissingFileGivesTheBuiltInArena) {
    // The file has to be gone before start(), which builds the arena whose geometry is checked
    // below.
    std::filesystem::remove(path());
    start();
    EXPECT_EQ(arena_->geometry().build_spots.size(), 24u);
    EXPECT_EQ(combat_->build_tiles.size(), 24u);
}

class BossArenaField : public BossArenaFixture {};

TEST_F(BossArenaField, CellsPadsRoutesAndFactorsComeFromTheArena) {
    start({"--battle-test=12"}, {1536, 1024});
    const auto g = BossArenaGeometry::defaults();
    // 24 cells (1..4, 1..6), 76 x 76 boxes centred on the spots, mages at spot + (2, 16).
    ASSERT_EQ(combat_->build_tiles.size(), 24u);
    const auto rows = BossArenaGeometry::group_rows(g.build_spots);
    // Cells count from 1 and are named column first, while the grouped rows count from 0. Cell (2,
    // 3) is therefore rows[2][1], the spot (568, 467), and its tower stands at (570, 483) in
    // design pixels.
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 4; ++c) {
            auto tile = combat_->get_build_tile(game::CellId(c, r));
            ASSERT_TRUE(tile) << c << "," << r;
            const Vector2 spot = rows[size_t(r - 1)][size_t(c - 1)];
            EXPECT_NEAR(tile->hitbox.center().distance_to(combat_->design_to_screen(spot)), 0.0, 1.0);
            // The 76 is in design pixels, so it is scaled by the battle rectangle's width over the
            // design width of 1536.
            EXPECT_NEAR(tile->hitbox.size.x, 76.0 * combat_->get_battle_rect().size.x / 1536.0, 0.5);
            EXPECT_NEAR(tile->world_position.distance_to(combat_->design_to_screen(spot + Vector2(2, 16))), 0.0, 1.0);
        }
    auto* pads = arena_->find_child("TowerPads");
    ASSERT_NE(pads, nullptr);
    ASSERT_EQ(pads->get_child_count(), 24u);
    // Pad names follow the cell order, column then row, and the children are laid out row by row:
    // the first is column 1 of row 1, the last column 4 of row 6.
    EXPECT_EQ(pads->get_children().front()->get_name(), "TowerPad_1_1");
    EXPECT_EQ(pads->get_children().back()->get_name(), "TowerPad_4_6");

    ASSERT_EQ(combat_->path_routes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& route = combat_->path_routes[size_t(i)];
        EXPECT_NEAR(route.front().distance_to(combat_->design_to_screen(g.routes[size_t(i)].front())), 0, 0.5);
        EXPECT_NEAR(route.back().distance_to(combat_->design_to_screen(Vector2(768, 928))), 0, 0.5);
        // Routes are held as closely spaced screen points, at most 5 apart; the extra 0.01 absorbs
        // rounding.
        for (size_t k = 1; k < route.size(); ++k) EXPECT_LE(route[k - 1].distance_to(route[k]), 5.01);
    }
    EXPECT_DOUBLE_EQ(combat_->enemy_speed_multiplier, 0.5);
    EXPECT_DOUBLE_EQ(combat_->_get_route_enemy_speed_multiplier(0), 0.72);
    EXPECT_DOUBLE_EQ(combat_->_get_route_spawn_interval_multiplier(0), 1.22);
    EXPECT_DOUBLE_EQ(combat_->_get_route_spawn_gap_multiplier(0), 1.35);
    for (int r : {1, 2}) {
        EXPECT_DOUBLE_EQ(combat_->_get_route_enemy_speed_multiplier(r), 1.0);
        EXPECT_DOUBLE_EQ(combat_->_get_route_spawn_gap_multiplier(r), 1.0);
    }
    EXPECT_FALSE(combat_->show_path_overlay);
}

TEST_F(BossArenaField, AResizeRebuildsCellsPadsAndRoutesAndEnemiesKeepTheirRoute) {
    start();
    pass_intro();
    // Plenty of gold, so that the price cannot stop the placement.
    run_state_->gold = 9999;
    ASSERT_TRUE(combat_->place_tower("cannon", game::CellId(2, 3)));
    game::Enemy* walker = nullptr;
    // Waits up to 1200 frames for a wave to bring its first enemy, and stops as soon as one is
    // found.
    for (int i = 0; i < 60 * 20 && !walker; ++i) {
        frames(1);
        for (const auto& c : combat_->enemy_container->get_children())
            if (auto* e = dynamic_cast<game::Enemy*>(c.get())) walker = e;
    }
    ASSERT_NE(walker, nullptr);
    // The raw pointer would dangle if the rebuild freed the enemy; the reference lets the test ask
    // before it reads.
    eng::NodeRef<game::Enemy> ref(walker);
    const int route = walker->get_route_index();
    tree_->set_viewport_size({2400, 1080});
    frames(2);
    ASSERT_TRUE(ref.valid());
    EXPECT_EQ(ref->get_route_index(), route);
    EXPECT_EQ(ref->path_points, combat_->path_routes[size_t(route)]);  // walks on along the rebuilt route
    EXPECT_EQ(combat_->build_tiles.size(), 24u);
    const auto g = BossArenaGeometry::defaults();
    EXPECT_NEAR(combat_->path_routes[1].front().distance_to(combat_->design_to_screen(g.routes[1].front())), 0, 0.5);
    auto* pads = arena_->find_child("TowerPads");
    int occupied = 0;
    // Pads queued for deletion may still hang under the parent after the rebuild. Counting them
    // could report the one cannon twice, so they are passed over.
    for (const auto& c : pads->get_children())
        if (auto* p = dynamic_cast<game::BuildPad*>(c.get()); p && !p->is_queued_for_deletion()) {
            if (p->is_occupied) {
                ++occupied;
                EXPECT_EQ(p->get_name(), "TowerPad_2_3");
            }
        }
    EXPECT_EQ(occupied, 1);
    // The bar follows the smaller of the two ratios: 1080 / 1024 is about 1.055, against 2400 /
    // 1536, about 1.56.
    EXPECT_NEAR(arena_->boss_bar_panel()->get_scale().x, 1080.0 / 1024.0, 0.01);
}

}  // namespace
}  // namespace arena_test
