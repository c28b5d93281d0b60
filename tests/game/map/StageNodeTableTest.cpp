// The stage map's node table as the game reads it: the built-in copy is the shipped table, a
// damaged MapManager.consts gives that copy (so "Continuar" and every later save keep the player's
// map), a map without nodes never replaces a saved map, and a saved nodes_done is held to the
// nodes of the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/ui/Label.hpp"
#include "game/GameSetup.hpp"
#include "game/map/MapManager.hpp"
#include "game/scenes/Main.hpp"
#include "game/scenes/MapScreen.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"
#include "game/services/StageNodeTable.hpp"
#include "support/TestFiles.hpp"

namespace {

using eng::Variant;
using game::MapManager;
using game::RunState;
using game::StageNodeTable;

class StageNodeTableTest : public game::testing::ServiceTreeFixture {
protected:
    StageNodeTableTest() {
        folder_prefix_ = "game-node-table";
        in_memory_ = true;
        data_files_ = {"constants/GameData.consts", "constants/MapManager.consts", "constants/CombatManager.consts",
                       "scenes/Main.scene", "scenes/LoadingScreen.scene"};
    }

    // The program started over the fixture's folders; nothing loaded yet.
    void start() {
        tree_.reset();
        clear_caches();
        use_folders();
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size({1536, 1024});
        game::register_game(*tree_);
        rs_ = tree_->service<RunState>("RunState");
        rs_->tutorial_completed = true;
        rs_->is_first_play = false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->process_frame(1.0 / 60.0);
    }
    void open(const std::string& path) {
        tree_->set_current_scene_now(tree_->scenes().instantiate(path), path);
        frames(2);
    }
    void click(eng::Control* c) {
        eng::InputEvent ev;
        ev.type = eng::InputType::MouseButton;
        ev.button = eng::MouseButton::Left;
        ev.position = c->get_global_rect().center();
        ev.pressed = true;
        eng::route_input(*tree_, ev);
        ev.pressed = false;
        eng::route_input(*tree_, ev);
    }
    game::MapScreen* map_screen() const { return dynamic_cast<game::MapScreen*>(tree_->get_current_scene()); }

    std::string consts_path() const { return data_dir_ + "/constants/MapManager.consts"; }
    std::string save_path() const { return user_dir_ + "/saves/current_run.cfg"; }
    eng::Dictionary saved_payload() const {
        eng::ConfigFile f;
        EXPECT_EQ(f.load(save_path()), eng::Error::OK);
        const Variant payload = f.get_value("run", "payload");
        return payload.as_dict();
    }
    size_t saved_node_count() const {
        const Variant nodes = saved_payload().get("map_data").get("nodes");
        return nodes.as_array().size();
    }

