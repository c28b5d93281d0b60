// The game's tree over temporary folders for the HUD editors, started with --editor and without
// first-time tutorials, with pointer helpers that go through input routing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/Control.hpp"
#include "support/ToolTreeFixture.hpp"

namespace hud_editors_test {

class EditorFixture : public testfiles::ToolTreeFixture {
protected:
    EditorFixture() : ToolTreeFixture("game-hud-editors") {}

    void SetUp() override {
        ToolTreeFixture::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(user_dir_ + "/settings");
        // Developer scenes run without first-time tutorials.
        testfiles::write_text(user_dir_ + "/settings/tutorial.cfg",
                              "[tutorial]\ntutorial_completed = true\nbattle_tutorial_completed = true\n"
                              "reward_tutorial_completed = true\nshop_tutorial_completed = true\n");
    }

    void start(eng::Vector2 viewport = {1536, 1024}) { start_game(viewport, {"--editor"}); }

    template <class T>
    T* open(const std::string& path, int settle_frames = 2) {
        return open_scene<T>(path, settle_frames);
    }

    bool mouse_button(eng::Vector2 at, bool down, eng::MouseButton b = eng::MouseButton::Left) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = b;
        ev.pressed = down;
        ev.position = at;
        return route(ev);
    }
    void press(eng::Vector2 at) { mouse_button(at, true); }
    void release(eng::Vector2 at) { mouse_button(at, false); }
    // Motion with the left button held (or not).
    void move(eng::Vector2 at, bool held = true) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseMotion;
        ev.position = at;
        ev.button_mask = held ? 1u : 0u;
        route(ev);
    }
    void drag(eng::Vector2 from, eng::Vector2 to) {
        press(from);
        move((from + to) * 0.5);
        move(to);
        release(to);
    }
    std::string data_file(const std::string& rel) const { return data_path(rel); }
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
