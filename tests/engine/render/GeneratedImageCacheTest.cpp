// Generated pictures kept in the user data folder between runs: stored once, read back without
// painting, painted again when the file is missing, damaged or of another version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/render/GeneratedImageCache.hpp"
#include "support/TestFiles.hpp"

using namespace eng;

namespace {

class GeneratedImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("generated-cache");
        ASSERT_FALSE(root_.empty());
        OS::init_for_tests(root_ + "/user", std::string(GAME_SOURCE_DIR) + "/data");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A picture whose pixels depend on `seed`, painted by a counted maker.
    Image get(int version, int w = 33, int h = 17, int seed = 1) {
        return GeneratedImageCache::get("poster:test", version, w, h, [=, this] {
            ++painted_;
            Image img(w, h);
            for (size_t i = 0; i < img.data().size(); ++i) img.data()[i] = static_cast<uint8_t>(i * 7 + seed);
            return img;
        });
    }
    std::string root_;
    int painted_ = 0;
};

TEST_F(GeneratedImageCacheTest, PaintsOnceThenReadsTheSamePixels) {
    const Image first = get(1);
    EXPECT_EQ(painted_, 1);
    const std::string file = GeneratedImageCache::file_for("poster:test", 1, 33, 17);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(file.find(':', file.rfind('/')), std::string::npos);  // the name is made safe
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    const Image again = get(1);
    EXPECT_EQ(painted_, 1);
    EXPECT_EQ(again.width(), 33);
    EXPECT_TRUE(again.data() == first.data());
}

TEST_F(GeneratedImageCacheTest, DamagedOrOutdatedFilesArePaintedAgain) {
    const std::string file = GeneratedImageCache::file_for("poster:test", 1, 33, 17);
    struct Damage {
        const char* what;
        void (*apply)(const std::string&);
    };
    const Damage cases[] = {
        {"one pixel byte flipped",
         [](const std::string& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(200);
             io.put('\x5A');
         }},
        {"cut short", [](const std::string& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) - 5); }},
        {"empty", [](const std::string& f) { std::ofstream(f, std::ios::trunc); }},
        {"a stranger's bytes", [](const std::string& f) { testfiles::write_text(f, std::string(2268, 'x')); }},
        {"missing", [](const std::string& f) { std::filesystem::remove(f); }},
    };
    const Image good = get(1);
    for (const Damage& d : cases) {
        painted_ = 0;
        d.apply(file);
        const Image back = get(1);
        EXPECT_EQ(painted_, 1) << d.what;
        EXPECT_TRUE(back.data() == good.data()) << d.what;
        get(1);
        EXPECT_EQ(painted_, 1) << d.what << ": the repaired file is read next time";
    }
    // A new painting version paints afresh and drops the old file; so does another size.
    painted_ = 0;
    const Image v2 = get(2, 33, 17, 9);
    EXPECT_EQ(painted_, 1);
    EXPECT_NE(v2.data(), good.data());
    EXPECT_FALSE(std::filesystem::exists(file));
    get(2, 40, 10);
    EXPECT_EQ(painted_, 2);
    EXPECT_FALSE(std::filesystem::exists(GeneratedImageCache::file_for("poster:test", 2, 33, 17)));
}

TEST_F(GeneratedImageCacheTest, PicturesOfAnotherSizeOrNoFolderAreNotStored) {
    // A maker that gives another size than asked is shown but never stored.
    const Image odd = GeneratedImageCache::get("odd", 1, 8, 8, [] { return Image(4, 4, Color(1, 0, 0, 1)); });
    EXPECT_EQ(odd.width(), 4);
    EXPECT_FALSE(std::filesystem::exists(GeneratedImageCache::file_for("odd", 1, 8, 8)));
    // A user data folder that cannot hold the cache still gets its picture.
    std::filesystem::create_directories(root_ + "/user/cache");
    testfiles::write_text(root_ + "/user/cache/generated", "a file where the folder should be");
    LogCapture log;
    EXPECT_EQ(get(1).width(), 33);
    EXPECT_EQ(get(1).width(), 33);
    EXPECT_EQ(painted_, 2);
    GeneratedImageCache::set_enabled(false);
    std::filesystem::remove(root_ + "/user/cache/generated");
    get(1);
    get(1);
    EXPECT_EQ(painted_, 4);
    GeneratedImageCache::set_enabled(true);
}

}  // namespace
