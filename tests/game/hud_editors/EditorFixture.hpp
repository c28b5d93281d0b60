// The whole game as main.cpp builds it, over a temporary user folder and a temporary copy of the
// data folder (the editors' saves land there, never in the checkout), with pointer and key
// helpers that go through input routing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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

namespace hud_editors_test {

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("game-hud-editors");
        ASSERT_FALSE(root_.empty());
        data_dir_ = root_ + "/data";
        std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/data", data_dir_, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(root_ + "/user/settings");
        // Developer scenes run without first-time tutorials.
        testfiles::write_text(root_ + "/user/settings/tutorial.cfg",
                              "[tutorial]\ntutorial_completed = true\nbattle_tutorial_completed = true\n"
                              "reward_tutorial_completed = true\nshop_tutorial_completed = true\n");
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

    void start(eng::Vector2 viewport = {1536, 1024}) {
        eng::OS::init_for_tests(root_ + "/user", data_dir_, {"--editor"});
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(viewport);
        game::register_game(*tree_);
        run_state_ = tree_->service<game::RunState>("RunState");
    }

    template <class T>
    T* open(const std::string& path, int settle_frames = 2) {
        tree_->set_current_scene_now(tree_->scenes().instantiate(path), path);
        frames(settle_frames);
        return dynamic_cast<T*>(tree_->get_current_scene());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }

    bool mouse_button(eng::Vector2 at, bool down, eng::MouseButton b = eng::MouseButton::Left) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = b;
        ev.pressed = down;
        ev.position = at;
        return eng::route_input(*tree_, ev);
    }
    void press(eng::Vector2 at) { mouse_button(at, true); }
    void release(eng::Vector2 at) { mouse_button(at, false); }
    // Motion with the left button held (or not).
    void move(eng::Vector2 at, bool held = true) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseMotion;
        ev.position = at;
        ev.button_mask = held ? 1u : 0u;
        eng::route_input(*tree_, ev);
    }
    void drag(eng::Vector2 from, eng::Vector2 to) {
        press(from);
        move((from + to) * 0.5);
        move(to);
        release(to);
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

    std::string data_file(const std::string& rel) const { return data_dir_ + "/" + rel; }
    std::string read(const std::string& rel) const { return testfiles::read_text(data_file(rel)); }
    void write(const std::string& rel, const std::string& text) const { testfiles::write_text(data_file(rel), text); }

    std::string root_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
    game::RunState* run_state_ = nullptr;
};

// `after` is `before` with exactly these lines added and/or replaced: the lines of `after` that
// are not in `before`, in order.
inline std::vector<std::string> new_lines(const std::string& before, const std::string& after) {
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        size_t start = 0;
        while (start <= s.size()) {
            size_t nl = s.find('\n', start);
            if (nl == std::string::npos) nl = s.size();
            out.push_back(s.substr(start, nl - start));
            start = nl + 1;
        }
        return out;
    };
    std::vector<std::string> a = split(before), b = split(after), out;
    for (const std::string& line : b)
        if (std::find(a.begin(), a.end(), line) == a.end()) out.push_back(line);
    return out;
}

}  // namespace hud_editors_test
