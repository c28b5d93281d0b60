// Shared rig of the map tests: the real game tree (services and scenes) driven by a headless
// application at 1536x1024, with a temporary user data folder per test, fixed 1/60 s frames,
// taps, and screenshots under TEST_ARTIFACTS_DIR.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/platform/App.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/GameSetup.hpp"
#include "game/map/MapManager.hpp"
#include "game/scenes/MapScreen.hpp"
#include "game/services/RunState.hpp"

namespace maptest {

// Stands in for a node screen that is not part of this test.
class StubScreen : public eng::Node2D {
public:
    using eng::Node2D::Node2D;
};

struct MapRig : ::testing::Test {
    std::unique_ptr<eng::App> app;
    std::unique_ptr<eng::SceneTree> tree;
    std::filesystem::path dir;

    static std::filesystem::path test_dir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::path(TEST_ARTIFACTS_DIR) / "map" / (std::string(info->test_suite_name()) + "." + info->name());
    }

    void SetUp() override {
        dir = test_dir();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::OS::init_for_tests((dir / "user").string(), std::string(GAME_SOURCE_DIR) + "/data");
        start_app(1536, 1024);
    }
    void TearDown() override {
        tree.reset();
        app.reset();
    }

    void start_app(int w, int h) {
        tree.reset();
        app.reset();
        eng::AppOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        app = std::make_unique<eng::App>(o);
        ASSERT_TRUE(app->init());
        tree = std::make_unique<eng::SceneTree>();
        tree->set_viewport_size(app->viewport_size());
        game::register_game(*tree);
        // Battle and the other node screens are stand-ins here, unless they are registered.
        for (const char* path : {"scenes/CombatScene", "scenes/Main"})
            if (!tree->scenes().has(path))
                tree->scenes().add(path, [path] { return std::make_unique<StubScreen>(std::string(path)); });
    }

    game::RunState& rs() { return *tree->service<game::RunState>("RunState"); }

    // Opens the map as the game does after the loading screen.
    game::MapScreen* open_map() {
        tree->set_current_scene_now(tree->scenes().instantiate("scenes/Map"), "scenes/Map");
        return screen();
    }
    game::MapScreen* screen() const { return dynamic_cast<game::MapScreen*>(tree->get_current_scene()); }
    game::MapManager* map() const { return screen() ? screen()->get_map_manager() : nullptr; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame(*tree, 1.0 / 60.0);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    void send(eng::InputType type, const eng::Vector2& p, bool pressed) {
        eng::InputEvent ev;
        ev.type = type;
        ev.position = p;
        ev.button = type == eng::InputType::MouseButton ? eng::MouseButton::Left : eng::MouseButton::None;
        ev.pressed = pressed;
        app->dispatch(*tree, ev);
    }
    void move_to(const eng::Vector2& p) { send(eng::InputType::MouseMotion, p, false); }
    // A press and its release, without running a frame (a scene change waits for the frame's end).
    void click(const eng::Vector2& p) {
        move_to(p);
        send(eng::InputType::MouseButton, p, true);
        send(eng::InputType::MouseButton, p, false);
    }
    void tap(const eng::Vector2& p) {
        click(p);
        frames(1);
    }

    std::string shot(const std::string& name) {
        frames(1);
        eng::Image img = app->device()->read_pixels();
        std::filesystem::create_directories(std::filesystem::path(TEST_ARTIFACTS_DIR) / "map");
        std::string path = (std::filesystem::path(TEST_ARTIFACTS_DIR) / "map" / name).string();
        EXPECT_EQ(img.save_png(path), eng::Error::OK);
        return path;
    }

    // A run with the first-play tutorial already behind it.
    void tutorial_done() {
        rs().tutorial_completed = true;
        rs().is_first_play = false;
    }
};

}  // namespace maptest
