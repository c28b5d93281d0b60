// Open TTF fonts, cached by file, pixel size, outline and bold. The default font is a packaged
// font in the data folder when present (fonts/default.ttf, fonts/default_bold.ttf), otherwise
// DejaVu Sans from the system. A font that cannot be opened falls back to the default, logged once.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace eng {

class FontCache {
public:
    // Null only when not even the default font opens (then text is not drawn).
    static TTF_Font* get(const std::string& font_path, int px_size, int outline_px, bool bold);
    // The file that `font_path` (empty = default) resolves to, after fallbacks; empty when none.
    static std::string resolve(const std::string& font_path, bool bold);
    static void clear();
    // Goes up at every clear(), so what was measured with the fonts before can be told apart.
    static unsigned generation();

private:
    static TTF_Font* open_font(const std::string& font_path, int px_size, int outline_px, bool bold);
};

}  // namespace eng
