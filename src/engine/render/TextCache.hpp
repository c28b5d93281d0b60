// Rendered lines of text, cached by string and style with an LRU bound, so labels redrawn
// every frame cost one textured quad. Lines are rendered in white and tinted when drawn, so a
// colour change (or a fade) reuses the same texture. Text is UTF-8; invalid bytes, control
// characters and emoji joiners are dropped, and a glyph the font lacks shows as its box.
// Declared here for the drawing code; lines are rendered with SDL_ttf in engine/platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/render/Image.hpp"

namespace eng {

struct TextLine {
    TextureRef fill;      // white glyphs; null for an empty line
    TextureRef outline;   // white outline shape (outline_px > 0), drawn at -outline_px
    int outline_px = 0;
    Vector2 size;         // of the fill, in pixels
};

struct FontMetrics {
    double height = 0;     // ascent + descent, pixels
    double ascent = 0;
    double line_skip = 0;  // distance between baselines
};

class TextCache {
public:
    static TextLine get_line(std::string_view text, const std::string& font_path, int px_size, bool bold,
                             int outline_px);
    // Size of the fill in pixels (no outline); height is the font height even for "".
    static Vector2 measure_line(std::string_view text, const std::string& font_path, int px_size, bool bold);
    static FontMetrics metrics(const std::string& font_path, int px_size, bool bold);
    // Whether the font draws every code point of `text` with a glyph of its own (not its box).
    // False when no font opens; true for "".
    static bool has_glyphs(std::string_view text, const std::string& font_path = {}, bool bold = false);
    // Drops invalid UTF-8, control characters and zero-width emoji modifiers.
    static std::string sanitize(std::string_view text);

    static void set_capacity(size_t lines);
    static size_t cached_lines();
    static void clear();
};

}  // namespace eng
