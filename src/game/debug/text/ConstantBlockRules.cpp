/*
 * Rewrites single declarations in a constants text held in memory. Each rule first works out where
 * its piece begins and ends as offsets into the string, by a key at a line start or by a walk over
 * the code lines, and edits only once they are known. A failed search files `name` with the report
 * and returns false. No state is kept between calls, so several rules can run in turn on the same
 * text, each searching it as the one before left it.
 */
#include "game/debug/text/ConstantBlockRules.hpp"

#include <algorithm>

#include "game/debug/text/TextScan.hpp"

namespace game {

namespace {
constexpr size_t npos = std::string::npos;

// Where the line that starts with `key` begins; npos, reported as missing under `name`, when no
// line does.
size_t find_key_line(const std::string& text, const std::string& key, const std::string& name,
                     TextEditReport& report) {
    const size_t at = TextScan::find_line_key(text, key);
    if (at == npos) report.not_found(name);
    return at;
}
}  // namespace

bool ConstantBlockRules::replace_block(std::string& text, const std::string& opening, char open, char close,
                                       const std::string& new_block, const std::string& name,
                                       TextEditReport& report) {
    // Matching starts at the last character of `opening`, so that must be the bracket: in "const A
    // = [", 11 characters long, it sits at `at` + 10. An empty opening counts as not found.
    size_t at = opening.empty() || opening.back() != open ? npos : TextScan::find_line_key(text, opening);
    size_t end = at == npos ? npos : TextScan::matching_close(text, at + opening.size() - 1, open, close);
    if (end == npos) {
        report.not_found(name);
        return false;
    }
    // `end` is the closing bracket itself, hence the + 1. Whatever follows it on that line stays.
    text.replace(at, end + 1 - at, new_block);
    return true;
}

bool ConstantBlockRules::replace_line(std::string& text, const std::string& key, const std::string& new_line,
                                      const std::string& name, TextEditReport& report) {
    const size_t at = find_key_line(text, key, name, report);
    if (at == npos) return false;
    // A value written over several lines goes whole.
    size_t eq = text.find('=', at + key.size());
    // An '=' past the end of the key's line belongs to some later declaration; then only the key's
    // own line is replaced.
    size_t v = eq == npos || eq > TextScan::line_end(text, at) ? npos : TextScan::value_end(text, eq + 1);
    text.replace(at, TextScan::content_end(text, v == npos ? at : v) - at, new_line);
    return true;
}

bool ConstantBlockRules::insert_above(std::string& text, const std::string& key, const std::string& lines,
                                      const std::string& name, TextEditReport& report) {
    const size_t at = find_key_line(text, key, name, report);
    if (at == npos) return false;
    text.insert(TextScan::line_begin(text, at), lines + "\n");
    return true;
}

bool ConstantBlockRules::replace_route_lines(std::string& text, const std::string& declaration,
                                             const std::vector<std::string>& content_lines,
                                             const std::string& name, TextEditReport& report) {
    size_t start = npos;  // start of the declaration line
    size_t close = npos;  // start of the "]" line
    for (const auto& l : TextScan::code_lines(text)) {
        std::string_view line = TextScan::line_at(text, l.begin);
        // "x" marks a line that does not match: it is neither empty nor a '#', so the test below
        // fails.
        std::string_view rest = line.substr(0, declaration.size()) == declaration ? line.substr(declaration.size()) : "x";
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        // Only blanks or a comment may follow the declaration, so a block written on one line does
        // not open here. The check for an empty declaration keeps blank lines from counting as
        // openings.
        if (!declaration.empty() && (rest.empty() || rest.front() == '#')) {
            start = l.begin;  // a later declaration line moves the start
            close = npos;
        } else if (start != npos && close == npos) {
            if (line == "]") {
                close = l.begin;
            } else if (std::string_view t = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
                       t.substr(0, 6) == "const " || t.substr(0, 6) == "const\t") {
                // Without this reset the search would run on to the "]" of another constant, and
                // everything up to it would be overwritten.
                start = npos;  // the next constant began before this block closed
            }
        }
    }
    if (start == npos || close == npos) {
        report.not_found(name);
        return false;
    }
    // The declaration line and the "]" line both stay, so a comment after the opening bracket
    // survives.
    size_t content = TextScan::next_line(text, start);
    std::string lines;
    for (const auto& l : content_lines) lines += l + "\n";
    text.replace(content, close - content, lines);
    return true;
}

bool ConstantBlockRules::declares(const std::string& text, const std::string& name) {
    return TextScan::find_declaration(text, "const " + name) != npos;
}

}  // namespace game
