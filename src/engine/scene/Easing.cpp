/*
 * Turns normalised time into tween progress. ease() settles both ends itself and passes only times
 * strictly between 0 and 1 on to the helper for the chosen direction. ease_in holds the formula
 * for each family; the other helpers flip or halve it, except that Back and Elastic have in-out
 * formulas of their own. No state is kept.
 */
#include "engine/scene/Easing.hpp"

#include <cmath>

#include "engine/core/Math.hpp"

namespace eng {

namespace {

constexpr double BACK_S = 1.70158;  // about 10 % overshoot
constexpr double ELASTIC_PERIOD = 0.3;
constexpr double ELASTIC_PERIOD_IN_OUT = 0.45;  // the two-sided curve swings a little slower

// Four parabolas of equal width factor, each shifted and lifted to start where the last one ended.
// At t = 0.5 the second applies: 7.5625 * 0.04545² + 0.75 = 0.765625.
double bounce_out(double t) {
    constexpr double k = 7.5625, d = 2.75;
    if (t < 1.0 / d) return k * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}

double elastic_in(double t, double period) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    double s = period / 4.0;
    // The quarter-period shift s makes the sine -1 at t = 1, so the wave arrives at exactly 1.
    return -(std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.0 - s) * TAU / period));
}

// The "in" half of every family; the others are built from it.
double ease_in(Trans trans, double t) {
    switch (trans) {
        case Trans::Linear: return t;
        case Trans::Sine: return 1.0 - std::cos(t * PI / 2.0);
        case Trans::Quad: return t * t;
        case Trans::Cubic: return t * t * t;
        case Trans::Quart: return t * t * t * t;
        case Trans::Quint: return t * t * t * t * t;
        case Trans::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
        case Trans::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        // The bracket is negative until t is about 0.63, so the curve first dips below 0.
        case Trans::Back: return t * t * ((BACK_S + 1.0) * t - BACK_S);
        case Trans::Elastic: return elastic_in(t, ELASTIC_PERIOD);
        case Trans::Bounce: return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

// Turning the curve half round makes a slow start a slow end: Quad at 0.25 gives 1 - 0.75² =
// 0.4375.
double ease_out(Trans trans, double t) { return 1.0 - ease_in(trans, 1.0 - t); }

double ease_in_out(Trans trans, double t) {
    if (trans == Trans::Back) {
        // A stronger overshoot on each side, as usual for the two-sided back curve.
        double s = BACK_S * 1.525;
        double u = 2.0 * t;
        if (u < 1.0) return 0.5 * (u * u * ((s + 1.0) * u - s));
        u -= 2.0;
        return 0.5 * (u * u * ((s + 1.0) * u + s) + 2.0);
    }
    if (trans == Trans::Elastic) {
        double p = ELASTIC_PERIOD_IN_OUT, s = p / 4.0;
        double u = 2.0 * t - 1.0;
        // At u = 0 the sine is -1, so both branches below meet at 0.5.
        double wave = std::sin((u - s) * TAU / p);
        if (u < 0.0) return -0.5 * std::pow(2.0, 10.0 * u) * wave;
        return 0.5 * std::pow(2.0, -10.0 * u) * wave + 1.0;
    }
    if (t < 0.5) return ease_in(trans, 2.0 * t) * 0.5;
    return 1.0 - ease_in(trans, 2.0 - 2.0 * t) * 0.5;
}

double ease_out_in(Trans trans, double t) {
    if (t < 0.5) return ease_out(trans, 2.0 * t) * 0.5;
    return 0.5 + ease_in(trans, 2.0 * t - 1.0) * 0.5;
}

}  // namespace

double ease(Trans trans, Ease e, double t) {
    if (!(t > 0.0)) return 0.0;  // also NaN
    // The in-out elastic formula misses 1 slightly here, so the end is settled before any helper
    // runs.
    if (t >= 1.0) return 1.0;
    switch (e) {
        case Ease::In: return ease_in(trans, t);
        case Ease::Out: return ease_out(trans, t);
        case Ease::InOut: return ease_in_out(trans, t);
        case Ease::OutIn: return ease_out_in(trans, t);
    }
    return t;
}

}  // namespace eng
