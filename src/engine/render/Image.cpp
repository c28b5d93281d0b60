/*
 * Holds pictures as straight 8-bit RGBA bytes and edits them in place, with pixel access and
 * rectangle fills clipped to the image. Resizing and blurring instead copy the pixels into
 * premultiplied floats, filter that buffer and convert it into a new image, so the source stays
 * untouched. Loading and saving resolve the path first and leave the file formats to ImageIO.
 */
#include "engine/render/Image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/ImageIO.hpp"
#include "engine/core/ResourcePath.hpp"

namespace eng {

namespace {

// Premultiplied float pixel, so resizing and blurring do not bleed dark edges from
// transparent neighbours.
struct PF {
    // Colour is already multiplied by alpha, all in 0..1: straight (255, 0, 0, 128) becomes about
    // (0.5, 0, 0, 0.5).
    float r, g, b, a;
};

std::vector<PF> to_premul(const Image& img) {
    std::vector<PF> out(static_cast<size_t>(img.width()) * img.height());
    const uint8_t* p = img.data().data();
    for (size_t i = 0; i < out.size(); ++i) {
        float a = p[i * 4 + 3] / 255.0f;
        out[i] = {p[i * 4] / 255.0f * a, p[i * 4 + 1] / 255.0f * a, p[i * 4 + 2] / 255.0f * a, a};
    }
    return out;
}

// The clamp absorbs small float drift from filtering, which would otherwise wrap in the cast to a
// byte. Rounds to nearest: 0.5 gives 127.5, stored as 128.
uint8_t to8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The image must already have as many pixels as `src`; nothing here resizes it.
void from_premul(const std::vector<PF>& src, Image& img) {
    uint8_t* p = img.data().data();
    for (size_t i = 0; i < src.size(); ++i) {
        const PF& c = src[i];
        // Dividing by an alpha this small would turn rounding noise into colour. The faintest
        // storable alpha, 1/255, is about 0.004 and stays well above the limit.
        if (c.a <= 1e-6f) {
            p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = p[i * 4 + 3] = 0;
            continue;
        }
        p[i * 4] = to8(c.r / c.a);
        p[i * 4 + 1] = to8(c.g / c.a);
        p[i * 4 + 2] = to8(c.b / c.a);
        p[i * 4 + 3] = to8(c.a);
    }
}

// One box-blur pass along rows (step 1) or columns (step w) of a premultiplied buffer.
void box_pass(std::vector<PF>& buf, int w, int h, int radius, bool horizontal) {
    int len = horizontal ? w : h, lines = horizontal ? h : w;
    std::vector<PF> line(len);
    // The window spans the pixel and `radius` neighbours on both sides, so radius 2 averages 5
    // pixels.
    float inv = 1.0f / (2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> PF& {
            return horizontal ? buf[static_cast<size_t>(l) * w + i] : buf[static_cast<size_t>(i) * w + l];
        };
        // Works from a copy, because the loop below overwrites pixels whose old values must still
        // be subtracted from the sum.
        for (int i = 0; i < len; ++i) line[i] = at(i);
        // Edges clamp to the border pixel.
        PF sum{0, 0, 0, 0};
        // Sums the window around pixel 0. With radius 2 the border pixel counts three times, for k
        // = -2, -1 and 0.
        for (int k = -radius; k <= radius; ++k) {
            const PF& c = line[std::clamp(k, 0, len - 1)];
            sum.r += c.r; sum.g += c.g; sum.b += c.b; sum.a += c.a;
        }
        for (int i = 0; i < len; ++i) {
            at(i) = {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
            // Slides the window one pixel on, so the cost per pixel does not grow with the radius.
            // With radius 2, going from pixel 5 to 6 adds pixel 8 and drops pixel 3.
            const PF& add = line[std::clamp(i + radius + 1, 0, len - 1)];
            const PF& sub = line[std::clamp(i - radius, 0, len - 1)];
            sum.r += add.r - sub.r; sum.g += add.g - sub.g; sum.b += add.b - sub.b; sum.a += add.a - sub.a;
        }
    }
}

}  // namespace

// A size that is zero, negative or above MAX_SIDE leaves a 0x0 image, so callers check empty() to
// notice it.
Image::Image(int width, int height, Color fill_color) {
    if (width <= 0 || height <= 0) return;
    if (width > MAX_SIDE || height > MAX_SIDE) {
        log_error("[Image] " + std::to_string(width) + "x" + std::to_string(height) + " is too large; left empty");
        return;
    }
    w_ = width;
    h_ = height;
    px_.assign(static_cast<size_t>(w_) * h_ * 4, 0);
    // The buffer is already zeroed, so transparent black needs no second pass. A transparent
    // colour with non-zero RGB is still written, which keeps its channels.
    if (fill_color.a != 0.0 || fill_color.r != 0.0 || fill_color.g != 0.0 || fill_color.b != 0.0) fill(fill_color);
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color(0, 0, 0, 0);
    const uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

void Image::set_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = c.r8();
    p[1] = c.g8();
    p[2] = c.b8();
    p[3] = c.a8();
}

void Image::fill(const Color& c) { fill_rect(0, 0, w_, h_, c); }

// Overwrites pixels, alpha included, without blending. The rectangle is clipped first: x = -2 with
// w = 5 fills columns 0 to 2, and a negative size fills nothing.
void Image::fill_rect(int x, int y, int w, int h, const Color& c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w_, x + w), y1 = std::min(h_, y + h);
    if (x1 <= x0 || y1 <= y0) return;
    uint8_t v[4] = {c.r8(), c.g8(), c.b8(), c.a8()};
    for (int yy = y0; yy < y1; ++yy) {
        uint8_t* p = &px_[(static_cast<size_t>(yy) * w_ + x0) * 4];
        for (int xx = x0; xx < x1; ++xx, p += 4) std::copy(v, v + 4, p);
    }
}

// The result is stored straight, so the blended colour is divided by the combined alpha.
// Half-opaque white over opaque black gives mid grey at alpha 1; over a clear pixel it stays white
// at alpha 0.5.
void Image::blend_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    Color d = get_pixel(x, y);
    double sa = clampd(c.a, 0, 1);
    double oa = sa + d.a * (1.0 - sa);
    // Both layers are clear here, and the division below would be by zero.
    if (oa <= 0.0) {
        set_pixel(x, y, Color(0, 0, 0, 0));
        return;
    }
    auto ch = [&](double s, double dd) { return (s * sa + dd * d.a * (1.0 - sa)) / oa; };
    set_pixel(x, y, Color(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), oa));
}

