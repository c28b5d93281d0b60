#include "game/ui/TextTemplate.hpp"

#include <cctype>

namespace game {

namespace {

// Widths beyond this are a broken template, not a layout; they are not honoured.
constexpr size_t MAX_WIDTH = 32;

std::string pad(std::string digits, bool negative, size_t width, bool left, bool zero, bool plus) {
    std::string sign = negative ? "-" : (plus ? "+" : "");
    if (width > MAX_WIDTH) width = MAX_WIDTH;
    const size_t len = sign.size() + digits.size();
    if (len >= width) return sign + digits;
    const std::string fill(width - len, zero && !left ? '0' : ' ');
    if (left) return sign + digits + fill;
    if (zero) return sign + fill + digits;
    return fill + sign + digits;
}

std::string whole(int64_t v, size_t width, bool left, bool zero, bool plus) {
    const bool negative = v < 0;
    // Magnitude as unsigned, so the lowest 64-bit value does not overflow.
    uint64_t m = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + m % 10));
        m /= 10;
    } while (m);
    return pad(digits, negative, width, left, zero, plus);
}

}  // namespace

std::string TextTemplate::fill_whole_numbers(const std::string& tmpl, const std::vector<int64_t>& numbers) {
    std::string out;
    size_t next = 0;
    size_t i = 0;
    while (i < tmpl.size()) {
        const char ch = tmpl[i];
        if (ch != '%') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < tmpl.size() && tmpl[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Read flags and width of a possible "%d"; anything else is copied as written.
        size_t j = i + 1;
        bool left = false, zero = false, plus = false;
        while (j < tmpl.size() && (tmpl[j] == '-' || tmpl[j] == '0' || tmpl[j] == '+')) {
            left |= tmpl[j] == '-';
            zero |= tmpl[j] == '0';
            plus |= tmpl[j] == '+';
            ++j;
        }
        size_t width = 0;
        while (j < tmpl.size() && std::isdigit(static_cast<unsigned char>(tmpl[j]))) {
            if (width <= MAX_WIDTH) width = width * 10 + size_t(tmpl[j] - '0');
            ++j;
        }
        const bool is_whole = j < tmpl.size() && (tmpl[j] == 'd' || tmpl[j] == 'i');
        if (is_whole && next < numbers.size()) {
            out += whole(numbers[next++], width, left, zero, plus);
            i = j + 1;
            continue;
        }
        // Not ours to fill: keep the text of the placeholder itself.
        const size_t end = is_whole ? j + 1 : j;
        out.append(tmpl, i, (end > i + 1 ? end : i + 1) - i);
        i = end > i + 1 ? end : i + 1;
    }
    return out;
}

}  // namespace game
