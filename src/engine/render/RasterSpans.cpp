#include "engine/render/RasterSpans.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define RASTER_SSE2 1
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RASTER_AVX2 1
#endif
#endif

namespace eng::raster {

namespace {

// The texel under the walk, as a little-endian RGBA word (R in the low byte), then one step on.
inline uint32_t fetch(TexWalk& w) {
    int64_t tx = w.fu >> 16, ty = w.fv >> 16;
    tx = tx < 0 ? 0 : (tx >= w.tw ? w.tw - 1 : tx);
    ty = ty < 0 ? 0 : (ty >= w.th ? w.th - 1 : ty);
    uint32_t t;
    std::memcpy(&t, w.texels + (ty * w.tw + tx), 4);
    if constexpr (std::endian::native == std::endian::big) t = __builtin_bswap32(t);
    w.fu += w.dfu;
    w.fv += w.dfv;
    return t;
}

inline void texel_scalar(uint32_t& dst, uint32_t t, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool white,
                         bool add) {
    uint32_t sa = t >> 24;
    if (sa == 0) return;
    blend_modulated(dst, t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF, sa, r, g, b, a, white, add);
}

#ifdef RASTER_SSE2
// Two pixels a register, each as four 16-bit lanes in target byte order: B, G, R, A.

// (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every t below 65536, which one high multiply gives.
inline __m128i mul255_16(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Each pixel's alpha lane spread over its four lanes, as 0..256.
inline __m128i alpha256(__m128i px) {
    __m128i aa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
    return _mm_add_epi16(aa, _mm_srli_epi16(aa, 7));
}

// Lane sums stay below 65536 (255 x 256 at most), so these match the word-pair scalar forms exactly.
inline __m128i mix2(__m128i src, __m128i dst) {
    const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i a255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    __m128i al = alpha256(src);
    __m128i ia = _mm_sub_epi16(_mm_set1_epi16(256), al);
    __m128i s = _mm_or_si128(_mm_and_si128(src, rgb), a255);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, al), _mm_mullo_epi16(dst, ia)), 8);
}

// The additive term (colour x alpha, alpha lane 0) of two pixels.
inline __m128i add_term2(__m128i src) {
    const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    return _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(src, rgb), alpha256(src)), 8);
}

// Texel readers for a span: clamped at every step, or (when both ends of the span fall inside
// the texture, so every step between does) unclamped, or along one texel row, or one texel a
// pixel along a row (read four at once). four() gives the next four as RGBA words, first lowest.
template <class Self>
struct FourByOne {
    __m128i four() {
        Self& s = static_cast<Self&>(*this);
        const uint32_t t0 = s(), t1 = s(), t2 = s(), t3 = s();
        return _mm_set_epi32(int(t3), int(t2), int(t1), int(t0));
    }
};
struct ClampedTexels : FourByOne<ClampedTexels> {
    TexWalk w;
    explicit ClampedTexels(const TexWalk& walk) : w(walk) {}
    uint32_t operator()() { return fetch(w); }
};
struct InsideTexels : FourByOne<InsideTexels> {
    const uint32_t* texels;
    int64_t tw, fu, fv, dfu, dfv;
    InsideTexels(const uint32_t* t, int64_t w, int64_t u, int64_t v, int64_t du, int64_t dv)
        : texels(t), tw(w), fu(u), fv(v), dfu(du), dfv(dv) {}
    uint32_t operator()() {
        uint32_t t;
        std::memcpy(&t, texels + ((fv >> 16) * tw + (fu >> 16)), 4);
        fu += dfu;
        fv += dfv;
        return t;
    }
};
struct RowTexels : FourByOne<RowTexels> {
    const uint32_t* row;
    int64_t fu, dfu;
    RowTexels(const uint32_t* r, int64_t u, int64_t du) : row(r), fu(u), dfu(du) {}
    uint32_t operator()() {
        uint32_t t;
        std::memcpy(&t, row + (fu >> 16), 4);
        fu += dfu;
        return t;
    }
};
struct RunTexels {
    const uint32_t* p;
    uint32_t operator()() {
        uint32_t t;
        std::memcpy(&t, p++, 4);
        return t;
    }
    __m128i four() {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        p += 4;
        return v;
    }
};

// RGBA words to the target's ARGB order: swap the R and B bytes of each.
inline __m128i rgba_to_argb(__m128i v) {
    const __m128i ag = _mm_set1_epi32(int(0xFF00FF00u)), rb = _mm_set1_epi32(0x00FF00FF);
    __m128i x = _mm_and_si128(v, rb);
    return _mm_or_si128(_mm_and_si128(v, ag), _mm_or_si128(_mm_slli_epi32(x, 16), _mm_srli_epi32(x, 16)));
}

