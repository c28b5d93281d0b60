// Battlefield geometry of the battle controller: layouts from the constants file, the battle
// rectangle, design-to-screen mapping, build and path cells, tap picking and resizing.
#include <gtest/gtest.h>

#include <regex>

#include "CombatTestFixture.hpp"
#include "engine/core/Log.hpp"
#include "game/ui/ScreenFit.hpp"

namespace {

using combat_test::CombatFixture;
using combat_test::FakeEnemy;
using combat_test::FakeMage;
using eng::Rect2;
using eng::Vector2;
using game::CellId;
using game::CombatManager;
using game::INVALID_CELL;

void expect_vec(const Vector2& got, const Vector2& want, double eps = 1e-9) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}

void expect_rect(const Rect2& got, const Rect2& want, double eps = 1e-9) {
    EXPECT_NEAR(got.position.x, want.position.x, eps);
    EXPECT_NEAR(got.position.y, want.position.y, eps);
    EXPECT_NEAR(got.size.x, want.size.x, eps);
    EXPECT_NEAR(got.size.y, want.size.y, eps);
}

class CombatLayout : public CombatFixture {
protected:
    void use_layout(const char* id) { cm_->apply_layout(id); }
    // A small field: two overlapping build cells 100x100 (design = screen at 1536x1024) and one
    // path cell.
    void use_test_field() {
        game::BattleLayoutData d;
        d.design_size = Vector2(1536, 1024);
        d.routes_px = std::vector<game::WorldRoute>{{{0, 0}, {100, 0}}};
        d.build_tile_rows_px = game::PointRows{{{200, 200}, {260, 200}}};
        d.build_placement_rows_px = game::PointRows{{{200, 200}, {260, 200}}};
        d.build_cell_size_px = Vector2(100, 100);
        game::CellMap<Vector2> path;
        path.set({0, 0}, {600, 600});
        path.set({1, 0}, {600, 600});  // same centre: the earlier cell wins ties
        d.path_cell_centers_px = path;
        cm_->current_layout_data = d;
        cm_->rebuild_battle_layout();
    }
};

TEST_F(CombatLayout, ClassicLayoutAtDesignSizeMapsOneToOne) {
    use_layout(CombatManager::LAYOUT_CLASSIC);
    expect_rect(cm_->get_battle_rect(), Rect2(0, 0, 1536, 1024));
    EXPECT_EQ(cm_->build_tiles.size(), 49u);
    EXPECT_EQ(cm_->path_cell_centers.size(), 8u);
    ASSERT_EQ(cm_->get_path_routes().size(), 1u);
    EXPECT_EQ(cm_->get_path_points().size(), 38u);
    expect_vec(cm_->get_path_points().front(), {876.0, 108.0});
    expect_vec(cm_->get_path_points().back(), {206.7, 219.0});

    game::BuildTileRef first = cm_->get_build_tile({1, 1});
    ASSERT_TRUE(first);
    expect_vec(first->world_position, {464.0, 331.0});
    expect_rect(first->hitbox, Rect2(466.0 - 40.5, 312.0 - 35.0, 81.0, 70.0));
    // Rows hold 9, 9, 9, 9, 4, 3, 3, 3 cells.
    EXPECT_TRUE(cm_->is_build_cell({9, 4}));
    EXPECT_FALSE(cm_->is_build_cell({5, 5}));
    expect_vec(*cm_->get_build_cell_centers().find({3, 8}), {1242.0, 837.0});
    expect_vec(*cm_->path_cell_centers.find({7, 0}), {304.0, 533.0});

    // Build cells come row by row, entry by entry.
    std::vector<CellId> keys = cm_->build_tiles.keys();
    EXPECT_EQ(keys[0], CellId(1, 1));
    EXPECT_EQ(keys[9], CellId(1, 2));
    EXPECT_EQ(keys.back(), CellId(3, 8));
}

TEST_F(CombatLayout, WideWindowFitsTheFieldByItsHeight) {
    resize({2048, 1024});
    use_layout(CombatManager::LAYOUT_CLASSIC);
    // The whole canvas at scale 1, centred: the spare width lies beside it, nothing is cropped.
    expect_rect(cm_->get_battle_rect(), Rect2(256, 0, 1536, 1024));
    expect_vec(cm_->design_to_screen({768, 512}), {1024.0, 512.0});

    // Without a HUD layout the design canvas is fitted into the frame, whole pixels.
    cm_->battle_hud_layout.reset();
    expect_rect(cm_->get_battle_rect(), Rect2(256, 0, 1536, 1024));
    // A battle area without width counts as none.
    cm_->battle_hud_layout = std::make_shared<game::BattleHudLayout>();
    cm_->battle_hud_layout->set_rect("battle_area", Rect2(10, 10, 0, 500));
    expect_rect(cm_->get_battle_rect(), Rect2(256, 0, 1536, 1024));
}

