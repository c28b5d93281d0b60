// Every scene file of data/scenes that a player reaches (the menu, the loading screen, the boss
// arena, both battle results, the reward chooser, the upgrade shop, and the run summary), emptied,
// cut in half or filled with random bytes, still opens a screen with a way out: a control on
// screen whose real tap leads on, or the screen's own exit. The older shop is left out: nothing in
// the game opens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputRouter.hpp"
#include "game/GameSetup.hpp"
#include "game/rewards/RewardScreen.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/scenes/Main.hpp"
#include "game/scenes/RunSummaryScreen.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "game/shop/ShopScreen.hpp"
#include "game/ui/HUD.hpp"
#include "support/TestFiles.hpp"

namespace {

namespace fs = std::filesystem;
using eng::Vector2;

class DamagedSceneFiles : public game::testing::ServiceTreeFixture {
protected:
    DamagedSceneFiles() {
        folder_prefix_ = "game-damaged-scenes";
        in_memory_ = true;
        data_files_.clear();
        const fs::path data = fs::path(GAME_SOURCE_DIR) / "data";
        for (const auto& e : fs::recursive_directory_iterator(data))
            if (e.is_regular_file()) data_files_.push_back(fs::relative(e.path(), data).string());
    }

    // The game's tree with stand-ins for the screens a way out leads to (never the one under test).
    void make_tree(const std::string& under_test) {
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size({1536, 1024});
        game::register_game(*tree_);
        for (const char* path : {"scenes/Map", "scenes/Main", "scenes/LoadingScreen", "scenes/RewardScreen",
                                 "scenes/ShopScreen", "scenes/GameOver", "scenes/BattleVictory"})
            if (under_test != path)
                tree_->scenes().add(path, [path] { return std::make_unique<eng::Node>(std::string(path).substr(7)); });
        rs_ = tree_->service<game::RunState>("RunState");
        rs_->new_run();
        for (bool* done : {&rs_->tutorial_completed, &rs_->battle_tutorial_completed, &rs_->reward_tutorial_completed,
                           &rs_->shop_tutorial_completed})
            *done = true;
        rs_->is_first_play = rs_->is_first_battle = rs_->is_first_reward = rs_->is_first_shop = false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    void tap(Vector2 at) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = eng::MouseButton::Left;
        ev.position = at;
        ev.pressed = true;
        eng::route_input(*tree_, ev);
        ev.pressed = false;
        eng::route_input(*tree_, ev);
    }

    game::RunState* rs_ = nullptr;
};

// The control that leads on from a screen, or null for a screen that leaves by itself.
using WayOut = std::function<eng::Control*(eng::Node& scene)>;

template <class T>
T* find(eng::Node& scene) {
    if (auto* s = dynamic_cast<T*>(&scene)) return s;
    return dynamic_cast<T*>(scene.get_node("Root"));
}

TEST_F(DamagedSceneFiles, EveryReachableScreenStillOpensWithAWayOut) {
    const std::string col = "CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap/Buttons/";
    struct Screen {
        const char* name;
        int settle_frames;  // until the way out can be used (intros, the loading bar)
        WayOut way_out;
        const char* leads_to;
    };
    const Screen screens[] = {
        {"Main", 30, [](eng::Node& s) -> eng::Control* { return find<game::Main>(s)->play_button(); },
         "scenes/LoadingScreen"},
        {"LoadingScreen", 200, nullptr, "scenes/Map"},
        {"BossArena", 420, [](eng::Node& s) -> eng::Control* { return find<game::BossArena>(s)->hud->back_button(); },
         "scenes/Map"},
        {"BattleVictory", 60,
         [col](eng::Node& s) -> eng::Control* { return s.get_node_as<eng::Button>(col + "PrimaryButton"); },
         "scenes/RewardScreen"},
        {"GameOver", 60,
         [col](eng::Node& s) -> eng::Control* { return s.get_node_as<eng::Button>(col + "PrimaryButton"); },
         "scenes/Map"},
        {"RewardScreen", 240,
         [](eng::Node& s) -> eng::Control* { return find<game::RewardScreen>(s)->continue_button(); }, "scenes/Map"},
        {"ShopScreen", 30, [](eng::Node& s) -> eng::Control* { return find<game::ShopScreen>(s)->back_button(); },
         "scenes/Map"},
        {"RunSummaryScreen", 10,
         [](eng::Node& s) -> eng::Control* { return find<game::RunSummaryScreen>(s)->_find_play_again_button(); },
         "scenes/Main"},
    };
    std::mt19937 random_bytes(47);
    for (const Screen& screen : screens) {
        const std::string file = data_dir_ + "/scenes/" + screen.name + ".scene";
        const std::string shipped = testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/scenes/" + screen.name + ".scene");
        std::string noise(3000, '\0');
        for (char& c : noise) c = static_cast<char>(random_bytes() & 0xFF);
        const std::pair<const char*, std::string> damages[] = {
            {"emptied", ""}, {"cut in half", shipped.substr(0, shipped.size() / 2)}, {"random bytes", noise}};
        for (const auto& [damage, text] : damages) {
            SCOPED_TRACE(std::string(screen.name) + " " + damage);
            testfiles::write_text(file, text);
            clear_caches();
            const std::string path = std::string("scenes/") + screen.name;
            make_tree(path);
            if (path == "scenes/BattleVictory" || path == "scenes/GameOver") rs_->enter_node(1, "combat");
            if (path == "scenes/RewardScreen") game::RewardScreen::seed_preview_run(*rs_, "combat");
            if (path == "scenes/BossArena") rs_->enter_node(13, "boss");
            std::unique_ptr<eng::Node> made = tree_->scenes().instantiate(path);
            ASSERT_NE(made, nullptr);
            eng::Node& scene = *made;
            tree_->set_current_scene_now(std::move(made), path);
            frames(screen.settle_frames);
            if (screen.way_out) {
                ASSERT_EQ(tree_->get_current_scene_path(), path) << "left before its way out was used";
                eng::Control* out = screen.way_out(scene);
                ASSERT_NE(out, nullptr);
                EXPECT_TRUE(out->is_visible_in_tree());
                const eng::Rect2 r = out->get_global_rect();
                EXPECT_TRUE(r.size.x > 20 && r.size.y > 20 && r.position.x >= 0 && r.position.y >= 0 &&
                            r.right() <= 1536 && r.bottom() <= 1024)
                    << r.position.x << "," << r.position.y << " " << r.size.x << "x" << r.size.y;
                tap(r.center());
            }
            frames(60);  // a screen may leave after a short delay of its own
            EXPECT_EQ(tree_->get_current_scene_path(), screen.leads_to);
            tree_.reset();
        }
        testfiles::write_text(file, shipped);
    }
}

}  // namespace
