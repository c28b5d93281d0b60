/*
 * Turns strings into textures with SDL_ttf and answers questions about their size, keeping both
 * kinds of result so that repeated text costs only a lookup. get_line cleans the text, renders the
 * fill and an optional outline, and keeps the pair in a least-recently-used list bounded by count
 * and by bytes. measure_line keeps widths in a separate map and makes no texture. Fonts come from
 * FontCache for every query. Both caches are plain statics with no lock, so calls must not overlap
 * between threads.
 */
#include "engine/render/TextCache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <list>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/platform/FontCache.hpp"

namespace eng {

namespace {

// The key is kept here as well as in the index, so that eviction from the back of the list can
// find the index entry to erase. bytes is the cost charged at insertion, and the same number is
// given back on eviction.
struct Entry {
    std::string key;
    TextLine line;
    size_t bytes = 0;
};

// Each item has exactly one index entry, and the index holds list iterators. These stay valid when
// nodes move or others are added, but an erased item must leave both containers.
struct Lru {
    std::list<Entry> items;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    size_t capacity = 1024;
    size_t bytes = 0;
    // 128 MiB. At four bytes a pixel, lines of 1000 by 50 take 200,000 bytes each, so about 670 of
    // them fill it before the count limit of 1024 is reached.
    size_t max_bytes = 128u << 20;
};

Lru& lru() {
    static Lru l;
    return l;
}

// Widths of measured lines: layout and wrapping measure the same strings every frame, and a
// shaping pass costs far more than a lookup. Emptied when full rather than kept in order.
struct Widths {
    std::unordered_map<std::string, int> by_key;
    static constexpr size_t MAX_ENTRIES = 8192;
};

Widths& widths() {
    static Widths w;
    return w;
}

// A R G B words -> R G B A bytes (on a little-endian machine): red and blue change places.
void swap_red_blue(const uint8_t* __restrict in, uint8_t* __restrict out, int n) {
    int x = 0;
#if defined(__SSE2__)
    // Four at a time (SSE2 is part of every x86-64); the rest one by one below.
    const __m128i green_alpha = _mm_set1_epi32(int(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    // Loads and stores are the unaligned kind, as rows may start at any address. The loop stops
    // while fewer than four pixels remain, so it never reads past the row.
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size_t(x) * 4));
        const __m128i q = _mm_or_si128(_mm_and_si128(p, green_alpha),
                                       _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                                    _mm_slli_epi32(_mm_and_si128(p, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4), q);
    }
#endif
    for (; x < n; ++x) {
        uint32_t p;
        std::memcpy(&p, in + size_t(x) * 4, 4);
        // Green and alpha stay put. The word 0x11223344 (A 11, R 22, G 33, B 44) becomes
        // 0x11443322, which lies in little-endian memory as 22 33 44 11: R, G, B, A.
        const uint32_t q = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(out + size_t(x) * 4, &q, 4);
    }
}

// Null when SDL_ttf or the conversion fails, or when a side exceeds Image::MAX_SIDE. The glyphs
// are white and no colour enters the key, so one texture can serve every text colour.
TextureRef render(TTF_Font* font, const std::string& text, const std::string& key) {
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s) return nullptr;
    if (std::endian::native == std::endian::little && s->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(s)) {
        // Blended lines come as ARGB8888: the bytes are put in RGBA order here, as SDL's
        // conversion does (eight bits a channel, nothing blended), without a second surface.
        if (s->w > Image::MAX_SIDE || s->h > Image::MAX_SIDE) {
            SDL_FreeSurface(s);  // a line wider than any texture: not drawn
            return nullptr;
        }
        Image img(s->w, s->h);
        uint8_t* out = img.data().data();
        // Source rows are found by pitch, which may be larger than the width times four, while the
        // image rows are packed tightly.
        for (int y = 0; y < s->h; ++y, out += size_t(s->w) * 4)
            swap_red_blue(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, out, s->w);
        SDL_FreeSurface(s);
        return Texture::from_image(img, key);
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return nullptr;
    if (conv->w > Image::MAX_SIDE || conv->h > Image::MAX_SIDE) {
        // A line wider than any texture (pages of text on one line): not drawn.
        SDL_FreeSurface(conv);
        return nullptr;
    }
    Image img(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(img.data().data() + static_cast<size_t>(y) * conv->w * 4,
                    static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return Texture::from_image(img, key);
}

// Decodes one code point; returns bytes used, 0 for an invalid sequence.
int decode(std::string_view s, size_t i, uint32_t& cp) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    int n;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return 0;
    for (int k = 1; k < n; ++k) {
        uint8_t cc = b(i + k);
        if ((cc & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29
        // = 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are invalid.
    static const uint32_t min_for[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 AF, for example, decodes to 0x2F, which is below the two-byte minimum of 0x80 and so is
    // refused.
    if (cp < min_for[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

namespace {
bool plain_ascii(std::string_view text) {
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F) return false;
    }
    return true;
}
}  // namespace

// Newlines are dropped like other control characters and tabs become spaces, so "a\tb\n" gives "a
// b". Invalid bytes are skipped one at a time, so a good character right after a bad byte
// survives: C3 41 gives "A".
std::string TextCache::sanitize(std::string_view text) {
    if (plain_ascii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp = 0;
        int n = decode(text, i, cp);
        if (n == 0) {
            ++i;  // skip one bad byte
            continue;
        }
        bool drop = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) ||  // control characters
                    cp == 0x200D ||                                          // zero-width joiner
                    (cp >= 0xFE00 && cp <= 0xFE0F) ||                        // variation selectors
                    (cp >= 0x1F3FB && cp <= 0x1F3FF) ||                      // skin-tone modifiers
                    cp == 0xFEFF;
        // Tested before drop, because a tab is also below 0x20 and would otherwise vanish.
        if (cp == '\t') {
            out.push_back(' ');
        } else if (!drop) {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

// The key is built from the raw text, so a hit skips cleaning as well as rendering. Empty text
// returns at once and takes no place in the cache.
TextLine TextCache::get_line(std::string_view text, const std::string& font_path, int px_size, bool bold,
                             int outline_px) {
    TextLine line;
    if (text.empty()) return line;
    Lru& l = lru();
    std::string key;
    key.reserve(text.size() + font_path.size() + 16);
    // Bold "Hi" at 16 px with a 2 px outline gives "f.ttf|16b|2|Hi" for the font path f.ttf.
    // Anything that changes the pixels has to be part of this key.
    key.append(font_path).append("|").append(std::to_string(px_size)).append(bold ? "b|" : "r|");
    key.append(std::to_string(outline_px)).append("|").append(text);
    auto it = l.index.find(key);
    if (it != l.index.end()) {
        // Moves the node to the front without copying it; the iterator in the index stays valid
        // and needs no update.
        l.items.splice(l.items.begin(), l.items, it->second);
        return it->second->line;
    }
    std::string clean = sanitize(text);
    TTF_Font* font = FontCache::get(font_path, px_size, 0, bold);
    // With no font, or nothing left after cleaning, the line stays without textures but is still
    // cached, so it is not tried again until it is evicted or clear() runs.
    if (font && !clean.empty()) {
        line.fill = render(font, clean, "text:" + key);
        // The size is that of the fill alone; the outline does not widen it.
        if (line.fill) line.size = line.fill->size();
        if (outline_px > 0) {
            TTF_Font* of = FontCache::get(font_path, px_size, outline_px, bold);
            if (of) line.outline = render(of, clean, "text-outline:" + key);
            if (line.outline) line.outline_px = outline_px;
        }
    }
    size_t bytes = 64 + key.size();
    if (line.fill) bytes += static_cast<size_t>(line.fill->width()) * line.fill->height() * 4;
    if (line.outline) bytes += static_cast<size_t>(line.outline->width()) * line.outline->height() * 4;
    l.items.push_front(Entry{key, line, bytes});
    l.index[key] = l.items.begin();
    l.bytes += bytes;
    // The newest line stays even when it alone is over the byte limit.
    while ((l.items.size() > l.capacity || l.bytes > l.max_bytes) && l.items.size() > 1) {
        Entry& last = l.items.back();
        l.bytes -= last.bytes;
        l.index.erase(last.key);
        l.items.pop_back();
    }
    return line;
}

Vector2 TextCache::measure_line(std::string_view text, const std::string& font_path, int px_size, bool bold) {
    TTF_Font* font = FontCache::get(font_path, px_size, 0, bold);
    // A guess by byte count: ten bytes at 20 px measure 110 by 24. It is not cached, so real
    // widths are used as soon as the font loads.
    if (!font) return Vector2(0.55 * px_size * static_cast<double>(text.size()), 1.2 * px_size);
    double h = TTF_FontHeight(font);
    if (text.empty()) return Vector2(0, h);
    // The generation is part of the key, so widths measured under another generation are not found
    // again.
    std::string key = std::to_string(FontCache::generation());
    key += '\x1f';
    key += font_path;
    key += '\x1f';
    key += std::to_string(px_size);
    key += bold ? 'b' : 'r';
    key += '\x1f';
    key.append(text);
    Widths& cache = widths();
    if (auto it = cache.by_key.find(key); it != cache.by_key.end()) return Vector2(it->second, h);
    std::string clean = sanitize(text);
    int w = 0, hh = 0;
    // Text that cleans to nothing or cannot be measured gets width 0, and that is cached too.
    if (clean.empty() || TTF_SizeUTF8(font, clean.c_str(), &w, &hh) != 0) w = 0;
    if (cache.by_key.size() >= Widths::MAX_ENTRIES) cache.by_key.clear();
    cache.by_key.emplace(std::move(key), w);
    return Vector2(w, h);
}

// Without a font the values are estimates from the size: at 20 px, height and line skip are 24 and
// the ascent is 19. The height agrees with the fallback in measure_line.
FontMetrics TextCache::metrics(const std::string& font_path, int px_size, bool bold) {
    FontMetrics m;
    TTF_Font* font = FontCache::get(font_path, px_size, 0, bold);
    if (!font) {
        m.height = m.line_skip = 1.2 * px_size;
        m.ascent = 0.95 * px_size;
        return m;
    }
    m.height = TTF_FontHeight(font);
    m.ascent = TTF_FontAscent(font);
    m.line_skip = TTF_FontLineSkip(font);
    return m;
}

// The raw text is checked, not the cleaned one, so one invalid sequence makes the answer false.
// Empty text gives true once the font loads.
bool TextCache::has_glyphs(std::string_view text, const std::string& font_path, bool bold) {
    TTF_Font* font = FontCache::get(font_path, 16, 0, bold);
    if (!font) return false;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        int n = decode(text, i, cp);
        if (n == 0) return false;
        if (!TTF_GlyphIsProvided32(font, cp)) return false;
        i += size_t(n);
    }
    return true;
}

// Nothing is evicted here; the next line that get_line adds trims the list to the new limit.
void TextCache::set_capacity(size_t lines) { lru().capacity = lines < 1 ? 1 : lines; }
size_t TextCache::cached_lines() { return lru().items.size(); }

// The list and the index must be emptied together, since the index points into the list, and the
// byte total must return to zero with them.
void TextCache::clear() {
    Lru& l = lru();
    l.items.clear();
    l.index.clear();
    l.bytes = 0;
    widths().by_key.clear();
}

}  // namespace eng
