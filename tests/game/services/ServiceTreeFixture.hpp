// A fresh scene tree with the design services, over a temporary copy of the game data folder
// (data/constants only) and a temporary user folder, so tests may write the tuning file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/TestFiles.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"

namespace game::testing {

using testfiles::read_text;
using testfiles::write_text;

class ServiceTreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("game-services");
        ASSERT_FALSE(root_.empty());
        data_dir_ = root_ + "/data";
        std::filesystem::create_directories(root_ + "/user");
        testfiles::copy_game_data(data_dir_, {"constants/GameData.consts"});
        eng::OS::init_for_tests(root_ + "/user", data_dir_);
    }

    void TearDown() override {
        tree_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // GameData first, then ElementData from it, as the game starts them.
    void start_services() {
        tree_ = std::make_unique<eng::SceneTree>();
        game_data_ = tree_->add_service(std::make_unique<GameData>());
        element_data_ = tree_->add_service(std::make_unique<ElementData>(game_data_));
    }

    std::string tuning_path() const { return data_dir_ + "/resources/debug/tower_tuning_overrides.cfg"; }
    std::string constants_path() const { return data_dir_ + "/constants/GameData.consts"; }

    std::string root_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
    GameData* game_data_ = nullptr;
    ElementData* element_data_ = nullptr;
};

}  // namespace game::testing