// Two pixels of straight colour over two target pixels, all in 16-bit lanes.
inline __m128i add_or_mix(__m128i src, __m128i dst, bool add) {
    if (!add) return mix2(src, dst);
    const __m128i sum = _mm_adds_epu8(_mm_packus_epi16(dst, dst), _mm_packus_epi16(add_term2(src), add_term2(src)));
    return _mm_unpacklo_epi8(sum, _mm_setzero_si128());
}

// Four texels (RGBA words, first lowest) over four target pixels.
template <bool White, bool Add>
inline void step4(uint32_t* row, __m128i raw, __m128i mod) {
    const __m128i zero = _mm_setzero_si128(), amask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alpha = _mm_and_si128(raw, amask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return;  // all clear: nothing to draw
    __m128i* dp = reinterpret_cast<__m128i*>(row);
    __m128i tv = rgba_to_argb(raw);
    if constexpr (White && !Add) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, amask)) == 0xFFFF) {  // all opaque: the texels are the pixels
            _mm_storeu_si128(dp, tv);
            return;
        }
    }
    __m128i lo = _mm_unpacklo_epi8(tv, zero), hi = _mm_unpackhi_epi8(tv, zero);
    if constexpr (!White) {
        lo = mul255_16(lo, mod);
        hi = mul255_16(hi, mod);
    }
    __m128i d = _mm_loadu_si128(dp);
    if constexpr (Add) {
        _mm_storeu_si128(dp, _mm_adds_epu8(d, _mm_packus_epi16(add_term2(lo), add_term2(hi))));
    } else {
        __m128i out_lo = mix2(lo, _mm_unpacklo_epi8(d, zero));
        __m128i out_hi = mix2(hi, _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(dp, _mm_packus_epi16(out_lo, out_hi));
    }
}

inline __m128i modulate4(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return _mm_set_epi16(short(a), short(r), short(g), short(b), short(a), short(r), short(g), short(b));
}

template <bool White, bool Add, class Texels>
void textured_sse2(uint32_t* row, int n, Texels texels, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const __m128i mod = modulate4(r, g, b, a);
    int i = 0;
    for (; i + 4 <= n; i += 4) step4<White, Add>(row + i, texels.four(), mod);
    for (; i < n; ++i) texel_scalar(row[i], texels(), r, g, b, a, White, Add);
}

template <bool White, bool Add>
void textured_walk(uint32_t* row, int n, const TexWalk& w, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const int64_t lu = w.fu + int64_t(n - 1) * w.dfu, lv = w.fv + int64_t(n - 1) * w.dfv;
    auto inside = [](int64_t f, int size) { return f >= 0 && (f >> 16) < size; };
    if (inside(w.fu, w.tw) && inside(lu, w.tw) && inside(w.fv, w.th) && inside(lv, w.th)) {
        if (w.dfv == 0 && w.dfu == 65536)
            textured_sse2<White, Add>(row, n, RunTexels{w.texels + (w.fv >> 16) * w.tw + (w.fu >> 16)}, r, g, b, a);
        else if (w.dfv == 0)
            textured_sse2<White, Add>(row, n, RowTexels(w.texels + (w.fv >> 16) * w.tw, w.fu, w.dfu), r, g, b, a);
        else
            textured_sse2<White, Add>(row, n, InsideTexels(w.texels, w.tw, w.fu, w.fv, w.dfu, w.dfv), r, g, b, a);
        return;
    }
    textured_sse2<White, Add>(row, n, ClampedTexels(w), r, g, b, a);
}

// What a blending fill spends per span before its loop. `done`: nothing left to blend (nothing
// to draw, or an opaque mix written whole).
struct FillTerms {
    bool done;
    uint32_t add_term;        // additive: colour x alpha, packed as a target word
    short sb, sg, sr, sa, ia;  // mix: source x alpha a lane, and the target's share
};
inline FillTerms fill_terms(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    FillTerms t{};
    t.done = n <= 0 || a == 0;
    if (!t.done && !add && a == 255) {
        fill_words(row, size_t(n), 0xFF000000u | (r << 16) | (g << 8) | b);
        t.done = true;
    }
    const uint32_t al = a + (a >> 7);
    t.add_term = (((r * al) >> 8) << 16) | (((g * al) >> 8) << 8) | ((b * al) >> 8);
    t.sb = short(b * al), t.sg = short(g * al), t.sr = short(r * al), t.sa = short(255 * al);
    t.ia = short(256 - al);
    return t;
}

#ifdef RASTER_AVX2
// The same steps eight pixels at once (eight 16-bit lanes a pixel pair per half), for processors
// that have AVX2; each lane does what the SSE2 forms do, so the results are the same.
#define RASTER_TARGET_AVX2 __attribute__((target("avx2")))

