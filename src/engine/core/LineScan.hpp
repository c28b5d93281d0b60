// Character tests and line stepping shared by the line-based text readers (settings, constants
// and scene files) and the text drawing: blanks inside a line, identifiers, splitting into lines,
// and where reading resumes after a broken statement.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace eng::line_scan {

// Blanks inside a line; a newline is not one.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
constexpr bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
constexpr bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

inline void skip_blanks(std::string_view text, size_t& pos) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
}

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Skips blanks; true when the rest of the line is empty or a '#' or ';' comment (pos is left at
// the newline or the end).
inline bool rest_of_line_empty(std::string_view text, size_t& pos) {
    skip_blanks(text, pos);
    if (pos >= text.size() || text[pos] == '\n') return true;
    if (text[pos] == '#' || text[pos] == ';') {
        while (pos < text.size() && text[pos] != '\n') ++pos;
        return true;
    }
    return false;
}

// Skips blanks; true when the line ends there or a '#' comment starts, so the value that should
// follow an '=' is missing.
inline bool value_missing(std::string_view text, size_t& pos) {
    skip_blanks(text, pos);
    return pos >= text.size() || text[pos] == '\n' || text[pos] == '#';
}

// The lines of a text, split on '\n' (a trailing newline gives a last empty line); `drop_cr` also
// takes the '\r' off a line that ends in one (text written with Windows line ends).
inline std::vector<std::string_view> split_lines(std::string_view text, bool drop_cr) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string_view l = text.substr(start, nl - start);
        if (drop_cr && !l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        start = nl + 1;
    }
    return lines;
}

// After a broken statement that starts at `from` on `from_line`: moves `pos` to the start of the
// next line for which `starts(text, pos)` holds, or to the end of the text, and `line` with it.
template <class Starts>
void resume_at_line(std::string_view text, size_t& pos, int& line, size_t from, int from_line, Starts starts) {
    pos = from;
    line = from_line;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) {
            pos = text.size();
            return;
        }
        pos = eol + 1;
        ++line;
        if (starts(text, pos)) return;
    }
}

}  // namespace eng::line_scan
