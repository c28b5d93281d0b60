// The device's batch queue: draws share a batch by sheet page (plain colour and both blend modes
// too), a batch joins an earlier one only past batches it does not overlap, the pixels stay
// those of drawing in order with or without the grouping, and queued draws keep the pixels
// their textures had when they were drawn. The sheets' placement keeps pictures apart.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderDeviceScan.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/render/TextureSheet.hpp"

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

TEST(RenderDeviceQueue, DrawsShareABatchBySheetPageAndJoinOnlyPastDrawsTheyDoNotOverlap) {
    TextureRef red = solid(Color(1, 0, 0, 0.8)), blue = solid(Color(0, 0, 1, 0.6));
    // Too big for a sheet: a texture of its own.
    TextureRef wide = Texture::from_image(Image(TextureSheet::MAX_SIDE + 88, 4, Color(0, 1, 0, 0.7)));
    const Color white(1, 1, 1, 1), half(1, 1, 1, 0.5);
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        uint64_t grouped, apart;  // batches with the sheets and folded blends, and without
    };
    const Case cases[] = {
        {"two pictures apart: one page",
         {{0, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {30, 0, 10, 10, blue.get(), BlendMode::Mix, white},
          {60, 0, 10, 10, red.get(), BlendMode::Mix, white}},
         1, 2},
        {"overlapping pictures of one page keep their order in one batch",
         {{0, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {30, 0, 20, 20, blue.get(), BlendMode::Mix, white},
          {40, 5, 20, 10, red.get(), BlendMode::Mix, half}},
         1, 3},
        {"mixed and additive, overlapping",
         {{0, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {5, 0, 10, 10, red.get(), BlendMode::Add, white},
          {10, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {90, 0, 10, 10, red.get(), BlendMode::Add, white}},
         1, 3},
        {"plain colour between sprites of one page",
         {{0, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {2, 12, 10, 4, nullptr, BlendMode::Mix, Color(0, 1, 0, 1)},
          {20, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {22, 12, 10, 4, nullptr, BlendMode::Mix, Color(0, 1, 0, 0.5)},
          {5, 5, 20, 3, blue.get(), BlendMode::Add, white}},
         1, 3},
        {"a texture of its own between sprites it overlaps",
         {{0, 0, 30, 10, wide.get(), BlendMode::Mix, white},
          {10, 0, 30, 10, red.get(), BlendMode::Mix, white},
          {35, 0, 10, 10, wide.get(), BlendMode::Mix, white}},
         3, 3},
        {"a texture of its own past sprites it does not overlap",
         {{0, 0, 30, 10, wide.get(), BlendMode::Mix, white},
          {40, 0, 10, 10, red.get(), BlendMode::Mix, white},
          {80, 0, 30, 10, wide.get(), BlendMode::Mix, white}},
         2, 2},
        {"plain colour never samples a texture of its own",
         {{0, 0, 30, 10, wide.get(), BlendMode::Mix, white},
          {5, 2, 10, 4, nullptr, BlendMode::Mix, Color(1, 1, 0, 1)}},
         2, 2},
        {"off the target: nothing to draw", {{-50, -50, 10, 10, red.get(), BlendMode::Mix, white}}, 0, 0},
    };
    for (bool grouping : {true, false}) {
        for (const Case& c : cases) {
            auto dev = RenderDevice::create_offscreen(120, 40);
            dev->set_grouping(grouping);
            dev->clear(Color(0, 0, 0, 1));
            dev->reset_stats();
            for (const Quad& q : c.quads) draw(*dev, q);
            const Image out = dev->read_pixels();
            EXPECT_EQ(dev->draw_calls(), grouping ? c.grouped : c.apart) << c.name << (grouping ? "" : ", apart");
            EXPECT_TRUE(out.data() == reference(120, 40, c.quads)) << c.name << (grouping ? "" : ", apart");
        }
    }
}

// Vertices off every target (NaN, far away) and indices out of range drop only the triangles
// that use them: the rest of the draw is drawn, and the bounds its batch is joined by are those
// of what is drawn (the last quad joins the first past clipped ones it does not overlap).
TEST(RenderDeviceQueue, BadVerticesAndIndicesDropOnlyTheirOwnTriangles) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x, y;  // the extra vertex
        int corner;  // the bad triangle's third corner
    };
    const Case cases[] = {{"NaN x", nan, 15, 4},           {"far y", 15, 1e9f, 4},
                          {"infinite x", inf, 15, 4},      {"index past the end", 15, 15, 9},
                          {"negative index", 15, 15, -1},  {"NaN y, index past the end", 15, nan, 5}};
    for (const Case& c : cases) {
        auto frame = [&](bool with_bad) {
            auto dev = RenderDevice::create_offscreen(64, 48);
            dev->clear(Color(0, 0, 0, 1));
            draw(*dev, Quad{10, 10, 20, 20, nullptr, BlendMode::Mix, Color(1, 0, 0, 0.5)});
            // Right of the last quad and below it, each in a batch of its own.
            dev->set_clip(Rect2(0, 0, 63, 48));
            draw(*dev, Quad{40, 12, 20, 10, nullptr, BlendMode::Mix, Color(0, 1, 0, 1)});
            dev->set_clip(Rect2(0, 0, 64, 47));
            draw(*dev, Quad{12, 34, 10, 10, nullptr, BlendMode::Mix, Color(0, 1, 1, 1)});
            dev->set_clip(std::nullopt);
            DeviceVertex v[5] = {{12, 12, 0, 0, 255, 128, 0, 0}, {22, 12, 0, 0, 255, 128, 0, 0},
                                 {22, 22, 0, 0, 255, 128, 0, 0}, {12, 22, 0, 0, 255, 128, 0, 0},
                                 {c.x, c.y, 0, 0, 255, 128, 0, 0}};
            const int idx[9] = {0, 1, 2, 0, 2, 3, 1, 2, c.corner};
            dev->draw_triangles(v, with_bad ? 5 : 4, idx, with_bad ? 9 : 6, nullptr, BlendMode::Mix);
            dev->reset_stats();
            Image img = dev->read_pixels();
            return std::make_pair(img.data(), dev->draw_calls());
        };
        const auto clean = frame(false), bad = frame(true);
        EXPECT_TRUE(bad.first == clean.first) << c.name;
        EXPECT_EQ(bad.second, clean.second) << c.name;
        EXPECT_EQ(clean.second, 3u) << c.name;
    }
}

// The device's passes over a draw find the same on SSE2 as one by one: bounds (a NaN left out),
// bad vertices and texture coordinates outside the picture, and indices out of range wherever
// they fall (in a four-wide step or the rest).
TEST(RenderDeviceScan, FourWideAndOneByOneFindTheSame) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    auto v = [](float x, float y, float u = 0.5f, float w = 0.5f) { return DeviceVertex{x, y, 1, 2, 3, 4, u, w}; };
    const std::vector<std::vector<DeviceVertex>> draws = {
        {},
        {v(3, -4)},
        {v(0, 0), v(-0.0f, 5), v(7.5f, -0.0f)},
        {v(1, 2), v(nan, 9), v(-3, 4), v(5, nan)},
        {v(1, 2), v(999999, 3), v(1e6f, 3)},
        {v(-inf, 1), v(2, 2)},
        {v(1, 1, -1e-4f, 1.0001f), v(2, 2, 0, 1)},
        {v(1, 1, -2e-4f, 0.5f)},
        {v(1, 1, 0.5f, 1.001f)},
        {v(1, 1, nan, 0.5f), v(4, 4)},
        {v(9, 8), v(7, 6), v(5, 4), v(3, 2), v(1, 0)},
        {v(0, 0), v(0, 0, 0.5f, 1.5f), v(1, 1), v(2e6f, 0), v(-1, 3), v(4, -2), v(2, 2)},
        {v(5, 5), v(-6, 7), v(8, -9), v(1, 1), v(0, 0), v(2, 3)},
    };
    for (size_t c = 0; c < draws.size(); ++c) {
        const auto& d = draws[c];
        const device_scan::VertexScan a = device_scan::scan_vertices(d.data(), int(d.size()), true);
        const device_scan::VertexScan b = device_scan::scan_vertices(d.data(), int(d.size()), false);
        EXPECT_EQ(a.x0, b.x0) << "case " << c;
        EXPECT_EQ(a.y0, b.y0) << "case " << c;
        EXPECT_EQ(a.x1, b.x1) << "case " << c;
        EXPECT_EQ(a.y1, b.y1) << "case " << c;
        EXPECT_EQ(a.any_bad, b.any_bad) << "case " << c;
        EXPECT_EQ(a.uv_out, b.uv_out) << "case " << c;
    }
    // What the one-by-one pass finds, spelled out for a few.
    const device_scan::VertexScan nan_case = device_scan::scan_vertices(draws[3].data(), 4, false);
    EXPECT_TRUE(nan_case.any_bad);
    EXPECT_EQ(nan_case.x0, -3.0f);
    EXPECT_EQ(nan_case.y1, 9.0f);
    EXPECT_TRUE(device_scan::scan_vertices(draws[4].data(), 3, true).any_bad);
    EXPECT_FALSE(device_scan::scan_vertices(draws[6].data(), 2, true).uv_out);
    EXPECT_TRUE(device_scan::scan_vertices(draws[7].data(), 1, true).uv_out);

    for (int n : {3, 4, 6, 9, 13}) {
        for (int bad_at = -1; bad_at < n; ++bad_at) {
            for (int bad_value : {-1, 5, 6}) {  // a draw of 6 vertices: 5 is the last good one
                std::vector<int> idx(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) idx[size_t(i)] = (i * 7) % 6;
                if (bad_at >= 0) idx[size_t(bad_at)] = bad_value;
                std::vector<int> out_a(static_cast<size_t>(n)), out_b(static_cast<size_t>(n));
                const bool a = device_scan::rebase_indices(idx.data(), n, 6, 100, out_a.data(), true);
                const bool b = device_scan::rebase_indices(idx.data(), n, 6, 100, out_b.data(), false);
                const bool good = bad_at < 0 || bad_value == 5;
                EXPECT_EQ(a, good) << n << " " << bad_at << " " << bad_value;
                EXPECT_EQ(b, good) << n << " " << bad_at << " " << bad_value;
                EXPECT_EQ(out_a, out_b);
                if (good) EXPECT_EQ(out_a[size_t(n - 1)], 100 + idx[size_t(n - 1)]);
            }
        }
    }
}

TEST(RenderDeviceQueue, AClipChangeStartsABatch) {
    TextureRef red = solid(Color(1, 0, 0, 1));
    auto dev = RenderDevice::create_offscreen(60, 20);
    dev->clear(Color(0, 0, 0, 1));
    dev->reset_stats();
    draw(*dev, {0, 0, 10, 10, red.get(), BlendMode::Mix, Color(1, 1, 1, 1)});
    dev->set_clip(Rect2(20, 0, 5, 20));
    draw(*dev, {20, 0, 10, 10, red.get(), BlendMode::Mix, Color(1, 1, 1, 1)});
    dev->set_clip(std::nullopt);
    draw(*dev, {40, 0, 10, 10, red.get(), BlendMode::Mix, Color(1, 1, 1, 1)});  // joins the first
    const Image out = dev->read_pixels();
    EXPECT_EQ(dev->draw_calls(), 2u);
    EXPECT_EQ(out.get_pixel(22, 5).r8(), 255);
    EXPECT_EQ(out.get_pixel(27, 5).r8(), 0);
    EXPECT_EQ(out.get_pixel(45, 5).r8(), 255);
}

TEST(TextureSheet, PlacesPicturesApartWithABorderAndReusesWhatIsFreed) {
    const int before_pages = TextureSheet::page_count();
    std::vector<TextureRef> texs;
    const int sizes[][2] = {{4, 4}, {25, 40}, {279, 267}, {300, 18}, {1, 1}, {64, 64}, {512, 512}, {7, 130}};
    for (int round = 0; round < 6; ++round)
        for (const auto& sz : sizes) texs.push_back(Texture::from_image(Image(sz[0], sz[1])));
    for (const TextureRef& t : texs) ASSERT_TRUE(TextureSheet::place(*t));
    TextureRef too_big = Texture::from_image(Image(TextureSheet::MAX_SIDE + 1, 8));
    EXPECT_FALSE(TextureSheet::place(*too_big));
    EXPECT_EQ(too_big->sheet_page(), -1);
    // With its border of one texel, no picture touches another or the white block.
    auto area = [](const Texture& t) {
        return Rect2(t.sheet_x() - 1, t.sheet_y() - 1, t.width() + 2, t.height() + 2);
    };
    const Rect2 white(0, 0, 4, 4), page(0, 0, TextureSheet::PAGE_SIZE, TextureSheet::PAGE_SIZE);
    for (size_t i = 0; i < texs.size(); ++i) {
        const Rect2 a = area(*texs[i]);
        EXPECT_TRUE(page.intersection(a) == a) << i;
        EXPECT_FALSE(a.intersects(white)) << i;
        for (size_t j = i + 1; j < texs.size(); ++j)
            if (texs[i]->sheet_page() == texs[j]->sheet_page()) EXPECT_FALSE(a.intersects(area(*texs[j]))) << i << " " << j;
    }
    // Pictures made and dropped over and over (lines of changing text, say) do not fill the sheets.
    const int pages = TextureSheet::page_count();
    for (int k = 0; k < 2000; ++k) {
        TextureRef line = Texture::from_image(Image(40 + k % 90, 18));
        ASSERT_TRUE(TextureSheet::place(*line));
    }
    EXPECT_EQ(TextureSheet::page_count(), pages);
    // A picture that changes size leaves its place and is placed again at its new size.
    TextureRef grows = Texture::from_image(Image(10, 10));
    ASSERT_TRUE(TextureSheet::place(*grows));
    grows->update(Image(600, 10));
    EXPECT_EQ(grows->sheet_page(), -1);
    EXPECT_FALSE(TextureSheet::place(*grows));
    texs.clear();
    EXPECT_GE(TextureSheet::page_count(), before_pages);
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

// A target that draws each frame on its own thread while the next is listed: every frame read
// back is the one asked for, even when the pictures it used change or go away meanwhile.
TEST(RenderDeviceQueue, DeferredDrawingReadsBackTheFrameAskedForWhateverChangesMeanwhile) {
    auto deferred = RenderDevice::create_offscreen(64, 32);
    auto serial = RenderDevice::create_offscreen(64, 32);
    deferred->set_deferred_drawing(true);
    TextureRef video = solid(Color(1, 0, 0, 1));
    for (int frame = 0; frame < 40; ++frame) {
        TextureRef brief = solid(Color(0, frame / 40.0, 1, 0.7));
        std::vector<Quad> quads;
        for (int k = 0; k < 12; ++k)
            quads.push_back({float((k * 7 + frame) % 60), float(k * 2), 9, 9, k % 3 ? video.get() : brief.get(),
                             k % 2 ? BlendMode::Add : BlendMode::Mix, Color(1, 1, 1, 0.8)});
        Image pictures[2];
        for (int d = 0; d < 2; ++d) {
            RenderDevice& dev = d == 0 ? *deferred : *serial;
            dev.clear(Color(0.1, 0.1, 0.1, 1));
            for (const Quad& q : quads) draw(dev, q);
            dev.present();  // the deferred target starts drawing and returns
        }
        // While the deferred frame may still be drawn: a new video frame, and the brief picture gone.
        const Image next(4, 4, Color(frame % 2, 1, 0, 1));
        if (frame % 3 == 0) {
            pictures[0] = deferred->read_pixels();
            pictures[1] = serial->read_pixels();
            EXPECT_TRUE(pictures[0].data() == pictures[1].data()) << "frame " << frame;
        }
        video->update(next);
        brief.reset();
    }
    EXPECT_TRUE(deferred->read_pixels().data() == serial->read_pixels().data());
    // Resized while a frame is drawn: the new surface starts clear and takes the next frame.
    draw(*deferred, {0, 0, 64, 32, video.get(), BlendMode::Mix, Color(1, 1, 1, 1)});
    deferred->present();
    deferred->resize(16, 8);
    deferred->clear(Color(0, 0, 1, 1));
    EXPECT_EQ(deferred->read_pixels().get_pixel(3, 3).b8(), 255);
}

// present() after the frame's own flush has nothing to hand over: it must return while the
// frame is still drawn, or drawing never overlaps listing the next frame.
TEST(RenderDeviceQueue, AFlushWithNothingQueuedDoesNotWaitForTheFrameBeingDrawn) {
    auto dev = RenderDevice::create_offscreen(2048, 2048);
    dev->set_deferred_drawing(true);
    dev->reset_stats();
    dev->clear(Color(0.1, 0.1, 0.1, 1));
    // Long enough to draw that a flush waiting for it would be seen waiting.
    for (int k = 0; k < 24; ++k)
        draw(*dev, {0, 0, 2048, 2048, nullptr, k % 2 ? BlendMode::Add : BlendMode::Mix, Color(0.3, 0.2, 0.1, 0.1)});
    dev->flush();
    dev->flush();
    dev->present();
    EXPECT_EQ(dev->wait_seconds(), 0.0);
    // The pixels read back are still the whole frame's.
    auto serial = RenderDevice::create_offscreen(2048, 2048);
    serial->clear(Color(0.1, 0.1, 0.1, 1));
    for (int k = 0; k < 24; ++k)
        draw(*serial, {0, 0, 2048, 2048, nullptr, k % 2 ? BlendMode::Add : BlendMode::Mix, Color(0.3, 0.2, 0.1, 0.1)});
    serial->present();
    EXPECT_TRUE(dev->read_pixels().data() == serial->read_pixels().data());
}

// A picture drawn shrunk is read from its halvings, which the device keeps with its copy of the
// texture: every way that copy could go out of date must draw the new picture, exactly as a
// device that never saw the old one draws it.
TEST(RenderDeviceQueue, ShrunkPicturesNeverReadTheHalvingsOfAnOldPicture) {
    auto stripes = [](int w, int h, int period, const Color& a, const Color& b) {
        Image img(w, h, a);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x / period + y / period) % 2) img.set_pixel(x, y, b);
        return img;
    };
    const Image first = stripes(60, 60, 1, Color(0, 0, 0, 1), Color(1, 1, 1, 1));
    const Image same_size = stripes(60, 60, 2, Color(1, 0, 0, 1), Color(0, 0, 1, 0.5));
    const Image resized = stripes(90, 30, 3, Color(0, 1, 0, 1), Color(1, 1, 0, 1));
    // Small: each picture at about a third of its size; the same quads every frame.
    auto frame = [](RenderDevice& dev, const Texture* tex) {
        dev.clear(Color(0.1, 0.1, 0.1, 1));
        draw(dev, {3, 2, 20, 20, tex, BlendMode::Mix, Color(1, 1, 1, 1)});
        draw(dev, {30, 4, 12, 9, tex, BlendMode::Add, Color(0.9, 0.5, 0.2, 0.8)});
        dev.present();
    };
    auto fresh = [&](const Image& img) {
        auto dev = RenderDevice::create_offscreen(48, 24);
        TextureRef tex = Texture::from_image(img);
        frame(*dev, tex.get());
        return dev->read_pixels();
    };
    struct Case {
        const char* name;
        bool deferred;
        const Image* last;
        // Draws the old picture on `dev` and leaves `tex` holding the last one (perhaps anew).
        std::function<void(RenderDevice& dev, TextureRef& tex)> change;
    };
    const Case cases[] = {
        {"new pixels, same size", false, &same_size,
         [&](RenderDevice&, TextureRef& tex) { tex->update(same_size); }},
        {"new size", false, &resized, [&](RenderDevice&, TextureRef& tex) { tex->update(resized); }},
        {"freed, another made in its place", false, &same_size,
         [&](RenderDevice&, TextureRef& tex) {
             tex.reset();
             tex = Texture::from_image(same_size);
         }},
        {"drawn by another device between", false, &same_size,
         [&](RenderDevice&, TextureRef& tex) {
             auto other = RenderDevice::create_offscreen(16, 16);
             frame(*other, tex.get());
             tex->update(same_size);
             frame(*other, tex.get());
         }},
        {"changed while the frame before is drawn", true, &same_size,
         [&](RenderDevice&, TextureRef& tex) { tex->update(same_size); }},
        {"resized while the frame before is drawn", true, &resized,
         [&](RenderDevice&, TextureRef& tex) { tex->update(resized); }},
        {"freed while the frame before is drawn", true, &resized,
         [&](RenderDevice&, TextureRef& tex) {
             tex.reset();
             tex = Texture::from_image(resized);
         }},
    };
    const Image before = fresh(first);
    for (const Case& c : cases) {
        auto dev = RenderDevice::create_offscreen(48, 24);
        dev->set_deferred_drawing(c.deferred);
        TextureRef tex = Texture::from_image(first);
        frame(*dev, tex.get());
        if (!c.deferred) EXPECT_TRUE(dev->read_pixels().data() == before.data()) << c.name;
        c.change(*dev, tex);
        frame(*dev, tex.get());
        const Image after = dev->read_pixels();
        EXPECT_TRUE(after.data() == fresh(*c.last).data()) << c.name;
        EXPECT_FALSE(after.data() == before.data()) << c.name;
    }
}
