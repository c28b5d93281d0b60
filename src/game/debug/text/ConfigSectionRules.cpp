#include "game/debug/text/ConfigSectionRules.hpp"

#include "game/debug/text/TextScan.hpp"

namespace game {

namespace {
constexpr size_t npos = std::string::npos;
}  // namespace

size_t ConfigSectionRules::find_section(const std::string& text, const std::string& section, size_t from) {
    const std::string header = "[" + section + "]";
    for (size_t pos : TextScan::statement_lines(text))
        if (pos >= from && TextScan::trim(TextScan::line_at(text, pos)) == header) return pos;
    return npos;
}

namespace {
// Walks the section whose header starts at `head`: replaces every line of `key` by `line`, and
// gives the end of the section's last key line. True when the key was there.
bool set_in_section(std::string& text, size_t head, const std::string& key, const std::string& line, size_t& last_end) {
    last_end = TextScan::content_end(text, head);
    bool replaced = false;
    size_t pos = TextScan::next_line(text, head);
    while (pos < text.size()) {
        std::string_view l = TextScan::line_at(text, pos);
        std::string_view t = TextScan::trim(l);
        if (t.substr(0, 1) == "[") break;
        if (TextScan::is_blank_line(l) || TextScan::is_comment_line(l)) {
            pos = TextScan::next_line(text, pos);
            continue;
        }
        size_t at = pos + l.find_first_not_of(" \t");
        size_t eq = text.find('=', at);
        size_t v = eq == npos || eq >= pos + l.size() ? npos : TextScan::value_end(text, eq + 1);
        size_t line_end = TextScan::content_end(text, v == npos ? pos : v);
        bool is_key = t.substr(0, key.size()) == key && eq != npos && eq < pos + l.size() &&
                      TextScan::trim(std::string_view(text).substr(at + key.size(), eq - at - key.size())).empty();
        if (is_key) {
            // Every line of the key: the reader keeps the last one.
            text.replace(at, line_end - at, line);
            line_end = at + line.size();
            replaced = true;
        }
        last_end = line_end;
        pos = TextScan::next_line(text, line_end);
    }
    return replaced;
}
}  // namespace

void ConfigSectionRules::set_key(std::string& text, const std::string& section, const std::string& key,
                                 const std::string& value_text) {
    const std::string line = key + " = " + value_text;
    bool replaced = false;
    size_t last_end = npos;
    // A section written twice is one section to the reader: every part of it counts.
    for (size_t head = find_section(text, section); head != npos; head = find_section(text, section, last_end)) {
        if (set_in_section(text, head, key, line, last_end)) replaced = true;
    }
    if (replaced) return;
    if (last_end != npos) {
        text.insert(last_end, "\n" + line);
        return;
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (!text.empty()) text += '\n';
    text += "[" + section + "]\n" + line + "\n";
}

}  // namespace game
