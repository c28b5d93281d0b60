// The generated posters: painted in row bands on several threads they must equal a single pass
// (a stroke that reached past its band, or read a neighbour's pixels, would show as a seam), and
// the menu poster begun ahead of the menu is the one the menu shows and keeps in the cache.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/OS.hpp"
#include "engine/render/GeneratedImageCache.hpp"
#include "engine/render/Image.hpp"
#include "game/vfx/PosterArt.hpp"
#include "support/TestFiles.hpp"

using game::PosterArt;

namespace {

class PosterArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("poster-art");
        ASSERT_FALSE(root_.empty());
        eng::OS::init_for_tests(root_ + "/user", std::string(GAME_SOURCE_DIR) + "/data");
        eng::TextureCache::clear();
    }
    void TearDown() override {
        eng::TextureCache::clear();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string root_;
};

TEST_F(PosterArtTest, BandsOfAnyHeightPaintTheSamePixelsAsOnePass) {
    struct Poster {
        const char* name;
        eng::Image (*make)(int);
    };
    for (const Poster& poster : {Poster{"menu", &PosterArt::make_menu_poster}, Poster{"loading", &PosterArt::make_loading_poster}}) {
        SCOPED_TRACE(poster.name);
        const eng::Image whole = poster.make(PosterArt::HEIGHT);
        ASSERT_EQ(whole.width(), PosterArt::WIDTH);
        ASSERT_EQ(whole.height(), PosterArt::HEIGHT);
        // The default bands, an uneven height (a short last band) and single rows.
        for (int rows : {PosterArt::BAND_ROWS, 7, 1}) {
            SCOPED_TRACE(rows);
            EXPECT_TRUE(poster.make(rows).data() == whole.data());
        }
    }
}

TEST_F(PosterArtTest, MenuPosterBegunAheadIsTheOneTheMenuShowsAndCaches) {
    if (PosterArt::has_packaged_menu_poster()) GTEST_SKIP() << "packaged poster art present";
    PosterArt::prepare_menu_poster();
    PosterArt::prepare_menu_poster();  // a second call starts nothing more
    const eng::TextureRef shown = PosterArt::menu_poster();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->image().data() == PosterArt::make_menu_poster().data());
    // Stored after it was handed over (renamed into place whole, so existing means written).
    const std::string file =
        eng::GeneratedImageCache::file_for("poster-menu", PosterArt::PAINT_VERSION, PosterArt::WIDTH, PosterArt::HEIGHT);
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(file));
    // Taken once: the menu opened again later reads the same texture.
    EXPECT_EQ(PosterArt::menu_poster(), shown);
}

}  // namespace