RASTER_TARGET_AVX2 inline __m256i mul255_16x(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Each pixel's alpha word spread by one byte shuffle over the words `spread` names, as 0..256.
RASTER_TARGET_AVX2 inline __m256i alpha256x(__m256i px, __m256i spread) {
    const __m256i aa = _mm256_shuffle_epi8(px, spread);
    return _mm256_add_epi16(aa, _mm256_srli_epi16(aa, 7));
}

RASTER_TARGET_AVX2 inline __m256i mix2x(__m256i src, __m256i dst) {
    const __m256i all4 = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                          7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i al = alpha256x(src, all4);
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(256), al);
    const __m256i s = _mm256_blend_epi16(src, _mm256_set1_epi16(255), 0x88);  // alpha words 255
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, al), _mm256_mullo_epi16(dst, ia)), 8);
}

// Colour x alpha with alpha 0: the alpha spread over the colour words only, its own word zeroed.
RASTER_TARGET_AVX2 inline __m256i add_term2x(__m256i src) {
    const __m256i rgb3 = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, -128, -128, 14, 15, 14, 15, 14, 15, -128, -128, 6, 7, 6,
                                          7, 6, 7, -128, -128, 14, 15, 14, 15, 14, 15, -128, -128);
    return _mm256_srli_epi16(_mm256_mullo_epi16(src, alpha256x(src, rgb3)), 8);
}

template <class Texels>
RASTER_TARGET_AVX2 inline __m256i eight(Texels& t) {
    const __m128i lo = t.four();
    const __m128i hi = t.four();
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
template <>
RASTER_TARGET_AVX2 inline __m256i eight(RunTexels& t) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.p));
    t.p += 8;
    return v;
}

// The last k (1..7) texels of a span, lanes from k on clear; `mask` holds the first k lanes.
template <class Texels>
RASTER_TARGET_AVX2 inline __m256i rest(Texels& t, int k, __m256i) {
    // One vector store clears the lanes: an initialiser became a `rep stos`, dearer than the span.
    alignas(32) uint32_t r[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(r), _mm256_setzero_si256());
    for (int j = 0; j < k; ++j) r[j] = t();
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(r));
}
template <>
RASTER_TARGET_AVX2 inline __m256i rest(RunTexels& t, int, __m256i mask) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(t.p), mask);
}

// Walks inside a texture under 32768 texels a side, eight pixels at once: u and v in 16.16 fit
// 32-bit lanes there, so the eight texel offsets come from a few vector steps instead of eight
// scalar ones. Along one texel row (RowLanes) eight pixels stepping at most one texel each read
// within eight texels of the first they need, at most two within sixteen: one or two loads and
// a permute fetch them. Other steps, and walks across rows (WalkLanes), gather.
RASTER_TARGET_AVX2 inline __m256i lane_steps(int64_t d) {
    return _mm256_mullo_epi32(_mm256_set1_epi32(int(d)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <int Reach>  // 1: steps of at most one texel, 2: of at most two, 0: any (gathered)
struct RowLanes {
    const uint32_t* row;
    int64_t avail;  // texels readable from `row` on
    int64_t fu, dfu;
    __m256i u, du8;
    RASTER_TARGET_AVX2 RowLanes(const uint32_t* r, int64_t readable, int64_t f, int64_t d)
        : row(r), avail(readable), fu(f), dfu(d) {
        u = _mm256_add_epi32(_mm256_set1_epi32(int(f)), lane_steps(d));
        du8 = _mm256_set1_epi32(int(8 * d));
    }
};

// Texels idx (lanes of column indices) of a row from `row`, the lowest at column m, each within
// 8 * Reach of it: one or two loads and a permute.
template <int Reach>
RASTER_TARGET_AVX2 inline __m256i row_lanes(const uint32_t* row, int64_t m, __m256i idx) {
    const __m256i sel = _mm256_sub_epi32(idx, _mm256_set1_epi32(int(m)));
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + m));
    if constexpr (Reach == 1) return _mm256_permutevar8x32_epi32(a, sel);
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + m + 8));
    const __m256i far = _mm256_cmpgt_epi32(sel, _mm256_set1_epi32(7));
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(a, sel), _mm256_permutevar8x32_epi32(b, sel), far);
}

template <int Reach>
RASTER_TARGET_AVX2 inline __m256i eight(RowLanes<Reach>& t) {
    const __m256i idx = _mm256_srai_epi32(t.u, 16);
    t.u = _mm256_add_epi32(t.u, t.du8);
    const int64_t f = t.fu;
    t.fu += 8 * t.dfu;
    if constexpr (Reach > 0) {
        // The lowest texel the eight read: the first when stepping right, the last when left.
        const int64_t m = std::min(f, f + 7 * t.dfu) >> 16;
        if (m + 8 * Reach <= t.avail) return row_lanes<Reach>(t.row, m, idx);
    }
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.row), idx, 4);
}
// Lanes from k on are past the span: whatever they read is never drawn, so the loads are placed
// by the first k alone (lanes past them may permute any of the loaded texels).
template <int Reach>
RASTER_TARGET_AVX2 inline __m256i rest(RowLanes<Reach>& t, int k, __m256i mask) {
    const __m256i idx = _mm256_srai_epi32(t.u, 16);
    if constexpr (Reach > 0) {
        const int64_t m = std::min(t.fu, t.fu + (k - 1) * t.dfu) >> 16;
        if (m + 8 * Reach <= t.avail) return row_lanes<Reach>(t.row, m, idx);
    }
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(t.row), idx, mask, 4);
}

