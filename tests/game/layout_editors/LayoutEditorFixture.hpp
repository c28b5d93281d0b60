// The game's tree over temporary folders in memory for the layout editors, with pointer helpers
// that go through input routing and a headless screenshot.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Control.hpp"
#include "support/ToolTreeFixture.hpp"

namespace layout_test {

namespace fs = std::filesystem;

class LayoutEditorFixture : public testfiles::ToolTreeFixture {
protected:
    LayoutEditorFixture() : ToolTreeFixture("layout-editors") { in_memory_ = true; }

    // A fresh program over the fixture's folders (a new process, as far as the game can tell).
    void start(eng::Vector2 viewport = {1536, 1024}) {
        tree_.reset();
        clear_caches();
        start_game(viewport);
        ASSERT_NE(run_state_, nullptr);
    }

    eng::Node* open(const std::string& path) { return open_scene(path); }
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
        tree_->set_current_scene_now(std::move(node), path);
        frames(1);
        return raw;
    }

    bool send(eng::InputType type, eng::Vector2 at, bool pressed = false) {
        eng::InputEvent ev;
        ev.type = type;
        ev.position = at;
        ev.pressed = pressed;
        if (type == eng::InputType::MouseButton) ev.button = eng::MouseButton::Left;
        return route(ev);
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

    std::string data_file(const std::string& rel) const { return data_path(rel); }
    std::string checkout(const std::string& rel) const {
        return testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/" + rel);
    }

    // The current frame under the test artefacts folder.
    void screenshot(const std::string& name) {
        const eng::Vector2 vp = tree_->get_viewport_size();
        auto dev = eng::RenderDevice::create_offscreen(int(vp.x), int(vp.y));
        ASSERT_NE(dev, nullptr);
        dev->set_linear_filter(true);
        eng::Renderer renderer(dev.get());
        renderer.draw(*tree_);
        fs::create_directories(TEST_ARTIFACTS_DIR);
        EXPECT_EQ(dev->read_pixels().save_png(std::string(TEST_ARTIFACTS_DIR) + "/" + name), eng::Error::OK);
    }
};

}  // namespace layout_test