TEST_F(CombatLayout, BattleAreaIsMappedIntoTheFittedFrame) {
    cm_->battle_hud_layout->set_rect("battle_area", Rect2(96, 64, 1344, 896));
    expect_rect(cm_->get_battle_rect(), Rect2(96, 64, 1344, 896));
    resize({2400, 1080});
    // Frame (390, 0, 1620, 1080): scale 1080 / 1024 on both axes, fractions kept.
    expect_rect(cm_->get_battle_rect(), Rect2(390 + 96 * 1.0546875, 64 * 1.0546875, 1417.5, 945));
}

TEST_F(CombatLayout, PhoneWindowMapsCellsAndRoutes) {
    resize({2400, 1080});
    use_layout(CombatManager::LAYOUT_CLASSIC);
    const double s = 1080.0 / 1024.0;
    expect_rect(cm_->get_battle_rect(), Rect2(390, 0, 1620, 1080));
    game::BuildTileRef first = cm_->get_build_tile({1, 1});
    ASSERT_TRUE(first);
    expect_vec(first->world_position, {390 + 464.0 * s, 331.0 * s});
    expect_rect(first->hitbox, Rect2(390 + (466.0 - 40.5) * s, (312.0 - 35.0) * s, 81.0 * s, 70.0 * s));
    expect_vec(cm_->get_path_points().front(), {390 + 876.0 * s, 108.0 * s});
    expect_vec(*cm_->path_cell_centers.find({0, 0}), {390 + 1100.0 * s, 232.0 * s});
}