struct WalkLanes {
    const uint32_t* texels;
    __m256i u, v, du8, dv8, tw;
    RASTER_TARGET_AVX2 WalkLanes(const uint32_t* t, int w, int64_t fu, int64_t fv, int64_t dfu, int64_t dfv) : texels(t) {
        u = _mm256_add_epi32(_mm256_set1_epi32(int(fu)), lane_steps(dfu));
        v = _mm256_add_epi32(_mm256_set1_epi32(int(fv)), lane_steps(dfv));
        du8 = _mm256_set1_epi32(int(8 * dfu));
        dv8 = _mm256_set1_epi32(int(8 * dfv));
        tw = _mm256_set1_epi32(w);
    }
    RASTER_TARGET_AVX2 __m256i offsets() {
        const __m256i off =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), tw), _mm256_srai_epi32(u, 16));
        u = _mm256_add_epi32(u, du8);
        v = _mm256_add_epi32(v, dv8);
        return off;
    }
};
template <>
RASTER_TARGET_AVX2 inline __m256i eight(WalkLanes& t) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.texels), t.offsets(), 4);
}
template <>
RASTER_TARGET_AVX2 inline __m256i rest(WalkLanes& t, int, __m256i mask) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(t.texels), t.offsets(),
                                       mask, 4);
}

// Eight texels (RGBA words, as read: raw) over eight target pixels d: the new pixels. One byte
// shuffle a half puts the texels' bytes in the target's order and widens them to words.
template <bool White, bool Add>
RASTER_TARGET_AVX2 inline __m256i blend8(__m256i raw, __m256i d, __m256i mod) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wide_lo = _mm256_setr_epi8(2, -128, 1, -128, 0, -128, 3, -128, 6, -128, 5, -128, 4, -128, 7, -128, 2,
                                             -128, 1, -128, 0, -128, 3, -128, 6, -128, 5, -128, 4, -128, 7, -128);
    const __m256i wide_hi = _mm256_setr_epi8(10, -128, 9, -128, 8, -128, 11, -128, 14, -128, 13, -128, 12, -128, 15,
                                             -128, 10, -128, 9, -128, 8, -128, 11, -128, 14, -128, 13, -128, 12,
                                             -128, 15, -128);
    __m256i lo = _mm256_shuffle_epi8(raw, wide_lo), hi = _mm256_shuffle_epi8(raw, wide_hi);
    if constexpr (!White) {
        lo = mul255_16x(lo, mod);
        hi = mul255_16x(hi, mod);
    }
    if constexpr (Add) return _mm256_adds_epu8(d, _mm256_packus_epi16(add_term2x(lo), add_term2x(hi)));
    return _mm256_packus_epi16(mix2x(lo, _mm256_unpacklo_epi8(d, zero)), mix2x(hi, _mm256_unpackhi_epi8(d, zero)));
}

template <bool White, bool Add, class Texels>
RASTER_TARGET_AVX2 void textured_avx2(uint32_t* row, int n, Texels texels, uint32_t r, uint32_t g, uint32_t b,
                                      uint32_t a) {
    const __m256i zero = _mm256_setzero_si256(), amask = _mm256_set1_epi32(int(0xFF000000u));
    // RGBA bytes to the target's B, G, R, A.
    const __m256i swap_rb = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5,
                                             4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i mod = _mm256_set_epi16(short(a), short(r), short(g), short(b), short(a), short(r), short(g),
                                         short(b), short(a), short(r), short(g), short(b), short(a), short(r),
                                         short(g), short(b));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i raw = eight(texels);
        const __m256i alpha = _mm256_and_si256(raw, amask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
        __m256i* dp = reinterpret_cast<__m256i*>(row + i);
        if constexpr (White && !Add) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, amask)) == -1) {
                _mm256_storeu_si256(dp, _mm256_shuffle_epi8(raw, swap_rb));
                continue;
            }
        }
        _mm256_storeu_si256(dp, blend8<White, Add>(raw, _mm256_loadu_si256(dp), mod));
    }
    // The last one to seven pixels in one masked step: the lanes past the span are neither read
    // nor written, and clear texels in them would leave their pixels alone anyway.
    if (i < n) {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        int* dp = reinterpret_cast<int*>(row + i);
        const __m256i raw = rest(texels, n - i, mask);
        const __m256i out = blend8<White, Add>(raw, _mm256_maskload_epi32(dp, mask), mod);
        _mm256_maskstore_epi32(dp, mask, out);
    }
}

