// Rendered lines: the cached pictures hold exactly the bytes SDL_ttf renders, in RGBA order.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/FontCache.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/TextCache.hpp"

using namespace eng;

namespace {

// The line as SDL_ttf renders it, converted by SDL itself; empty when no font opens.
Image reference_line(const std::string& text, int px, int outline, bool bold) {
    TTF_Font* font = FontCache::get("", px, outline, bold);
    if (!font) return Image();
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return Image();
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return Image();
    Image img(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(img.data().data() + size_t(y) * conv->w * 4, static_cast<const uint8_t*>(conv->pixels) + size_t(y) * conv->pitch,
                    size_t(conv->w) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return img;
}

}  // namespace

TEST(TextCacheLines, PicturesAreTheBytesSdlTtfRenders) {
    // An offscreen device brings up the fonts as the game does.
    auto dev = RenderDevice::create_offscreen(16, 16);
    ASSERT_TRUE(dev);
    struct Case {
        const char* text;
        int px, outline;
        bool bold;
    };
    const Case cases[] = {
        {"-123456", 21, 3, false},     // a damage number, fill and outline
        {"-98 Debilidad!", 24, 4, true},
        {"Oro 250", 9, 0, false},      // small, no outline
        {"Jugar", 37, 2, false},
        {"ñandú ★", 16, 1, false},     // beyond ASCII
    };
    TextCache::clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Image want = reference_line(c.text, c.px, 0, c.bold);
        if (want.empty()) GTEST_SKIP() << "no font";
        TextLine line = TextCache::get_line(c.text, "", c.px, c.bold, c.outline);
        ASSERT_TRUE(line.fill);
        EXPECT_EQ(line.fill->image().width(), want.width());
        EXPECT_EQ(line.fill->image().height(), want.height());
        EXPECT_TRUE(line.fill->image().data() == want.data());
        if (c.outline > 0) {
            Image want_outline = reference_line(c.text, c.px, c.outline, c.bold);
            ASSERT_TRUE(line.outline);
            EXPECT_TRUE(line.outline->image().data() == want_outline.data());
        }
    }
}
