#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Easing.hpp"

using namespace eng;

namespace {
struct Curve {
    Trans trans;
    const char* name;
    double in_half;   // ease(In, 0.5)
    double out_half;  // ease(Out, 0.5)
};
// Reference values of the usual easing equations at the half-way point.
const Curve curves[] = {
    {Trans::Linear, "linear", 0.5, 0.5},
    {Trans::Sine, "sine", 1.0 - std::sqrt(0.5), std::sqrt(0.5)},
    {Trans::Quad, "quad", 0.25, 0.75},
    {Trans::Cubic, "cubic", 0.125, 0.875},
    {Trans::Quart, "quart", 0.0625, 0.9375},
    {Trans::Quint, "quint", 0.03125, 0.96875},
    {Trans::Expo, "expo", 0.03125, 0.96875},
    {Trans::Circ, "circ", 1.0 - std::sqrt(0.75), std::sqrt(0.75)},
    {Trans::Back, "back", -0.0876975, 1.0876975},
    {Trans::Elastic, "elastic", -0.015625, 1.015625},
    {Trans::Bounce, "bounce", 0.234375, 0.765625},
};
const Ease eases[] = {Ease::In, Ease::Out, Ease::InOut, Ease::OutIn};
}  // namespace

TEST(Easing, EndpointsAreExactForEveryCurve) {
    for (auto& c : curves)
        for (Ease e : eases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(ease(c.trans, e, 0.0), 0.0);
            EXPECT_EQ(ease(c.trans, e, 1.0), 1.0);
            // Outside 0..1 (and NaN) clamps.
            EXPECT_EQ(ease(c.trans, e, -3.0), 0.0);
            EXPECT_EQ(ease(c.trans, e, 7.0), 1.0);
            EXPECT_EQ(ease(c.trans, e, std::nan("")), 0.0);
        }
}

TEST(Easing, KnownValuesAtTheMiddle) {
    for (auto& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ease(c.trans, Ease::In, 0.5), c.in_half, 1e-6);
        EXPECT_NEAR(ease(c.trans, Ease::Out, 0.5), c.out_half, 1e-6);
        // Two-sided curves pass the middle at the middle...
        EXPECT_NEAR(ease(c.trans, Ease::InOut, 0.5), 0.5, 1e-9);
        EXPECT_NEAR(ease(c.trans, Ease::OutIn, 0.5), 0.5, 1e-9);
        // ...and their first half is the one-sided curve squeezed into half the time.
        if (c.trans != Trans::Back && c.trans != Trans::Elastic) {
            EXPECT_NEAR(ease(c.trans, Ease::InOut, 0.25), c.in_half / 2, 1e-9);
        }
        EXPECT_NEAR(ease(c.trans, Ease::OutIn, 0.25), c.out_half / 2, 1e-9);
        EXPECT_NEAR(ease(c.trans, Ease::OutIn, 0.75), 0.5 + c.in_half / 2, 1e-9);
    }
}

TEST(Easing, TwoSidedBackAndElasticUseTheirOwnShape) {
    // Back in-out overshoots more than back in (s x 1.525): below zero early, above one late.
    EXPECT_NEAR(ease(Trans::Back, Ease::InOut, 0.25), 0.5 * 0.25 * (3.5949095 * 0.5 - 2.5949095), 1e-6);
    EXPECT_LT(ease(Trans::Back, Ease::InOut, 0.1), 0.0);
    EXPECT_GT(ease(Trans::Back, Ease::InOut, 0.9), 1.0);
    EXPECT_LT(ease(Trans::Elastic, Ease::InOut, 0.4), 0.1);
    EXPECT_GT(ease(Trans::Elastic, Ease::InOut, 0.6), 0.9);
}

TEST(Easing, OneSidedCurvesStayInRangeAndRiseMonotonically) {
    for (auto& c : curves) {
        if (c.trans == Trans::Back || c.trans == Trans::Elastic || c.trans == Trans::Bounce) continue;
        SCOPED_TRACE(c.name);
        for (Ease e : eases) {
            double prev = 0.0;
            for (int i = 1; i <= 100; ++i) {
                double v = ease(c.trans, e, i / 100.0);
                EXPECT_GE(v, prev - 1e-12);
                EXPECT_LE(v, 1.0);
                prev = v;
            }
        }
    }
}
