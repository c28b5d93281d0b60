// A fresh scene tree with the design services, over temporary folders: a user folder and a
// copy of the files of the game data folder that the tests read (data/constants/GameData.consts
// unless a fixture names others), so tests may write the tuning file and the tables. Fixtures
// that build a larger tree derive from this one and set their folders up in their constructor.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestFiles.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"

namespace game::testing {

using testfiles::read_text;
using testfiles::write_text;

class ServiceTreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        std::filesystem::path base = in_memory_ && std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        root_ = testfiles::make_temp_folder(folder_prefix_, base);
        ASSERT_FALSE(root_.empty());
        user_dir_ = root_ + "/user";
        std::filesystem::create_directories(user_dir_);
        if (checkout_data_) {
            data_dir_ = std::string(GAME_SOURCE_DIR) + "/data";
        } else {
            data_dir_ = root_ + "/data";
            for (const std::string& rel : data_files_) testfiles::copy_game_data(data_dir_, {rel.c_str()});
        }
        clear_caches();
        use_folders();
    }

    void TearDown() override {
        tree_.reset();
        clear_caches();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Points the engine at the fixture's folders, with these user arguments on the command line.
    void use_folders(const std::vector<std::string>& user_args = {}) {
        eng::OS::init_for_tests(user_dir_, data_dir_, user_args);
    }

    // Tables and scene files are cached by path; a test's edits must not reach the next test.
    static void clear_caches() {
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
    }

    // GameData first, then ElementData from it, as the game starts them.
    void start_services() {
        tree_ = std::make_unique<eng::SceneTree>();
        game_data_ = tree_->add_service(std::make_unique<GameData>());
        element_data_ = tree_->add_service(std::make_unique<ElementData>(game_data_));
    }

    std::string tuning_path() const { return data_dir_ + "/resources/debug/tower_tuning_overrides.cfg"; }
    std::string constants_path() const { return data_dir_ + "/constants/GameData.consts"; }

    // Set in a derived fixture's constructor.
    std::vector<std::string> data_files_ = {"constants/GameData.consts"};  // copied, by data-folder path
    bool checkout_data_ = false;  // read the checkout's data folder in place instead of a copy
    bool in_memory_ = false;      // the temporary folders in /dev/shm where the system has it
    std::string folder_prefix_ = "game-services";

    std::string root_, user_dir_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
    GameData* game_data_ = nullptr;
    ElementData* element_data_ = nullptr;
};

}  // namespace game::testing
