/*
 * Turns numbers, vectors and texts into literals for constants files. Real-valued vectors go
 * through the same clamping and sign clean-up as single numbers, while whole-number vectors are
 * printed without a decimal point.
 */
#include "game/debug/text/SourceNotation.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/Notation.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"

namespace game {

std::string SourceNotation::fixed(double value, int decimals) {
    if (!std::isfinite(value)) return eng::notation::format_float(value);
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    // The largest double has 309 whole digits; with sign, point and nine decimals that makes 320
    // characters, so the buffer never cuts a number.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s(buf);
    // -0.04 at one decimal prints as "-0.0" and becomes "0.0" here; "-0.1" keeps its sign.
    if (s[0] == '-') {
        bool all_zero = true;
        for (size_t i = 1; i < s.size(); ++i)
            if (s[i] != '0' && s[i] != '.') all_zero = false;
        if (all_zero) s.erase(0, 1);
    }
    return s;
}

std::string SourceNotation::point(const eng::Vector2& p, int decimals) {
    return "Vector2(" + fixed(p.x, decimals) + ", " + fixed(p.y, decimals) + ")";
}

std::string SourceNotation::int_point(long long x, long long y) {
    return "Vector2(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string SourceNotation::whole(double value) {
    if (!std::isfinite(value)) return "0";
    double t = std::trunc(value);
    // Past this bound the cast to long long could overflow, so the digits come from the double
    // itself.
    if (std::fabs(t) > 9.0e18) return fixed(t, 0);
    return std::to_string(static_cast<long long>(t));
}

std::string SourceNotation::quoted(const std::string& text) {
    return "\"" + ScreenRectEditorUtils::escape_scene_string(text) + "\"";
}

double SourceNotation::round_half_away(double v) { return std::round(v); }

}  // namespace game
