/*
 * Detects and converts line endings, each in one pass over the text.
 */
#include "game/debug/text/LineEndings.hpp"

namespace game {

bool LineEndings::is_crlf(const std::string& text) {
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        // One bare line feed settles it, so a mixed text counts as not CR LF.
        if (i == 0 || text[i - 1] != '\r') return false;
        any = true;
    }
    return any;
}

std::string LineEndings::to_lf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A carriage return without a line feed after it is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

std::string LineEndings::to_crlf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace game
