// The picture size read from file headers before decoding: real files of every format the game
// loads give their true size and still decode; headers that claim huge pictures are refused
// without the decoder allocating anything large.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/ImageHeader.hpp"
#include "engine/render/ImageIO.hpp"
#include "engine/platform/SdlSystem.hpp"
#include "engine/render/Image.hpp"

using eng::ImageHeader;

namespace {

// Each character adds 6 bits to `val`, and `bits` is how many are waiting beyond a full byte, from
// -8 for none. Two characters bring it to 4, so a byte is taken from above the low 4 bits and
// `bits` drops to -4. The first character outside the alphabet, such as the '=' padding, ends the
// text.
std::string from_base64(const std::string& in) {
    static const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0, bits = -8;
    for (char c : in) {
        size_t i = abc.find(c);
        if (i == std::string::npos) break;
        val = (val << 6) | static_cast<int>(i);
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<char>((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

// A picture written by SDL's own encoders, as file bytes.
std::string encoded(const char* format, int w, int h) {
    eng::SdlSystem::ensure_image();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 90, 255));
    // A memory stream can't grow, so this 1 MiB is the most a picture may take once encoded.
    std::vector<char> buf(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    // The 0 after the stream tells the encoder not to close it: the position read next is the
    // file's length. Any format name but png and jpg gives a bitmap.
    int rc = std::string(format) == "png"   ? IMG_SavePNG_RW(s, rw, 0)
             : std::string(format) == "jpg" ? IMG_SaveJPG_RW(s, rw, 0, 90)
                                            : SDL_SaveBMP_RW(s, rw, 0);
    const auto len = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << format;
    return std::string(buf.data(), static_cast<size_t>(len > 0 ? len : 0));
}

// Low byte first, as bitmaps store numbers: 54 becomes 36 00 00 00 in hex. The string must already
// reach four bytes past `at`.
void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// A 159-byte bitmap: a full BITMAPINFOHEADER declaring `w` x `h` at 24 bits, and a few pixels.
std::string bmp_header(int32_t w, int32_t h) {
    // The pixels start at 54, after a 14-byte file header and the 40-byte info header, which
    // leaves 105 bytes for them whatever size is declared. A negative height means rows stored
    // top-down, and the cast to unsigned keeps its bits.
    std::string b(159, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, 159);
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(w));
    put32(b, 22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    return b;
}

// The largest single block SDL asks for while the tracker is installed.
std::atomic<size_t> g_largest{0};
SDL_malloc_func g_malloc;
SDL_calloc_func g_calloc;
SDL_realloc_func g_realloc;
SDL_free_func g_free;
// Raises the maximum without a lock, as SDL may allocate on several threads. When another thread
// changes the value first, the failed exchange reloads `was`, and the loop ends once the stored
// value is at least `n`.
void note(size_t n) {
    size_t was = g_largest.load();
    while (n > was && !g_largest.compare_exchange_weak(was, n)) {}
}
void* track_malloc(size_t n) { return note(n), g_malloc(n); }
void* track_calloc(size_t k, size_t n) { return note(k * n), g_calloc(k, n); }
void* track_realloc(void* p, size_t n) { return note(n), g_realloc(p, n); }

// The real functions must be fetched before the trackers go in, because the trackers call through
// them. SDL's free stays as it was, so blocks from before, during and after the tracker are all
// released the same way. Only one may live at a time: a second would save the trackers as the real
// functions, and they would call themselves for ever.
struct AllocationTracker {
    AllocationTracker() {
        SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
        SDL_SetMemoryFunctions(track_malloc, track_calloc, track_realloc, g_free);
        g_largest = 0;
    }
    ~AllocationTracker() { SDL_SetMemoryFunctions(g_malloc, g_calloc, g_realloc, g_free); }
};

}  // namespace

TEST(ImageHeader, RealFilesGiveTheirSizeAndStillDecode) {
    struct Case {
        const char* what;
        std::string bytes;
        ImageHeader::Format format;
        int w, h;
    };
    const Case cases[] = {
        {"png", encoded("png", 37, 23), ImageHeader::Format::Png, 37, 23},
        {"jpeg", encoded("jpg", 41, 19), ImageHeader::Format::Jpeg, 41, 19},
        {"bmp", encoded("bmp", 13, 7), ImageHeader::Format::Bmp, 13, 7},
        // The smallest pictures of their kind: a two-colour GIF and lossy, lossless and extended WebP.
        {"gif", from_base64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="), ImageHeader::Format::Gif,
         1, 1},
        {"webp lossy", from_base64("UklGRiIAAABXRUJQVlA4IBYAAAAwAQCdASoBAAEADsD+JaQAA3AAAAAA"),
         ImageHeader::Format::Webp, 1, 1},
        {"webp lossless", from_base64("UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA=="), ImageHeader::Format::Webp,
         1, 1},
        {"webp extended",
         from_base64("UklGRkoAAABXRUJQVlA4WAoAAAAQAAAAAAAAAAAAQUxQSAwAAAARBxAR/Q9ERP8DAABWUDggGAAAABQBAJ0BKgEAAQAAAP4AAA3AAP7mtQAAAA=="),
         ImageHeader::Format::Webp, 1, 1},
    };
    for (const Case& c : cases) {
        const ImageHeader h = ImageHeader::read(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(h.format, c.format) << c.what;
        EXPECT_EQ(h.width, c.w) << c.what;
        EXPECT_EQ(h.height, c.h) << c.what;
        // An empty refusal means the size is accepted; otherwise it holds the reason.
        EXPECT_EQ(h.refusal(eng::Image::MAX_SIDE), "") << c.what;
        eng::Image img;
        ASSERT_EQ(eng::ImageIO::load_from_memory(c.bytes.data(), c.bytes.size(), img), eng::Error::OK)
            << c.what << ": " << eng::ImageIO::last_error();
        EXPECT_EQ(img.width(), c.w) << c.what;
        EXPECT_EQ(img.height(), c.h) << c.what;
        // Every prefix of the file is read without going past its end.
        for (size_t n = 0; n < c.bytes.size(); ++n) (void)ImageHeader::read(c.bytes.data(), n);
    }
}

TEST(ImageHeader, HugeOrUnreadableSizesAreRefused) {
    std::string png = encoded("png", 4, 4);
    // The width sits at byte 16, high byte first, after the 8-byte signature and the first chunk's
    // length and type.
    png[16] = 0x7F;  // width 0x7F000004
    std::string gif = from_base64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    gif[32] = gif[33] = static_cast<char>(0xFF);  // first image 65535 wide
    std::string jpeg = encoded("jpg", 8, 8);
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)  // the frame header: 60000 x 60000
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && static_cast<uint8_t>(jpeg[i + 1]) == 0xC0) {
            // Past the two marker bytes come a 2-byte length and a 1-byte precision, then height
            // and width, high byte first: 0xEA60 is 60000. The loop's bound keeps i + 8 inside the
            // file.
            jpeg[i + 5] = jpeg[i + 7] = static_cast<char>(0xEA);
            jpeg[i + 6] = jpeg[i + 8] = 0x60;
            break;
        }
    std::string webp = from_base64("UklGRkoAAABXRUJQVlA4WAoAAAAQAAAAAAAAAAAAQUxQSAwAAAARBxAR/Q9ERP8DAABWUDggGAAAABQBAJ0BKgEAAQAAAP4AAA3AAP7mtQAAAA==");
    // The extended format stores the width less one in 24 bits, so 0xFFFFFF means 16777216.
    webp[24] = webp[25] = webp[26] = static_cast<char>(0xFF);  // canvas 16777216 wide
    // Twenty bytes end just after the width, so the height is missing.
    std::string cut_png = encoded("png", 4, 4).substr(0, 20);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"bmp 60000 x 60000", bmp_header(60000, 60000)},
        {"bmp 16000 x 16000 in 159 bytes", bmp_header(16000, 16000)},
        {"bmp top-down, huge", bmp_header(100, -2000000000)},
        {"bmp 1000 x 1000 cut at 159 bytes", bmp_header(1000, 1000)},
        {"png", png},
        {"gif", gif},
        {"jpeg", jpeg},
        {"webp", webp},
        {"png cut inside its header", cut_png},
        {"not a picture", "hello"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(ImageHeader::read(c.bytes.data(), c.bytes.size()).refusal(eng::Image::MAX_SIDE), "") << c.what;
        eng::Image img;
        EXPECT_EQ(eng::ImageIO::load_from_memory(c.bytes.data(), c.bytes.size(), img), eng::Error::ERR_FILE_CORRUPT)
            << c.what;
        EXPECT_TRUE(img.empty()) << c.what;
    }
    // Each side allowed, the area not.
    ImageHeader wide;
    wide.format = ImageHeader::Format::Png;
    wide.width = wide.height = eng::Image::MAX_SIDE;
    EXPECT_NE(wide.refusal(eng::Image::MAX_SIDE), "");
}

TEST(ImageHeader, OversizeBitmapAllocatesNothingLarge) {
    const std::string bmp = bmp_header(60000, 60000);
    ASSERT_EQ(bmp.size(), 159u);
    // Done before the tracker goes in, so that starting the image library isn't counted as part of
    // the load.
    eng::SdlSystem::ensure_image();
    eng::Image img;
    {
        AllocationTracker tracker;
        EXPECT_EQ(eng::ImageIO::load_from_memory(bmp.data(), bmp.size(), img), eng::Error::ERR_FILE_CORRUPT);
        // The declared picture would need over 10 GB, so a limit of 1 MiB shows that its size was
        // refused before any pixels were asked for. Only blocks requested through SDL are seen
        // here.
        EXPECT_LT(g_largest.load(), size_t(1) << 20);
    }
    EXPECT_NE(eng::ImageIO::last_error().find("60000"), std::string::npos) << eng::ImageIO::last_error();
}
