// A temporary user folder and a temporary game data folder for the text writer tests; files of
// the checkout's data/ are copied in on request, so the real ones are never written.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneFile.hpp"
#include "support/TestFiles.hpp"

class DataFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("text-writer");
        ASSERT_FALSE(root_.empty());
        data_ = root_ + "/data";
        std::filesystem::create_directories(data_);
        eng::OS::init_for_tests(root_ + "/user", data_);
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
    }
    void TearDown() override {
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string path(const std::string& rel) const { return data_ + "/" + rel; }
    void put(const std::string& rel, const std::string& text) const { testfiles::write_text(path(rel), text); }
    std::string get(const std::string& rel) const { return testfiles::read_text(path(rel)); }
    void copy(const char* rel) const { testfiles::copy_game_data(data_, {rel}); }

    std::string root_;
    std::string data_;
};
