// RasterSpans: the inner loops of SoftwareRasterizer, one row span at a time. Target pixels are
// 0xAARRGGBB words; texels are straight RGBA bytes. On x86-64 four pixels go through SSE2 at once;
// the `scalar` versions give the same results bit for bit (tests hold the two together) and are
// what other processors run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace eng::raster {

// The C library's wide-character fill is a tuned 32-bit store loop (several times std::fill's
// speed on a whole target) where wchar_t is 32 bits wide.
inline void fill_words(uint32_t* p, size_t n, uint32_t v) {
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        wchar_t w;
        std::memcpy(&w, &v, sizeof v);
        std::wmemset(reinterpret_cast<wchar_t*>(p), w, n);
    } else {
        std::fill(p, p + n, v);
    }
}

// x * y / 255, rounded, for 0..255 inputs.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Source-over on one 0xAARRGGBB word, red/blue and alpha/green in pairs; `a` 0..255. The result's
// alpha follows the same rule, so a 255 source writes the source and a 0 source leaves dst.
inline void blend_mix(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        dst = 0xFF000000u | (r << 16) | (g << 8) | b;
        return;
    }
    uint32_t d = dst;
    uint32_t al = a + (a >> 7);  // 0..256
    uint32_t ia = 256 - al;
    uint32_t src_rb = (r << 16) | b, src_ag = (255u << 16) | g;
    uint32_t rb = (((src_rb * al) + ((d & 0x00FF00FFu) * ia)) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((src_ag * al) + (((d >> 8) & 0x00FF00FFu) * ia)) >> 8) & 0x00FF00FFu;
    dst = (ag << 8) | rb;
}

// Additive: dst += src x alpha, saturating; the target's alpha stays.
inline void blend_add(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    uint32_t d = dst;
    uint32_t al = a + (a >> 7);
    uint32_t dr = std::min(255u, ((d >> 16) & 0xFF) + ((r * al) >> 8));
    uint32_t dg = std::min(255u, ((d >> 8) & 0xFF) + ((g * al) >> 8));
    uint32_t db = std::min(255u, (d & 0xFF) + ((b * al) >> 8));
    dst = (d & 0xFF000000u) | (dr << 16) | (dg << 8) | db;
}

// Flat colour over n pixels, source-over (`add` false) or additive. Channels 0..255.
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);

// Nearest-texel walk along a row: texel (fu >> 16, fv >> 16), stepping by (dfu, dfv) a pixel,
// clamped into the texture, modulated by a flat colour (255s skip the multiply).
struct TexWalk {
    const uint32_t* texels = nullptr;  // RGBA bytes read as words
    int tw = 0, th = 0;
    int64_t fu = 0, fv = 0, dfu = 0, dfv = 0;  // 16.16 texel coordinates
};
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);

// Vertex colours interpolated along a row: channel k starts at c[k] and steps by dc[k] a pixel
// (R, G, B, A in 0..255 units), rounded and held in 0..255 at each pixel.
struct ColorWalk {
    float c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
};
void gradient(uint32_t* row, int n, const ColorWalk& walk, bool add);

namespace scalar {
void gradient(uint32_t* row, int n, const ColorWalk& walk, bool add);
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
}  // namespace scalar

}  // namespace eng::raster
