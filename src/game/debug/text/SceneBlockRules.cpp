#include "game/debug/text/SceneBlockRules.hpp"

#include "game/debug/text/TextScan.hpp"

namespace game {

namespace {
constexpr size_t npos = std::string_view::npos;

std::string header_key(const std::string& name) { return "[node name=\"" + name + "\""; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The line that ends at `end` (exclusive) is the last header or property line of the block.
bool is_content_line(std::string_view line) { return !TextScan::is_blank_line(line) && !TextScan::is_comment_line(line); }
}  // namespace

size_t SceneBlockRules::block_end(std::string_view text, size_t header) {
    size_t pos = TextScan::line_end(text, header);
    while (pos < text.size()) {
        if (pos + 1 < text.size() && text[pos + 1] == '[') return pos;
        pos = TextScan::line_end(text, pos + 1);
    }
    return text.size();
}

SceneBlock SceneBlockRules::find_named(std::string_view text, const std::string& name) {
    size_t hit = TextScan::find_line_key(text, header_key(name));
    if (hit == npos) return {};
    return {hit, block_end(text, hit)};
}

SceneBlock SceneBlockRules::find_exact_header(std::string_view text, const std::string& header_line) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (TextScan::line_at(text, pos) == header_line) return {pos, block_end(text, pos)};
        pos = TextScan::next_line(text, pos);
    }
    return {};
}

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
        size_t hit = TextScan::find_line_key(text, key, from);
        if (hit == npos) return {};
        std::string_view line = text.substr(hit, TextScan::content_end(text, hit) - hit);
        if (header_parent(line) == parent_path) return {hit, block_end(text, hit)};
        from = TextScan::next_line(text, hit);
    }
    return {};
}

size_t SceneBlockRules::find_property(std::string_view text, const SceneBlock& block, const std::string& name) {
    if (!block.found() || name.empty()) return npos;
    std::string_view body = text.substr(0, block.end);
    size_t from = TextScan::next_line(body, block.begin);  // the header line is never a property
    while (from < body.size()) {
        size_t hit = TextScan::find_line_key(body, name, from);
        if (hit == npos) return npos;
        size_t p = hit + name.size();
        while (p < body.size() && is_blank(body[p])) ++p;
        if (p < body.size() && body[p] == '=') return hit;
        from = hit + 1;
    }
    return npos;
}

bool SceneBlockRules::set_property(std::string& text, const SceneBlock& block, const std::string& name,
                                   const std::string& value_text, const Placement& where) {
    if (!block.found() || block.begin >= text.size() || block.end > text.size()) return false;
    const std::string line = name + " = " + value_text;
    size_t at = find_property(text, block, name);
    if (at != npos) {
        // A value written over several lines is replaced whole, not just its first line.
        size_t eq = text.find('=', at + name.size());
        size_t v = TextScan::value_end(std::string_view(text).substr(0, block.end), eq + 1);
        size_t e = TextScan::content_end(text, v == npos ? at : v);
        text.replace(at, e - at, line);
        return true;
    }
    // The line after which the new one goes.
    size_t anchor_line = npos;
    if (where.mode == Insert::UnderAnchor && !where.anchor.empty()) {
        size_t pos = TextScan::next_line(text, block.begin);
        while (pos < block.end) {
            std::string_view l = TextScan::line_at(text, pos);
            if (!TextScan::is_comment_line(l) && l.find(where.anchor) != npos) {
                anchor_line = pos;
                break;
            }
            pos = TextScan::next_line(text, pos);
        }
    }
    if (anchor_line == npos) {
        size_t pos = block.begin;
        while (pos < block.end) {
            if (is_content_line(TextScan::line_at(text, pos))) anchor_line = pos;
            pos = TextScan::next_line(text, pos);
        }
    }
    size_t e = TextScan::content_end(text, anchor_line);
    text.insert(e, "\n" + line);
    return true;
}

}  // namespace game
