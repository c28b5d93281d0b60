#include <algorithm>
#include <cmath>

#include "engine/render/RasterSpans.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

namespace eng::raster {

namespace {

// One halving: each texel of the result the alpha-weighted mean of the (up to) 2 x 2 texels of
// `src` it covers; an odd last column or row covers the one texel left.
void halve(const uint8_t* src, int sw, int sh, uint8_t* out, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const int y0 = 2 * y, y1 = std::min(2 * y + 1, sh - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, sw - 1);
            // Texels counted once each: an odd last column or row has one texel where others have two.
            const uint8_t* p[4];
            int n = 0;
            p[n++] = src + (size_t(y0) * sw + x0) * 4;
            if (x1 > x0) p[n++] = src + (size_t(y0) * sw + x1) * 4;
            if (y1 > y0) {
                p[n++] = src + (size_t(y1) * sw + x0) * 4;
                if (x1 > x0) p[n++] = src + (size_t(y1) * sw + x1) * 4;
            }
            uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
            bool opaque = true;
            for (int i = 0; i < n; ++i) {
                const uint32_t a = p[i][3];
                opaque = opaque && a == 255;
                sa += a;
                sr += p[i][0] * a, sg += p[i][1] * a, sb += p[i][2] * a;
            }
            uint8_t* o = out + (size_t(y) * w + x) * 4;
            if (sa == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            if (opaque) {  // sums of 255 x channel: the plain mean
                o[0] = uint8_t((sr / 255 + uint32_t(n) / 2) / uint32_t(n));
                o[1] = uint8_t((sg / 255 + uint32_t(n) / 2) / uint32_t(n));
                o[2] = uint8_t((sb / 255 + uint32_t(n) / 2) / uint32_t(n));
                o[3] = 255;
                continue;
            }
            o[0] = uint8_t((sr + sa / 2) / sa);
            o[1] = uint8_t((sg + sa / 2) / sa);
            o[2] = uint8_t((sb + sa / 2) / sa);
            o[3] = uint8_t((sa + uint32_t(n) / 2) / uint32_t(n));
        }
    }
}

}  // namespace

TexLevels::TexLevels(int w, int h) : w_(std::max(0, w)), h_(std::max(0, h)), count_(0) {
    if (w_ <= 0 || h_ <= 0) return;
    for (int lw = w_, lh = h_; (lw > 1 || lh > 1) && count_ < MAX_LEVEL; ++count_) lw = (lw + 1) / 2, lh = (lh + 1) / 2;
}

TexLevels::~TexLevels() {
    for (auto& l : levels_) delete l.load(std::memory_order_relaxed);
}

const TexLevels::Level& TexLevels::level(int k, const Image& src) const {
    k = std::clamp(k, 1, std::max(1, count_));
    if (const Level* l = levels_[k].load(std::memory_order_acquire)) return *l;
    // Built once, under the lock: another thread asking meanwhile waits for it.
    std::lock_guard<std::mutex> lock(m_);
    for (int i = 1; i <= k; ++i) {
        if (levels_[i].load(std::memory_order_relaxed)) continue;
        const Level* below = i > 1 ? levels_[i - 1].load(std::memory_order_relaxed) : nullptr;
        const Image& from = below ? below->image : src;
        auto* l = new Level();
        const int sw = from.width(), sh = from.height();
        l->image = Image((sw + 1) / 2, (sh + 1) / 2);
        // Level 1 is made only from the picture these levels are for.
        if (i > 1 || (sw == w_ && sh == h_))
            halve(from.data().data(), sw, sh, l->image.data().data(), l->image.width(), l->image.height());
        l->runs = std::make_unique<TexelRuns>(
            TexelRuns::build(l->image.data().data(), l->image.width(), l->image.height()));
        levels_[i].store(l, std::memory_order_release);
    }
    return *levels_[k].load(std::memory_order_relaxed);
}

int TexLevels::choose(double su, double sv, int count) {
    const double s = std::min(std::fabs(su), std::fabs(sv));
    int k = 0;
    while (k < count && s > double(2 << k)) ++k;  // level k + 1 still steps s / 2^(k + 1) > 1
    return k;
}

}  // namespace eng::raster
