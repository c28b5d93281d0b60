// The pure rules of the route tools: picking and inserting points, panel clamping, the preview
// waves, the look keys and the tuner's snapshot text.
#include <gtest/gtest.h>

#include "game/debug/routes/EnemyLookKeys.hpp"
#include "game/debug/routes/IfritAnchorDebug.hpp"
#include "game/debug/routes/PreviewWaves.hpp"
#include "game/debug/routes/RouteGeometry.hpp"

using eng::Key;
using eng::Vector2;
using game::EnemyLookKeys;
using game::EnemyLookValues;
using game::RouteGeometry;

// Tables of inputs and expected results drive pure functions, with no scene tree or window opened.
// The route cases use straight or right-angled paths, so each distance can be worked out by hand
// and set against the radius passed in. The wave, key and snapshot cases feed plain value structs
// and compare the returned data or text. Where a rule has a limit, a case sits just past it, so a
// changed limit or tie rule fails a named row.
TEST(RouteGeometry, PickingPointsAndSegmentsWithTheirTies) {
    const RouteGeometry::Points route = {{0, 0}, {100, 0}, {200, 0}};
    struct Case {
        Vector2 at;
        bool by_segment;
        int picked;
    };
    // With a radius of 40, a point within reach is picked directly: (5,5) is about 7 from point 0.
    // (70,30) is about 42.4 from point 1, too far for that, but 30 from segment 0, so the segment
    // search answers with its nearer end.
    const Case cases[] = {
        {{5, 5}, true, 0},
        {{50, 0}, false, -1},   // 50 from both points
        {{50, 0}, true, 0},     // on segment 0, its ends equally near: the start
        {{70, 30}, true, 1},    // nearer the segment's end
        {{30, 30}, true, 0},    // nearer its start
        {{300, 0}, true, -1},   // past the last point, beyond the radius
        {{150, 41}, true, -1},  // 41 from the route
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteGeometry::pick_point(route, c.at, 40.0, c.by_segment), c.picked) << c.at.x << "," << c.at.y;
    // Equal distance to two points: the later one.
    EXPECT_EQ(RouteGeometry::pick_point({{0, 0}, {20, 0}}, {10, 0}, 40.0, false), 1);
    // On a segment of its own, equally far from both ends: its start.
    EXPECT_EQ(RouteGeometry::pick_point({{0, 0}, {100, 0}, {100, 300}}, {50, 10}, 40.0, true), 0);
    // A single point has no segment to fall back on, and 50 is beyond the radius of 40.
    EXPECT_EQ(RouteGeometry::pick_point({{0, 0}}, {50, 0}, 40.0, true), -1);
}

TEST(RouteGeometry, InsertionSegmentAndClamps) {
    const RouteGeometry::Points route = {{0, 0}, {100, 0}, {100, 100}};
    // 20 from segment 0 and 50 from segment 1. The result is the index of the segment's starting
    // point, so a new point would go after it.
    EXPECT_EQ(RouteGeometry::insert_segment(route, {50, 20}, 34.0), 0);
    EXPECT_EQ(RouteGeometry::insert_segment(route, {120, 50}, 34.0), 1);
    // 35 from the nearest segment, one unit past the reach of 34.
    EXPECT_EQ(RouteGeometry::insert_segment(route, {50, 35}, 34.0), -1);
    // The corner is on both segments: the earlier one.
    EXPECT_EQ(RouteGeometry::insert_segment(route, {110, -10}, 34.0), 0);
    // Distance zero does not help here: with one point there is no segment to insert into.
    EXPECT_EQ(RouteGeometry::insert_segment({{0, 0}}, {0, 0}, 34.0), -1);

    const Vector2 panel(292, 360), window(1536, 1024);
    // The panel keeps a margin of 8 from the window's edges. At the far side its top-left corner
    // stops at 1536 - 292 - 8 = 1236 and 1024 - 360 - 8 = 656.
    EXPECT_EQ(RouteGeometry::clamp_panel({-50, -50}, panel, window), Vector2(8, 8));
    EXPECT_EQ(RouteGeometry::clamp_panel({5000, 5000}, panel, window), Vector2(1536 - 292 - 8, 1024 - 360 - 8));
    // A window smaller than the panel: the upper bound never goes below 0.
    EXPECT_EQ(RouteGeometry::clamp_panel({100, 100}, panel, {200, 300}), Vector2(0, 0));
    // The rectangle is given as position and size, so y runs from 20 to 20 + 200 = 220 and both
    // limits are allowed values.
    EXPECT_EQ(RouteGeometry::clamp_into({-5, 2000}, eng::Rect2(10, 20, 100, 200)), Vector2(10, 220));

    // Eight steps for each segment, so sample 8 falls on route[1]. The curve must pass exactly
    // through the route's points, not merely near them.
    const auto smooth = RouteGeometry::smoothed(route, 8);
    EXPECT_EQ(smooth.front(), route.front());
    EXPECT_EQ(smooth.back(), route.back());
    EXPECT_EQ(smooth[8], route[1]);
}

