#include "game/debug/text/ConfigSectionRules.hpp"

#include "game/debug/text/TextScan.hpp"

namespace game {

namespace {
constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
}  // namespace

size_t ConfigSectionRules::find_section(const std::string& text, const std::string& section) {
    const std::string header = "[" + section + "]";
    for (size_t pos = 0; pos < text.size(); pos = TextScan::next_line(text, pos))
        if (trim(TextScan::line_at(text, pos)) == header) return pos;
    return npos;
}

void ConfigSectionRules::set_key(std::string& text, const std::string& section, const std::string& key,
                                 const std::string& value_text) {
    const std::string line = key + " = " + value_text;
    size_t head = find_section(text, section);
    if (head == npos) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        if (!text.empty()) text += '\n';
        text += "[" + section + "]\n" + line + "\n";
        return;
    }
    size_t insert_at = TextScan::content_end(text, head);  // end of the section's last key line
    size_t pos = TextScan::next_line(text, head);
    while (pos < text.size()) {
        std::string_view l = TextScan::line_at(text, pos);
        std::string_view t = trim(l);
        if (t.substr(0, 1) == "[") break;
        if (TextScan::is_blank_line(l) || TextScan::is_comment_line(l)) {
            pos = TextScan::next_line(text, pos);
            continue;
        }
        size_t at = pos + l.find_first_not_of(" \t");
        size_t eq = text.find('=', at);
        size_t v = eq == npos || eq >= pos + l.size() ? npos : TextScan::value_end(text, eq + 1);
        size_t line_end = TextScan::content_end(text, v == npos ? pos : v);
        bool is_key = t.substr(0, key.size()) == key && eq != npos &&
                      trim(std::string_view(text).substr(at + key.size(), eq - at - key.size())).empty();
        if (is_key) {
            text.replace(at, line_end - at, line);
            return;
        }
        insert_at = line_end;
        pos = TextScan::next_line(text, line_end);
    }
    text.insert(insert_at, "\n" + line);
}

}  // namespace game