template <bool White, bool Add>
RASTER_TARGET_AVX2 void textured_walk_avx2(uint32_t* row, int n, const TexWalk& w, uint32_t r, uint32_t g,
                                           uint32_t b, uint32_t a) {
    const int64_t lu = w.fu + int64_t(n - 1) * w.dfu, lv = w.fv + int64_t(n - 1) * w.dfv;
    auto inside = [](int64_t f, int size) { return f >= 0 && (f >> 16) < size; };
    if (inside(w.fu, w.tw) && inside(lu, w.tw) && inside(w.fv, w.th) && inside(lv, w.th)) {
        if (w.dfv == 0 && w.dfu == 65536) {
            textured_avx2<White, Add>(row, n, RunTexels{w.texels + (w.fv >> 16) * w.tw + (w.fu >> 16)}, r, g, b, a);
            return;
        }
        // 16.16 lanes hold the walk (steps of eight pixels too) below 32768 texels a side.
        constexpr int LANE_MAX = 32767;
        const int64_t reach = std::max(std::abs(w.dfu), std::abs(w.dfv));
        if (w.tw > LANE_MAX || w.th > LANE_MAX || reach >= (int64_t(1) << 27)) {
            if (w.dfv == 0)
                textured_avx2<White, Add>(row, n, RowTexels(w.texels + (w.fv >> 16) * w.tw, w.fu, w.dfu), r, g, b, a);
            else
                textured_avx2<White, Add>(row, n, InsideTexels(w.texels, w.tw, w.fu, w.fv, w.dfu, w.dfv), r, g, b, a);
            return;
        }
        if (w.dfv == 0) {
            const int64_t first = (w.fv >> 16) * w.tw;
            const int64_t avail = int64_t(w.tw) * w.th - first;
            const uint32_t* tr = w.texels + first;
            if (reach <= 65536) textured_avx2<White, Add>(row, n, RowLanes<1>(tr, avail, w.fu, w.dfu), r, g, b, a);
            else if (reach <= 2 * 65536) textured_avx2<White, Add>(row, n, RowLanes<2>(tr, avail, w.fu, w.dfu), r, g, b, a);
            else textured_avx2<White, Add>(row, n, RowLanes<0>(tr, avail, w.fu, w.dfu), r, g, b, a);
            return;
        }
        textured_avx2<White, Add>(row, n, WalkLanes(w.texels, w.tw, w.fu, w.fv, w.dfu, w.dfv), r, g, b, a);
        return;
    }
    textured_avx2<White, Add>(row, n, ClampedTexels(w), r, g, b, a);
}
#endif
#endif

}  // namespace

void sample_bilinear(const uint8_t* tp, int tw, int th, int x0, int y0, uint32_t wx, uint32_t wy, uint32_t& r,
                     uint32_t& g, uint32_t& b, uint32_t& a) {
    const int x1 = std::min(x0 + 1, tw - 1), y1 = std::min(y0 + 1, th - 1);
    const uint8_t* t[4] = {tp + (size_t(y0) * tw + x0) * 4, tp + (size_t(y0) * tw + x1) * 4,
                           tp + (size_t(y1) * tw + x0) * 4, tp + (size_t(y1) * tw + x1) * 4};
    const uint32_t w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};  // sum 65536
    uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
    for (int k = 0; k < 4; ++k) {
        uint64_t aw = uint64_t(t[k][3]) * w[k];
        sa += aw;
        sr += aw * t[k][0];
        sg += aw * t[k][1];
        sb += aw * t[k][2];
    }
    a = static_cast<uint32_t>((sa + 32768) >> 16);
    if (sa == 0) {
        r = g = b = 0;
        return;
    }
    r = static_cast<uint32_t>((sr + sa / 2) / sa);
    g = static_cast<uint32_t>((sg + sa / 2) / sa);
    b = static_cast<uint32_t>((sb + sa / 2) / sa);
}

void textured_linear(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                     bool add) {
    if (n <= 0 || !walk.texels || walk.tw <= 0 || walk.th <= 0) return;
    const uint8_t* tp = reinterpret_cast<const uint8_t*>(walk.texels);
    const bool white = r == 255 && g == 255 && b == 255 && a == 255;
    const int64_t umax = int64_t(walk.tw - 1) << 16, vmax = int64_t(walk.th - 1) << 16;
    int64_t fu = walk.fu - 32768, fv = walk.fv - 32768;
    for (int x = 0; x < n; ++x, fu += walk.dfu, fv += walk.dfv) {
        const int64_t cu = std::clamp<int64_t>(fu, 0, umax), cv = std::clamp<int64_t>(fv, 0, vmax);
        uint32_t sr, sg, sb, sa;
        sample_bilinear(tp, walk.tw, walk.th, int(cu >> 16), int(cv >> 16), uint32_t(cu >> 8) & 0xFF,
                        uint32_t(cv >> 8) & 0xFF, sr, sg, sb, sa);
        blend_modulated(row[x], sr, sg, sb, sa, r, g, b, a, white, add);
    }
}

