// The battlefield backdrop: the motes as functions of index and clock, the clock itself (game
// time, so it follows the speed and the battle's pause), and what is painted: nothing without a
// controller, the ground, the route glow only with the overlay on, and the two cell markers.
#include <gtest/gtest.h>

#include <cmath>

#include "IntelFixture.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Renderer.hpp"

namespace intel_test {
namespace {

using game::GridDrawer;

TEST(GridDrawerMotes, FirstMoteStartsAtTheLeftAndWrapsAfterTheWidth) {
    const eng::Rect2 R(100, 50, 800, 400);
    GridDrawer::Mote m = GridDrawer::mote_at(0, 0.0, R);
    EXPECT_DOUBLE_EQ(m.position.x, R.position.x - 24);
    EXPECT_DOUBLE_EQ(m.position.y, R.position.y + 34);
    EXPECT_DOUBLE_EQ(m.speed, 28.0);
    EXPECT_NEAR(GridDrawer::mote_at(0, 10.0, R).position.x, R.position.x - 24 + 280, 1e-9);
    // After R.width + 48 px of travel it is back at its start.
    EXPECT_NEAR(GridDrawer::mote_at(0, (R.size.x + 48) / 28.0, R).position.x, R.position.x - 24, 1e-6);
    // d points left, so both streak lines (from P - k d to P) lie on the mote's right.
    EXPECT_LT(m.streak.x, 0);
    EXPECT_GT((m.position - m.streak * 1.35).x, m.position.x);
    // Tints by index.
    EXPECT_NEAR(GridDrawer::mote_at(1, 0, R).color.a, 0.28, 1e-12);
    EXPECT_NEAR(GridDrawer::mote_at(2, 0, R).color.a, 0.24, 1e-12);
}

TEST(GridDrawerMotes, LowBattleRectStillSpreadsMotesOverSixtyFourPixels) {
    const eng::Rect2 R(0, 200, 600, 50);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < GridDrawer::MOTE_COUNT; ++i) {
        const double s = 1.137 * i;
        // Remove the bob to get each mote's band position.
        const double bob = std::sin(0.8 * s) * (9 + std::fmod(3 * s, 9));
        const double y = GridDrawer::mote_at(i, 0.0, R).position.y - bob;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        EXPECT_GE(y, R.position.y + 34 - 1e-9) << i;
        EXPECT_LT(y, R.position.y + 34 + 64) << i;
    }
    EXPECT_GT(hi - lo, 50.0);  // beyond the rect's own 50 - 68 < 0 band
}

class GridDrawerDrawTest : public IntelDrawFixture {
protected:
    GridDrawer* add_grid() { return scene_->add_child(std::make_unique<GridDrawer>()); }
    static double diff(const eng::Color& a, const eng::Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
};

TEST_F(GridDrawerDrawTest, ClockFollowsTheGameSpeedAndStopsWhilePaused) {
    generate("combat", 1, 0);
    GridDrawer* grid = add_grid();
    EXPECT_EQ(grid->get_z_index(), 1);
    run_real(1.0);
    EXPECT_NEAR(grid->get_time(), 1.0, 1e-6);
    tree_->set_time_scale(2.0);
    run_real(1.0);
    EXPECT_NEAR(grid->get_time(), 3.0, 1e-6);
    tree_->set_time_scale(0.0);  // the battle's pause
    run_real(1.0);
    EXPECT_NEAR(grid->get_time(), 3.0, 1e-6);
    tree_->set_time_scale(1.0);
    tree_->set_paused(true);  // a tutorial's pause
    run_real(1.0);
    EXPECT_NEAR(grid->get_time(), 3.0, 1e-6);
}

TEST_F(GridDrawerDrawTest, PaintsNothingWithoutItsController) {
    auto lone = std::make_unique<eng::Node2D>("Lonely");
    eng::Node2D* holder = scene_->add_child(std::move(lone));
    cm_->queue_free();
    tree_->process_frame(FRAME);
    holder->add_child(std::make_unique<GridDrawer>());
    view.renderer->clear_color = eng::Color(1, 0, 1, 1);
    eng::Image img = draw();
    EXPECT_LT(diff(img.get_pixel(5, 5), eng::Color(1, 0, 1, 1)), 0.05);
}

TEST_F(GridDrawerDrawTest, GroundGlowAndMarkers) {
    generate("combat", 1, 0);
    GridDrawer* grid = add_grid();
    const eng::Rect2 R = cm_->get_battle_rect();
    ASSERT_GT(R.size.x, 0);
    ASSERT_FALSE(cm_->get_path_routes().empty());
    const game::WorldRoute route = cm_->get_path_routes()[0];
    ASSERT_GE(route.size(), 2u);
    const eng::Vector2 on_route = (route[0] + route[1]) * 0.5;

    eng::Image with_glow = draw();
    // Outside the battle rect and its shadow frame: the plain ground.
    if (R.position.y > 30) {
        EXPECT_LT(diff(with_glow.get_pixel(int(R.position.x + R.size.x / 2), 2), eng::Color::from_hex("08120B")), 0.03);
    }
    cm_->show_path_overlay = false;
    eng::Image without_glow = draw();
    const eng::Color g = with_glow.get_pixel(int(on_route.x), int(on_route.y));
    const eng::Color n = without_glow.get_pixel(int(on_route.x), int(on_route.y));
    EXPECT_GT(g.r + g.g, n.r + n.g + 0.03) << "the route glow brightens the path";

    // Markers: "square" falls back to the "rect" marker, "circle" draws the warm pad.
    ASSERT_FALSE(cm_->build_tiles.empty());
    const game::BuildTile& tile = *cm_->build_tiles.begin()->second;
    const eng::Vector2 corner = tile.hitbox.position + eng::Vector2(tile.hitbox.size.x * 0.5, 0.5);
    const eng::Color before = without_glow.get_pixel(int(corner.x), int(corner.y));
    grid->show_build_cells = true;
    grid->build_cell_visual_style = "square";
    eng::Image rect_marker = draw();
    const eng::Color outline = rect_marker.get_pixel(int(corner.x), int(corner.y));
    EXPECT_GT(outline.g, before.g + 0.2) << "the pale green outline of the rect marker";
    const eng::Color dot = rect_marker.get_pixel(int(tile.world_position.x), int(tile.world_position.y));
    EXPECT_GT(dot.r, 0.8);
    EXPECT_GT(dot.g, 0.75);

    grid->build_cell_visual_style = "circle";
    eng::Image circle_marker = draw();
    EXPECT_LT(diff(circle_marker.get_pixel(int(corner.x), int(corner.y)), before), 0.05) << "no box in the circle style";
    const eng::Color pad = circle_marker.get_pixel(int(tile.world_position.x), int(tile.world_position.y));
    EXPECT_GT(pad.r, pad.b + 0.2) << "warm pad centre";
}

// The generated ground stands in for a painted battle picture, so it paints what those pictures
// paint: a stone base on every build cell, where the mage stands. A real picture paints its own.
// On a screen wider than the field the same ground continues beside it, not a flat colour.
TEST_F(GridDrawerDrawTest, StandInPaintsABaseOnEveryCellAndGroundBesideTheField) {
    generate("combat", 1, 0);
    GridDrawer* grid = add_grid();
    cm_->show_path_overlay = false;
    ASSERT_EQ(cm_->build_tiles.size(), 49u);
    auto stone_at = [](const eng::Image& img, const eng::Vector2& p) {
        const eng::Color c = img.get_pixel(int(p.x), int(p.y));
        const double lum = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        return lum > 0.25 && std::abs(c.r - c.b) < 0.2;  // light grey stone, not dark soil or moss
    };
    const eng::Image shown = draw();
    int bases = 0, soil_beside = 0;
    for (const auto& [cell, tile] : cm_->build_tiles) {
        // Half a slab's width to the side of the stand point lies on the ground again.
        const eng::Rect2 b = GridDrawer::base_rect(tile->hitbox, tile->world_position);
        if (stone_at(shown, tile->world_position + eng::Vector2(0, -4))) ++bases;
        if (!stone_at(shown, eng::Vector2(b.position.x - 6, tile->world_position.y))) ++soil_beside;
    }
    EXPECT_GE(bases, 47) << "a base under (nearly) every stand point; a passing mote may hide one";
    EXPECT_GE(soil_beside, 47);

    // A painted picture: no generated bases over it.
    eng::Image plain(64, 64, eng::Color(0.1, 0.2, 0.7, 1));
    grid->battle_texture = eng::Texture::from_image(plain, "test/plain_battle_picture");
    const eng::Image painted = draw();
    int painted_bases = 0;
    for (const auto& [cell, tile] : cm_->build_tiles)
        if (stone_at(painted, tile->world_position + eng::Vector2(0, -4))) ++painted_bases;
    EXPECT_LE(painted_bases, 2);

    // A 2:1 screen: the field is fitted by its height and the ground goes on at both sides.
    grid->battle_texture.reset();
    tree_->set_viewport_size({2048, 1024});
    ASSERT_TRUE(view.open(2048, 1024));
    tree_->process_frame(FRAME);
    const eng::Rect2 R = cm_->get_battle_rect();
    ASSERT_GT(R.position.x, 100);
    const eng::Image wide = draw();
    double spread = 0, flat = 0;
    int n = 0;
    const eng::Color plain_ground = eng::Color::from_hex("08120B");
    for (int y = 40; y < 1000; y += 16) {
        for (int x : {20, 60, int(R.position.x) - 40, 2048 - 40}) {
            flat += diff(wide.get_pixel(x, y), plain_ground);
            ++n;
        }
        spread += diff(wide.get_pixel(60, y), wide.get_pixel(60, y + 8));
    }
    EXPECT_GT(flat / n, 0.08) << "the spare width shows ground, not the plain backdrop colour";
    EXPECT_GT(spread, 0.5) << "with the ground's texture";
}

// The dark backdrop and the field's shadow under the battle picture: left out where an opaque
// picture hides them, still there where a translucent one lets them through.
TEST_F(GridDrawerDrawTest, BackdropShowsOnlyThroughATranslucentPicture) {
    generate("combat", 1, 0);
    GridDrawer* grid = add_grid();
    cm_->show_path_overlay = false;
    const eng::Rect2 R = cm_->get_battle_rect();
    view.renderer->clear_color = eng::Color(1, 0, 1, 1);  // shows wherever nothing was painted
    auto share_near = [&](const eng::Image& img, const eng::Color& want) {
        int n = 0, near = 0;
        for (int y = int(R.position.y) + 5; y < int(R.end().y); y += 37)
            for (int x = int(R.position.x) + 5; x < int(R.end().x); x += 41, ++n)
                if (diff(img.get_pixel(x, y), want) < 6.0 / 255) ++near;
        return n ? double(near) / n : 0.0;
    };
    const eng::Color paint(0.1, 0.2, 0.7, 1);
    grid->battle_texture = eng::Texture::from_image(eng::Image(64, 64, paint), "test/opaque_battle_picture");
    EXPECT_GT(share_near(draw(), paint), 0.9) << "the picture alone, the motes aside";

    grid->battle_texture = eng::Texture::from_image(eng::Image(64, 64, eng::Color(0.1, 0.2, 0.7, 0.5)),
                                                    "test/translucent_battle_picture");
    const eng::Color backdrop = eng::Color::from_hex("08120B") * eng::Color(0.76, 0.76, 0.76, 1);
    const eng::Color seen(0.5 * backdrop.r + 0.05, 0.5 * backdrop.g + 0.1, 0.5 * backdrop.b + 0.35, 1);
    EXPECT_GT(share_near(draw(), seen), 0.9) << "half the picture over the shaded backdrop, no magenta";
}

TEST_F(GridDrawerDrawTest, PlaceholderGroundIsPaintedOnceAsItWouldBeDirectlyAndFollowsTheRoutes) {
    generate("combat", 1, 0);
    GridDrawer* grid = add_grid();
    cm_->show_path_overlay = false;
    const eng::Rect2 R = cm_->get_battle_rect();
    eng::Image shown = draw();

    // The same backdrop painted straight onto a target, as the grid did before keeping a picture.
    auto direct_dev = eng::RenderDevice::create_offscreen(1536, 1024);
    ASSERT_TRUE(direct_dev);
    {
        eng::Canvas c(direct_dev.get());
        c.clear(eng::Color(0, 0, 0, 1));
        c.draw_rect(eng::Rect2(0, 0, 1536, 1024), eng::Color::from_hex("08120B"));
        c.draw_rect(R.grow(18.0), eng::Color(0, 0, 0, 0.24));
        GridDrawer::draw_placeholder_ground(c, R, *cm_);
    }
    eng::Image direct = direct_dev->read_pixels();
    auto near_a_mote = [&](int x, int y) {
        for (int i = 0; i < GridDrawer::MOTE_COUNT; ++i) {
            GridDrawer::Mote m = GridDrawer::mote_at(i, grid->get_time(), R);
            if ((m.position - eng::Vector2(x, y)).length() < m.glow_radius + m.streak.length() * 1.4 + 4) return true;
        }
        return false;
    };
    int compared = 0, differing = 0;
    for (int y = int(R.position.y); y < int(R.end().y); y += 7)
        for (int x = int(R.position.x); x < int(R.end().x); x += 7) {
            if (near_a_mote(x, y)) continue;
            ++compared;
            if (diff(shown.get_pixel(x, y), direct.get_pixel(x, y)) > 3.5 / 255) ++differing;
        }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(differing, 0);

    // New routes wear new dirt: a point on the new route far from the old ones changes.
    const game::WorldRoute old_route = cm_->get_path_routes()[0];
    const eng::Vector2 a(R.position.x + 60, R.end().y - 60), b(R.end().x - 60, R.end().y - 60);
    const eng::Vector2 probe = (a + b) * 0.5;
    const eng::Color before = draw().get_pixel(int(probe.x), int(probe.y));
    cm_->set_debug_path_routes({{a, b}});
    ASSERT_EQ(cm_->get_path_routes().size(), 1u);
    const eng::Color after = draw().get_pixel(int(probe.x), int(probe.y));
    EXPECT_GT(diff(after, before), 0.1) << "worn dirt along the new route";
}

}  // namespace
}  // namespace intel_test
