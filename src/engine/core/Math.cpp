/*
 * Converts colours between hex text and 0..1 channels, two hex digits per channel.
 */
#include "engine/core/Math.hpp"

#include <cstdio>

namespace eng {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::from_hex(std::string_view hex, Color fallback) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return fallback;
    // Alpha starts at 255, so six digits give an opaque colour: "F1E1C7" becomes 241, 225, 199,
    // 255.
    int ch[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
        // One bad digit rejects the whole text, so no half-read colour gets out.
        if (hi < 0 || lo < 0) return fallback;
        ch[i] = hi * 16 + lo;
    }
    return from_rgba8(ch[0], ch[1], ch[2], ch[3]);
}

// r8() and its siblings clamp to 0..255, so each channel takes exactly two digits.
std::string Color::to_hex(bool with_alpha) const {
    char buf[16];
    if (with_alpha)
        std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", r8(), g8(), b8(), a8());
    else
        std::snprintf(buf, sizeof buf, "%02x%02x%02x", r8(), g8(), b8());
    return buf;
}

}  // namespace eng
