// SceneBlockRules: finding node blocks and property lines in scene text, for the screen layout
// editors. A node block runs from its header line to the line feed before the next section
// header line (any line that opens with '['), or to the end of the text; a property line is
// "name = value" at the start of a line of the block. Three ways to find a block, as the editors
// need them: by node name (the root), by the exact header line, and by name and parent path
// (child nodes, where two nodes may share a name).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

struct SceneBlock {
    size_t begin = std::string_view::npos;  // first character of the header line
    size_t end = std::string_view::npos;    // one past the block (at the separating line feed)
    bool found() const { return begin != std::string_view::npos; }
};

class SceneBlockRules {
public:
    // Where a missing property line goes.
    enum class Insert {
        UnderAnchor,  // under the first block line holding `anchor`, else as AtEnd
        AtEnd,        // after the block's last header or property line, before trailing blank and
                      // comment lines (which belong to the next block)
    };
    struct Placement {
        Insert mode = Insert::AtEnd;
        std::string anchor;
    };

    // The end of the block whose header line starts at `header`.
    static size_t block_end(std::string_view text, size_t header);
    // First header line naming `name` ("[node name=\"Root\"" exactly, so "RootX" does not match).
    static SceneBlock find_named(std::string_view text, const std::string& name);
    // First line equal to `header_line` (a line ending's carriage return aside).
    static SceneBlock find_exact_header(std::string_view text, const std::string& header_line);
    // First header naming `name` whose parent attribute equals `parent_path` ("" = no parent).
    static SceneBlock find_child(std::string_view text, const std::string& name, const std::string& parent_path);
    // The parent="..." of a header line; "" when it has none.
    static std::string header_parent(std::string_view header_line);

    // Position of the property line `name` inside the block (its first character), or npos.
    static size_t find_property(std::string_view text, const SceneBlock& block, const std::string& name);
    // Replaces the property's line (from its name to the end of the line) by "name = value", or
    // inserts that line as `where` says. False (text unchanged) when the block is not found.
    static bool set_property(std::string& text, const SceneBlock& block, const std::string& name,
                             const std::string& value_text, const Placement& where);
};

}  // namespace game
