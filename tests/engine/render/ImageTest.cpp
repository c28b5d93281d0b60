// CPU images (resize, blur, opaque bounds, files) and the texture cache's placeholders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/render/ImageIO.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/PngEncoder.hpp"

using namespace eng;

namespace {
// Checks pixel access, scaling, blurring, bounds and PNG files on CPU images, then how
// TextureCache shares textures and stands in for bad ones. Files are written under the artifacts
// folder, which this helper creates on demand, so a test needs no set-up of its own. The texture
// cache is static, so its tests clear it first. LogCapture objects are placed so that they see
// just the lines a test wants to count.
std::string artifacts(const std::string& name) {
    std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
    return std::string(TEST_ARTIFACTS_DIR) + "/" + name;
}
}  // namespace

TEST(ImageTest, PixelsOutsideAreIgnoredAndTransparent) {
    Image img(4, 4, Color(1, 0, 0, 1));
    img.set_pixel(-1, 0, Color(0, 1, 0, 1));
    img.set_pixel(4, 4, Color(0, 1, 0, 1));
    // Starts at -5 and is 7 wide, so it ends before 2: only columns and rows 0 and 1 are inside,
    // and (2, 2) stays red.
    img.fill_rect(-5, -5, 7, 7, Color(0, 0, 1, 1));  // clipped to 2x2
    EXPECT_EQ(img.get_pixel(10, 10).a8(), 0);
    EXPECT_EQ(img.get_pixel(1, 1).b8(), 255);
    EXPECT_EQ(img.get_pixel(2, 2).r8(), 255);
    // Half of the red stays and half of the blue is added, about 128 each, while the opaque target
    // keeps its full alpha.
    img.blend_pixel(3, 3, Color(0, 0, 1, 0.5));
    EXPECT_NEAR(img.get_pixel(3, 3).r8(), 128, 1);
    EXPECT_NEAR(img.get_pixel(3, 3).b8(), 128, 1);
    EXPECT_EQ(img.get_pixel(3, 3).a8(), 255);
    EXPECT_TRUE(Image(0, 5).empty());
    EXPECT_TRUE(Image(-3, 5).empty());
    LogCapture log;
    EXPECT_TRUE(Image(100000, 100000).empty());  // refused, not gigabytes
    EXPECT_TRUE(img.resized(1, Image::MAX_SIDE + 1).empty());
    // One line for each of the two oversized requests. The zero and negative sizes came before the
    // capture started.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(ImageTest, BilinearResizeKeepsColoursAndInterpolates) {
    Image img(2, 1);
    img.set_pixel(0, 0, Color(0, 0, 0, 1));
    img.set_pixel(1, 0, Color(1, 1, 1, 1));
    // Sampling at pixel centres puts x = 4 at 4.5 / 4 - 0.5 = 0.625 of the way from black to
    // white, about 159, well within the range checked below.
    Image big = img.resized(8, 4);
    ASSERT_EQ(big.width(), 8);
    ASSERT_EQ(big.height(), 4);
    EXPECT_EQ(big.get_pixel(0, 0).r8(), 0);
    EXPECT_EQ(big.get_pixel(7, 3).r8(), 255);
    int mid = big.get_pixel(4, 2).r8();
    EXPECT_GT(mid, 64);
    EXPECT_LT(mid, 192);
    // Brightness must not drop anywhere from left to right.
    for (int x = 1; x < 8; ++x) EXPECT_GE(big.get_pixel(x, 0).r8(), big.get_pixel(x - 1, 0).r8());
    EXPECT_TRUE(img.resized(0, 3).empty());
    EXPECT_TRUE(Image().resized(3, 3).empty());
    // Shrinking a checker a lot gives its average, not one of its squares.
    Image checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) checker.set_pixel(x, y, (x + y) % 2 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1));
    // Each result pixel stands for 16 x 16 squares, half of them white, so the average is about
    // 128. Blending just a few neighbouring squares could land far from it.
    Image small = checker.resized(4, 4);
    EXPECT_NEAR(small.get_pixel(1, 1).r8(), 128, 40);
}

