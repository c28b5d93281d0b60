// The text notation for typed values shared by every file the game reads or writes:
// null, true, 12, 12.0 (a float always has '.' or an exponent and round-trips exactly),
// inf, -inf, nan, "text" with \" \\ \n \t \uXXXX escapes, Vector2(1.5, 2), Rect2(0, 0, 1536, 1024),
// Color(1, 0.5, 0, 1), [a, b], { key: value }. Trailing commas and # comments are allowed.
// The parser never throws and never crashes: bad input gives an error with a line number.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Error.hpp"
#include "engine/core/Variant.hpp"

namespace eng::notation {

struct ParseError {
    Error code = Error::OK;
    int line = 0;  // 1-based line of the offending character
    std::string message;
};

struct ParseResult {
    Variant value;
    ParseError error;
    bool ok() const { return error.code == Error::OK; }
};

// Nesting deeper than this is a parse error, not a stack overflow.
constexpr int kMaxDepth = 256;

// Parses exactly one value (surrounding whitespace and comments allowed).
ParseResult parse(std::string_view text);

// Parses one value starting at `pos`, advancing `pos` past it; `line` tracks newlines crossed.
// Used by the file formats that embed values in their own line syntax.
ParseResult parse_prefix(std::string_view text, size_t& pos, int& line);

// Single-line text of a value.
std::string write(const Variant& v);
// Multi-line text: arrays and dictionaries one entry per line, indented with `indent`.
std::string write_pretty(const Variant& v, const std::string& indent = "\t", int level = 0);

// Shortest text that reads back as the same double, always with '.' or an exponent.
std::string format_float(double d);
// A quoted string literal with escapes.
std::string quote(std::string_view s);

}  // namespace eng::notation
