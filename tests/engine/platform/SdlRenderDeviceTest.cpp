// The GPU device's sheet pages and batches, over SDL's own software renderer (the only SDL
// renderer a machine without a display has): pictures drawn from their place on a page, and
// plain colour from the page's white block, give the pixels of drawing each from a texture of
// its own, in fewer batches.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/platform/SdlRenderDevice.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TextureSheet.hpp"

using namespace eng;

namespace {

struct Quad {
    float x, y, w, h;
    const Texture* tex;
    BlendMode blend;
    Color color;
};

void draw(RenderDevice& dev, const Quad& q) {
    const uint8_t r = q.color.r8(), g = q.color.g8(), b = q.color.b8(), a = q.color.a8();
    DeviceVertex v[4] = {{q.x, q.y, r, g, b, a, 0, 0},
                         {q.x + q.w, q.y, r, g, b, a, 1, 0},
                         {q.x + q.w, q.y + q.h, r, g, b, a, 1, 1},
                         {q.x, q.y + q.h, r, g, b, a, 0, 1}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    dev.draw_triangles(v, 4, idx, 6, q.tex, q.blend);
}

// A picture of distinct texels, so a texel taken from the wrong place shows.
TextureRef pattern(int w, int h, int seed) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y, Color::from_rgba8((x * 37 + seed * 91) % 256, (y * 53 + seed * 17) % 256,
                                                  (x * y + seed) % 256, 255));
    return Texture::from_image(img);
}

}  // namespace

TEST(SdlRenderDevice, SheetPagesGiveThePixelsOfTexturesOfTheirOwnInFewerBatches) {
    TextureRef a = pattern(12, 9, 1), b = pattern(7, 16, 2), big = pattern(TextureSheet::MAX_SIDE + 40, 6, 3);
    const std::vector<Quad> quads = {
        {2, 2, 12, 9, a.get(), BlendMode::Mix, Color(1, 1, 1, 1)},
        {20, 3, 7, 16, b.get(), BlendMode::Mix, Color(1, 1, 1, 1)},
        {4, 20, 30, 6, nullptr, BlendMode::Mix, Color(0.2, 0.9, 0.4, 1)},
        {40, 2, 12, 9, a.get(), BlendMode::Mix, Color(1, 1, 1, 1)},
        {30, 30, 24, 12, b.get(), BlendMode::Mix, Color(1, 1, 1, 1)},  // scaled: texels repeat
        {0, 50, 64, 6, big.get(), BlendMode::Mix, Color(1, 1, 1, 1)},
    };
    Image pictures[2];
    uint64_t batches[2] = {};
    for (int grouping = 0; grouping < 2; ++grouping) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        auto dev = SdlRenderDevice::create_for_renderer(SDL_CreateSoftwareRenderer(surface));
        ASSERT_NE(dev, nullptr);
        dev->set_grouping(grouping == 1);
        dev->clear(Color(0, 0, 0, 1));
        dev->reset_stats();
        for (const Quad& q : quads) draw(*dev, q);
        pictures[grouping] = dev->read_pixels();
        batches[grouping] = dev->draw_calls();
        dev.reset();
        SDL_FreeSurface(surface);
    }
    EXPECT_TRUE(pictures[0].data() == pictures[1].data());
    EXPECT_EQ(pictures[1].get_pixel(10, 22).g8(), pictures[0].get_pixel(10, 22).g8());
    EXPECT_GT(pictures[1].get_pixel(10, 22).g8(), 200);  // plain colour came from the white block
    EXPECT_EQ(batches[0], 4u);                             // a (twice), b (twice), plain, big
    EXPECT_EQ(batches[1], 2u);                             // the page, and the big picture
}
