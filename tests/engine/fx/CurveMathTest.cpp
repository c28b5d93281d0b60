/*
 * Checks the sampling maths of colour ramps, value curves and baked 2D paths against numbers that
 * can be worked out by hand. The Curve2D cases go from control points, through the baked list, to
 * lookups by distance, so an edit to a point or to the bake interval must show up in the next
 * query. The last case puts a Curve2D inside a scene node and follows its baked points out to
 * global coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Curve.hpp"
#include "engine/core/Curve2D.hpp"
#include "engine/core/Gradient.hpp"
#include "engine/render/Path2D.hpp"
#include "engine/scene/SceneTree.hpp"

using namespace eng;

TEST(Ramps, GradientAndCurveSampleLinearlyAndHoldEnds) {
    // Stops added out of order must still sample in offset order.
    Gradient g;
    g.add_point(1.0, Color(0, 0, 1, 0));
    g.add_point(0.0, Color(1, 0, 0, 1));
    g.add_point(0.5, Color(0, 1, 0, 0.5));
    struct Case {
        double t;
        Color want;
    } cases[] = {
        {-1.0, Color(1, 0, 0, 1)},    {0.0, Color(1, 0, 0, 1)},       {0.25, Color(0.5, 0.5, 0, 0.75)},
        {0.5, Color(0, 1, 0, 0.5)},   {0.75, Color(0, 0.5, 0.5, 0.25)}, {2.0, Color(0, 0, 1, 0)},
    };
    // The row at 0.25 lies halfway between the stops at 0 and 0.5, so red fades to 0.5, green
    // rises to 0.5 and alpha averages 1 and 0.5 to 0.75. The rows at -1 and 2 must hold the end
    // stops, not extrapolate.
    for (const Case& c : cases) {
        Color got = g.sample(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-9) << c.t;
        EXPECT_NEAR(got.g, c.want.g, 1e-9) << c.t;
        EXPECT_NEAR(got.b, c.want.b, 1e-9) << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-9) << c.t;
    }
    EXPECT_EQ(Gradient().sample(0.3), Color(1, 1, 1, 1));
    // NaN compares false with every offset, so a search for the stop needs a defined way out; here
    // that is the first stop.
    EXPECT_EQ(g.sample(std::nan("")), Color(1, 0, 0, 1));

    // The ash opacity ramp: 0 at birth, 0.8 at 15 %, 0 at the end.
    Curve alpha{{0.0, 0.0}, {0.15, 0.8}, {1.0, 0.0}};
    EXPECT_DOUBLE_EQ(alpha.sample(0.0), 0.0);
    EXPECT_NEAR(alpha.sample(0.075), 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(alpha.sample(0.15), 0.8);
    // 0.575 is the midpoint of 0.15 and 1.0, hence half of 0.8.
    EXPECT_NEAR(alpha.sample(0.575), 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(alpha.sample(5.0), 0.0);
    // An empty curve gives 1, which changes nothing when used as a factor.
    EXPECT_DOUBLE_EQ(Curve().sample(0.4), 1.0);
}

TEST(Curve2D, StraightPathBakesEvenlyAndKeepsItsPoints) {
    Curve2D c;
    c.add_point(Vector2(0, 0));
    c.add_point(Vector2(100, 0));
    c.add_point(Vector2(100, 32));  // 32 px leg: not a multiple of the interval
    EXPECT_DOUBLE_EQ(c.get_baked_length(), 132.0);
    const auto& pts = c.get_baked_points();
    ASSERT_GE(pts.size(), 3u);
    EXPECT_EQ(pts.front(), Vector2(0, 0));
    EXPECT_EQ(pts.back(), Vector2(100, 32));
    // Every control point is itself a baked point, and no gap exceeds the interval.
    EXPECT_NE(std::find(pts.begin(), pts.end(), Vector2(100, 0)), pts.end());
    for (size_t i = 1; i < pts.size(); ++i) {
        double gap = pts[i].distance_to(pts[i - 1]);
        EXPECT_LE(gap, 5.0 + 1e-9);
        // The short leg is cut into 7 equal pieces of about 4.57, so no tiny leftover gap appears
        // at its end.
        EXPECT_GT(gap, 4.0);
    }
    EXPECT_EQ(pts.size(), 1u + 20u + 7u);  // 100 / 5 pieces, then ceil(32 / 5)

    EXPECT_EQ(c.sample_baked(-3), Vector2(0, 0));
    EXPECT_NEAR(c.sample_baked(42.5).x, 42.5, 1e-9);
    // Offset 116 is 100 along the first leg plus 16 down the second.
    EXPECT_NEAR(c.sample_baked(116).y, 16, 1e-9);
    EXPECT_EQ(c.sample_baked(1e9), Vector2(100, 32));
    EXPECT_NEAR(c.get_closest_offset(Vector2(60, -20)), 60.0, 1e-9);

    // Editing re-bakes; a coarser interval gives fewer points.
    c.set_bake_interval(50);
    // The start point, 100 / 50 = 2 pieces, then one piece for the 32 px leg, which is shorter
    // than the interval.
    EXPECT_EQ(c.get_baked_points().size(), 1u + 2u + 1u);
    c.set_point_position(2, Vector2(100, 100));
    EXPECT_DOUBLE_EQ(c.get_baked_length(), 200.0);
}

TEST(Curve2D, CircleFromBezierArcsHasCircumferenceLength) {
    // Four arcs with the standard handle length approximate a circle to well under 0.1 %.
    const double r = 200.0, k = 0.5522847498 * r;
    Curve2D c;
    c.add_point(Vector2(r, 0), Vector2(0, -k), Vector2(0, k));
    c.add_point(Vector2(0, r), Vector2(k, 0), Vector2(-k, 0));
    c.add_point(Vector2(-r, 0), Vector2(0, k), Vector2(0, -k));
    c.add_point(Vector2(0, -r), Vector2(-k, 0), Vector2(k, 0));
    // The start is added again to close the circle, since the path does not join its ends by
    // itself.
    c.add_point(Vector2(r, 0), Vector2(0, -k), Vector2(0, k));
    EXPECT_NEAR(c.get_baked_length(), TAU * r, TAU * r * 1e-3);
    for (const Vector2& p : c.get_baked_points()) EXPECT_NEAR(p.length(), r, r * 3e-4);
    // Half way along is the opposite side.
    Vector2 half = c.sample_baked(c.get_baked_length() / 2);
    EXPECT_NEAR(half.x, -r, 0.5);
    EXPECT_NEAR(half.y, 0.0, 0.5);
}

TEST(Curve2D, DegenerateInputsStaySafe) {
    Curve2D c;
    EXPECT_TRUE(c.get_baked_points().empty());
    EXPECT_EQ(c.get_baked_length(), 0.0);
    EXPECT_EQ(c.sample_baked(10), Vector2());
    c.add_point(Vector2(5, 5));
    EXPECT_EQ(c.get_baked_points().size(), 1u);
    EXPECT_EQ(c.sample_baked(10), Vector2(5, 5));
    c.add_point(Vector2(5, 5));  // zero-length segment
    EXPECT_EQ(c.get_baked_length(), 0.0);
    EXPECT_EQ(c.sample_baked(1), Vector2(5, 5));
    c.set_bake_interval(0.0);  // held at a small positive interval, no endless bake
    c.set_point_position(1, Vector2(6, 5));
    EXPECT_NEAR(c.get_baked_length(), 1.0, 1e-9);
    // Edits with an index out of range are ignored, and reading such a point gives the zero
    // vector.
    c.remove_point(7);
    c.set_point_in(-1, Vector2(1, 1));
    EXPECT_EQ(c.get_point_count(), 2);
    EXPECT_EQ(c.get_point_position(9), Vector2());
}

TEST(Path2D, BakedPointsGoThroughTheNodePlacement) {
    SceneTree tree;
    auto* field = tree.get_root()->add_child(std::make_unique<Node2D>("Field"));
    field->position = Vector2(100, 50);
    auto* path = field->add_child(std::make_unique<Path2D>("Path_North"));
    EXPECT_TRUE(path->get_global_baked_points().empty());
    path->curve = std::make_shared<Curve2D>();
    path->curve->add_point(Vector2(0, 0));
    path->curve->add_point(Vector2(0, 20));
    path->scale = Vector2(2, 2);
    auto pts = path->get_global_baked_points();
    // Baking happens before the node's scale: 20 px at an interval of 5 gives 4 pieces and 5
    // points, which end up 10 px apart.
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts.front(), Vector2(100, 50));
    // The parent's y of 50 plus the local 20 doubled by the scale gives 90.
    EXPECT_EQ(pts.back(), Vector2(100, 90));
}
