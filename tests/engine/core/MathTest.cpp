#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.hpp"

namespace {

// Every looping placement in the game (drifting motes, sheens) wraps through this one function.
TEST(Fposmod, WrapsIntoTheDivisorAndNeverGivesNaN) {
    struct Case {
        double x, y, want;
    };
    const Case cases[] = {
        {7.5, 5, 2.5},    {-1, 5, 4},   {-10, 5, 0},  {0, 5, 0},
        {12, 0, 0},       {-3, 0, 0},   {4.25, 1, 0.25},
        {3, -5, 3},  // a negative divisor keeps fmod's result when it is not negative
    };
    for (const Case& c : cases) {
        double got = eng::fposmod(c.x, c.y);
        EXPECT_FALSE(std::isnan(got)) << c.x << " mod " << c.y;
        EXPECT_NEAR(got, c.want, 1e-12) << c.x << " mod " << c.y;
    }
}

}  // namespace
