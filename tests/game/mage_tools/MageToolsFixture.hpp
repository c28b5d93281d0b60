// The whole game as main.cpp builds it over a temporary user folder and a temporary copy of the
// data folder (the tools' --data), so saves never touch the checkout's data/. Pointer helpers go
// through input routing like real presses.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/InputRouter.hpp"
#include "game/GameSetup.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "support/TestFiles.hpp"

namespace mage_tools_test {

class MageToolsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("mage-tools");
        ASSERT_FALSE(root_.empty());
        data_dir_ = root_ + "/data";
        std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/data", data_dir_,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(root_ + "/user");
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
        game::Tower::clear_runtime_frame_cache();
    }

    void TearDown() override {
        tree_.reset();
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
        game::Tower::clear_runtime_frame_cache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A fresh program start over the same folders (GameData reads the tables and the tuning file).
    void start() {
        tree_.reset();
        eng::ConstantsFile::clear_cache();
        eng::OS::init_for_tests(root_ + "/user", data_dir_, {});
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size({1536, 1024});
        game::register_game(*tree_);
        run_state_ = tree_->service<game::RunState>("RunState");
        game_data_ = tree_->service<game::GameData>("GameData");
    }

    template <class T>
    T* open(const std::string& path) {
        tree_->set_current_scene_now(tree_->scenes().instantiate(path), path);
        frames(1);
        return dynamic_cast<T*>(tree_->get_current_scene());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }

    bool mouse(eng::MouseButton b, bool pressed, eng::Vector2 at) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = b;
        ev.pressed = pressed;
        ev.position = at;
        return eng::route_input(*tree_, ev);
    }
    bool motion(eng::Vector2 at, bool left_held) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseMotion;
        ev.position = at;
        ev.button_mask = left_held ? 1u : 0u;
        return eng::route_input(*tree_, ev);
    }

    std::string data_path(const std::string& rel) const { return data_dir_ + "/" + rel; }
    std::string read(const std::string& rel) const { return testfiles::read_text(data_path(rel)); }
    void write(const std::string& rel, const std::string& text) const { testfiles::write_text(data_path(rel), text); }

    eng::Dictionary tower(const std::string& id) const { return game_data_->TOWERS().get_dict(id); }

    std::string root_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
    game::RunState* run_state_ = nullptr;
    game::GameData* game_data_ = nullptr;
};

}  // namespace mage_tools_test
