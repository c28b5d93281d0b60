// Easing curves for tweens: one pure function from normalised time to progress.
// Most curves stay within 0..1; back and elastic overshoot on purpose.
#pragma once

namespace eng {

enum class Trans { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
enum class Ease { In, Out, InOut, OutIn };

// Progress at normalised time t (clamped to 0..1). Every curve gives exactly 0 at t = 0 and
// exactly 1 at t = 1.
double ease(Trans trans, Ease ease, double t);

}  // namespace eng