TEST(ImageTest, TransparentNeighboursDoNotDarkenEdges) {
    Image img(4, 1);
    img.set_pixel(0, 0, Color(1, 0, 0, 1));
    img.set_pixel(1, 0, Color(1, 0, 0, 1));
    // Pixels 2 and 3 are transparent black.
    Image r = img.resized(8, 1);
    // Colours have to be weighted by alpha. A plain average of opaque red and transparent black
    // would give red 128 at the border, a dark fringe; here only the alpha may fall.
    for (int x = 0; x < 8; ++x) {
        if (r.get_pixel(x, 0).a8() > 0) { EXPECT_GT(r.get_pixel(x, 0).r8(), 250) << x; }
    }
    // Blurring mixes neighbours too, so the same rule holds for it.
    Image b = img.blurred(1);
    for (int x = 0; x < 4; ++x) {
        if (b.get_pixel(x, 0).a8() > 0) { EXPECT_GT(b.get_pixel(x, 0).r8(), 250) << x; }
    }
}

TEST(ImageTest, BlurSpreadsAndConservesBrightness) {
    Image img(21, 21, Color(0, 0, 0, 1));
    img.set_pixel(10, 10, Color(1, 1, 1, 1));
    img.fill_rect(8, 8, 5, 5, Color(1, 1, 1, 1));
    Image b = img.blurred(2);
    EXPECT_LT(b.get_pixel(10, 10).r8(), 255);
    // The white block starts at x = 8, so this pixel is 3 px outside it: a blur of 2 has to spread
    // further than two pixels.
    EXPECT_GT(b.get_pixel(5, 10).r8(), 0);
    EXPECT_EQ(b.get_pixel(0, 0).r8(), 0);
    double before = 0, after = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            before += img.get_pixel(x, y).r;
            after += b.get_pixel(x, y).r;
        }
    // The block is 8 px from every border, so hardly any light can be lost there; the 5 percent is
    // for rounding to whole channel values.
    EXPECT_NEAR(after, before, before * 0.05);
    EXPECT_EQ(img.blurred(0).get_pixel(10, 10).r8(), 255);
    Image huge = img.blurred(1000);  // radius past the size is clamped, not a crash
    EXPECT_EQ(huge.width(), 21);
}

TEST(ImageTest, UsedRectFindsOpaqueBounds) {
    Image img(50, 40);
    EXPECT_EQ(img.get_used_rect(), Rect2());
    img.fill_rect(10, 5, 20, 15, Color(1, 1, 1, 1));
    img.set_pixel(45, 35, Color(1, 1, 1, 0.1));
    // The faint pixel stretches the bounds to columns 10 to 45 and rows 5 to 35, 36 x 31. A
    // threshold of 0.5 ignores its alpha of 0.1 and leaves just the block.
    EXPECT_EQ(img.get_used_rect(), Rect2(10, 5, 36, 31));
    EXPECT_EQ(img.get_used_rect(0.5), Rect2(10, 5, 20, 15));
}

TEST(ImageTest, PngRoundTrip) {
    Image img(7, 5, Color(0.2, 0.4, 0.6, 1));
    // A translucent pixel in the last corner: its red must come back undimmed by its alpha.
    img.set_pixel(6, 4, Color(1, 0, 0, 0.5));
    std::string path = artifacts("roundtrip.png");
    ASSERT_EQ(img.save_png(path), Error::OK);
    // A finished save leaves no temporary file beside the picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    Image back;
    ASSERT_EQ(back.load(path), Error::OK);
    EXPECT_EQ(back.width(), 7);
    EXPECT_EQ(back.height(), 5);
    EXPECT_EQ(back.data(), img.data());
}

TEST(ImageTest, PngEncoderKeepsEveryPixelAtEachLevel) {
    // Odd width, noise in every channel and alpha, so the row filter's wrap-around and the
    // first pixel of each row are exercised.
    Image img(131, 37);
    // A fixed start value gives the same noise on each run. The bytes come from bits 16 to 23,
    // because the low bits of such a generator repeat quickly.
    uint32_t h = 12345;
    for (uint8_t& b : img.data()) {
        h = h * 1103515245u + 12345u;
        b = static_cast<uint8_t>(h >> 16);
    }
    for (int level : {0, PngEncoder::FAST, 6, PngEncoder::SMALL}) {
        const std::string path = artifacts("noise_" + std::to_string(level) + ".png");
        ASSERT_EQ(ImageIO::save_png(path, img, level), Error::OK) << level;
        Image back;
        ASSERT_EQ(back.load(path), Error::OK) << level;
        EXPECT_EQ(back.width(), 131);
        EXPECT_EQ(back.height(), 37);
        EXPECT_TRUE(back.data() == img.data()) << level;
    }
    // There are no pixels to encode, so the result is no bytes and not a broken file.
    EXPECT_TRUE(PngEncoder::encode(Image()).empty());
    // A smooth picture compresses well even at the fast level.
    Image smooth(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) smooth.set_pixel(x, y, Color(x / 255.0, y / 255.0, 0.5, 1));
    // At four bytes a pixel the picture holds 262144 bytes, so the file must stay below 32768.
    EXPECT_LT(PngEncoder::encode(smooth).size(), smooth.data().size() / 8);
}