    RunState* rs_ = nullptr;
};

// The built-in copy declares what the shipped file declares, value for value.
TEST_F(StageNodeTableTest, BuiltInCopyIsTheShippedTable) {
    eng::ConstantsFile shipped, builtin;
    ASSERT_EQ(shipped.load(std::string(GAME_SOURCE_DIR) + "/data/constants/MapManager.consts"), eng::Error::OK);
    ASSERT_EQ(builtin.parse(StageNodeTable::builtin_text(), "built-in"), eng::Error::OK);
    EXPECT_EQ(builtin.get_names(), shipped.get_names());
    for (const std::string& name : shipped.get_names()) EXPECT_EQ(builtin.get_value(name), shipped.get_value(name)) << name;
}

// Whatever is wrong with the file, the map has the fourteen shipped nodes (13 towards progress),
// and one line says so; a readable table is taken as it is.
TEST_F(StageNodeTableTest, ADamagedTableGivesTheShippedNodes) {
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
        size_t nodes;
    };
    const Case cases[] = {
        {"empty", "", 14},
        {"no file", nullptr, 14},
        {"garbage", "\x01\x7f const NODE_SPECS: Array = [ { \"id\": ", 14},
        {"an empty list", "const NODE_SPECS: Array = []\n", 14},
        {"rows without ids", "const NODE_SPECS: Array = [{ \"type\": \"combat\" }, 7]\n", 14},
        {"a readable table of two",
         "const NODE_SPECS: Array = [{ \"id\": 0, \"type\": \"combat\" }, { \"id\": 1, \"type\": \"shop\" }]\n"
         "const NODE_COLORS: Dictionary = {}\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text) testfiles::write_text(consts_path(), c.text);
        else std::filesystem::remove(consts_path());
        clear_caches();
        eng::LogCapture log;
        EXPECT_EQ(MapManager::NODE_SPECS().size(), c.nodes);
        EXPECT_EQ(StageNodeTable::uses_builtin_specs(), c.nodes == 14);
        EXPECT_EQ(StageNodeTable::progress_node_count(), c.nodes == 14 ? 13 : 1);
        size_t fallback_lines = 0;
        for (const std::string& l : log.lines()) fallback_lines += l.find("tabla de nodos por defecto") != std::string::npos;
        EXPECT_EQ(fallback_lines, c.nodes == 14 ? 1u : 0u);
        MapManager::NODE_SPECS();  // read again: no second line
        for (const std::string& l : log.lines()) fallback_lines -= l.find("tabla de nodos por defecto") != std::string::npos;
        EXPECT_EQ(fallback_lines, 0u);
    }
}

// A played map is saved; the table file is then emptied and the game started again: the menu's
// "Continuar" opens the same fourteen nodes, and the map's own save keeps them in the file.
TEST_F(StageNodeTableTest, ContinuarOverAnEmptyTableKeepsTheSavedMap) {
    start();
    rs_->new_run();
    open("scenes/Map");
    rs_->enter_node(0, "combat");
    rs_->complete_node(0);
    ASSERT_EQ(saved_node_count(), 14u);

    testfiles::write_text(consts_path(), "");
    start();
    open(game::Main::SCENE_PATH);
    auto* menu = dynamic_cast<game::Main*>(tree_->get_current_scene());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->play_button()->get_text(), "Continuar");
    click(menu->play_button());
    for (int i = 0; i < 300 && !map_screen(); ++i) frames(1);
    ASSERT_NE(map_screen(), nullptr);
    frames(2);
    EXPECT_EQ(map_screen()->get_map_manager()->nodes().size(), 14u);
    EXPECT_TRUE(rs_->is_node_completed(0));
    click(map_screen()->get_save_button());
    frames(2);
    EXPECT_EQ(saved_node_count(), 14u);
    EXPECT_TRUE(rs_->is_node_completed(0));
}

// A map that lost its nodes in memory is never written over a saved map with nodes; the rest of
// the run is saved as usual. With no saved map there is nothing to keep.
TEST_F(StageNodeTableTest, AMapWithoutNodesNeverReplacesASavedMap) {
    start();
    rs_->new_run();
    open("scenes/Map");
    ASSERT_TRUE(rs_->save_progress("test"));
    ASSERT_EQ(saved_node_count(), 14u);

    rs_->map_data = eng::Dictionary{{"nodes", Variant(eng::Array{})}};
    rs_->gold = 321;
    eng::LogCapture log;
    ASSERT_TRUE(rs_->save_progress("test"));
    EXPECT_EQ(saved_node_count(), 14u);
    EXPECT_EQ(saved_payload().get("gold").as_int(), 321);
    EXPECT_FALSE(log.lines().empty());

    rs_->new_run();  // a fresh run has no map at all, and saves so
    rs_->map_data = eng::Dictionary{{"nodes", Variant(eng::Array{})}};
    ASSERT_TRUE(rs_->save_progress("test"));
    EXPECT_EQ(saved_node_count(), 0u);
}

// A saved count of nodes done beyond the map (or below zero) is held to the map's 13 nodes, and
// the map's counter shows what it holds.
TEST_F(StageNodeTableTest, SavedNodesDoneIsHeldToTheMap) {
    for (const auto& [stored, held] : {std::pair{500, 13}, std::pair{13, 13}, std::pair{4, 4}, std::pair{-3, 0}}) {
        SCOPED_TRACE(stored);
        start();
        rs_->new_run();
        rs_->nodes_done = 2;
        ASSERT_TRUE(rs_->save_progress("test"));
        eng::ConfigFile f;
        ASSERT_EQ(f.load(save_path()), eng::Error::OK);
        const Variant payload = f.get_value("run", "payload");
        eng::Dictionary p = payload.as_dict();
        p.set("nodes_done", Variant(stored));
        f.set_value("run", "payload", Variant(p));
        ASSERT_EQ(f.save(save_path()), eng::Error::OK);

        start();
        rs_->load_progress();
        EXPECT_EQ(rs_->nodes_done, held);
        open("scenes/Map");
        EXPECT_EQ(map_screen()->get_nodes_label()->get_text().rfind("NODOS " + std::to_string(held) + "/13", 0), 0u)
            << map_screen()->get_nodes_label()->get_text();
    }
}

}  // namespace
