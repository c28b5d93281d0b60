// The game's tree over temporary folders for the mage tools, restarted at will over the same
// folders, with pointer helpers that go through input routing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/entities/Tower.hpp"
#include "game/services/GameData.hpp"
#include "support/ToolTreeFixture.hpp"

namespace mage_tools_test {

class MageToolsFixture : public testfiles::ToolTreeFixture {
protected:
    MageToolsFixture() : ToolTreeFixture("mage-tools") {}

    // The towers' frames are cached by type across trees.
    void SetUp() override {
        ToolTreeFixture::SetUp();
        game::Tower::clear_runtime_frame_cache();
    }
    void TearDown() override {
        ToolTreeFixture::TearDown();
        game::Tower::clear_runtime_frame_cache();
    }

    // A fresh program start over the same folders (GameData reads the tables and the tuning file).
    void start() {
        tree_.reset();
        eng::ConstantsFile::clear_cache();
        start_game();
    }

    template <class T>
    T* open(const std::string& path) {
        return open_scene<T>(path);
    }

    bool mouse(eng::MouseButton b, bool pressed, eng::Vector2 at) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = b;
        ev.pressed = pressed;
        ev.position = at;
        return route(ev);
    }
    bool motion(eng::Vector2 at, bool left_held) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseMotion;
        ev.position = at;
        ev.button_mask = left_held ? 1u : 0u;
        return route(ev);
    }

    eng::Dictionary tower(const std::string& id) const { return game_data_->TOWERS().get_dict(id); }
};

}  // namespace mage_tools_test
