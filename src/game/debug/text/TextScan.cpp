/*
 * Steps through text by line, quoted text, comment and bracket, so that edits land on code and not
 * on look-alikes inside strings. The line helpers turn any position into line bounds. Key searches
 * first match raw text, then check the hit against the list of lines that start in code, while
 * value ends are left to the notation parser. Nothing is kept between calls: positions are plain
 * offsets, so an insertion shifts all the later ones a caller holds.
 */
#include "game/debug/text/TextScan.hpp"

#include <algorithm>

#include "engine/core/Notation.hpp"

namespace game {

namespace {
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool is_space(char c) { return c == ' ' || c == '\t'; }
// The closing quote of the double-quoted text opening at `open` (backslash escapes skipped);
// past the end when the text never closes.
size_t closing_quote(std::string_view text, size_t open) {
    // A backslash skips the character after it, so an escaped quote does not end the text. If a
    // backslash is the last character, the result is one more than the size, so callers must
    // compare with < or >= and not with equality.
    size_t i = open + 1;
    while (i < text.size() && text[i] != '"') {
        if (text[i] == '\\') ++i;
        ++i;
    }
    return i;
}
}  // namespace

std::string_view TextScan::trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

size_t TextScan::line_begin(std::string_view text, size_t pos) {
    if (pos > text.size()) pos = text.size();
    // The search starts one before `pos`, so a position on a line feed belongs to the line which
    // that feed ends. Position 0 is handled apart because pos - 1 would wrap round.
    size_t nl = pos == 0 ? npos : text.rfind('\n', pos - 1);
    return nl == npos ? 0 : nl + 1;
}

size_t TextScan::line_end(std::string_view text, size_t pos) {
    size_t nl = text.find('\n', pos);
    return nl == npos ? text.size() : nl;
}

size_t TextScan::content_end(std::string_view text, size_t pos) {
    size_t e = line_end(text, pos);
    // The check against the line's start keeps the end from slipping back into the line before.
    if (e > 0 && text[e - 1] == '\r' && e - 1 >= line_begin(text, pos)) --e;
    return e;
}

std::string_view TextScan::line_at(std::string_view text, size_t begin) {
    if (begin >= text.size()) return {};
    return text.substr(begin, content_end(text, begin) - begin);
}

size_t TextScan::next_line(std::string_view text, size_t pos) {
    size_t e = line_end(text, pos);
    return e < text.size() ? e + 1 : text.size();
}

bool TextScan::is_blank_line(std::string_view line) {
    for (char c : line)
        if (!is_space(c) && c != '\r') return false;
    return true;
}

bool TextScan::is_comment_line(std::string_view line) {
    for (char c : line) {
        if (is_space(c)) continue;
        return c == '#' || c == ';';
    }
    return false;
}

// Hits in the middle of a line are passed over cheaply. Only a hit with nothing but blanks before
// it is checked against the code lines, which are scanned from the start of the text, not from
// `from`, so the quote state is right.
size_t TextScan::find_line_key(std::string_view text, std::string_view key, size_t from) {
    if (key.empty()) return npos;
    std::vector<Line> lines;  // computed on the first hit only
    size_t pos = from;
    while (pos <= text.size()) {
        size_t hit = text.find(key, pos);
        if (hit == npos) return npos;
        size_t b = line_begin(text, hit);
        bool at_start = true;
        for (size_t i = b; i < hit; ++i)
            if (!is_space(text[i])) {
                at_start = false;
                break;
            }
        // A comment line has '#' before the key, so only lines inside texts are left to rule out.
        if (at_start) {
            if (lines.empty()) lines = code_lines(text);
            // The code lines are in ascending order, so a binary search will do. A line start that
            // is absent from the list lies inside a quoted text.
            auto it = std::lower_bound(lines.begin(), lines.end(), b, [](const Line& l, size_t v) { return l.begin < v; });
            if (it != lines.end() && it->begin == b) return hit;
        }
        pos = hit + 1;
    }
    return npos;
}

// The depth stored is the one before the line's own brackets: "[", "1", "]" on three lines give 0,
// 1 and 1. Both bracket kinds share one count.
std::vector<TextScan::Line> TextScan::code_lines(std::string_view text, size_t from, size_t to) {
    std::vector<Line> out;
    if (to > text.size()) to = text.size();
    int depth = 0;
    size_t i = from;
    bool line_start = true;
    while (i < to) {
        if (line_start) {
            out.push_back({i, depth});
            line_start = false;
            size_t j = i;
            while (j < to && is_space(text[j])) ++j;
            if (j < to && text[j] == ';') {  // a comment line of the scene and settings files
                i = line_end(text, j);
                continue;
            }
        }
        char c = text[i];
        if (c == '\n') {
            line_start = true;
            ++i;
        } else if (c == '"') {
            // Jumping over the whole quoted text also jumps over its line feeds, so its
            // continuation lines never get an entry.
            i = closing_quote(text, i);
            ++i;
        } else if (c == '#') {
            // Stops on the line feed, not after it, so that the next pass marks a new line.
            i = line_end(text, i);
        } else {
            if (c == '[' || c == '{') ++depth;
            else if (c == ']' || c == '}') --depth;
            ++i;
        }
    }
    return out;
}

// "a = [1,", "2]", "b = 3" on three lines give 0 and 11: the value of a ends on the second line,
// so stepping resumes after it. A value that does not parse is stepped over as a single line.
std::vector<size_t> TextScan::statement_lines(std::string_view text, size_t from, size_t to) {
    std::vector<size_t> out;
    if (to > text.size()) to = text.size();
    std::string_view bounded = text.substr(0, to);
    size_t pos = from;
    while (pos < to) {
        out.push_back(pos);
        std::string_view l = line_at(text, pos);
        size_t first = 0;
        while (first < l.size() && is_space(l[first])) ++first;
        size_t eq = l.find('=');
        size_t v = npos;
        // Header lines are left out because an '=' among their attributes is not the start of a
        // value. Parsing the bounded text keeps a value from running past `to`.
        if (first < l.size() && l[first] != '[' && !is_comment_line(l) && eq != npos) v = value_end(bounded, pos + eq + 1);
        size_t next = next_line(text, v == npos ? pos : v);
        if (next <= pos) break;
        pos = next;
    }
    return out;
}

bool TextScan::is_code_line(std::string_view text, size_t begin) {
    // Scanning to one character past `begin` is just enough for that line to be entered last if it
    // starts in code. Inside a quoted text the last entry is an earlier line.
    auto lines = code_lines(text, 0, begin + 1);
    return !lines.empty() && lines.back().begin == begin;
}

// Comments are skipped while looking for the last character of code, so "1 # one" becomes "1, #
// one" and the comma does not vanish into the comment. Callers must add the returned count to
// positions they hold after the insertion.
size_t TextScan::ensure_comma_before(std::string& text, size_t from, size_t pos) {
    size_t last = npos;
    size_t i = from;
    while (i < pos && i < text.size()) {
        char c = text[i];
        if (c == '"') {
            i = closing_quote(text, i);
            last = i;
            ++i;
        } else if (c == '#') {
            i = line_end(text, i);
        } else {
            if (!is_space(c) && c != '\n' && c != '\r') last = i;
            ++i;
        }
    }
    // Covers a range with no code in it and a quoted text that never closes.
    if (last == npos || last >= text.size()) return 0;
    char c = text[last];
    if (c == ',' || c == '{' || c == '[') return 0;
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(last + 1), ',');
    return 1;
}

