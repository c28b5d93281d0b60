// Shared fixture of the start-screen tests: the game's services and scenes over a temporary user
// folder and the repository's data folder, the menu as the current scene, fixed 1/60 s frames,
// pointer and key helpers, and a headless renderer for screenshots.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/TestFiles.hpp"
#include "engine/core/ConfigFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/GameSetup.hpp"
#include "game/scenes/LoadingScreen.hpp"
#include "game/scenes/Main.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"

namespace menutest {

namespace fs = std::filesystem;

using testfiles::read_text;
using testfiles::write_text;

// A stand-in for the map screen when it is not registered in this build.
class MapStandIn : public eng::Node {
public:
    MapStandIn() : eng::Node("MapStandIn") {}
};

class MenuFixture : public game::testing::ServiceTreeFixture {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    MenuFixture() {
        folder_prefix_ = "game-menu";
        checkout_data_ = true;
        in_memory_ = true;
    }

    void SetUp() override {
        ServiceTreeFixture::SetUp();
        if (HasFatalFailure()) return;
        make_tree();
    }

    void TearDown() override {
        tree.reset();
        ServiceTreeFixture::TearDown();
    }

    // The program as it starts: services, scenes, no current scene yet.
    void make_tree(eng::Vector2 viewport = {1536, 1024}) {
        tree.reset();
        tree = std::make_unique<eng::SceneTree>();
        tree->set_viewport_size(viewport);
        game::register_game(*tree);
        if (!tree->scenes().has("scenes/Map"))
            tree->scenes().add("scenes/Map", [] { return std::unique_ptr<eng::Node>(std::make_unique<MapStandIn>()); });
        rs = tree->service<game::RunState>("RunState");
        audio = tree->service<game::AudioManager>("AudioManager");
        ASSERT_NE(rs, nullptr);
    }

    // Opens a registered scene as the game does at start-up.
    eng::Node* open(const std::string& path) {
        tree->set_current_scene_now(tree->scenes().instantiate(path), path);
        return tree->get_current_scene();
    }
    game::Main* open_menu() {
        auto* m = dynamic_cast<game::Main*>(open(game::Main::SCENE_PATH));
        EXPECT_NE(m, nullptr);
        return m;
    }
    game::Main* menu() const { return dynamic_cast<game::Main*>(tree->get_current_scene()); }
    game::LoadingScreen* loading() const { return dynamic_cast<game::LoadingScreen*>(tree->get_current_scene()); }

    void frames(int n, double dt = FRAME) {
        for (int i = 0; i < n; ++i) tree->process_frame(dt);
    }

    bool send(const eng::InputEvent& ev) { return eng::route_input(*tree, ev); }
    void move_to(eng::Vector2 p) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseMotion;
        ev.position = p;
        send(ev);
    }
    void click(eng::Vector2 p) {
        move_to(p);
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = eng::MouseButton::Left;
        ev.position = p;
        ev.pressed = true;
        send(ev);
        ev.pressed = false;
        send(ev);
    }
    bool key(eng::Key k) {
        eng::InputEvent ev;
        ev.type = eng::InputType::Key;
        ev.key = k;
        ev.pressed = true;
        return send(ev);
    }
    static eng::Vector2 center_of(const eng::Control* c) { return c->get_screen_rect().center(); }

    std::string save_file() const { return user_dir_ + "/saves/current_run.cfg"; }
    // The first set-aside copy of a damaged save in a fresh user folder.
    std::string copy_file() const { return user_dir_ + "/saves/current_run.cfg.unreadable.1"; }
    std::string settings_file() const { return user_dir_ + "/settings.cfg"; }

    // Draws the current tree headless and writes it under the test artefacts folder.
    eng::Image screenshot(const std::string& name) {
        eng::Vector2 vp = tree->get_viewport_size();
        auto dev = eng::RenderDevice::create_offscreen(int(vp.x), int(vp.y));
        dev->set_linear_filter(true);
        eng::Renderer renderer(dev.get());
        renderer.draw(*tree);
        eng::Image img = dev->read_pixels();
        fs::create_directories(TEST_ARTIFACTS_DIR);
        EXPECT_EQ(img.save_png(std::string(TEST_ARTIFACTS_DIR) + "/" + name), eng::Error::OK);
        return img;
    }

    std::unique_ptr<eng::SceneTree> tree;
    game::RunState* rs = nullptr;
    game::AudioManager* audio = nullptr;
};

}  // namespace menutest
