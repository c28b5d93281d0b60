// A fresh tree for the battle controller's tests: GameData, ElementData, RunState and
// DisplayProfile over a temporary copy of the game data folder (constants and the HUD layout),
// a battle scene root as the current scene, and a CombatManager under it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestFiles.hpp"
#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"

namespace combat_test {

using testfiles::read_text;
using testfiles::write_text;

// A walking actor that records how the controller re-paths it.
class FakeEnemy : public eng::Node2D, public game::RouteFollower, public game::DepthSortable {
public:
    explicit FakeEnemy(int route) : eng::Node2D("Enemy"), route_index(route) {}
    int route_index;
    game::WorldRoute route;
    int repaths = 0;
    bool last_keep_progress = false;
    int depth_sorts = 0;
    int get_route_index() const override { return route_index; }
    void set_debug_path(const game::WorldRoute& points, bool keep_progress, int new_route_index) override {
        // An empty route is ignored as a whole: neither the route nor the repath count changes.
        if (points.empty()) return;
        route = points;
        last_keep_progress = keep_progress;
        // A negative index means that the actor keeps its present route number.
        if (new_route_index >= 0) route_index = new_route_index;
        ++repaths;
    }
    void sync_depth_sort() override { ++depth_sorts; }
};

// Stands in for a mage where a test needs just a node whose depth sorting can be counted.
class FakeMage : public eng::Node2D, public game::DepthSortable {
public:
    FakeMage() : eng::Node2D("Tower") {}
    int depth_sorts = 0;
    void sync_depth_sort() override { ++depth_sorts; }
};

// Tests reach the controller through run_state_, scene_ and cm_, which are non-owning pointers
// into tree_. They are valid as long as that tree lives, and start_tree refreshes them when it
// builds a new one.
class CombatFixture : public game::testing::ServiceTreeFixture {
protected:
    CombatFixture() {
        // Set in the constructor because the base SetUp, which runs later, needs the folder prefix
        // and the file list.
        folder_prefix_ = "game-combat";
        data_files_ = {"constants/GameData.consts", "constants/CombatManager.consts",
                       "resources/ui/battle_hud_layout.cfg"};
    }

    void SetUp() override {
        ServiceTreeFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the tree would be built on an incomplete data folder.
        if (HasFatalFailure()) return;
        start_tree();
    }

    // Can be called again with another viewport to start over on a new tree. GameData comes first
    // because ElementData receives its pointer, and the controller comes last, once services and
    // scene are in place.
    void start_tree(eng::Vector2 viewport = {1536, 1024}) {
        tree_ = std::make_unique<eng::SceneTree>();
        tree_->set_viewport_size(viewport);
        game_data_ = tree_->add_service(std::make_unique<game::GameData>());
        tree_->add_service(std::make_unique<game::ElementData>(game_data_));
        run_state_ = tree_->add_service(std::make_unique<game::RunState>());
        tree_->add_service(std::make_unique<game::DisplayProfile>());
        auto scene = std::make_unique<eng::Node2D>("CombatScene");
        // The raw pointer is taken before the move, after which the local unique_ptr is null.
        scene_ = scene.get();
        tree_->set_current_scene_now(std::move(scene), "scenes/CombatScene");
        cm_ = scene_->add_child(std::make_unique<game::CombatManager>());
        // A fixed seed makes random rolls repeat from run to run.
        cm_->rng().set_seed(7);
    }

    // The run stands before battle `battle` of the stage (battle - 1 battles completed).
    void set_battle(int battle, int depth, int world = 1) {
        // Starting from an empty cache drops the battles of an earlier call, so the helper can be
        // used several times in one test.
        run_state_->node_cache = eng::Dictionary{};
        // For battle 4 this writes the completed nodes 100, 101 and 102; for battle 1 it writes
        // none.
        for (int k = 0; k < battle - 1; ++k)
            run_state_->node_cache.set(100 + k, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}});
        run_state_->current_node_id = -1;
        run_state_->nodes_done = depth;
        run_state_->world = world;
    }

    // Waves of a battle as the setup makes them.
    void generate(const std::string& type, int battle, int depth, int world = 1) {
        set_battle(battle, depth, world);
        cm_->node_data = eng::Dictionary{{"type", type}};
        // Clears the factors of an earlier call before the layout and the route balance are made
        // again; the waves are generated after the layout is known.
        cm_->reset_wave_factors();
        cm_->setup_battle_layout();
        cm_->_generate_rounds();
        cm_->_configure_route_balance();
    }

    const eng::Dictionary& wave(size_t i) const { return cm_->rounds.at(i).as_dict(); }
    // A missing key reads as -1, which no valid wave value equals, so an absent entry fails the
    // comparison.
    double wave_f(size_t i, const char* key) const { return wave(i).get(key, eng::Variant()).as_float(-1); }
    int64_t wave_i(size_t i, const char* key) const { return wave(i).get(key, eng::Variant()).as_int(-1); }
    // Copies the entries into plain strings, so that a test can compare the list with a literal in
    // one step.
    std::vector<std::string> wave_list(size_t i, const char* key) const {
        std::vector<std::string> out;
        for (const eng::Variant& v : wave(i).get_array(key)) out.push_back(v.as_string());
        return out;
    }

    void resize(eng::Vector2 size) { tree_->set_viewport_size(size); }
    std::string consts_path() const { return data_dir_ + "/constants/CombatManager.consts"; }
    std::string hud_layout_path() const { return data_dir_ + "/resources/ui/battle_hud_layout.cfg"; }

    // Null until start_tree has run; the tree owns the objects behind these pointers.
    game::RunState* run_state_ = nullptr;
    eng::Node2D* scene_ = nullptr;
    game::CombatManager* cm_ = nullptr;
};

}  // namespace combat_test
