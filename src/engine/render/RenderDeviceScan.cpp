#include "engine/render/RenderDeviceScan.hpp"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::device_scan {

VertexScan scan_vertices(const DeviceVertex* verts, int nverts, bool simd) {
    VertexScan s;
    int i = 0;
#if defined(__SSE2__)
    if (simd) {
        // Both coordinates of two vertices at once (SSE2 is part of every x86-64): min and max
        // pick as std::min and std::max do, NaN included.
        __m128 mn = _mm_set1_ps(s.x0), mx = _mm_set1_ps(s.x1), bad = _mm_setzero_ps(), out = _mm_setzero_ps();
        const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), far = _mm_set1_ps(1e6f);
        const __m128 lo = _mm_set1_ps(-1e-4f), hi = _mm_set1_ps(1.0001f);
        auto pair = [](const float* a, const float* b) {
            return _mm_castsi128_ps(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b))));
        };
        auto step = [&](__m128 p, __m128 t) {
            mn = _mm_min_ps(p, mn);
            mx = _mm_max_ps(p, mx);
            bad = _mm_or_ps(bad, _mm_cmpnlt_ps(_mm_and_ps(p, abs_mask), far));
            out = _mm_or_ps(out, _mm_or_ps(_mm_cmpnge_ps(t, lo), _mm_cmpnle_ps(t, hi)));
        };
        // One vertex in the lower lanes and the next in the upper; a last odd one in both.
        for (; i + 2 <= nverts; i += 2) step(pair(&verts[i].x, &verts[i + 1].x), pair(&verts[i].u, &verts[i + 1].u));
        if (i < nverts) {
            step(pair(&verts[i].x, &verts[i].x), pair(&verts[i].u, &verts[i].u));
            ++i;
        }
        // The upper lanes folded in: neither half holds a NaN, so the smallest and largest are
        // those of all the vertices.
        mn = _mm_min_ps(_mm_movehl_ps(mn, mn), mn);
        mx = _mm_max_ps(_mm_movehl_ps(mx, mx), mx);
        alignas(16) float m[4], x[4];
        _mm_store_ps(m, mn);
        _mm_store_ps(x, mx);
        s.x0 = m[0], s.y0 = m[1], s.x1 = x[0], s.y1 = x[1];
        s.any_bad = _mm_movemask_ps(bad) != 0;
        s.uv_out = _mm_movemask_ps(out) != 0;
    }
#else
    (void)simd;
#endif
    for (; i < nverts; ++i) {
        const DeviceVertex& v = verts[i];
        s.any_bad |= !(std::fabs(v.x) < 1e6f) | !(std::fabs(v.y) < 1e6f);
        s.x0 = std::min(s.x0, v.x), s.y0 = std::min(s.y0, v.y);
        s.x1 = std::max(s.x1, v.x), s.y1 = std::max(s.y1, v.y);
        s.uv_out |= !(v.u >= -1e-4f) | !(v.u <= 1.0001f) | !(v.v >= -1e-4f) | !(v.v <= 1.0001f);
    }
    return s;
}

bool rebase_indices(const int* indices, int n, int nverts, int base, int* out, bool simd) {
    int i = 0;
    bool outside = false;
#if defined(__SSE2__)
    if (simd) {
        const __m128i vb = _mm_set1_epi32(base), vn = _mm_set1_epi32(nverts), minus_one = _mm_set1_epi32(-1);
        __m128i inside = _mm_set1_epi32(-1);
        for (; i + 4 <= n; i += 4) {
            const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
            inside = _mm_and_si128(inside, _mm_and_si128(_mm_cmpgt_epi32(k, minus_one), _mm_cmplt_epi32(k, vn)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(k, vb));
        }
        outside = _mm_movemask_epi8(inside) != 0xFFFF;
    }
#else
    (void)simd;
#endif
    for (; i < n; ++i) {
        const int k = indices[i];
        outside |= static_cast<unsigned>(k) >= static_cast<unsigned>(nverts);
        out[i] = base + k;
    }
    return !outside;
}

}  // namespace eng::device_scan
