#include "game/debug/text/GameDataEntryRules.hpp"

#include "game/debug/text/SourceNotation.hpp"
#include "game/debug/text/TextScan.hpp"

namespace game {

namespace {
constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// `"anything": {` standing alone on a line at one tab: the header of a table entry.
bool is_entry_header(std::string_view line) {
    if (line.size() < 2 || line[0] != '\t' || line[1] == '\t' || line[1] == ' ') return false;
    std::string_view t = trim(line);
    return t.size() >= 5 && t.front() == '"' && t.substr(t.size() - 3) == ": {";
}

bool starts_with_key(std::string_view line, const std::string& key) {
    std::string_view t = trim(line);
    const std::string q = "\"" + key + "\":";
    return t.substr(0, q.size()) == q;
}
}  // namespace

bool GameDataEntryRules::find_table(const std::string& text, const std::string& table, size_t& open, size_t& close) {
    size_t decl = TextScan::find_declaration(text, "const " + table);
    if (decl == npos) return false;
    size_t eol = TextScan::line_end(text, decl);
    size_t eq = text.find('=', decl);
    if (eq == npos || eq > eol) return false;
    size_t b = text.find_first_not_of(" \t", eq + 1);
    if (b == npos || text[b] != '{') return false;
    size_t e = TextScan::matching_close(text, b, '{', '}');
    if (e == npos) return false;
    open = b;
    close = e;
    return true;
}

std::vector<std::pair<std::string, eng::Vector2>> GameDataEntryRules::enemy_look_keys(const std::string& enemy_id,
                                                                                     const EnemyLookValues& l) {
    std::vector<std::pair<std::string, eng::Vector2>> keys = {
        {"sprite_offset", l.sprite_offset},
        {"sprite_scale", l.sprite_scale},
        {"shadow_offset", l.shadow_offset},
        {"shadow_scale", l.shadow_scale},
    };
    if (enemy_id == "fire") {
        keys.push_back({"fire_overlay_offset", l.fire_overlay_offset});
        keys.push_back({"fire_overlay_scale", l.fire_overlay_scale});
    }
    return keys;
}

bool GameDataEntryRules::set_enemy_look(std::string& text, const std::string& enemy_id, const EnemyLookValues& look,
                                        TextEditReport& report) {
    const std::string name = "ENEMY_TYPES[\"" + enemy_id + "\"]";
    size_t open = 0, close = 0;
    if (!find_table(text, "ENEMY_TYPES", open, close)) {
        report.not_found(name);
        return false;
    }
    const std::string header = "\"" + enemy_id + "\": {";
    size_t head = npos, closing = npos;
    for (size_t pos = TextScan::next_line(text, open); pos < close; pos = TextScan::next_line(text, pos)) {
        std::string_view line = TextScan::line_at(text, pos);
        if (trim(line) == header) {
            head = pos;
            closing = npos;
        } else if (head != npos && closing == npos) {
            if (line == "\t},") closing = pos;
            else if (is_entry_header(line)) head = npos;  // the next entry began first
        }
    }
    if (head == npos || closing == npos) {
        report.not_found(name);
        return false;
    }
    // The entry's lines, header to closing line (exclusive), edited as a list.
    std::vector<std::string> lines;
    for (size_t pos = head; pos < closing; pos = TextScan::next_line(text, pos))
        lines.emplace_back(text.substr(pos, TextScan::next_line(text, pos) - pos));
    const size_t found_count = lines.size();
    for (const auto& [key, value] : enemy_look_keys(enemy_id, look)) {
        std::string key_line = "\t\t\"" + key + "\": " + SourceNotation::point(value, 3) + ",\n";
        bool replaced = false;
        for (size_t i = 0; i < found_count; ++i) {
            if (starts_with_key(lines[i], key)) {
                lines[i] = key_line;
                replaced = true;
                break;
            }
        }
        if (!replaced) lines.insert(lines.begin() + static_cast<long>(found_count), key_line);
    }
    std::string joined;
    for (const auto& l : lines) joined += l;
    text.replace(head, closing - head, joined);
    return true;
}

std::string GameDataEntryRules::tower_anchor_export(const TowerAnchorValues& v) {
    return "\"ground_anchor_x\": " + SourceNotation::fixed(v.ground_anchor_x, 1) + ",\n" +
           "\"ground_anchor_y\": " + SourceNotation::fixed(v.ground_anchor_y, 1) + ",\n" +
           "\"anchor_x_bias\": " + SourceNotation::fixed(v.anchor_x_bias, 1) + ",\n" +
           "\"anchor_y_bias\": " + SourceNotation::fixed(v.anchor_y_bias, 1) + ",";
}

bool GameDataEntryRules::set_tower_anchor(std::string& text, const std::string& tower_id, const TowerAnchorValues& v,
                                          TextEditReport& report) {
    const std::string name = "TOWERS[\"" + tower_id + "\"]";
    size_t open = 0, close = 0;
    if (!find_table(text, "TOWERS", open, close)) {
        report.not_found(name);
        return false;
    }
    const std::string key = "\"" + tower_id + "\": {";
    size_t at = TextScan::find_line_key(std::string_view(text).substr(0, close), key, open + 1);
    size_t brace = at == npos ? npos : at + key.size() - 1;
    size_t end = brace == npos ? npos : TextScan::matching_close(text, brace, '{', '}');
    if (end == npos || end > close) {
        report.not_found(name);
        return false;
    }
    const std::pair<const char*, double> keys[] = {
        {"ground_anchor_x", v.ground_anchor_x},
        {"ground_anchor_y", v.ground_anchor_y},
        {"anchor_x_bias", v.anchor_x_bias},
        {"anchor_y_bias", v.anchor_y_bias},
    };
    for (const auto& [k, value] : keys) {
        const std::string line = "\t\t\"" + std::string(k) + "\": " + SourceNotation::fixed(value, 1) + ",";
        // Lines of the entry after its header line, up to the closing brace's line.
        size_t first = TextScan::next_line(text, at);
        size_t closing_line = TextScan::line_begin(text, end);
        size_t key_at = npos, offset_at = npos;
        for (size_t pos = first; pos < closing_line; pos = TextScan::next_line(text, pos)) {
            std::string_view l = TextScan::line_at(text, pos);
            if (key_at == npos && starts_with_key(l, k)) key_at = pos;
            if (offset_at == npos && starts_with_key(l, "sprite_offset")) offset_at = pos;
        }
        if (key_at != npos) {
            text.replace(key_at, TextScan::content_end(text, key_at) - key_at, line);
        } else if (offset_at != npos) {
            text.insert(TextScan::content_end(text, offset_at), "\n" + line);
        } else if (closing_line > at) {
            text.insert(closing_line, line + "\n");
        } else {
            // The entry closes on its own header line ("id": { ... }): open it up.
            text.insert(end, "\n" + line + "\n\t");
        }
        end = TextScan::matching_close(text, brace, '{', '}');
        if (end == npos) {  // cannot happen: the inserted lines hold no braces or quotes that open
            report.not_found(name);
            return false;
        }
    }
    return true;
}

}  // namespace game
