/*
 * Hands out SDL_ttf fonts through layers of caching: a ring of eight recent lookups, then a map of
 * opened fonts, then the file bytes those fonts read from. get clamps the sizes, tries the ring
 * and otherwise calls open_font, which resolves the request to a file and opens it, with the
 * default font as second try. The cache owns the fonts: callers must not close them, and must drop
 * their pointers once clear has run.
 */
#include "engine/platform/FontCache.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/core/ResourcePath.hpp"
#include "engine/platform/SdlSystem.hpp"

namespace eng {

namespace {

const char* SYSTEM_REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* SYSTEM_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Fonts {
    // Each font file read once: every size and outline of it is opened from these bytes, which
    // outlive the fonts (closed first, in the destructor and in clear()).
    std::unordered_map<std::string, std::string> files;
    // The key is file, size and outline, plus a mark for bold, as in "a.ttf|16|0|b". A null value
    // records a font that did not open, so it is not tried again before clear().
    std::unordered_map<std::string, TTF_Font*> open;
    std::unordered_map<std::string, std::string> resolved;  // request -> file
    // Paths and files already logged. clear() leaves this set alone, so a missing font is not
    // reported again after a reload.
    std::set<std::string> warned;
    ~Fonts() {
        // TTF may already be shut down at exit; fonts die with the process then.
        if (TTF_WasInit())
            for (auto& [k, f] : open)
                if (f) TTF_CloseFont(f);
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

bool is_file(const std::string& p) {
    std::error_code ec;
    // The error_code form gives false on a path that cannot be examined, where the plain form
    // would throw.
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// A bold request tries packaged bold, packaged regular, system bold, then system regular. A
// regular one tries packaged regular, then system regular. The result is empty when none of them
// is a file.
std::string default_font(bool bold) {
    std::string packaged = ResourcePath::resolve(bold ? "fonts/default_bold.ttf" : "fonts/default.ttf");
    if (is_file(packaged)) return packaged;
    if (bold) {
        // A packaged regular font wins over the system bold one (synthetic bold is applied).
        std::string reg = ResourcePath::resolve("fonts/default.ttf");
        if (is_file(reg)) return reg;
    }
    const char* sys = bold ? SYSTEM_BOLD : SYSTEM_REGULAR;
    if (is_file(sys)) return sys;
    if (is_file(SYSTEM_REGULAR)) return SYSTEM_REGULAR;
    return {};
}

// Opens `file` at `px` from its bytes in memory; null when it cannot be read or parsed.
TTF_Font* open_from_memory(const std::string& file, int px) {
    Fonts& f = fonts();
    auto it = f.files.find(file);
    if (it == f.files.end()) {
        std::string bytes;
        // Opening at the end makes tellg return the file size.
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
        // Staying under 1 GiB keeps the int cast for SDL below in range. An empty, unreadable or
        // larger file leaves bytes empty.
        if (size > 0 && size < (std::streamoff(1) << 30)) {
            bytes.resize(static_cast<size_t>(size));
            in.seekg(0);
            if (!in.read(bytes.data(), size)) bytes.clear();
        }
        // Stored even when empty, so a failed read is not repeated. An unordered_map does not move
        // its elements when it grows, so the bytes stay where the open fonts expect them.
        it = f.files.emplace(file, std::move(bytes)).first;
    }
    if (it->second.empty()) return TTF_OpenFont(file.c_str(), px);  // let SDL_ttf say why
    SDL_RWops* rw = SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
    // The 1 hands rw to SDL_ttf, which closes it together with the font. The bytes stay with the
    // map.
    return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
}

}  // namespace

std::string FontCache::resolve(const std::string& font_path, bool bold) {
    Fonts& f = fonts();
    // Bold is part of the request because the same path, when empty or missing, can resolve to a
    // different default file for each weight.
    std::string req = font_path + (bold ? "|b" : "|r");
    auto it = f.resolved.find(req);
    if (it != f.resolved.end()) return it->second;
    std::string file;
    if (!font_path.empty()) {
        file = ResourcePath::resolve(font_path);
        if (!is_file(file)) {
            if (f.warned.insert(font_path).second)
                log_warning("[Font] font not found: " + font_path + "; using the default font");
            file.clear();
        }
    }
    if (file.empty()) file = default_font(bold);
    if (file.empty() && f.warned.insert("<default>").second)
        log_error("[Font] no default font (DejaVu Sans) found; text is not drawn");
    // An empty answer is remembered too, so a font file added later is noticed only after clear().
    f.resolved[req] = file;
    return file;
}

namespace {
// The last few lookups: text code asks for the same handful of fonts over and over.
struct Recent {
    std::string path;
    int px = -1, outline = -1;
    bool bold = false;
    TTF_Font* font = nullptr;
};
Recent g_recent[8];
int g_recent_next = 0;
}  // namespace

TTF_Font* FontCache::get(const std::string& font_path, int px_size, int outline_px, bool bold) {
    // Clamping comes before the lookups, so sizes 0 and 1 share one entry in both the ring and the
    // map.
    px_size = std::clamp(px_size, 1, 512);
    outline_px = std::clamp(outline_px, 0, 64);
    for (const Recent& r : g_recent)
        if (r.font && r.px == px_size && r.outline == outline_px && r.bold == bold && r.path == font_path) return r.font;
    TTF_Font* font = open_font(font_path, px_size, outline_px, bold);
    if (font) {
        g_recent[g_recent_next] = Recent{font_path, px_size, outline_px, bold, font};
        // The oldest slot is overwritten next, with 0 following 7. Losing a slot closes nothing,
        // since the font stays in the open map.
        g_recent_next = (g_recent_next + 1) % 8;
    }
    return font;
}

TTF_Font* FontCache::open_font(const std::string& font_path, int px_size, int outline_px, bool bold) {
    if (!SdlSystem::ensure_ttf()) return nullptr;
    std::string file = resolve(font_path, bold);
    if (file.empty()) return nullptr;
    Fonts& f = fonts();
    // Built from the resolved file and not from the request, so two missing fonts that fall back
    // to the same default share one opened font.
    std::string key = file + "|" + std::to_string(px_size) + "|" + std::to_string(outline_px) + (bold ? "|b" : "");
    auto it = f.open.find(key);
    if (it != f.open.end()) return it->second;
    TTF_Font* font = open_from_memory(file, px_size);
    if (!font) {
        if (f.warned.insert(file).second)
            log_warning("[Font] cannot open " + file + ": " + TTF_GetError() + "; using the default font");
        std::string fallback = default_font(bold);
        if (fallback != file && !fallback.empty()) font = open_from_memory(fallback, px_size);
    }
    if (font) {
        bool file_is_bold = file.find("Bold") != std::string::npos || file.find("bold") != std::string::npos;
        // A path that already says bold is taken for a bold face, and adding the style would
        // thicken its strokes a second time.
        if (bold && !file_is_bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (outline_px > 0) TTF_SetFontOutline(font, outline_px);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    f.open[key] = font;
    return font;
}

namespace {
unsigned g_generation = 0;
}

unsigned FontCache::generation() { return g_generation; }

void FontCache::clear() {
    ++g_generation;
    // The ring holds plain copies of the pointers closed just below, so it has to be emptied along
    // with the map or get would return dead fonts.
    for (Recent& r : g_recent) r = Recent();
    Fonts& f = fonts();
    if (TTF_WasInit())
        for (auto& [k, font] : f.open)
            if (font) TTF_CloseFont(font);
    f.open.clear();
    f.files.clear();
    f.resolved.clear();
}

}  // namespace eng
