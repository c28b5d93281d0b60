// Text helpers shared by the text controls: line splitting, word wrapping by measured width,
// UTF-8 stepping and upper-casing (ASCII and Latin-1 letters, enough for Spanish).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct TextStyle;

// Splits on '\n' (a trailing newline gives a last empty line).
std::vector<std::string> split_lines(std::string_view text);
// Breaks each paragraph into lines no wider than `width` pixels, at spaces where possible; a word
// wider than the line is broken between characters. width <= 0: no wrapping.
std::vector<std::string> wrap_text(std::string_view text, const TextStyle& style, double width);
std::string utf8_upper(std::string_view s);
// Number of code points.
size_t utf8_length(std::string_view s);
// Byte offset of code point `index` (clamped to the end).
size_t utf8_offset(std::string_view s, size_t index);
// Byte offset of the code point before / after `pos`.
size_t utf8_prev(std::string_view s, size_t pos);
size_t utf8_next(std::string_view s, size_t pos);

}  // namespace eng