// From 4:3 to 20:9, and on the phone shapes between, every route point, path cell and build cell
// of both layouts lies on screen; only the canvas's empty margins may be cut (by 85 design px a
// side at 4:3).
TEST_F(CombatLayout, EveryLandscapeShapeShowsTheWholeField) {
    const Vector2 screens[] = {{1024, 768}, {800, 600},   {1536, 1024}, {1280, 720}, {1920, 1080},
                               {2340, 1080}, {2400, 1080}, {3200, 1440}, {1366, 1024}};
    for (const char* layout : {CombatManager::LAYOUT_CLASSIC, CombatManager::LAYOUT_DUAL_ROUTE}) {
        for (const Vector2& size : screens) {
            resize(size);
            use_layout(layout);
            const Rect2 screen(0, 0, size.x, size.y);
            const Rect2 r = cm_->get_battle_rect();
            SCOPED_TRACE(std::string(layout) + " " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
            // Fitted by the height from 4:3 up: the field is as tall as the screen.
            EXPECT_NEAR(r.size.y, size.y, 1.0);
            for (const auto& route : cm_->get_path_routes())
                for (const Vector2& p : route) EXPECT_TRUE(screen.grow(0.5).has_point(p)) << p.x << "," << p.y;
            for (const auto& [cell, p] : cm_->path_cell_centers) EXPECT_TRUE(screen.has_point(p));
            for (const auto& [cell, tile] : cm_->build_tiles)
                EXPECT_TRUE(game::ScreenFit::lies_inside(tile->hitbox, screen)) << cell.x << "," << cell.y;
        }
    }
}

TEST_F(CombatLayout, DualRouteLayoutHasTwoRoutesAndItsOwnGrid) {
    use_layout(CombatManager::LAYOUT_DUAL_ROUTE);
    EXPECT_EQ(cm_->build_tiles.size(), 59u);
    EXPECT_EQ(cm_->path_cell_centers.size(), 11u);
    ASSERT_EQ(cm_->get_path_routes().size(), 2u);
    EXPECT_EQ(cm_->get_path_route(0).size(), 12u);
    EXPECT_EQ(cm_->get_path_route(1).size(), 11u);
    expect_vec(cm_->get_path_route(0).front(), {230.4, 150.8});
    expect_vec(cm_->get_path_route(1).front(), {874.2, 75.9});
    expect_vec(cm_->get_build_tile({1, 1})->world_position, {473.0, 295.0});
    expect_rect(cm_->get_build_tile({1, 1})->hitbox, Rect2(473.0 - 35.5, 276.0 - 30.5, 71.0, 61.0));
    // Row 6 holds 19 cells in the order of their ids.
    expect_vec(cm_->get_build_tile({19, 6})->world_position, {1136.0, 554.0});

    // Route indexes are clamped into the existing routes.
    EXPECT_EQ(cm_->get_path_route(5), cm_->get_path_route(1));
    EXPECT_EQ(cm_->get_path_route(-1), cm_->get_path_route(0));
    use_layout(CombatManager::LAYOUT_CLASSIC);
    EXPECT_EQ(cm_->get_path_route(5), cm_->get_path_points());
    EXPECT_EQ(cm_->get_path_route(-1), cm_->get_path_points());
}

TEST_F(CombatLayout, UnknownLayoutIdGivesTheClassicField) {
    use_layout("world9_nowhere");
    EXPECT_EQ(cm_->current_layout_id, "world9_nowhere");
    EXPECT_EQ(cm_->build_tiles.size(), 49u);
    EXPECT_EQ(cm_->get_path_points().size(), 38u);
}

TEST_F(CombatLayout, BattleSetupChoosesTheLayoutByBattleNumber) {
    set_battle(3, 2);
    cm_->setup_battle_layout();
    EXPECT_EQ(cm_->current_layout_id, CombatManager::LAYOUT_CLASSIC);
    // The pictures are not packaged in the checkout: no texture, no failure.
    EXPECT_EQ(cm_->get_battle_texture(), nullptr);
    set_battle(4, 3);
    cm_->setup_battle_layout();
    EXPECT_EQ(cm_->current_layout_id, CombatManager::LAYOUT_DUAL_ROUTE);
    EXPECT_EQ(cm_->get_path_routes().size(), 2u);
    EXPECT_TRUE(cm_->should_show_path_overlay());
    expect_vec(cm_->get_design_size(), {1536, 1024});
}

TEST_F(CombatLayout, TapPicking) {
    use_test_field();
    // Both hitboxes hold (240, 200): the cell first in row order wins.
    EXPECT_EQ(cm_->cell_from_position({240, 200}), CellId(1, 1));
    EXPECT_EQ(cm_->cell_from_position({300, 200}), CellId(2, 1));
    // Right and bottom edges lie outside the box: (310, 200) is 50 px from cell 2's stand point.
    EXPECT_EQ(cm_->cell_from_position({310, 200}), CellId(2, 1));
    EXPECT_EQ(cm_->cell_from_position({314, 200}), CellId(2, 1));  // 54 px: still snapped
    EXPECT_EQ(cm_->cell_from_position({320, 200}), INVALID_CELL);  // 60 px, no path cell near
    // Path cells within 44 px, ties keep the earlier cell.
    EXPECT_EQ(cm_->cell_from_position({600, 643.9}), CellId(0, 0));
    EXPECT_EQ(cm_->cell_from_position({600, 644}), INVALID_CELL);
}

TEST_F(CombatLayout, TapPickingOnTheClassicField) {
    use_layout(CombatManager::LAYOUT_CLASSIC);
    // Inside cell (2, 3)'s box.
    EXPECT_EQ(cm_->cell_from_position({543.0 + 30, 472.0 + 20}), CellId(2, 3));
    // Path cell (0, 0) at (1100, 232), away from every build cell.
    EXPECT_EQ(cm_->cell_from_position({1100, 232}), CellId(0, 0));
    EXPECT_EQ(cm_->cell_from_position({1140, 232}), CellId(0, 0));
    EXPECT_EQ(cm_->cell_from_position({1145, 232}), INVALID_CELL);
    EXPECT_TRUE(cm_->is_path_cell({0, 0}));
    EXPECT_FALSE(cm_->is_path_cell({1, 1}));
    // At 2400x1080 the snap distances stay in screen pixels: below cell (1, 6)'s box.
    resize({2400, 1080});
    const game::BuildTileRef tile = cm_->get_build_tile({1, 6});
    const Vector2 near(tile->world_position.x, tile->world_position.y + 50.0);
    const Vector2 far(tile->world_position.x, tile->world_position.y + 60.0);
    ASSERT_FALSE(tile->contains_point(near));
    EXPECT_EQ(cm_->cell_from_position(near), CellId(1, 6));
    EXPECT_EQ(cm_->cell_from_position(far), INVALID_CELL);
}

TEST_F(CombatLayout, MageStandPointsAndTheFallbackBoard) {
    use_layout(CombatManager::LAYOUT_CLASSIC);
    expect_vec(cm_->cell_to_world({1, 1}), {464.0, 331.0});
    expect_vec(cm_->cell_to_world({5, 0}), {586.0, 834.0});
    // Not a cell of the layout: the 12x6 board of 68 px centred in the battle rect.
    expect_vec(cm_->cell_to_world({5, 5}), {360.0 + 5 * 68 + 34, 308.0 + 5 * 68 + 34});
}

TEST_F(CombatLayout, ResizeRebuildsCellsAndRoutesInPlace) {
    use_layout(CombatManager::LAYOUT_DUAL_ROUTE);
    auto* mage = cm_->tower_container->add_child(std::make_unique<FakeMage>());
    ASSERT_TRUE(cm_->get_build_tile({2, 3})->build_tower(mage));
    cm_->grid.set({2, 3}, eng::NodeRef<eng::Node2D>(mage));
    auto* enemy = cm_->enemy_container->add_child(std::make_unique<FakeEnemy>(1));
    auto* plain = cm_->enemy_container->add_child(std::make_unique<eng::Node2D>("Burst"));
    (void)plain;
    const game::BuildTileRef old_tile = cm_->get_build_tile({2, 3});

    resize({1536, 1024});  // same size: nothing happens
    EXPECT_EQ(cm_->get_build_tile({2, 3}), old_tile);
    EXPECT_EQ(enemy->repaths, 0);

    resize({2400, 1080});
    const double s = 1080.0 / 1024.0;
    const game::BuildTileRef tile = cm_->get_build_tile({2, 3});
    ASSERT_NE(tile, old_tile);
    expect_vec(tile->world_position, {390 + 530.0 * s, (395.0 + 19.0) * s});
    // The occupied cell stays occupied and the mage moved onto its new stand point.
    EXPECT_FALSE(tile->can_build_tower());
    EXPECT_FALSE(tile->build_tower(mage));
    expect_vec(mage->position, tile->world_position);
    EXPECT_EQ(mage->depth_sorts, 1);
    // The enemy walks on along its own route, rebuilt for the new screen.
    EXPECT_EQ(enemy->repaths, 1);
    EXPECT_TRUE(enemy->last_keep_progress);
    EXPECT_EQ(enemy->route, cm_->get_path_route(1));
    expect_vec(enemy->route.front(), {390 + 874.2 * s, 75.9 * s}, 1e-9);
    EXPECT_EQ(enemy->depth_sorts, 1);
    EXPECT_EQ(cm_->build_tiles.size(), 59u);
}

TEST_F(CombatLayout, ReplacedRoutesLastUntilTheNextRebuild) {
    use_layout(CombatManager::LAYOUT_DUAL_ROUTE);
    auto* enemy = cm_->enemy_container->add_child(std::make_unique<FakeEnemy>(0));
    const game::WorldRoute a{{10, 10}, {20, 20}};
    cm_->set_debug_path_routes({{}, a}, false);
    ASSERT_EQ(cm_->get_path_routes().size(), 1u);
    EXPECT_EQ(cm_->get_path_points(), a);
    EXPECT_EQ(enemy->repaths, 0);
    cm_->set_debug_path_routes({a, {{1, 1}}}, true);
    EXPECT_EQ(enemy->repaths, 1);
    EXPECT_EQ(enemy->route, a);
    cm_->set_debug_path_routes({}, false);
    EXPECT_TRUE(cm_->get_path_route(0).empty());
    EXPECT_TRUE(cm_->get_path_points().empty());
    cm_->rebuild_battle_layout();
    EXPECT_EQ(cm_->get_path_routes().size(), 2u);
}

TEST_F(CombatLayout, EmptyLayoutDataRebuildsNothing) {
    EXPECT_TRUE(cm_->current_layout_data.empty());
    cm_->rebuild_battle_layout();
    EXPECT_TRUE(cm_->build_tiles.empty());
    EXPECT_TRUE(cm_->get_path_routes().empty());
    EXPECT_EQ(cm_->cell_from_position({100, 100}), INVALID_CELL);
}

// The dual-route table gives four path cells the ids of build cells. They get ids of their
// own, so a tap on the path never lands on the build cell and the grid keeps both apart.
TEST_F(CombatLayout, DualRoutePathCellsNeverShareIdsWithBuildCells) {
    use_layout(CombatManager::LAYOUT_DUAL_ROUTE);
    for (const auto& [cell, centre] : cm_->path_cell_centers) {
        SCOPED_TRACE(cell.to_string());
        EXPECT_FALSE(cm_->is_build_cell(cell));
    }
    struct Shared {
        CellId table_id;
        Vector2 centre;
    };
    const Shared shared[] = {{{1, 2}, {360, 856}}, {{2, 2}, {612, 912}}, {{3, 2}, {762, 988}}, {{8, 2}, {868, 912}}};
    for (const Shared& s : shared) {
        SCOPED_TRACE(s.table_id.to_string());
        // The build cell keeps its id and place.
        EXPECT_TRUE(cm_->is_build_cell(s.table_id));
        EXPECT_FALSE(cm_->is_path_cell(s.table_id));
        // A tap on the path cell picks a path cell that stands where the tap was.
        const CellId picked = cm_->cell_from_position(s.centre);
        EXPECT_TRUE(cm_->is_path_cell(picked));
        EXPECT_FALSE(cm_->is_build_cell(picked));
        EXPECT_EQ(cm_->get_path_cell_table_id(picked), s.table_id);
        expect_vec(cm_->cell_to_world(picked), s.centre);
    }
    // Cells without a clash keep the ids of their table, in table order.
    std::vector<CellId> keys = cm_->path_cell_centers.keys();
    EXPECT_EQ(keys[0], CellId(0, 0));
    EXPECT_EQ(keys[6], CellId(11, 0));
    EXPECT_EQ(keys[9], CellId(9, 2));
    EXPECT_EQ(cm_->get_path_cell_table_id({9, 2}), CellId(9, 2));
    EXPECT_EQ(cm_->get_path_cell_table_id({1, 1}), INVALID_CELL);
    // The same ids come back after a resize, so mages on path cells keep their keys.
    resize({2400, 1080});
    EXPECT_EQ(cm_->path_cell_centers.keys(), keys);
}

// ---------------------------------------------------------------- constants file

// The route editors replace a block from its declaration line to the first line that is
// exactly "]", one point per line.
std::string replace_route_block(const std::string& text, const std::string& decl,
                                const std::vector<Vector2>& points) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) lines.push_back(l);
    int start = -1, end = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].rfind(decl, 0) == 0) start = i;
        else if (start >= 0 && end < 0 && lines[i] == "]") end = i;
    }
    if (start < 0 || end < 0) return {};
    std::vector<std::string> out(lines.begin(), lines.begin() + start + 1);
    char buf[96];
    for (const Vector2& p : points) {
        std::snprintf(buf, sizeof buf, "\tVector2(%.1f, %.1f),", p.x, p.y);
        out.emplace_back(buf);
    }
    out.insert(out.end(), lines.begin() + end, lines.end());
    std::string joined;
    for (const std::string& l : out) joined += l + "\n";
    return joined;
}

