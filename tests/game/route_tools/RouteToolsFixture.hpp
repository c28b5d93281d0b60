// The whole game (services, classes, scenes) over a temporary user folder and a temporary copy of
// the data folder, so the route tools' saves rewrite the copy and never the checkout's data/.
// Pointer and key helpers go through the engine's input routing; frames are fixed 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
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

namespace route_tools_test {

class RouteToolsFixture : public ::testing::Test {
public:
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::stringstream ss(text);
        for (std::string l; std::getline(ss, l);) out.push_back(l);
        return out;
    }

protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("route-tools");
        ASSERT_FALSE(root_.empty());
        data_dir_ = root_ + "/data";
        std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/data", data_dir_,
                              std::filesystem::copy_options::recursive);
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

    // The game's tree with the scene at `path` current.
    template <class T>
    T* open(const std::string& path, eng::Vector2 window = {1536, 1024}, const std::vector<std::string>& args = {}) {
        eng::OS::init_for_tests(root_ + "/user", data_dir_, args);
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(window);
        game::register_game(*tree_);
        run_state_ = tree_->service<game::RunState>("RunState");
        if (before_open) before_open();
        tree_->set_current_scene_now(tree_->scenes().instantiate(path), path);
        frames(1);
        return dynamic_cast<T*>(tree_->get_current_scene());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }

    bool send(eng::InputType type, eng::Vector2 at, eng::MouseButton button = eng::MouseButton::Left,
              bool pressed = true, uint32_t mask = 0, bool ctrl = false) {
        eng::InputEvent ev;
        ev.type = type;
        ev.position = at;
        ev.button = button;
        ev.pressed = pressed;
        ev.button_mask = mask;
        ev.ctrl = ctrl;
        return eng::route_input(*tree_, ev);
    }
    void press(eng::Vector2 at, eng::MouseButton b = eng::MouseButton::Left, bool ctrl = false) {
        send(eng::InputType::MouseButton, at, b, true, b == eng::MouseButton::Left ? 1u : 2u, ctrl);
    }
    void release(eng::Vector2 at, eng::MouseButton b = eng::MouseButton::Left) {
        send(eng::InputType::MouseButton, at, b, false, 0);
    }
    void move(eng::Vector2 at, bool left_held = true) {
        send(eng::InputType::MouseMotion, at, eng::MouseButton::None, false, left_held ? 1u : 0u);
    }
    void click(eng::Vector2 at, eng::MouseButton b = eng::MouseButton::Left, bool ctrl = false) {
        press(at, b, ctrl);
        release(at, b);
    }
    void drag(eng::Vector2 from, eng::Vector2 to) {
        press(from);
        move((from + to) * 0.5);
        move(to);
        release(to);
    }
    void tap(const eng::Control* c) {
        ASSERT_NE(c, nullptr);
        click(c->get_global_rect().center());
    }
    bool key(eng::Key k, bool shift = false, bool ctrl = false, bool echo = false) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Key;
        ev.key = k;
        ev.pressed = true;
        ev.shift = shift;
        ev.ctrl = ctrl;
        ev.echo = echo;
        return eng::route_input(*tree_, ev);
    }

    std::string data_file(const std::string& rel) const { return testfiles::read_text(data_dir_ + "/" + rel); }
    void put_data_file(const std::string& rel, const std::string& text) const {
        testfiles::write_text(data_dir_ + "/" + rel, text);
    }
    // Indexes of the lines that differ (the two texts must have as many lines).
    static std::vector<size_t> changed_lines(const std::string& a, const std::string& b) {
        const auto la = lines(a), lb = lines(b);
        EXPECT_EQ(la.size(), lb.size());
        std::vector<size_t> out;
        for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
            if (la[i] != lb[i]) out.push_back(i);
        return out;
    }

    std::function<void()> before_open;
    std::string root_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
    game::RunState* run_state_ = nullptr;
};

}  // namespace route_tools_test
