// The boss arena as the map opens it: a fresh tree with the game's services and classes over a
// temporary copy of the game data folder (no intro or outro video, as in the repository), the
// boss node seeded as the current node, stand-ins for the screens the arena leads to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/ui/Label.hpp"
#include "game/GameSetup.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/scenes/BattleScenes.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/HUD.hpp"
#include "support/TestFiles.hpp"

namespace arena_test {

// Gives each test a private data folder and a scene tree that moves only when the test steps it.
// SetUp prepares the folder, the caches and the class registry, but there is no tree until start()
// runs, so every other helper needs start() first. The tree owns the nodes and services behind the
// raw pointers start() fills, so they must not be used once the tree, or the scene they belong to,
// is gone. Time passes in fixed frames and input goes through the router, which leaves results
// independent of the machine's speed.
class BossArenaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("game-arena");
        ASSERT_FALSE(root_.empty());
        data_dir_ = root_ + "/data";
        // Only the listed files are copied. A test may rewrite its copy before start() without
        // touching the shared game data.
        testfiles::copy_game_data(data_dir_, {"constants/GameData.consts", "constants/CombatManager.consts",
                                              "constants/MapManager.consts", "constants/BossArena.consts",
                                              "resources/ui/battle_hud_layout.cfg", "scenes/BossArena.scene"});
        std::filesystem::create_directories(root_ + "/user");
        // The caches are static and outlive a test, while each test has its own folder; without
        // this a file parsed by an earlier test could be served here.
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
        game::register_classes();
    }

    void TearDown() override {
        // The tree goes first, while the files and caches its nodes came from still exist.
        tree_.reset();
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
        std::error_code ec;
        // The error_code overload reports a failed removal in ec instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(root_, ec);
    }

    // The arena of the boss node (battle 12), with these user arguments.
    void start(const std::vector<std::string>& args = {"--battle-test=12"}, eng::Vector2 viewport = {1536, 1024}) {
        // Folders and arguments are set before the services and the scene are created, so that
        // those find this test's data.
        eng::OS::init_for_tests(root_ + "/user", data_dir_, args);
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(viewport);
        game::add_services(*tree_);
        run_state_ = tree_->service<game::RunState>("RunState");
        run_state_->is_first_battle = false;
        game::register_battle_scenes(tree_->scenes());
        for (const char* path : {"scenes/Map", "scenes/BattleVictory", "scenes/Victory", "scenes/GameOver"})
            tree_->scenes().add(path, [path] { return std::make_unique<eng::Node>(std::string(path).substr(7)); });
        tree_->set_current_scene_now(tree_->scenes().instantiate("scenes/BossArena"), "scenes/BossArena");
        arena_ = dynamic_cast<game::BossArena*>(tree_->get_current_scene());
        // A failed assertion leaves only start(), not the calling test; combat_ and hud_ then keep
        // their previous values.
        ASSERT_NE(arena_, nullptr);
        combat_ = arena_->combat;
        hud_ = arena_->hud;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a product such as 83.999 still
    // gives 84 frames.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    // Until the intro has ended and its fade and reveal have run.
    void pass_intro() {
        // Waits for both the finished flag and the removal of the intro layer, for at most 600
        // frames (10 s).
        for (int i = 0; i < 600 && (!arena_->is_intro_finished() || arena_->intro_layer()); ++i) frames(1);
        ASSERT_TRUE(arena_->is_intro_finished());
    }

    // One wave holding the boss alone, so a test reaches it quickly.
    void boss_only_waves(double hp = 1000.0) {
        // Replaces the whole wave list, so call it after start() and before the intro ends, since
        // the first wave starts then.
        combat_->rounds = {eng::Variant(eng::Dictionary{{"enemy_types", eng::varr("dorazuv")},
                                                        {"elements", eng::varr("fire")},
                                                        {"hp", hp},
                                                        {"count", 1},
                                                        {"speed", 40.0},
                                                        {"spawn_interval", 1.22},
                                                        {"leak_damage", 4},
                                                        {"hint", ""}})};
    }

    game::BossDorazuv* wait_for_boss() {
        // Steps before looking, for up to 900 frames (15 s), and returns in the very frame the
        // boss appears; null means it never came.
        for (int i = 0; i < 900; ++i) {
            frames(1);
            for (const auto& c : combat_->enemy_container->get_children())
                if (auto* b = dynamic_cast<game::BossDorazuv*>(c.get())) return b;
        }
        return nullptr;
    }

    void press(eng::Vector2 at, eng::MouseButton button = eng::MouseButton::Left, bool pressed = true) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = button;
        ev.pressed = pressed;
        ev.position = at;
        eng::route_input(*tree_, ev);
    }
    // Press and release are routed with no frame between them, so work the game defers to a frame
    // needs frames() afterwards.
    void tap(eng::Vector2 at) {
        press(at);
        press(at, eng::MouseButton::Left, false);
    }

    std::string current_scene_name() const {
        eng::Node* n = tree_->get_current_scene();
        return n ? n->get_name() : "";
    }

    std::string root_, data_dir_;
    std::unique_ptr<eng::SceneTree> tree_;
    game::RunState* run_state_ = nullptr;
    game::BossArena* arena_ = nullptr;
    game::CombatManager* combat_ = nullptr;
    game::HUD* hud_ = nullptr;
};

}  // namespace arena_test
