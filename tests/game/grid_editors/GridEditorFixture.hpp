// The whole game as main.cpp builds it over a temporary user folder and a temporary copy of the
// data folder (the editors' --data folder), with a geometry editor opened as its scene and
// pointer helpers that go through input routing.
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
#include "engine/ui/Button.hpp"
#include "engine/ui/InputRouter.hpp"
#include "game/GameSetup.hpp"
#include "game/debug/grids/GeometryEditorFrame.hpp"
#include "support/TestFiles.hpp"

namespace grid_editors_test {

inline int line_count(const std::string& text) {
    int n = 1;
    for (char ch : text) n += ch == '\n';
    return n;
}

class GridEditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("grid-editors");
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

    std::string consts_path(const std::string& stem) const { return data_dir_ + "/constants/" + stem + ".consts"; }
    std::string read_consts(const std::string& stem) const { return testfiles::read_text(consts_path(stem)); }
    void write_consts(const std::string& stem, const std::string& text) const {
        testfiles::write_text(consts_path(stem), text);
    }

    template <class T>
    T* open_editor(const std::string& scene, eng::Vector2 window = {1536, 1024}) {
        eng::OS::init_for_tests(root_ + "/user", data_dir_, {});
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(window);
        game::register_game(*tree_);
        tree_->set_current_scene_now(tree_->scenes().instantiate(scene), scene);
        tree_->process_frame(1.0 / 60.0);
        return dynamic_cast<T*>(tree_->get_current_scene());
    }

    void mouse(eng::InputType type, const eng::Vector2& at, bool pressed = false) {
        eng::InputEvent ev;
        ev.type = type;
        ev.position = at;
        if (type == eng::InputType::MouseButton) {
            ev.button = eng::MouseButton::Left;
            ev.pressed = pressed;
        } else {
            ev.button_mask = 1;
        }
        eng::route_input(*tree_, ev);
    }
    // Press at `from`, move in steps to `to`, release there.
    void drag(const eng::Vector2& from, const eng::Vector2& to) {
        mouse(eng::InputType::MouseButton, from, true);
        for (int i = 1; i <= 4; ++i) mouse(eng::InputType::MouseMotion, from + (to - from) * (i / 4.0));
        mouse(eng::InputType::MouseButton, to, false);
    }
    void tap(const eng::Control* c) {
        ASSERT_NE(c, nullptr);
        const eng::Vector2 at = c->get_global_rect().center();
        mouse(eng::InputType::MouseButton, at, true);
        mouse(eng::InputType::MouseButton, at, false);
    }
    eng::Button* button(eng::Node* editor, const std::string& path) {
        return dynamic_cast<eng::Button*>(editor->get_node(path));
    }

    std::string root_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
};

}  // namespace grid_editors_test