TEST(PreviewWaves, FirstAndLastWavesOfBothEditors) {
    struct Case {
        game::PreviewWaves::Plan plan;
        int last_count;
        double last_hp, last_speed, last_interval;
    };
    game::PreviewWaves::Plan dual;  // the dual-route editor's numbers are the defaults
    // Twelve waves put the last one 11 steps after the first. The expected row fits a steady
    // growth: 10 + 11 = 21 enemies and 26 + 2 * 11 = 48 hp.
    game::PreviewWaves::Plan single{12, 10, 26.0, 70.0, 0.9, 0.45};
    for (const Case& c : {Case{dual, 17, 50, 90, 0.58}, Case{single, 21, 48, 92, 0.57}}) {
        const eng::Array waves = game::PreviewWaves::build(c.plan, "fire", "fire", "hint");
        // Fatal, because the lines below take the first and last waves and index into them.
        ASSERT_EQ(int(waves.size()), c.plan.wave_count);
        const eng::Dictionary& first = waves.front().as_dict();
        const eng::Dictionary& last = waves.back().as_dict();
        EXPECT_EQ(first.get("count", eng::Variant()).as_int(), c.plan.enemy_count);
        EXPECT_DOUBLE_EQ(first.get("hp", eng::Variant()).as_float(), c.plan.hp);
        EXPECT_EQ(last.get("count", eng::Variant()).as_int(), c.last_count);
        EXPECT_DOUBLE_EQ(last.get("hp", eng::Variant()).as_float(), c.last_hp);
        EXPECT_DOUBLE_EQ(last.get("speed", eng::Variant()).as_float(), c.last_speed);
        // Compared with a tolerance because decimal steps such as hundredths of a second do not
        // add up exactly in binary.
        EXPECT_NEAR(last.get("spawn_interval", eng::Variant()).as_float(), c.last_interval, 1e-9);
        // The fallback is 1, so a wave without the key fails here instead of passing as harmless.
        EXPECT_EQ(last.get("leak_damage", eng::Variant(1)).as_int(), 0);
        EXPECT_EQ(last.get_array("enemy_types").front().as_string(), "fire");
    }
    // The interval floor.
    game::PreviewWaves::Plan many = dual;
    // The default plan ends at 0.58, still above the floor. Thirty waves are enough for the
    // shrinking interval to reach 0.4 and stay there.
    many.wave_count = 30;
    const eng::Array many_waves = game::PreviewWaves::build(many, "a", "a", "");
    EXPECT_DOUBLE_EQ(many_waves.back().as_dict().get("spawn_interval", eng::Variant()).as_float(),
                     0.4);
}