TexelRuns TexelRuns::build(const uint8_t* rgba, int w, int h) {
    TexelRuns t;
    if (!rgba || w <= 0 || h <= 0 || w > 65535 || h > 65535) return t;
    t.w = w;
    t.h = h;
    t.opaque = true;
    t.row_start.reserve(size_t(h) + 1);
    t.row_start.push_back(0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = rgba + size_t(y) * w * 4 + 3;
        int x = 0;
        while (x < w) {
            while (x < w && p[size_t(x) * 4] == 0) ++x;
            if (x == w) break;
            const int start = x;
            int last = x;  // last texel with alpha above 0
            for (int gap = 0; x < w && gap < MIN_GAP; ++x) {
                if (p[size_t(x) * 4] != 0) last = x, gap = 0;
                else ++gap;
            }
            t.runs.push_back(Run{uint16_t(start), uint16_t(last + 1)});
            x = last + 1;
        }
        for (int k = 0; k < w && t.opaque; ++k) t.opaque = p[size_t(k) * 4] == 255;
        if (t.runs.size() > t.row_start.back()) {
            if (t.y1 == 0) t.y0 = y, t.x0 = w;
            t.y1 = y + 1;
            t.x0 = std::min<int>(t.x0, t.runs[t.row_start.back()].x0);
            t.x1 = std::max<int>(t.x1, t.runs.back().x1);
        }
        t.row_start.push_back(uint32_t(t.runs.size()));
    }
    return t;
}

namespace scalar {

void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    if (n <= 0 || a == 0) return;
    if (add) {
        for (int x = 0; x < n; ++x) blend_add(row[x], r, g, b, a);
        return;
    }
    if (a == 255) {
        fill_words(row, size_t(n), 0xFF000000u | (r << 16) | (g << 8) | b);
        return;
    }
    // Source terms are the same for the whole span.
    const uint32_t al = a + (a >> 7), ia = 256 - al;
    const uint32_t s_rb = ((r << 16) | b) * al, s_ag = ((255u << 16) | g) * al;
    for (int x = 0; x < n; ++x) {
        uint32_t d = row[x];
        uint32_t rb = ((s_rb + (d & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
        uint32_t ag = ((s_ag + ((d >> 8) & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
        row[x] = (ag << 8) | rb;
    }
}

void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs, const uint8_t* len, int cx0,
                     int cx1, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    for (int k = 0; k < count; ++k) {
        const int x0 = std::max<int>(xs[k], cx0), x1 = std::min<int>(xs[k] + len[k], cx1);
        fill(rows + size_t(k) * pitch + x0, x1 - x0, r, g, b, a, add);
    }
}

void gradient(uint32_t* row, int n, const ColorWalk& walk, bool add) {
    float r = walk.c[0], g = walk.c[1], b = walk.c[2], a = walk.c[3];
    const float dr = walk.dc[0], dg = walk.dc[1], db = walk.dc[2], da = walk.dc[3];
    for (int x = 0; x < n; ++x, r += dr, g += dg, b += db, a += da) {
        uint32_t ir = uint32_t(std::clamp(r + 0.5f, 0.f, 255.f)), ig = uint32_t(std::clamp(g + 0.5f, 0.f, 255.f));
        uint32_t ib = uint32_t(std::clamp(b + 0.5f, 0.f, 255.f)), ia = uint32_t(std::clamp(a + 0.5f, 0.f, 255.f));
        if (add) blend_add(row[x], ir, ig, ib, ia);
        else blend_mix(row[x], ir, ig, ib, ia);
    }
}

void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    if (n <= 0 || !walk.texels || walk.tw <= 0 || walk.th <= 0) return;
    TexWalk w = walk;
    const bool white = r == 255 && g == 255 && b == 255 && a == 255;
    for (int x = 0; x < n; ++x) texel_scalar(row[x], fetch(w), r, g, b, a, white, add);
}

}  // namespace scalar

#ifdef RASTER_SSE2

namespace sse2 {

void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    const FillTerms ft = fill_terms(row, n, r, g, b, a, add);
    if (ft.done) return;
    int i = 0;
    if (add) {
        const __m128i t = _mm_set1_epi32(int(ft.add_term));
        for (; i + 4 <= n; i += 4) {
            __m128i* dp = reinterpret_cast<__m128i*>(row + i);
            _mm_storeu_si128(dp, _mm_adds_epu8(_mm_loadu_si128(dp), t));
        }
    } else {
        const __m128i zero = _mm_setzero_si128();
        const __m128i s = _mm_set_epi16(ft.sa, ft.sr, ft.sg, ft.sb, ft.sa, ft.sr, ft.sg, ft.sb);
        const __m128i iav = _mm_set1_epi16(ft.ia);
        for (; i + 4 <= n; i += 4) {
            __m128i* dp = reinterpret_cast<__m128i*>(row + i);
            __m128i d = _mm_loadu_si128(dp);
            __m128i lo = _mm_srli_epi16(_mm_add_epi16(s, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), iav)), 8);
            __m128i hi = _mm_srli_epi16(_mm_add_epi16(s, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), iav)), 8);
            _mm_storeu_si128(dp, _mm_packus_epi16(lo, hi));
        }
    }
    if (i < n) scalar::fill(row + i, n - i, r, g, b, a, add);
}

