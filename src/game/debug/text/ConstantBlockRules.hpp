// ConstantBlockRules: the rewrites that the geometry and table editors make in a constants file
// (data/constants/<Owner>.consts). A block is a declaration from its opening text to the
// bracket that closes it; a point line is a one-line declaration found by its key; a route block
// is found line by line, from its declaration line to a line that is "]" alone. Keys are looked
// for only at the start of a line that is not a comment. Every rule that does not find its piece
// records it in the report by `name` and leaves the text alone.
#pragma once

#include <string>
#include <vector>

#include "game/debug/text/TextEditReport.hpp"

namespace game {

class ConstantBlockRules {
public:
    // Block rule: `opening` ends with the block's opening bracket `open`; the span from the
    // opening to the matching `close` (quoted texts and comments not counted) becomes
    // `new_block`. Not found when the opening is absent or the bracket never closes.
    static bool replace_block(std::string& text, const std::string& opening, char open, char close,
                              const std::string& new_block, const std::string& name, TextEditReport& report);

    // Line rule: from the key to the end of its line becomes `new_line`.
    static bool replace_line(std::string& text, const std::string& key, const std::string& new_line,
                             const std::string& name, TextEditReport& report);

    // Inserts `lines` (without a final line feed) as lines of their own directly above the first
    // line that starts with `key`. Not found (under `name`) when no line does.
    static bool insert_above(std::string& text, const std::string& key, const std::string& lines,
                             const std::string& name, TextEditReport& report);

    // Route rule: the last line that begins with `declaration` opens the block, and the first
    // later line that is exactly "]" closes it; the lines between become `content_lines`. A
    // block whose "]" does not come before the next declaration line ("const ...") is not found.
    static bool replace_route_lines(std::string& text, const std::string& declaration,
                                    const std::vector<std::string>& content_lines, const std::string& name,
                                    TextEditReport& report);

    // True when a declaration of `name` ("const NAME" followed by a non-name character) starts a
    // line.
    static bool declares(const std::string& text, const std::string& name);
};

}  // namespace game
