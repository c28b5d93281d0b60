#include "game/debug/text/GameDataEntryRules.hpp"

#include <algorithm>
#include <tuple>

#include "game/debug/text/SourceNotation.hpp"
#include "game/debug/text/TextScan.hpp"
#include "game/services/EnemyKind.hpp"

namespace game {

namespace {
constexpr size_t npos = std::string::npos;

bool starts_with_key(std::string_view line, const std::string& key) {
    std::string_view t = TextScan::trim(line);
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
    if (EnemyKind::build(enemy_id, enemy_id, false).body == EnemyKind::Body::FLAME) {
        keys.push_back({"fire_overlay_offset", l.fire_overlay_offset});
        keys.push_back({"fire_overlay_scale", l.fire_overlay_scale});
    }
    return keys;
}

namespace {
// The member line of `key` at the entry's own level between `from` and `to` (line starts), or npos.
size_t find_member(const std::string& text, size_t from, size_t to, const std::string& key) {
    for (const auto& l : TextScan::code_lines(text, from, to))
        if (l.depth == 0 && l.begin >= from && starts_with_key(TextScan::line_at(text, l.begin), key)) return l.begin;
    return npos;
}

// End of the member at `line`: past its value (which may run over several lines) and the comma
// after it; what follows on the line (another key, a comment) stays.
size_t member_end(const std::string& text, size_t line) {
    size_t colon = text.find("\":", line);
    size_t v = colon == npos ? npos : TextScan::value_end(text, colon + 2);
    if (v == npos) return TextScan::content_end(text, line);
    size_t p = v;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    return p < text.size() && text[p] == ',' ? p + 1 : v;
}

// Replaces every member line of `key` between `from` and `*to` by `line`; moves `*to` with the
// text. False when there is none.
bool replace_members(std::string& text, size_t from, size_t* to, const std::string& key, const std::string& line) {
    bool any = false;
    size_t at = find_member(text, from, *to, key);
    while (at != npos) {
        size_t end = member_end(text, at);
        text.replace(at, end - at, line);
        *to = *to + line.size() - (end - at);
        any = true;
        at = find_member(text, TextScan::next_line(text, at), *to, key);
    }
    return any;
}

// The entry `"id": {` at the table's own level: the line start of its header and its braces.
struct Entry {
    size_t header = npos, open = npos, close = npos;
};
Entry find_entry(const std::string& text, size_t table_open, size_t table_close, const std::string& id, bool last) {
    const std::string header = "\"" + id + "\": {";
    Entry e;
    for (const auto& l : TextScan::code_lines(text, table_open + 1, table_close)) {
        if (l.depth != 0 || TextScan::trim(TextScan::line_at(text, l.begin)) != header) continue;
        e.header = l.begin;
        if (!last) break;
    }
    if (e.header == npos) return e;
    e.open = text.find(": {", e.header) + 2;
    e.close = TextScan::matching_close(text, e.open, '{', '}');
    return e;
}
}  // namespace

bool GameDataEntryRules::set_enemy_look(std::string& text, const std::string& enemy_id, const EnemyLookValues& look,
                                        TextEditReport& report) {
    const std::string name = "ENEMY_TYPES[\"" + enemy_id + "\"]";
    size_t open = 0, close = 0;
    Entry e;
    if (find_table(text, "ENEMY_TYPES", open, close)) e = find_entry(text, open, close, enemy_id, true);
    // The entry must close on a line of its own, one tab and "},", as the table is written.
    size_t closing = e.close == npos ? npos : TextScan::line_begin(text, e.close);
    if (closing == npos || closing <= e.header || TextScan::line_at(text, closing) != "\t},") {
        report.not_found(name);
        return false;
    }
    // Missing keys go where the closing line stood when the entry was found, so the one set last
    // stands first.
    size_t insert_at = closing;
    for (const auto& [key, value] : enemy_look_keys(enemy_id, look)) {
        const std::string key_line = "\t\t\"" + key + "\": " + SourceNotation::point(value, 3) + ",";
        if (!replace_members(text, e.open + 1, &insert_at, key, key_line)) {
            insert_at += TextScan::ensure_comma_before(text, e.open + 1, insert_at);
            text.insert(insert_at, key_line + "\n");
        }
    }
    return true;
}

std::string GameDataEntryRules::tower_anchor_export(const TowerAnchorValues& v) {
    const int a = std::max(1, v.anchor_decimals), b = std::max(1, v.bias_decimals);
    return "\"ground_anchor_x\": " + SourceNotation::fixed(v.ground_anchor_x, a) + ",\n" +
           "\"ground_anchor_y\": " + SourceNotation::fixed(v.ground_anchor_y, a) + ",\n" +
           "\"anchor_x_bias\": " + SourceNotation::fixed(v.anchor_x_bias, b) + ",\n" +
           "\"anchor_y_bias\": " + SourceNotation::fixed(v.anchor_y_bias, b) + ",";
}

bool GameDataEntryRules::set_tower_anchor(std::string& text, const std::string& tower_id, const TowerAnchorValues& v,
                                          TextEditReport& report) {
    const std::string name = "TOWERS[\"" + tower_id + "\"]";
    size_t open = 0, close = 0;
    Entry e;
    if (find_table(text, "TOWERS", open, close)) e = find_entry(text, open, close, tower_id, false);
    // An entry written on its one line has no line to add keys to.
    if (e.close == npos || TextScan::line_begin(text, e.close) <= e.header) {
        report.not_found(name);
        return false;
    }
    const int a = std::max(1, v.anchor_decimals), b = std::max(1, v.bias_decimals);
    const std::tuple<const char*, double, int> keys[] = {
        {"ground_anchor_x", v.ground_anchor_x, a},
        {"ground_anchor_y", v.ground_anchor_y, a},
        {"anchor_x_bias", v.anchor_x_bias, b},
        {"anchor_y_bias", v.anchor_y_bias, b},
    };
    for (const auto& [k, value, decimals] : keys) {
        const std::string line = "\t\t\"" + std::string(k) + "\": " + SourceNotation::fixed(value, decimals) + ",";
        size_t closing_line = TextScan::line_begin(text, e.close);
        size_t offset = find_member(text, e.open + 1, closing_line, "sprite_offset");
        if (replace_members(text, e.open + 1, &closing_line, k, line)) {
            // replaced where it stood
        } else if (offset != npos) {
            size_t end = TextScan::content_end(text, member_end(text, offset));
            end += TextScan::ensure_comma_before(text, offset, end);
            text.insert(end, "\n" + line);
        } else {
            closing_line += TextScan::ensure_comma_before(text, e.open + 1, closing_line);
            text.insert(closing_line, line + "\n");
        }
        e.close = TextScan::matching_close(text, e.open, '{', '}');
        if (e.close == npos) {  // the key lines hold no brackets or quotes that open, so never
            report.not_found(name);
            return false;
        }
    }
    return true;
}

EnemyLookValues GameDataEntryRules::enemy_look_of(const eng::Dictionary& entry) {
    EnemyLookValues v;
    v.sprite_offset = entry.get_vector2("sprite_offset", v.sprite_offset);
    v.sprite_scale = entry.get_vector2("sprite_scale", v.sprite_scale);
    v.shadow_offset = entry.get_vector2("shadow_offset", v.shadow_offset);
    v.shadow_scale = entry.get_vector2("shadow_scale", v.shadow_scale);
    v.fire_overlay_offset = entry.get_vector2("fire_overlay_offset", v.fire_overlay_offset);
    v.fire_overlay_scale = entry.get_vector2("fire_overlay_scale", v.fire_overlay_scale);
    return v;
}

}  // namespace game
