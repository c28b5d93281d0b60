// The whole game as main.cpp builds it, over a temporary user folder and a temporary copy of the
// data folder (the layout editors save into it, never into the checkout's data/), with pointer
// helpers that go through input routing and a headless screenshot.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/InputRouter.hpp"
#include "game/GameSetup.hpp"
#include "game/services/RunState.hpp"
#include "support/TestFiles.hpp"

namespace layout_test {

namespace fs = std::filesystem;

class LayoutEditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        root_ = testfiles::make_temp_folder("layout-editors", base);
        ASSERT_FALSE(root_.empty());
        data_dir_ = root_ + "/data";
        user_dir_ = root_ + "/user";
        fs::copy(std::string(GAME_SOURCE_DIR) + "/data", data_dir_, fs::copy_options::recursive);
        fs::create_directories(user_dir_);
        clear_caches();
    }

    void TearDown() override {
        tree.reset();
        clear_caches();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static void clear_caches() {
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
    }

    // A fresh program over the fixture's folders (a new process, as far as the game can tell).
    void start(eng::Vector2 viewport = {1536, 1024}) {
        tree.reset();
        clear_caches();
        eng::OS::init_for_tests(user_dir_, data_dir_);
        tree = std::make_unique<eng::SceneTree>();
        tree->set_viewport_size(viewport);
        game::register_game(*tree);
        rs = tree->service<game::RunState>("RunState");
        ASSERT_NE(rs, nullptr);
    }

    eng::Node* open(const std::string& path) {
        tree->set_current_scene_now(tree->scenes().instantiate(path), path);
        frames(1);
        return tree->get_current_scene();
    }
    template <class T>
    T* open_as(const std::string& path) {
        auto* t = dynamic_cast<T*>(open(path));
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    // Puts an already built node in as the current scene.
    template <class T>
    T* open_node(std::unique_ptr<T> node, const std::string& path) {
        T* raw = node.get();
        tree->set_current_scene_now(std::move(node), path);
        frames(1);
        return raw;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree->process_frame(1.0 / 60.0);
    }

    bool send(eng::InputType type, eng::Vector2 at, bool pressed = false) {
        eng::InputEvent ev;
        ev.type = type;
        ev.position = at;
        ev.pressed = pressed;
        if (type == eng::InputType::MouseButton) ev.button = eng::MouseButton::Left;
        return eng::route_input(*tree, ev);
    }
    void press(eng::Vector2 at) { send(eng::InputType::MouseButton, at, true); }
    void release(eng::Vector2 at) { send(eng::InputType::MouseButton, at, false); }
    void move(eng::Vector2 at) { send(eng::InputType::MouseMotion, at); }
    void drag(eng::Vector2 from, eng::Vector2 to, int steps = 4) {
        move(from);
        press(from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (double(i) / steps));
        release(to);
        frames(1);
    }
    void tap(const eng::Control* c) {
        ASSERT_NE(c, nullptr);
        const eng::Vector2 at = c->get_screen_rect().center();
        press(at);
        release(at);
        frames(1);
    }

    std::string data_file(const std::string& rel) const { return data_dir_ + "/" + rel; }
    std::string read(const std::string& rel) const { return testfiles::read_text(data_file(rel)); }
    void write(const std::string& rel, const std::string& text) const { testfiles::write_text(data_file(rel), text); }
    std::string checkout(const std::string& rel) const {
        return testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/" + rel);
    }

    // The current frame under the test artefacts folder.
    void screenshot(const std::string& name) {
        const eng::Vector2 vp = tree->get_viewport_size();
        auto dev = eng::RenderDevice::create_offscreen(int(vp.x), int(vp.y));
        ASSERT_NE(dev, nullptr);
        dev->set_linear_filter(true);
        eng::Renderer renderer(dev.get());
        renderer.draw(*tree);
        fs::create_directories(TEST_ARTIFACTS_DIR);
        EXPECT_EQ(dev->read_pixels().save_png(std::string(TEST_ARTIFACTS_DIR) + "/" + name), eng::Error::OK);
    }

    std::string root_, data_dir_, user_dir_;
    std::unique_ptr<eng::SceneTree> tree;
    game::RunState* rs = nullptr;
};

}  // namespace layout_test
