// TextScan: the line and bracket stepping that every developer-tool text rule shares. Rules
// look for declaration and header lines only where code stands (at the start of a line that is
// not a comment), and count brackets outside quoted texts and '#' comments, so a label holding
// "]" or "}" never ends a block early.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class TextScan {
public:
    static constexpr size_t npos = std::string_view::npos;

    // Start of the line holding `pos`.
    static size_t line_begin(std::string_view text, size_t pos);
    // Position of the line feed that ends the line holding `pos`, or the text's size.
    static size_t line_end(std::string_view text, size_t pos);
    // Like line_end, but before a carriage return that precedes the line feed.
    static size_t content_end(std::string_view text, size_t pos);
    // The line starting at `begin`, without its line ending.
    static std::string_view line_at(std::string_view text, size_t begin);
    // Start of the next line, or the text's size.
    static size_t next_line(std::string_view text, size_t pos);

    // Without the blanks around it and a carriage return at its end.
    static std::string_view trim(std::string_view s);
    static bool is_blank_line(std::string_view line);
    // A line whose first non-blank character is '#' or ';'.
    static bool is_comment_line(std::string_view line);

    // First occurrence of `key` at or after `from` that stands at the start of a line (blanks
    // before it allowed) on a line that is not a comment. npos when there is none.
    static size_t find_line_key(std::string_view text, std::string_view key, size_t from = 0);
    // The same, but the key must be followed by a character that cannot continue a name, so
    // "const BUILD_ROWS" does not match "const BUILD_ROWS_OLD".
    static size_t find_declaration(std::string_view text, std::string_view key, size_t from = 0);

    // From the opening bracket at `open_pos` (`open`), the position of the closing bracket
    // (`close`) that brings the count back to zero. Brackets inside double-quoted texts (with
    // backslash escapes) and '#' comments do not count. npos when the count never returns to
    // zero, or when `open_pos` does not hold `open`.
    struct Line {
        size_t begin = 0;
        int depth = 0;  // brackets ('[' and '{') open before the line, counted from `from`
    };
    // The lines between `from` (a line start in code) and `to` that start in code, not inside a
    // quoted text that runs over several lines; with the bracket depth at each.
    static std::vector<Line> code_lines(std::string_view text, size_t from = 0, size_t to = npos);
    // The lines of a scene or settings text (header lines, "key = value" lines, comments and
    // blanks) between `from` (a statement start) and `to` that start a statement, read as those
    // readers read them: the lines that continue a value written over several lines are left out.
    static std::vector<size_t> statement_lines(std::string_view text, size_t from = 0, size_t to = npos);
    // Whether the line starting at `begin` starts in code (scanning from the start of the text).
    static bool is_code_line(std::string_view text, size_t begin);
    // Inserts a comma after the last character of code in [from, pos) unless that character is a
    // comma or an opening bracket, so that an entry added at `pos` follows a complete one.
    // Returns how many characters were inserted (0 or 1).
    static size_t ensure_comma_before(std::string& text, size_t from, size_t pos);

    // End of the notation value that starts after `value_from` (blanks skipped), which may
    // span lines; npos when it does not parse.
    static size_t value_end(std::string_view text, size_t value_from);

    static size_t matching_close(std::string_view text, size_t open_pos, char open, char close);
};

}  // namespace game
