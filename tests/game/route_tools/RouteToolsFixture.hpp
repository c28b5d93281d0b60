// The game's tree over temporary folders for the route tools, with pointer helpers and a line diff
// of the files they save.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/Control.hpp"
#include "support/ToolTreeFixture.hpp"

namespace route_tools_test {

class RouteToolsFixture : public testfiles::ToolTreeFixture {
public:
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::stringstream ss(text);
        for (std::string l; std::getline(ss, l);) out.push_back(l);
        return out;
    }

protected:
    RouteToolsFixture() : ToolTreeFixture("route-tools") {}

    // The game's tree with the scene at `path` current.
    template <class T>
    T* open(const std::string& path, eng::Vector2 window = {1536, 1024}, const std::vector<std::string>& args = {}) {
        start_game(window, args);
        if (before_open) before_open();
        return open_scene<T>(path);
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
        return route(ev);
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
    std::string data_file(const std::string& rel) const { return read(rel); }
    void put_data_file(const std::string& rel, const std::string& text) const { write(rel, text); }
    // Indexes of the lines that differ (the two texts must have as many lines).
    static std::vector<size_t> changed_lines(const std::string& a, const std::string& b) {
        const auto la = lines(a), lb = lines(b);
        EXPECT_EQ(la.size(), lb.size());
        std::vector<size_t> out;
        for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
            if (la[i] != lb[i]) out.push_back(i);
        return out;
    }

    std::function<void()> before_open;  // runs after the services start, before the scene opens
};

}  // namespace route_tools_test
