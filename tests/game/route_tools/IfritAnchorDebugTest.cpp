// The fire-enemy anchor tuner: its walking enemy, keys, route editing, resizes and the snapshot
// file in the user data folder.
#include <gtest/gtest.h>

#include "RouteToolsFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/debug/routes/IfritAnchorDebug.hpp"
#include "game/entities/Enemy.hpp"

using eng::Key;
using eng::Vector2;
using game::IfritAnchorDebug;
using route_tools_test::RouteToolsFixture;

class IfritAnchorDebugTest : public RouteToolsFixture {
protected:
    // The default window is the size the route's coordinates are drawn for, so points map one to
    // one there; other sizes scale x and y separately.
    IfritAnchorDebug* open_tool(Vector2 window = {1536, 1024}) {
        auto* t = open<IfritAnchorDebug>(IfritAnchorDebug::SCENE_PATH, window);
        EXPECT_NE(t, nullptr);
        return t;
    }
};

TEST_F(IfritAnchorDebugTest, OneFireEnemyOnTheWindowMappedRouteWithTheTableLook) {
    IfritAnchorDebug* t = open_tool({1000, 800});
    game::Enemy* e = t->enemy();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->enemy_type, "fire");
    EXPECT_EQ(e->get_name(), "IfritDebugEnemy");
    EXPECT_TRUE(e->is_fire_wrap_requested());
    // WAYPOINT_PX's first point (876, 108) on a 1000 x 800 window.
    EXPECT_NEAR(t->path_points().front().x, 876.0 / 1536 * 1000, 1e-9);
    // On this window the entry lands at (570.3125, 84.375): the two axes have different factors,
    // so the route is stretched and not letterboxed.
    EXPECT_NEAR(t->path_points().front().y, 108.0 / 1024 * 800, 1e-9);
    EXPECT_EQ(t->look().sprite_offset, Vector2(0, -11));
    EXPECT_EQ(t->look().shadow_scale, Vector2(1.34, 1.08));
    EXPECT_EQ(t->point_labels().front()->get_text(), "IN");
    EXPECT_EQ(t->point_labels().back()->get_text(), "OUT");
    frames(2);
    EXPECT_NE(t->info_text().find("Ruta: 38 puntos | Punto seleccionado: ninguno\nsprite_offset = Vector2(0.0, -11.0)"),
              std::string::npos);

    // The walker reaching the exit brings the next one.
    const uint64_t first = e->get_instance_id();
    e->position = t->path_points().back();
    e->path_index = int(t->path_points().size()) - 1;
    frames(3);
    ASSERT_NE(t->enemy(), nullptr);
    EXPECT_NE(t->enemy()->get_instance_id(), first);
    // A new walker stands on point 0 and heads for point 1, hence index 1 and not 0.
    EXPECT_EQ(t->enemy()->path_index, 1);
    EXPECT_TRUE(t->enemy()->is_fire_wrap_requested());
}

TEST_F(IfritAnchorDebugTest, KeysStepTheLookWithShiftForLargeSteps) {
    IfritAnchorDebug* t = open_tool();
    const IfritAnchorDebug::Look start = t->look();
    // Right adds 1 and with Shift 4, giving 5. The scales follow the same ratio: 0.005 for a plain
    // step, as N does on the shadow's height, and 0.02 with Shift, as X does on the sprite.
    key(Key::Right);
    key(Key::Right, true);
    key(Key::W);
    key(Key::X, true);
    key(Key::N);
    EXPECT_NEAR(t->look().sprite_offset.x, start.sprite_offset.x + 5, 1e-9);
    EXPECT_NEAR(t->look().shadow_offset.y, start.shadow_offset.y - 1, 1e-9);
    EXPECT_NEAR(t->look().sprite_scale.x, start.sprite_scale.x + 0.02, 1e-9);
    EXPECT_NEAR(t->look().shadow_scale.y, start.shadow_scale.y + 0.005, 1e-9);
    ASSERT_NE(t->enemy(), nullptr);
    EXPECT_EQ(*t->enemy()->_debug_sprite_offset_override, t->look().sprite_offset);
    EXPECT_FALSE(key(Key::Right, false, false, true));  // repeats do nothing
    // Far more steps than needed: 40 large ones from 0.13 would pass below zero, so the sprite
    // stops at its floor of 0.01. The shadow's floor is higher, 0.1.
    for (int i = 0; i < 40; ++i) key(Key::Z, true);
    EXPECT_DOUBLE_EQ(t->look().sprite_scale.x, 0.01);
    for (int i = 0; i < 100; ++i) key(Key::C, true);
    EXPECT_DOUBLE_EQ(t->look().shadow_scale.x, 0.1);
}

