/*
 * Locates node blocks and property lines in scene text as character offsets and rewrites
 * properties in place. The finders pick a header line and pass it to block_end, which gives the
 * range that find_property and set_property work in. Those offsets hold only until the text
 * changes, so a caller that sets several properties has to find the block again after each one.
 */
#include "game/debug/text/SceneBlockRules.hpp"

#include <vector>

#include "game/debug/text/TextScan.hpp"

namespace game {

namespace {
constexpr size_t npos = std::string_view::npos;

std::string header_key(const std::string& name) { return "[node name=\"" + name + "\""; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A header or property line (not blank, not a comment).
bool is_content_line(std::string_view line) { return !TextScan::is_blank_line(line) && !TextScan::is_comment_line(line); }

std::vector<size_t> statement_lines(std::string_view text, size_t begin, size_t end) {
    return TextScan::statement_lines(text, begin, end);
}

// The first header line at or after `from` that opens with `key`, or npos.
size_t find_header(std::string_view text, const std::string& key, size_t from = 0) {
    for (size_t pos : TextScan::statement_lines(text)) {
        if (pos < from) continue;
        std::string_view l = TextScan::line_at(text, pos);
        size_t first = l.find_first_not_of(" \t");
        // The result is the bracket itself, past any indentation, so it need not be the start of
        // the line.
        if (first != npos && l.substr(first, key.size()) == key) return pos + first;
    }
    return npos;
}
}  // namespace

// In "[a]\nx = 1\n[b]" the block at 0 ends at 9, the line feed before the second header at 10.
// Without a later header it runs to the end of the text.
size_t SceneBlockRules::block_end(std::string_view text, size_t header) {
    // Line by line as the scene reader goes: a property's value may run over several lines.
    for (size_t pos : TextScan::statement_lines(text, TextScan::line_begin(text, header))) {
        // The scan starts at the beginning of the header's line, so the header itself must be
        // passed over or the block would end at once.
        if (pos <= header) continue;
        std::string_view l = TextScan::line_at(text, pos);
        size_t first = l.find_first_not_of(" \t");
        if (first != npos && l[first] == '[') return pos - 1;
    }
    return text.size();
}

SceneBlock SceneBlockRules::find_named(std::string_view text, const std::string& name) {
    size_t hit = find_header(text, header_key(name));
    if (hit == npos) return {};
    return {hit, block_end(text, hit)};
}

SceneBlock SceneBlockRules::find_exact_header(std::string_view text, const std::string& header_line) {
    for (size_t pos : TextScan::statement_lines(text))
        if (TextScan::line_at(text, pos) == header_line) return {pos, block_end(text, pos)};
    return {};
}

// The leading space in the key makes parent a separate attribute. A value with no closing quote
// counts as no parent, the same as a missing one.
std::string SceneBlockRules::header_parent(std::string_view header_line) {
    const std::string_view key = " parent=\"";
    size_t p = header_line.find(key);
    if (p == npos) return {};
    p += key.size();
    size_t q = header_line.find('"', p);
    if (q == npos) return {};
    return std::string(header_line.substr(p, q - p));
}

SceneBlock SceneBlockRules::find_child(std::string_view text, const std::string& name, const std::string& parent_path) {
    const std::string key = header_key(name);
    size_t from = 0;
    while (from < text.size()) {
        size_t hit = find_header(text, key, from);
        if (hit == npos) return {};
        std::string_view line = text.substr(hit, TextScan::content_end(text, hit) - hit);
        if (header_parent(line) == parent_path) return {hit, block_end(text, hit)};
        // Same name under another parent: go on from the line after this header.
        from = TextScan::next_line(text, hit);
    }
    return {};
}

// The name must be followed by blanks or nothing and then '=', so looking for "columns" passes
// over "columns_x = 1". The position returned is past the indentation, which a replacement
// therefore keeps. A block reaching beyond the text is rejected.
size_t SceneBlockRules::find_property(std::string_view text, const SceneBlock& block, const std::string& name) {
    if (!block.found() || name.empty() || block.end > text.size()) return npos;
    for (size_t pos : statement_lines(text, block.begin, block.end)) {
        if (pos == block.begin) continue;  // the header line is never a property
        std::string_view l = TextScan::line_at(text, pos);
        size_t first = l.find_first_not_of(" \t");
        if (first == npos || l.substr(first, name.size()) != name) continue;
        size_t p = first + name.size();
        while (p < l.size() && is_blank(l[p])) ++p;
        if (p < l.size() && l[p] == '=') return pos + first;
    }
    return npos;
}

bool SceneBlockRules::set_property(std::string& text, const SceneBlock& block, const std::string& name,
                                   const std::string& value_text, const Placement& where) {
    if (!block.found() || block.begin >= text.size() || block.end > text.size()) return false;
    const std::string line = name + " = " + value_text;
    size_t at = find_property(text, block, name);
    if (at != npos) {
        // Every line of the property, so a repeated one (the reader keeps the last) cannot hide
        // the new value; a value written over several lines is replaced whole.
        SceneBlock b = block;
        while (at != npos) {
            size_t eq = text.find('=', at + name.size());
            // The search for the value's end is cut off at the block's end. If it yields nothing,
            // only the property's first line is replaced.
            size_t v = TextScan::value_end(std::string_view(text).substr(0, b.end), eq + 1);
            size_t e = TextScan::content_end(text, v == npos ? at : v);
            text.replace(at, e - at, line);
            // Keeps the block's end in step with the edit: with an end of 100, a 15-character line
            // in place of 12 characters moves it to 103.
            b.end = b.end + line.size() - (e - at);
            // The rest begins at the line just written, which find_property skips as if it were a
            // header. Starting earlier would find the same line again and the loop would not end.
            SceneBlock rest{TextScan::line_begin(text, at), b.end};
            at = find_property(text, rest, name);
        }
        return true;
    }
    // The line after which the new one goes.
    const auto lines = statement_lines(text, block.begin, block.end);
    size_t anchor_line = npos;
    if (where.mode == Insert::UnderAnchor && !where.anchor.empty()) {
        for (size_t l : lines) {
            std::string_view s = TextScan::line_at(text, l);
            // The header and comment lines cannot serve as anchor, even when they hold the anchor
            // text.
            if (l != block.begin && !TextScan::is_comment_line(s) && s.find(where.anchor) != npos) {
                anchor_line = l;
                break;
            }
        }
    }
    // No anchor asked for or found: the last content line wins, which is the header when the block
    // has no properties.
    if (anchor_line == npos) {
        for (size_t l : lines)
            if (is_content_line(TextScan::line_at(text, l))) anchor_line = l;
    }
    // A property over several lines: go past its last line.
    size_t eq = text.find('=', anchor_line);
    // A header has '=' in its attributes, so it is excluded here; the '=' must also lie on the
    // anchor line and not on a later one.
    if (anchor_line != block.begin && eq != npos && eq < TextScan::line_end(text, anchor_line)) {
        size_t v = TextScan::value_end(std::string_view(text).substr(0, block.end), eq + 1);
        if (v != npos) anchor_line = TextScan::line_begin(text, v);
    }
    // Inserting before the anchor's line ending, with the line feed in front, also works when the
    // anchor is the last line of a text that has no final line feed.
    size_t e = TextScan::content_end(text, anchor_line);
    text.insert(e, "\n" + line);
    return true;
}

}  // namespace game
