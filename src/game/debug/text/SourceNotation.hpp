// SourceNotation: the fixed-decimal number and literal forms that the geometry and table
// editors write into constants files ("Vector2(876.0, 108.0)" at one decimal, "Vector2(0, 0)"
// for integer cell ids, "26.0" for a key value). A non-finite number is written so that the
// notation still reads it ("nan", "inf").
#pragma once

#include <string>

#include "engine/core/Math.hpp"

namespace game {

class SourceNotation {
public:
    // The number with exactly `decimals` decimals ("%.*f"), never "-0.0".
    static std::string fixed(double value, int decimals);
    // Vector2(x, y) with `decimals` decimals each.
    static std::string point(const eng::Vector2& p, int decimals = 1);
    // Vector2(c, r) of whole numbers.
    static std::string int_point(long long x, long long y);
    // Truncated toward zero, as digits.
    static std::string whole(double value);
    // A quoted text with \\, \", \n and \r escaped.
    static std::string quoted(const std::string& text);
    // Rounded to the nearest whole number, halves away from zero.
    static double round_half_away(double v);
};

}  // namespace game