void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    if (n <= 0 || !walk.texels || walk.tw <= 0 || walk.th <= 0) return;
    const bool white = r == 255 && g == 255 && b == 255 && a == 255;
    if (white) {
        if (add) textured_walk<true, true>(row, n, walk, r, g, b, a);
        else textured_walk<true, false>(row, n, walk, r, g, b, a);
    } else {
        if (add) textured_walk<false, true>(row, n, walk, r, g, b, a);
        else textured_walk<false, false>(row, n, walk, r, g, b, a);
    }
}

}  // namespace sse2

void gradient(uint32_t* row, int n, const ColorWalk& walk, bool add) {
    // All four channels of a pixel in one register, in target order (B, G, R, A); the float adds
    // run in the same order as the per-pixel loop, so the rounding is the same.
    __m128 c = _mm_set_ps(walk.c[3], walk.c[0], walk.c[1], walk.c[2]);
    const __m128 dc = _mm_set_ps(walk.dc[3], walk.dc[0], walk.dc[1], walk.dc[2]);
    const __m128 half = _mm_set1_ps(0.5f), lo = _mm_setzero_ps(), hi = _mm_set1_ps(255.f);
    const __m128i zero = _mm_setzero_si128();
    auto channels = [&] {
        __m128i v = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(c, half), lo), hi));
        c = _mm_add_ps(c, dc);
        return v;
    };
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        __m128i p0 = channels();
        __m128i p1 = channels();
        __m128i src = _mm_packs_epi32(p0, p1);
        __m128i* dp = reinterpret_cast<__m128i*>(row + i);
        __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(dp), zero);
        __m128i out = add_or_mix(src, d, add);
        _mm_storel_epi64(dp, _mm_packus_epi16(out, out));
    }
    if (i < n) {
        ColorWalk rest;
        alignas(16) float cv[4];
        _mm_store_ps(cv, c);
        rest.c[0] = cv[2], rest.c[1] = cv[1], rest.c[2] = cv[0], rest.c[3] = cv[3];
        for (int k = 0; k < 4; ++k) rest.dc[k] = walk.dc[k];
        scalar::gradient(row + i, n - i, rest, add);
    }
}

#ifdef RASTER_AVX2
namespace avx2 {

bool supported() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

RASTER_TARGET_AVX2 void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    const FillTerms ft = fill_terms(row, n, r, g, b, a, add);
    if (ft.done) return;
    int i = 0;
    if (add) {
        const __m256i t = _mm256_set1_epi32(int(ft.add_term));
        for (; i + 8 <= n; i += 8) {
            __m256i* dp = reinterpret_cast<__m256i*>(row + i);
            _mm256_storeu_si256(dp, _mm256_adds_epu8(_mm256_loadu_si256(dp), t));
        }
    } else {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i s = _mm256_set_epi16(ft.sa, ft.sr, ft.sg, ft.sb, ft.sa, ft.sr, ft.sg, ft.sb, ft.sa, ft.sr, ft.sg,
                                           ft.sb, ft.sa, ft.sr, ft.sg, ft.sb);
        const __m256i iav = _mm256_set1_epi16(ft.ia);
        for (; i + 8 <= n; i += 8) {
            __m256i* dp = reinterpret_cast<__m256i*>(row + i);
            const __m256i d = _mm256_loadu_si256(dp);
            const __m256i lo =
                _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), iav)), 8);
            const __m256i hi =
                _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), iav)), 8);
            _mm256_storeu_si256(dp, _mm256_packus_epi16(lo, hi));
        }
    }
    if (i < n) {  // the last one to seven pixels, masked
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        int* dp = reinterpret_cast<int*>(row + i);
        const __m256i d = _mm256_maskload_epi32(dp, mask);
        __m256i out;
        if (add) {
            out = _mm256_adds_epu8(d, _mm256_set1_epi32(int(ft.add_term)));
        } else {
            const __m256i zero = _mm256_setzero_si256();
            const __m256i s = _mm256_set_epi16(ft.sa, ft.sr, ft.sg, ft.sb, ft.sa, ft.sr, ft.sg, ft.sb, ft.sa, ft.sr,
                                               ft.sg, ft.sb, ft.sa, ft.sr, ft.sg, ft.sb);
            const __m256i iav = _mm256_set1_epi16(ft.ia);
            const __m256i lo =
                _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), iav)), 8);
            const __m256i hi =
                _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), iav)), 8);
            out = _mm256_packus_epi16(lo, hi);
        }
        _mm256_maskstore_epi32(dp, mask, out);
    }
}