TEST_F(IfritAnchorDebugTest, RouteEditingResetAndResize) {
    IfritAnchorDebug* t = open_tool();
    const auto route = t->path_points();
    // A click 30 pixels from every point selects nothing, even on the route line.
    const Vector2 a = route[20], b = route[21];
    const Vector2 on_line = (a + b) * 0.5;
    // Guards the premise of the next click: the midpoint is equally far from both neighbours, so
    // it must lie outside the reach of either for the selection to stay at -1.
    ASSERT_GT(on_line.distance_to(a), 26.0);
    click(on_line);
    EXPECT_EQ(t->selected_index(), -1);
    // Ctrl + click inserts there; a drag may leave the field.
    click(on_line, eng::MouseButton::Left, true);
    ASSERT_EQ(t->path_points().size(), route.size() + 1);
    EXPECT_EQ(t->path_points()[21], on_line);
    drag(t->path_points()[21], {-50, 5000});
    EXPECT_EQ(t->path_points()[21], Vector2(-50, 5000));
    // The walker has to follow the edited points, not the path it was spawned with.
    EXPECT_EQ(t->enemy()->path_points, t->path_points());
    // Right clicks remove middle points only.
    click(route.front(), eng::MouseButton::Right);
    click(route.back(), eng::MouseButton::Right);
    EXPECT_EQ(t->path_points().size(), route.size() + 1);
    // Removing point 5 brings the count back to the original, but the route still differs: the
    // dragged point remains and points 6 to 21 have moved down one index.
    click(route[5], eng::MouseButton::Right);
    EXPECT_EQ(t->path_points().size(), route.size());

    // A resize keeps the route in place relative to the window.
    const auto edited = t->path_points();
    tree_->set_viewport_size({768, 512});
    frames(1);
    // Half the window in both axes halves each coordinate.
    EXPECT_EQ(t->path_points()[3], edited[3] * 0.5);
    // R brings WAYPOINT_PX back for this window and the walker back to the entry.
    key(Key::R);
    EXPECT_EQ(t->path_points().size(), route.size());
    // Compared with the untouched route, not the edited one. Index 7 lies past the removed point,
    // so it matches only if that point is back in its place.
    EXPECT_EQ(t->path_points()[7], route[7] * 0.5);
    EXPECT_EQ(t->enemy()->position, t->path_points().front());
    EXPECT_EQ(t->enemy()->path_index, 1);
}

TEST_F(IfritAnchorDebugTest, SaveWritesTheSnapshotInTheUserFolder) {
    IfritAnchorDebug* t = open_tool();
    key(Key::Left);
    tap(t->save_button());
    const std::string path = root_ + "/user/debug/ifrit_anchor_debug_save.txt";
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string text = testfiles::read_text(path);
    // The whole file is compared with snapshot_text first; the single lines after it pin down the
    // format itself, with one decimal for offsets and points and three for scales.
    EXPECT_EQ(text, IfritAnchorDebug::snapshot_text(t->look(), t->path_points()));
    const auto ls = lines(text);
    ASSERT_GE(ls.size(), 10u);
    EXPECT_EQ(ls[0], "Ifrit Anchor Debug Save");
    EXPECT_EQ(ls[2], "sprite_offset = Vector2(-1.0, -11.0)");
    EXPECT_EQ(ls[3], "sprite_scale = Vector2(0.110, 0.110)");
    EXPECT_EQ(ls[5], "shadow_scale = Vector2(1.340, 1.080)");
    EXPECT_EQ(ls[7], "path_points = [");
    EXPECT_EQ(ls[8], "\tVector2(876.0, 108.0), # 0");
    EXPECT_EQ(ls.back(), "]");
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(t->status_text(), "Guardado en " + eng::OS::globalize_path("user://debug/ifrit_anchor_debug_save.txt"));

    // A file where the folder should be: nothing written, the values stay.
    std::filesystem::remove_all(root_ + "/user/debug");
    testfiles::write_text(root_ + "/user/debug", "x");
    EXPECT_FALSE(t->save_debug_snapshot());
    EXPECT_EQ(t->status_text(), "No se pudo guardar.");
}
