// The whole game as main.cpp builds it (services, classes, scenes) over a temporary user folder
// and a temporary copy of the data folder, which the developer tools use as their --data folder:
// their saves rewrite the copy, never the checkout's data/. Frames are fixed 1/60 s and input
// goes through the engine's routing, as real presses do.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/InputRouter.hpp"
#include "game/GameSetup.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "support/TestFiles.hpp"

namespace testfiles {

class ToolTreeFixture : public game::testing::ServiceTreeFixture {
protected:
    explicit ToolTreeFixture(const std::string& folder_prefix) {
        folder_prefix_ = folder_prefix;
        data_files_.clear();  // the whole data folder is copied below
    }

    void SetUp() override {
        ServiceTreeFixture::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/data", data_dir_,
                              std::filesystem::copy_options::recursive);
    }

    // A new tree with everything register_game puts in it, over the fixture's folders.
    void start_game(eng::Vector2 viewport = {1536, 1024}, const std::vector<std::string>& args = {}) {
        use_folders(args);
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(viewport);
        game::register_game(*tree_);
        run_state_ = tree_->service<game::RunState>("RunState");
        game_data_ = tree_->service<game::GameData>("GameData");
    }

    // The scene at `path` current, after `settle_frames` frames; null when it is not a T.
    template <class T = eng::Node>
    T* open_scene(const std::string& path, int settle_frames = 1) {
        tree_->set_current_scene_now(tree_->scenes().instantiate(path), path);
        frames(settle_frames);
        return dynamic_cast<T*>(tree_->get_current_scene());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }

    bool route(const eng::InputEvent& ev) { return eng::route_input(*tree_, ev); }
    bool key(eng::Key k, bool shift = false, bool ctrl = false, bool echo = false) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Key;
        ev.key = k;
        ev.pressed = true;
        ev.shift = shift;
        ev.ctrl = ctrl;
        ev.echo = echo;
        return route(ev);
    }

    // Files of the data copy, by their paths inside it.
    std::string data_path(const std::string& rel) const { return data_dir_ + "/" + rel; }
    std::string read(const std::string& rel) const { return read_text(data_path(rel)); }
    void write(const std::string& rel, const std::string& text) const { write_text(data_path(rel), text); }

    game::RunState* run_state_ = nullptr;
};

}  // namespace testfiles
