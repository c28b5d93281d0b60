// The device's batch queue: a batch joins an earlier one of the same state only past batches it
// does not overlap, the pixels stay those of drawing in order, and queued draws keep the
// pixels their textures had when they were drawn.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

using namespace eng;

namespace {

TextureRef solid(const Color& c) { return Texture::from_image(Image(4, 4, c)); }

// A quad of `tex` (or plain colour) over [x, x + w) x [y, y + h).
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

// The same quads drawn one at a time, in order, straight into a rasteriser.
std::vector<uint8_t> reference(int w, int h, const std::vector<Quad>& quads) {
    std::vector<uint32_t> px(size_t(w) * h, 0xFF000000u);
    SoftwareRasterizer r(px.data(), w, h, w);
    for (const Quad& q : quads) {
        const uint8_t cr = q.color.r8(), cg = q.color.g8(), cb = q.color.b8(), ca = q.color.a8();
        DeviceVertex v[4] = {{q.x, q.y, cr, cg, cb, ca, 0, 0},
                             {q.x + q.w, q.y, cr, cg, cb, ca, 1, 0},
                             {q.x + q.w, q.y + q.h, cr, cg, cb, ca, 1, 1},
                             {q.x, q.y + q.h, cr, cg, cb, ca, 0, 1}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        r.draw_triangles(v, 4, idx, 6, q.tex ? &q.tex->image() : nullptr, q.blend);
    }
    Image img(w, h);
    for (size_t i = 0; i < px.size(); ++i) {
        img.data()[i * 4] = uint8_t(px[i] >> 16);
        img.data()[i * 4 + 1] = uint8_t(px[i] >> 8);
        img.data()[i * 4 + 2] = uint8_t(px[i]);
        img.data()[i * 4 + 3] = uint8_t(px[i] >> 24);
    }
    return img.data();
}

}  // namespace

TEST(RenderDeviceQueue, BatchesJoinOnlyPastDrawsTheyDoNotOverlap) {
    TextureRef red = solid(Color(1, 0, 0, 0.8)), blue = solid(Color(0, 0, 1, 0.6));
    const Color white(1, 1, 1, 1), half(1, 1, 1, 0.5);
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        uint64_t batches;
    };
    const Case cases[] = {
        {"apart: the third joins the first",
         {{0, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {30, 0, 10, 10, blue.get(), BlendMode::Mix, white},
          {60, 0, 10, 10, red.get(), BlendMode::Mix, white}},
         2},
        {"the middle one lies under the third: three batches",
         {{0, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {30, 0, 20, 20, blue.get(), BlendMode::Mix, white},
          {40, 5, 20, 10, red.get(), BlendMode::Mix, half}},
         3},
        {"another blend mode is another batch",
         {{0, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {30, 0, 10, 10, red.get(), BlendMode::Add, white},
          {60, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {90, 0, 10, 10, red.get(), BlendMode::Add, white}},
         2},
        {"plain colour between sprites of one picture",
         {{0, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {2, 12, 10, 4, nullptr, BlendMode::Mix, Color(0, 1, 0, 1)},
          {20, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {22, 12, 10, 4, nullptr, BlendMode::Mix, Color(0, 1, 0, 0.5)},
          {5, 5, 20, 3, blue.get(), BlendMode::Add, white}},
         3},
        {"off the target: nothing to draw", {{-50, -50, 10, 10, red.get(), BlendMode::Mix, white}}, 0},
    };
    for (const Case& c : cases) {
        auto dev = RenderDevice::create_offscreen(120, 40);
        dev->clear(Color(0, 0, 0, 1));
        dev->reset_stats();
        for (const Quad& q : c.quads) draw(*dev, q);
        const Image out = dev->read_pixels();
        EXPECT_EQ(dev->draw_calls(), c.batches) << c.name;
        EXPECT_TRUE(out.data() == reference(120, 40, c.quads)) << c.name;
    }
}

TEST(RenderDeviceQueue, QueuedDrawsKeepThePixelsTheirTextureHadWhenDrawn) {
    auto dev = RenderDevice::create_offscreen(40, 10);
    dev->clear(Color(0, 0, 0, 1));
    TextureRef tex = solid(Color(1, 0, 0, 1));
    draw(*dev, {0, 0, 10, 10, tex.get(), BlendMode::Mix, Color(1, 1, 1, 1)});
    tex->update(Image(4, 4, Color(0, 0, 1, 1)));  // a video frame, say
    draw(*dev, {10, 0, 10, 10, tex.get(), BlendMode::Mix, Color(1, 1, 1, 1)});
    {
        TextureRef gone = solid(Color(0, 1, 0, 1));
        draw(*dev, {20, 0, 10, 10, gone.get(), BlendMode::Mix, Color(1, 1, 1, 1)});
    }  // released while its draw waits
    const Image out = dev->read_pixels();
    EXPECT_EQ(out.get_pixel(5, 5).r8(), 255);
    EXPECT_EQ(out.get_pixel(15, 5).b8(), 255);
    EXPECT_EQ(out.get_pixel(25, 5).g8(), 255);
    EXPECT_EQ(out.get_pixel(35, 5).r8(), 0);
}

TEST(RenderDeviceQueue, AClearHidesWhatWasQueuedBeforeIt) {
    auto dev = RenderDevice::create_offscreen(20, 20);
    draw(*dev, {0, 0, 20, 20, nullptr, BlendMode::Mix, Color(1, 0, 0, 1)});
    dev->clear(Color(0, 0, 1, 1));
    draw(*dev, {0, 0, 5, 5, nullptr, BlendMode::Add, Color(0, 1, 0, 1)});
    dev->reset_stats();
    const Image out = dev->read_pixels();
    EXPECT_EQ(dev->draw_calls(), 1u);
    EXPECT_EQ(out.get_pixel(10, 10).r8(), 0);
    EXPECT_EQ(out.get_pixel(10, 10).b8(), 255);
    EXPECT_EQ(out.get_pixel(2, 2).g8(), 255);
    EXPECT_EQ(out.get_pixel(2, 2).b8(), 255);
    // Reading again draws nothing new and keeps the picture.
    EXPECT_TRUE(dev->read_pixels().data() == out.data());
}