size_t TextScan::find_declaration(std::string_view text, std::string_view key, size_t from) {
    size_t pos = from;
    while (true) {
        size_t hit = find_line_key(text, key, pos);
        if (hit == npos) return npos;
        size_t after = hit + key.size();
        // The boundary check matters only for keys ending in a name character; one ending in a
        // colon or bracket is already delimited.
        if (key.empty() || !is_name_char(key.back()) || after >= text.size() || !is_name_char(text[after])) return hit;
        pos = hit + 1;
    }
}

size_t TextScan::value_end(std::string_view text, size_t value_from) {
    size_t pos = value_from;
    while (pos < text.size() && is_space(text[pos])) ++pos;
    // An empty value fails here, so the following line is not taken for it.
    if (pos >= text.size() || text[pos] == '\n' || text[pos] == '\r') return npos;
    int line = 1;
    auto r = eng::notation::parse_prefix(text, pos, line);
    return r.ok() ? pos : npos;
}

// Counts only the one bracket kind it is given. For `["]"]` from 0 it returns 4, as the bracket at
// 2 is quoted.
size_t TextScan::matching_close(std::string_view text, size_t open_pos, char open, char close) {
    if (open_pos >= text.size() || text[open_pos] != open) return npos;
    long depth = 0;
    size_t i = open_pos;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            i = closing_quote(text, i);
            if (i >= text.size()) return npos;  // a text that never closes: no end to trust
            ++i;
            continue;
        }
        if (c == '#') {
            i = line_end(text, i);
            continue;
        }
        if (c == open) {
            ++depth;
        } else if (c == close) {
            if (--depth == 0) return i;
        }
        ++i;
    }
    return npos;
}

}  // namespace game
