// RasterSpans: the inner loops of SoftwareRasterizer, one row span at a time. Target pixels are
// 0xAARRGGBB words; texels are straight RGBA bytes. On x86-64 four pixels go through SSE2 at once,
// eight through AVX2 where the processor has it; the `scalar` versions give the same results bit
// for bit (tests hold them together) and are what other processors run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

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

// A straight sample modulated by a flat colour (`white`: all 255, no multiply), then blended.
inline void blend_modulated(uint32_t& dst, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa, uint32_t r, uint32_t g,
                            uint32_t b, uint32_t a, bool white, bool add) {
    if (!white) {
        sr = mul255(sr, r);
        sg = mul255(sg, g);
        sb = mul255(sb, b);
        sa = mul255(sa, a);
    }
    if (add) blend_add(dst, sr, sg, sb, sa);
    else blend_mix(dst, sr, sg, sb, sa);
}

// Flat colour over n pixels, source-over (`add` false) or additive. Channels 0..255.
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);

// A flat colour's spans on `count` rows, one a row (a particle's rows): row k starts at
// rows + k * pitch and its span is [xs[k], xs[k] + len[k]) inside [cx0, cx1), blended as fill()
// blends. The blend is worked out once for all of them, and a span of at most SHORT_ROW_SPAN
// pixels is blended at once, the pixels of [cx0, cx1) beside it read and written back as they
// were: no other thread may draw there meanwhile.
constexpr int SHORT_ROW_SPAN = 8;
void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs, const uint8_t* len, int cx0,
                     int cx1, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);

// Nearest-texel walk along a row: texel (fu >> 16, fv >> 16), stepping by (dfu, dfv) a pixel,
// clamped into the texture, modulated by a flat colour (255s skip the multiply).
struct TexWalk {
    const uint32_t* texels = nullptr;  // RGBA bytes read as words
    int tw = 0, th = 0;
    int64_t fu = 0, fv = 0, dfu = 0, dfv = 0;  // 16.16 texel coordinates
};
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);

// The same walk sampled bilinearly: the four texels around (fu, fv) - half a texel (texel i spans
// [i, i + 1)), held inside the texture, blended by alpha so that clear texels do not darken the
// edges, then modulated and blended as `textured` does.
void textured_linear(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                     bool add);
// One bilinear sample: texels (x0 | x0 + 1, y0 | y0 + 1) weighted by wx, wy in 0..256 (the
// weight of the second column and row); straight RGBA out.
void sample_bilinear(const uint8_t* texels, int tw, int th, int x0, int y0, uint32_t wx, uint32_t wy, uint32_t& r,
                     uint32_t& g, uint32_t& b, uint32_t& a);

// Where a texture has anything to draw: for each texel row, runs [x0, x1) of texels with alpha
// above 0, in order. Clear gaps shorter than MIN_GAP texels stay inside a run, since a span's
// set-up costs more than passing over them. Drawing only the runs gives the same pixels, as clear
// texels leave the target alone under every blend.
struct TexelRuns {
    static constexpr int MIN_GAP = 16;
    struct Run {
        uint16_t x0, x1;
    };
    int w = 0, h = 0;
    bool opaque = false;             // every texel has alpha 255
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the runs' bounds (empty: nothing to draw)
    std::vector<uint32_t> row_start;  // h + 1 offsets into runs
    std::vector<Run> runs;

    // From straight RGBA bytes, w x h (at most 65535 a side).
    static TexelRuns build(const uint8_t* rgba, int w, int h);
    const Run* begin(int y) const { return runs.data() + row_start[size_t(y)]; }
    const Run* end(int y) const { return runs.data() + row_start[size_t(y) + 1]; }
};

// Vertex colours interpolated along a row: channel k starts at c[k] and steps by dc[k] a pixel
// (R, G, B, A in 0..255 units), rounded and held in 0..255 at each pixel.
struct ColorWalk {
    float c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
};
void gradient(uint32_t* row, int n, const ColorWalk& walk, bool add);

namespace scalar {
void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs, const uint8_t* len, int cx0,
                     int cx1, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
void gradient(uint32_t* row, int n, const ColorWalk& walk, bool add);
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
}  // namespace scalar
// The vector forms the calls above choose between (scalar where a processor lacks them), named
// so that tests hold each against the scalar one.
namespace sse2 {
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
}  // namespace sse2
namespace avx2 {
bool supported();  // by this processor
void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs, const uint8_t* len, int cx0,
                     int cx1, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add);
}  // namespace avx2

}  // namespace eng::raster
