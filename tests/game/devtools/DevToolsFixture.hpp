// The whole game as main.cpp builds it (services, classes, scenes) over a temporary user folder
// and a temporary copy of the data folder, with key and tap helpers that go through input routing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/InputRouter.hpp"
#include "game/GameSetup.hpp"
#include "game/services/RunState.hpp"
#include "support/TestFiles.hpp"

namespace devtools_test {

// A screen that records every key press its input hook sees.
class KeySpy : public eng::Node {
public:
    KeySpy() : eng::Node("KeySpy") {
        set_process_input(true);
        set_process_mode(eng::ProcessMode::Always);
    }
    const char* class_name() const override { return "KeySpy"; }
    bool _input(const eng::InputEvent& ev) override {
        if (ev.type == eng::InputType::Key && ev.pressed) keys.push_back(ev.key);
        return false;
    }
    std::vector<eng::Key> keys;
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("game-devtools");
        ASSERT_FALSE(root_.empty());
        data_dir_ = root_ + "/data";
        std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/data", data_dir_, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(root_ + "/user");
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
    }

    void TearDown() override {
        tree_.reset();
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    void start(const std::vector<std::string>& args = {}) {
        eng::OS::init_for_tests(root_ + "/user", data_dir_, args);
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size({1536, 1024});
        game::register_game(*tree_);
        run_state_ = tree_->service<game::RunState>("RunState");
    }

    void open(const std::string& path) {
        tree_->set_current_scene_now(tree_->scenes().instantiate(path), path);
        frames(1);
    }
    KeySpy* open_spy() {
        auto spy = std::make_unique<KeySpy>();
        KeySpy* raw = spy.get();
        tree_->set_current_scene_now(std::move(spy), "scenes/KeySpy");
        return raw;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }

    bool key(eng::Key k, bool echo = false, bool pressed = true) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Key;
        ev.key = k;
        ev.pressed = pressed;
        ev.echo = echo;
        return eng::route_input(*tree_, ev);
    }

    void tap(const eng::Control* c) {
        ASSERT_NE(c, nullptr);
        const eng::Vector2 at = c->get_global_rect().center();
        for (bool down : {true, false}) {
            eng::InputEvent ev;
            ev.type = eng::InputType::MouseButton;
            ev.button = eng::MouseButton::Left;
            ev.pressed = down;
            ev.position = at;
            eng::route_input(*tree_, ev);
        }
    }

    std::string scene_class() const {
        eng::Node* n = tree_->get_current_scene();
        return n ? n->class_name() : "";
    }

    std::string root_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
    game::RunState* run_state_ = nullptr;
};

}  // namespace devtools_test
