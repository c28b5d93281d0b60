/*
 * Cuts text into lines and steps through UTF-8 by skipping continuation bytes, those of the form
 * 10xxxxxx. wrap_text splits at newlines first and then fills lines paragraph by paragraph,
 * measuring each candidate with Canvas; the character steps keep its cuts from landing inside a
 * code point. Positions are byte offsets, while utf8_length and the index of utf8_offset count
 * code points.
 */
#include "engine/ui/TextLayout.hpp"

#include "engine/core/LineScan.hpp"
#include "engine/render/Canvas.hpp"

namespace eng {

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view l : line_scan::split_lines(text, false)) out.emplace_back(l);
    return out;
}

size_t utf8_next(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
}

// A position inside a code point goes back to that code point's first byte; one past the end is
// clamped first.
size_t utf8_prev(std::string_view s, size_t pos) {
    if (pos == 0) return 0;
    if (pos > s.size()) pos = s.size();
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
    return pos;
}

size_t utf8_length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// In "añb" the ñ takes two bytes, so index 2 gives offset 3.
size_t utf8_offset(std::string_view s, size_t index) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < s.size(); ++i) pos = utf8_next(s, pos);
    return pos;
}

std::string utf8_upper(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = char(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00E0..U+00FE (but not U+00F7, the division sign) map down by 0x20.
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            // é is C3 A9 and becomes C3 89, so the byte length stays the same. BF (ÿ) is left out
            // because its capital lies outside this block.
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = char(d - 0x20);
            ++i;
        }
    }
    return out;
}

namespace {
double width_of(std::string_view s, const TextStyle& st) { return s.empty() ? 0.0 : Canvas::measure_text(s, st).x; }

// Fills lines greedily: at width 100, a line that a space and the next word bring to 95 px keeps
// growing, but at 105 px the word starts a new line without the space. Expects a width above 0,
// which wrap_text ensures.
void wrap_paragraph(std::string_view para, const TextStyle& st, double width, std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i < para.size()) {
        // Next word with its leading spaces.
        size_t ws = i;
        while (i < para.size() && para[i] == ' ') ++i;
        size_t we = i;
        while (we < para.size() && para[we] != ' ') ++we;
        std::string_view spaces = para.substr(ws, i - ws);
        std::string_view word = para.substr(i, we - i);
        i = we;
        std::string candidate = line;
        candidate.append(spaces);
        candidate.append(word);
        if (line.empty() || width_of(candidate, st) <= width) {
            if (line.empty() && any) candidate = std::string(word);  // no leading spaces on wrapped lines
            line = candidate;
        } else {
            out.push_back(line);
            line = std::string(word);
        }
        any = true;
        // A single word wider than the line: break it between characters.
        while (width_of(line, st) > width && utf8_length(line) > 1) {
            size_t cut = line.size();
            while (cut > 0 && width_of(std::string_view(line).substr(0, cut), st) > width) cut = utf8_prev(line, cut);
            // Not even one character fits: take it anyway, so the line shrinks and the loop ends.
            if (cut == 0) cut = utf8_next(line, 0);
            out.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
    }
    // Pushed even when empty, so a blank paragraph keeps its line.
    out.push_back(line);
}
}  // namespace

std::vector<std::string> wrap_text(std::string_view text, const TextStyle& style, double width) {
    std::vector<std::string> paras = split_lines(text);
    if (width <= 0) return paras;
    std::vector<std::string> out;
    for (auto& p : paras) wrap_paragraph(p, style, width, out);
    return out;
}

}  // namespace eng