Image Image::resized(int new_w, int new_h) const {
    if (new_w <= 0 || new_h <= 0 || empty()) return Image();
    if (new_w > MAX_SIDE || new_h > MAX_SIDE) return Image(new_w, new_h);  // logs, stays empty
    if (new_w == w_ && new_h == h_) return *this;
    std::vector<PF> src = to_premul(*this);
    std::vector<PF> dst(static_cast<size_t>(new_w) * new_h);
    // Source pixels per target pixel: 1000 to 250 wide gives 4, and so a pre-blur of radius 2.
    double sx = static_cast<double>(w_) / new_w, sy = static_cast<double>(h_) / new_h;
    // Shrinking by more than 2x with plain bilinear skips source pixels; a box pre-blur evens it.
    if (sx > 2.0) box_pass(src, w_, h_, static_cast<int>(sx / 2), true);
    if (sy > 2.0) box_pass(src, w_, h_, static_cast<int>(sy / 2), false);
    for (int y = 0; y < new_h; ++y) {
        // Maps pixel centres, not corners, so the picture does not shift. Halving 4 rows puts
        // target row 0 at 0.5 * 2 - 0.5 = 0.5, midway between source rows 0 and 1. When enlarging,
        // the first rows can fall below 0, hence the clamp.
        double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, h_ - 1.0);
        int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, h_ - 1);
        float ty = static_cast<float>(fy - y0);
        for (int x = 0; x < new_w; ++x) {
            double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, w_ - 1.0);
            int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, w_ - 1);
            float tx = static_cast<float>(fx - x0);
            const PF& a = src[static_cast<size_t>(y0) * w_ + x0];
            const PF& b = src[static_cast<size_t>(y0) * w_ + x1];
            const PF& c = src[static_cast<size_t>(y1) * w_ + x0];
            const PF& d = src[static_cast<size_t>(y1) * w_ + x1];
            // Blends along x on the upper and lower rows, then between the two by ty.
            auto mix = [&](float pa, float pb, float pc, float pd) {
                return (pa * (1 - tx) + pb * tx) * (1 - ty) + (pc * (1 - tx) + pd * tx) * ty;
            };
            dst[static_cast<size_t>(y) * new_w + x] = {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g),
                                                       mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
        }
    }
    Image out(new_w, new_h);
    from_premul(dst, out);
    return out;
}

Image Image::blurred(int radius) const {
    if (empty() || radius <= 0) return *this;
    // Bounds the window that box_pass sums at the start of each line, however large a radius is
    // asked for.
    radius = std::min(radius, std::max(w_, h_));
    std::vector<PF> buf = to_premul(*this);
    // Repeated box blurs approach a Gaussian, which hides the square look of a single one.
    for (int pass = 0; pass < 3; ++pass) {
        box_pass(buf, w_, h_, radius, true);
        box_pass(buf, w_, h_, radius, false);
    }
    Image out(w_, h_);
    from_premul(buf, out);
    return out;
}

Rect2 Image::get_used_rect(double alpha_threshold) const {
    if (empty()) return Rect2();
    // Compared as a byte with a strict "above": 0.5 gives 127, so alpha 128 and up counts, while
    // 1.0 gives 255 and matches nothing.
    int thr = static_cast<int>(std::floor(clampd(alpha_threshold, 0, 1) * 255.0));
    // Starts inside out, so the first match sets all four bounds and x1 still at -1 means there
    // was none.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y) {
        const uint8_t* row = &px_[static_cast<size_t>(y) * w_ * 4];
        for (int x = 0; x < w_; ++x) {
            if (row[x * 4 + 3] > thr) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return Rect2();
    // The bounds are inclusive, hence the + 1: a single matching pixel gives a 1x1 rectangle.
    return Rect2(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

Error Image::load(const std::string& path) { return ImageIO::load(ResourcePath::resolve(path), *this); }

Error Image::save_png(const std::string& path) const { return ImageIO::save_png(ResourcePath::resolve(path), *this); }

}  // namespace eng
