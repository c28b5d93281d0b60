#include "engine/render/FxTextures.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

namespace {
int clamp_size(int s) { return std::clamp(s, 1, 2048); }

// The last textures handed out by size: particles and flames ask every frame, and a key string
// and a lookup each time cost more than the quad they draw. A cache clear or erase empties it.
struct Recent {
    struct Slot {
        int a = 0, b = 0;
        TextureRef tex;
    };
    Slot slots[8];
    int next = 0;
    uint64_t generation = 0;

    template <typename Make>
    TextureRef get(int a, int b, Make&& make) {
        const uint64_t gen = TextureCache::generation();
        if (gen != generation) {
            for (Slot& s : slots) s = Slot{};
            generation = gen;
        }
        for (const Slot& s : slots)
            if (s.tex && s.a == a && s.b == b) return s.tex;
        TextureRef tex = make();
        // Making it may itself have cleared the cache (never today): keep nothing then.
        if (TextureCache::generation() != generation) return tex;
        slots[next] = Slot{a, b, tex};
        next = (next + 1) % 8;
        return tex;
    }
};

void put(Image& img, int x, int y, double r, double g, double b, double a) {
    auto& px = img.data();
    size_t i = (static_cast<size_t>(y) * img.width() + x) * 4;
    px[i + 0] = static_cast<uint8_t>(std::lround(clampd(r, 0, 1) * 255.0));
    px[i + 1] = static_cast<uint8_t>(std::lround(clampd(g, 0, 1) * 255.0));
    px[i + 2] = static_cast<uint8_t>(std::lround(clampd(b, 0, 1) * 255.0));
    px[i + 3] = static_cast<uint8_t>(std::lround(clampd(a, 0, 1) * 255.0));
}

// Pixel centres, so a texture is symmetric about its middle.
double centre_dist(int x, int y, double cx, double cy) {
    double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

Image FxTextures::make_soft_dot(int size) {
    size = clamp_size(size);
    Image img(size, size, Color(1, 1, 1, 0));
    double r = size * 0.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = centre_dist(x, y, r, r);
            double a = d < r ? std::pow(1.0 - d / r, 1.6) : 0.0;
            put(img, x, y, 1, 1, 1, a);
        }
    return img;
}

Image FxTextures::make_radial_gradient(int size, double power) {
    size = clamp_size(size);
    if (!std::isfinite(power) || power <= 0.0) power = 2.0;
    Image img(size, size, Color(1, 1, 1, 0));
    double c = size * 0.5, r = std::max(0.5, size * 0.5 - 1.0);
    // The distance of a pixel centre is exactly the same in the four mirrored quadrants: one is
    // computed and copied (the menu's first frame waits for this picture).
    const int half = (size + 1) / 2;
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x) {
            double d = centre_dist(x, y, c, c);
            double a = d < r ? std::pow(1.0 - d / r, power) : 0.0;
            put(img, x, y, 1, 1, 1, a);
            put(img, size - 1 - x, y, 1, 1, 1, a);
            put(img, x, size - 1 - y, 1, 1, 1, a);
            put(img, size - 1 - x, size - 1 - y, 1, 1, 1, a);
        }
    return img;
}

Image FxTextures::make_flame(int width, int height) {
    width = clamp_size(width);
    height = clamp_size(height);
    Image img(width, height, Color(1, 1, 1, 0));
    for (int y = 0; y < height; ++y) {
        double v = (y + 0.5) / height;  // 0 at the tip, 1 at the base
        // Teardrop: narrow tip, widest at 3/4 down, rounded base.
        double half = 0.46 * std::pow(std::sin(PI * std::min(1.0, v * 0.68 + 0.02)), 1.1) * std::pow(v, 0.35);
        half += 0.015 * std::sin(13.0 * v);
        double fade_tip = std::pow(std::clamp(v / 0.35, 0.0, 1.0), 0.8);
        double fade_base = 1.0 - std::pow(std::clamp((v - 0.86) / 0.14, 0.0, 1.0), 1.5) * 0.7;
        for (int x = 0; x < width; ++x) {
            double u = (x + 0.5) / width;
            double dx = std::fabs(u - 0.5);
            if (half <= 0.0 || dx >= half) continue;
            double edge = 1.0 - dx / half;  // 1 on the axis, 0 at the rim
            double a = std::pow(edge, 0.9) * fade_tip * fade_base;
            // Hot core is white; the rim leans orange so an untinted flame still reads as fire.
            double core = std::clamp((edge - 0.35) / 0.65, 0.0, 1.0) * std::clamp((v - 0.15) / 0.5, 0.0, 1.0);
            put(img, x, y, 1.0, lerpd(0.72, 1.0, core), lerpd(0.38, 0.92, core), a);
        }
    }
    return img;
}

TextureRef FxTextures::soft_dot(int size) {
    size = clamp_size(size);
    static Recent& recent = *new Recent;  // never destroyed: textures may outlive their registries at exit
    return recent.get(size, 0, [size] {
        return TextureCache::generated("fx_soft_dot_" + std::to_string(size), [size] { return make_soft_dot(size); });
    });
}

TextureRef FxTextures::radial_gradient(int size, double power) {
    size = clamp_size(size);
    if (!std::isfinite(power) || power <= 0.0) power = 2.0;
    std::string key = "fx_radial_" + std::to_string(size) + "_" + std::to_string(std::lround(power * 100));
    return TextureCache::generated(key, [size, power] { return make_radial_gradient(size, power); });
}

TextureRef FxTextures::flame(int width, int height) {
    width = clamp_size(width);
    height = clamp_size(height);
    static Recent& recent = *new Recent;  // never destroyed: textures may outlive their registries at exit
    return recent.get(width, height, [width, height] {
        std::string key = "fx_flame_" + std::to_string(width) + "x" + std::to_string(height);
        return TextureCache::generated(key, [width, height] { return make_flame(width, height); });
    });
}

}  // namespace eng
