// The columns a texel walk draws for a run of texels are worked out without stepping along the
// row; they must be exactly the columns whose clamped texel lies in the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/render/SoftwareRasterizerShapes.hpp"

using namespace eng;

namespace {

bool reads_run(int64_t fu, int64_t dfu, int64_t k, int s, int e, int tw) {
    const int64_t t = std::clamp<int64_t>((fu + k * dfu) >> 16, 0, tw - 1);
    return t >= s && t < e;
}

}  // namespace

TEST(RasterColumns, ColumnsOfARunAreExactlyThoseReadingIt) {
    const int tw = 40;
    // Steps in 16.16 texels: a texel a column (the shift), magnified, shrunk, mirrored, still,
    // and starts off either side of the picture.
    const int64_t steps[] = {65536, -65536, 1, 23170, 47001, 65535, 65537, 91000, 200000, -30011, -131072, 0};
    const int64_t starts[] = {0, 32768, 65535, 5 * 65536 + 777, -3 * 65536 - 5, 39 * 65536 + 40000, 45 * 65536};
    const int runs[][2] = {{0, 1}, {0, 40}, {3, 9}, {17, 18}, {39, 40}, {12, 33}};
    for (int64_t dfu : steps)
        for (int64_t fu : starts)
            for (const auto& r : runs) {
                int64_t k0, k1;
                raster_shapes::texel_columns(fu, dfu, r[0], r[1], tw, k0, k1);
                const double inv = dfu == 0 ? 0.0 : 1.0 / double(dfu < 0 ? -dfu : dfu);
                int64_t j0, j1;
                raster_shapes::texel_columns(fu, dfu, inv, r[0], r[1], tw, j0, j1);
                ASSERT_EQ(k0, j0);
                ASSERT_EQ(k1, j1);
                for (int64_t k = -200; k <= 200; ++k)
                    ASSERT_EQ(k >= k0 && k < k1, reads_run(fu, dfu, k, r[0], r[1], tw))
                        << "step " << dfu << " start " << fu << " run " << r[0] << ".." << r[1] << " column " << k;
            }
}
