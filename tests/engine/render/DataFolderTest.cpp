// Pictures and fonts found through the game data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/OS.hpp"
#include "engine/core/TempDir.hpp"
#include "engine/platform/FontCache.hpp"
#include "engine/render/TextCache.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"

using namespace eng;

namespace {
// Points the engine at temporary user and data folders, then checks that pictures and fonts are
// found there. Lookups go through static texture, font and text caches, so SetUp and TearDown
// clear them whenever the folders change; otherwise a result from one folder could answer for
// another. gtest destroys the fixture after TearDown, so the TempDir members are still there when
// the paths are switched away.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data / "assets/ui");
        OS::init_for_tests(user.path, data.path);
        TextureCache::clear();
        FontCache::clear();
        TextCache::clear();
    }
    void TearDown() override {
        OS::init_for_tests("", "");
        TextureCache::clear();
        FontCache::clear();
        TextCache::clear();
    }
    TempDir user, data;
};
}  // namespace

TEST_F(DataFolderTest, RelativeAndResPathsResolveInTheDataFolder) {
    // Saved by its full path, so the lookups below test only how the short paths are resolved.
    ASSERT_EQ(Image(5, 3, Color(0, 0, 1, 1)).save_png(data / "assets/ui/icon.png"), Error::OK);
    EXPECT_TRUE(TextureCache::exists("assets/ui/icon.png"));
    EXPECT_TRUE(TextureCache::exists("res://assets/ui/icon.png"));
    EXPECT_FALSE(TextureCache::exists("assets/ui/other.png"));
    TextureRef t = TextureCache::load("assets/ui/icon.png");
    EXPECT_FALSE(t->is_placeholder());
    EXPECT_EQ(t->size(), Vector2(5, 3));
    EXPECT_FALSE(TextureCache::load("res://assets/ui/icon.png")->is_placeholder());
    // Saving through res:// lands in the data folder too.
    ASSERT_EQ(Image(2, 2).save_png("res://assets/ui/made.png"), Error::OK);
    EXPECT_TRUE(std::filesystem::exists(data / "assets/ui/made.png"));
}

TEST_F(DataFolderTest, PackagedFontWinsOverTheSystemDefault) {
    TextStyle st;
    st.size = 20;
    // Measured while the data folder holds no font, to give the width to compare with.
    double system_w = Canvas::measure_text("iiii", st).x;
    const char* mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!std::filesystem::exists(mono)) GTEST_SKIP() << "no monospace font to package";
    std::filesystem::create_directories(data / "fonts");
    std::filesystem::copy_file(mono, data / "fonts/default.ttf");
    // Drops the default font resolved above. Without this the same text could be measured with the
    // old face again, although the new file is in place.
    FontCache::clear();
    double packaged_w = Canvas::measure_text("iiii", st).x;
    EXPECT_GT(packaged_w, system_w * 1.5);  // monospace "i" is much wider
    EXPECT_EQ(FontCache::resolve("", false), data / "fonts/default.ttf");
    // Bold without a packaged bold face uses the packaged regular one.
    EXPECT_EQ(FontCache::resolve("", true), data / "fonts/default.ttf");
}