TEST_F(CombatLayout, ConstantBlocksKeepTheEditorsLineFormats) {
    const std::string text = combat_test::read_text(consts_path());
    const std::regex point_line("^\t+Vector2\\(-?[0-9]+\\.[0-9], -?[0-9]+\\.[0-9]\\),?$");
    const std::regex cell_line("^\tVector2\\(-?[0-9]+, -?[0-9]+\\): Vector2\\(-?[0-9]+\\.[0-9], -?[0-9]+\\.[0-9]\\),$");
    struct Block {
        const char* opening;
        const char* closing;
        size_t entries;
        bool cells;
    };
    const Block blocks[] = {
        {"const WAYPOINT_PX: Array[Vector2] = [", "]", 38, false},
        {"const STAGE4_ROUTE_A_WAYPOINT_PX: Array[Vector2] = [", "]", 12, false},
        {"const STAGE4_ROUTE_B_WAYPOINT_PX: Array[Vector2] = [", "]", 11, false},
        {"const PATH_CELL_CENTERS_PX = {", "}", 8, true},
        {"const STAGE4_PATH_CELL_CENTERS_PX = {", "}", 11, true},
        {"const BUILD_TILE_ROWS_PX = [", "]", 49, false},
        {"const BUILD_PLACEMENT_ROWS_PX = [", "]", 49, false},
        {"const STAGE4_BUILD_TILE_ROWS_PX = [", "]", 59, false},
        {"const STAGE4_BUILD_PLACEMENT_ROWS_PX = [", "]", 59, false},
    };
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) lines.push_back(l);
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.opening);
        auto it = std::find(lines.begin(), lines.end(), b.opening);
        ASSERT_NE(it, lines.end());
        EXPECT_EQ(text.find(b.opening), text.rfind(b.opening));
        size_t entries = 0;
        for (++it; it != lines.end() && *it != b.closing; ++it) {
            if (*it == "\t[" || *it == "\t],") continue;  // row brackets of the grid blocks
            EXPECT_TRUE(std::regex_match(*it, b.cells ? cell_line : point_line)) << *it;
            ++entries;
        }
        ASSERT_NE(it, lines.end()) << "no closing line";
        EXPECT_EQ(entries, b.entries);
    }
    for (const char* line : {"const BUILD_CELL_SIZE_PX: Vector2 = Vector2(81.0, 70.0)",
                             "const BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(-2.0, 19.0)",
                             "const STAGE4_BUILD_CELL_SIZE_PX: Vector2 = Vector2(71.0, 61.0)",
                             "const STAGE4_BUILD_PLACEMENT_OFFSET_PX: Vector2 = Vector2(0.0, 19.0)"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(CombatLayout, RewrittenConstantsAreReadAgainOnRequest) {
    use_layout(CombatManager::LAYOUT_DUAL_ROUTE);
    const std::string text = combat_test::read_text(consts_path());
    const std::string edited = replace_route_block(text, "const STAGE4_ROUTE_B_WAYPOINT_PX: Array[Vector2] = [",
                                                   {{900.0, 80.0}, {800.5, 500.0}, {772.0, 1022.0}});
    ASSERT_FALSE(edited.empty());
    combat_test::write_text(consts_path(), edited);
    EXPECT_EQ(cm_->get_path_route(1).size(), 11u);  // nothing changes before the request
    ASSERT_EQ(CombatManager::reload_layout_constants(), eng::Error::OK);
    use_layout(CombatManager::LAYOUT_DUAL_ROUTE);
    ASSERT_EQ(cm_->get_path_route(1).size(), 3u);
    expect_vec(cm_->get_path_route(1)[1], {800.5, 500.0});
    EXPECT_EQ(cm_->get_path_route(0).size(), 12u);
}

TEST_F(CombatLayout, MissingDualRouteTablesFallBackToTheClassicOnes) {
    std::string text = combat_test::read_text(consts_path());
    const size_t from = text.find("const STAGE4_BUILD_TILE_ROWS_PX");
    const size_t to = text.find("const STAGE4_BUILD_PLACEMENT_ROWS_PX");
    ASSERT_NE(from, std::string::npos);
    text.erase(from, to - from);
    // A broken size line is reported and left out.
    const size_t size_line = text.find("const STAGE4_BUILD_CELL_SIZE_PX");
    text.replace(size_line, text.find('\n', size_line) - size_line, "const STAGE4_BUILD_CELL_SIZE_PX: Vector2 = 12");
    combat_test::write_text(consts_path(), text);
    eng::LogCapture log;
    CombatManager::reload_layout_constants();
    use_layout(CombatManager::LAYOUT_DUAL_ROUTE);
    EXPECT_EQ(cm_->build_tiles.size(), 49u);
    EXPECT_EQ(cm_->get_build_tile({1, 1})->hitbox.size, Vector2(81.0, 70.0));
    // Its own placement rows still win where they cover a cell.
    expect_vec(cm_->get_build_tile({1, 1})->world_position, {473.0, 295.0});
    EXPECT_EQ(cm_->get_path_routes().size(), 2u);
    EXPECT_TRUE(log.contains("STAGE4_BUILD_CELL_SIZE_PX"));
}

TEST_F(CombatLayout, ContainersAreMadeWhenTheControllerEntersTheTree) {
    ASSERT_NE(cm_->enemy_container, nullptr);
    EXPECT_EQ(cm_->get_node("Enemies"), cm_->enemy_container);
    EXPECT_EQ(cm_->get_node("Towers"), cm_->tower_container);
    EXPECT_EQ(cm_->get_node("Bullets"), cm_->bullet_container);
    EXPECT_EQ(cm_->get_node("Collectibles"), cm_->collectible_container);
    EXPECT_EQ(scene_->get_node("CombatManager/Bullets"), cm_->bullet_container);
    EXPECT_EQ(cm_->get_child_count(), 4u);
}

}  // namespace
