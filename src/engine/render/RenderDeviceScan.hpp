// The device's passes over each draw it is given, apart so that both forms can be tested: four
// lanes at a time on SSE2 (part of every x86-64) and one by one elsewhere, with the same results.
#pragma once

#include <limits>

#include "engine/render/RenderDevice.hpp"

namespace eng::device_scan {

// What one pass over a draw's vertices finds: their bounds (a NaN leaves them alone), whether
// any is far outside any target or NaN, and whether a texture coordinate leaves the picture.
struct VertexScan {
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    bool any_bad = false, uv_out = false;
};
VertexScan scan_vertices(const DeviceVertex* verts, int nverts, bool simd = true);

// out[i] = base + indices[i] for i < n; false when an index is not one of the draw's nverts
// vertices (out is written whole all the same).
bool rebase_indices(const int* indices, int n, int nverts, int base, int* out, bool simd = true);

}  // namespace eng::device_scan
