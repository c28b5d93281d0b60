// The game's tree over temporary folders for the developer shortcuts, with key and tap helpers
// that go through input routing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Control.hpp"
#include "support/ToolTreeFixture.hpp"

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

class GameFixture : public testfiles::ToolTreeFixture {
protected:
    GameFixture() : ToolTreeFixture("game-devtools") {}

    void start(const std::vector<std::string>& args = {}) { start_game({1536, 1024}, args); }
    void open(const std::string& path) { open_scene(path); }
    KeySpy* open_spy() {
        auto spy = std::make_unique<KeySpy>();
        KeySpy* raw = spy.get();
        tree_->set_current_scene_now(std::move(spy), "scenes/KeySpy");
        return raw;
    }

    // Presses or releases without modifiers (hides the shared key helper).
    bool key(eng::Key k, bool echo = false, bool pressed = true) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Key;
        ev.key = k;
        ev.pressed = pressed;
        ev.echo = echo;
        return route(ev);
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
            route(ev);
        }
    }

    std::string scene_class() const {
        eng::Node* n = tree_->get_current_scene();
        return n ? n->class_name() : "";
    }
};

}  // namespace devtools_test