TEST(EnemyLookKeys, StepsModifiersAndFloors) {
    struct Case {
        Key key;
        bool shift, ctrl, acts;
        EnemyLookValues want;
    };
    const EnemyLookValues base;  // (0,0) (1,1) (0,0) (1,1)
    // Starts from the base and edits one field, so each row also demands that everything else
    // stays as it was.
    auto with = [&](auto edit) {
        EnemyLookValues v = base;
        edit(v);
        return v;
    };
    // Plain steps are 1 for offsets and 0.005 for scales; Ctrl makes both four times larger, 4 and
    // 0.02. Shift moves the arrows from the sprite's offset to the shadow's. Plus and Minus change
    // both axes of the sprite scale, while the brackets change the shadow's x and Semicolon and
    // Apostrophe its y.
    const Case cases[] = {
        {Key::Right, false, false, true, with([](auto& v) { v.sprite_offset.x = 1; })},
        {Key::Up, false, true, true, with([](auto& v) { v.sprite_offset.y = -4; })},
        {Key::Left, true, false, true, with([](auto& v) { v.shadow_offset.x = -1; })},
        {Key::Down, true, true, true, with([](auto& v) { v.shadow_offset.y = 4; })},
        {Key::Plus, false, false, true, with([](auto& v) { v.sprite_scale = {1.005, 1.005}; })},
        {Key::Minus, false, true, true, with([](auto& v) { v.sprite_scale = {0.98, 0.98}; })},
        {Key::BracketLeft, false, false, true, with([](auto& v) { v.shadow_scale.x = 0.995; })},
        {Key::BracketRight, false, false, true, with([](auto& v) { v.shadow_scale.x = 1.005; })},
        {Key::Semicolon, false, true, true, with([](auto& v) { v.shadow_scale.y = 0.98; })},
        {Key::Apostrophe, false, false, true, with([](auto& v) { v.shadow_scale.y = 1.005; })},
        // With Shift only the arrows act.
        {Key::Plus, true, false, false, base},
        {Key::BracketRight, true, false, false, base},
        {Key::A, false, false, false, base},
    };
    for (const Case& c : cases) {
        // apply edits the values in place, so each row needs its own copy or the steps would pile
        // up.
        EnemyLookValues v = base;
        EXPECT_EQ(EnemyLookKeys::apply(v, c.key, c.shift, c.ctrl), c.acts) << eng::key_name(c.key);
        // All four vectors are compared, which also proves that a key reported as not acting left
        // the values alone.
        for (auto [got, want] : {std::pair{v.sprite_offset, c.want.sprite_offset}, {v.sprite_scale, c.want.sprite_scale},
                                 {v.shadow_offset, c.want.shadow_offset}, {v.shadow_scale, c.want.shadow_scale}}) {
            EXPECT_NEAR(got.x, want.x, 1e-9) << eng::key_name(c.key);
            EXPECT_NEAR(got.y, want.y, 1e-9) << eng::key_name(c.key);
        }
    }
    EnemyLookValues tiny;
    // The floor works on each axis alone: x would go 0.012 - 0.005 = 0.007 and stops at 0.01,
    // while y moves freely through 0.495 to 0.49.
    tiny.sprite_scale = {0.012, 0.5};
    tiny.shadow_scale = {0.05, 0.104};
    EnemyLookKeys::apply(tiny, Key::Minus, false, false);
    EXPECT_DOUBLE_EQ(tiny.sprite_scale.x, 0.01);
    EnemyLookKeys::apply(tiny, Key::Minus, false, false);
    EXPECT_DOUBLE_EQ(tiny.sprite_scale.x, 0.01);
    EXPECT_NEAR(tiny.sprite_scale.y, 0.49, 1e-9);
    // A shadow scale below the floor comes back to it; a step never passes it.
    EnemyLookKeys::apply(tiny, Key::BracketLeft, false, false);
    // y would go from 0.104 to 0.099 and stops at 0.1.
    EnemyLookKeys::apply(tiny, Key::Semicolon, false, false);
    EXPECT_DOUBLE_EQ(tiny.shadow_scale.x, 0.1);
    EXPECT_DOUBLE_EQ(tiny.shadow_scale.y, 0.1);
}

TEST(IfritSnapshot, LinesOfTheFile) {
    game::IfritAnchorDebug::Look look;
    look.sprite_offset = {0, -11};
    // Offsets and points are written with one decimal and scales with three, so 0.1106 becomes
    // 0.111 and -2.26 becomes -2.3.
    look.sprite_scale = {0.11, 0.1106};
    look.shadow_offset = {-2.26, 3};
    look.shadow_scale = {1.34, 1.08};
    EXPECT_EQ(game::IfritAnchorDebug::snapshot_text(look, {{10, 20.26}, {1536, 1024}}),
              "Ifrit Anchor Debug Save\n"
              "\n"
              "sprite_offset = Vector2(0.0, -11.0)\n"
              "sprite_scale = Vector2(0.110, 0.111)\n"
              "shadow_offset = Vector2(-2.3, 3.0)\n"
              "shadow_scale = Vector2(1.340, 1.080)\n"
              "\n"
              "path_points = [\n"
              "\tVector2(10.0, 20.3), # 0\n"
              "\tVector2(1536.0, 1024.0), # 1\n"
              "]\n");
    // Without points the header's line break and the one before the bracket remain, which leaves
    // one blank line between them.
    const std::string empty = game::IfritAnchorDebug::snapshot_text(look, {});
    EXPECT_NE(empty.find("path_points = [\n\n]\n"), std::string::npos);
}