TEST(ImageTest, LoadErrorsAreReturnedNotThrown) {
    Image img;
    // A missing file and an unreadable one give different errors, so a caller can tell them apart.
    EXPECT_EQ(img.load(artifacts("nope/missing.png")), Error::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(img.load(std::string(TEST_FIXTURES_DIR) + "/render/corrupt.png"), Error::ERR_FILE_CORRUPT);
    EXPECT_TRUE(img.empty());
    EXPECT_NE(Image(2, 2).save_png(""), Error::OK);
    // Formats the game never ships are refused rather than handed to more decoders.
    std::string svg = artifacts("picture.svg");
    {
        // The inner scope closes the stream, so the text is on disk before load reads it.
        std::ofstream f(svg);
        f << "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>";
    }
    EXPECT_EQ(img.load(svg), Error::ERR_FILE_CORRUPT);
}

TEST(TextureCacheTest, MissingAndCorruptPicturesGivePlaceholderAndOneLogLine) {
    // A placeholder kept from an earlier load of the same path would answer without logging and
    // spoil the count.
    TextureCache::clear();
    const std::string missing = artifacts("not/there.png");
    const std::string corrupt = std::string(TEST_FIXTURES_DIR) + "/render/corrupt.png";
    for (const std::string& path : {missing, corrupt}) {
        // Created anew for each path, so the two loads of one path account for exactly one line.
        LogCapture log;
        TextureRef a = TextureCache::load(path);
        TextureRef b = TextureCache::load(path);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->is_placeholder());
        EXPECT_EQ(a.get(), b.get());
        EXPECT_GT(a->width(), 0);
        EXPECT_EQ(a->image().get_pixel(0, 0).r8(), 255);  // magenta corner
        EXPECT_EQ(a->image().get_pixel(0, 0).g8(), 0);
        EXPECT_EQ(log.lines().size(), 1u) << path;
    }
    EXPECT_FALSE(TextureCache::exists(missing));
    // load has already given this path a placeholder, yet try_load must still report the missing
    // file as null. A corrupt file does exist, so it yields the placeholder instead.
    EXPECT_EQ(TextureCache::try_load(missing), nullptr);
    EXPECT_TRUE(TextureCache::try_load(corrupt)->is_placeholder());
}

TEST(TextureCacheTest, LoadsCachesAndGenerates) {
    TextureCache::clear();
    std::string path = artifacts("cache_pic.png");
    ASSERT_EQ(Image(3, 2, Color(0, 1, 0, 1)).save_png(path), Error::OK);
    LogCapture log;
    EXPECT_TRUE(TextureCache::exists(path));
    TextureRef t = TextureCache::load(path);
    EXPECT_FALSE(t->is_placeholder());
    EXPECT_EQ(t->size(), Vector2(3, 2));
    EXPECT_EQ(t->key(), path);
    // Both ways of loading share one entry, so they return the same object.
    EXPECT_EQ(TextureCache::try_load(path).get(), t.get());
    int made = 0;
    auto make = [&] {
        ++made;
        return Image(4, 4, Color(1, 1, 1, 1));
    };
    // The maker runs only when the key has no entry; the counter shows that the second call did
    // not paint.
    TextureRef g1 = TextureCache::generated("glow:32", make);
    TextureRef g2 = TextureCache::generated("glow:32", make);
    EXPECT_EQ(g1.get(), g2.get());
    EXPECT_EQ(made, 1);
    // Removing the entry makes the next request paint again, although g1 and g2 still hold the old
    // texture.
    TextureCache::erase("glow:32");
    TextureCache::generated("glow:32", make);
    EXPECT_EQ(made, 2);
    // A generator that makes nothing still gives a drawable texture.
    EXPECT_GT(TextureCache::generated("empty", [] { return Image(); })->width(), 0);
    EXPECT_TRUE(log.lines().empty());
}