RASTER_TARGET_AVX2 void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs,
                                        const uint8_t* len, int cx0, int cx1, uint32_t r, uint32_t g, uint32_t b,
                                        uint32_t a, bool add) {
    if (a == 0) return;
    const FillTerms ft = fill_terms(rows, 0, r, g, b, a, add);
    const bool opaque = !add && a == 255;
    const __m256i word = _mm256_set1_epi32(int(0xFF000000u | (r << 16) | (g << 8) | b));
    const __m256i add_term = _mm256_set1_epi32(int(ft.add_term));
    const __m256i s = _mm256_set_epi16(ft.sa, ft.sr, ft.sg, ft.sb, ft.sa, ft.sr, ft.sg, ft.sb, ft.sa, ft.sr, ft.sg,
                                       ft.sb, ft.sa, ft.sr, ft.sg, ft.sb);
    const __m256i iav = _mm256_set1_epi16(ft.ia), zero = _mm256_setzero_si256();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int k = 0; k < count; ++k) {
        const int x0 = std::max<int>(xs[k], cx0), x1 = std::min<int>(xs[k] + len[k], cx1);
        if (x0 >= x1) continue;
        uint32_t* p = rows + size_t(k) * pitch + x0;
        if (x1 - x0 > SHORT_ROW_SPAN || x0 + SHORT_ROW_SPAN > cx1) {
            fill(p, x1 - x0, r, g, b, a, add);
            continue;
        }
        __m256i* dp = reinterpret_cast<__m256i*>(p);
        const __m256i d = _mm256_loadu_si256(dp);
        __m256i out;
        if (add) {
            out = _mm256_adds_epu8(d, add_term);
        } else if (opaque) {
            out = word;
        } else {
            const __m256i lo =
                _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), iav)), 8);
            const __m256i hi =
                _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), iav)), 8);
            out = _mm256_packus_epi16(lo, hi);
        }
        const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(x1 - x0), lanes);
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(d, out, in));
    }
}

RASTER_TARGET_AVX2 void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b,
                                 uint32_t a, bool add) {
    if (n <= 0 || !walk.texels || walk.tw <= 0 || walk.th <= 0) return;
    const bool white = r == 255 && g == 255 && b == 255 && a == 255;
    if (white) {
        if (add) textured_walk_avx2<true, true>(row, n, walk, r, g, b, a);
        else textured_walk_avx2<true, false>(row, n, walk, r, g, b, a);
    } else {
        if (add) textured_walk_avx2<false, true>(row, n, walk, r, g, b, a);
        else textured_walk_avx2<false, false>(row, n, walk, r, g, b, a);
    }
}

}  // namespace avx2
#else
namespace avx2 {
bool supported() { return false; }
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    sse2::fill(row, n, r, g, b, a, add);
}
void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs, const uint8_t* len, int cx0,
                     int cx1, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::fill_short_rows(rows, pitch, count, xs, len, cx0, cx1, r, g, b, a, add);
}
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    sse2::textured(row, n, walk, r, g, b, a, add);
}
}  // namespace avx2
#endif

void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    if (avx2::supported()) avx2::fill(row, n, r, g, b, a, add);
    else sse2::fill(row, n, r, g, b, a, add);
}

void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs, const uint8_t* len, int cx0,
                     int cx1, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    if (avx2::supported()) avx2::fill_short_rows(rows, pitch, count, xs, len, cx0, cx1, r, g, b, a, add);
    else scalar::fill_short_rows(rows, pitch, count, xs, len, cx0, cx1, r, g, b, a, add);
}

// Spans this short (particles, the tips of shapes) cost less a pixel at a time than setting up
// the vector loop and its masked tail.
constexpr int SHORT_SPAN = 4;

void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    if (n < SHORT_SPAN) scalar::textured(row, n, walk, r, g, b, a, add);
    else if (avx2::supported()) avx2::textured(row, n, walk, r, g, b, a, add);
    else sse2::textured(row, n, walk, r, g, b, a, add);
}

#else

namespace sse2 {
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::fill(row, n, r, g, b, a, add);
}
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::textured(row, n, walk, r, g, b, a, add);
}
}  // namespace sse2
namespace avx2 {
bool supported() { return false; }
void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::fill(row, n, r, g, b, a, add);
}
void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs, const uint8_t* len, int cx0,
                     int cx1, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::fill_short_rows(rows, pitch, count, xs, len, cx0, cx1, r, g, b, a, add);
}
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::textured(row, n, walk, r, g, b, a, add);
}
}  // namespace avx2

void gradient(uint32_t* row, int n, const ColorWalk& walk, bool add) { scalar::gradient(row, n, walk, add); }
void fill_short_rows(uint32_t* rows, size_t pitch, int count, const int16_t* xs, const uint8_t* len, int cx0,
                     int cx1, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::fill_short_rows(rows, pitch, count, xs, len, cx0, cx1, r, g, b, a, add);
}

void fill(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::fill(row, n, r, g, b, a, add);
}
void textured(uint32_t* row, int n, const TexWalk& walk, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool add) {
    scalar::textured(row, n, walk, r, g, b, a, add);
}

#endif

}  // namespace eng::raster
