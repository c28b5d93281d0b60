// Shared fixture of the save tests: the game's services over a temporary user folder, with a
// signal log, helpers for the three files, and a "second launch" over the same folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestFiles.hpp"
#include "engine/core/ConfigFile.hpp"
#include "engine/core/Notation.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/ui/InputRouter.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/GameSetup.hpp"
#include "game/runstate/RunStateTestSupport.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ServiceTreeFixture.hpp"

namespace savetest {

namespace fs = std::filesystem;

using testfiles::read_text;
using testfiles::write_text;

inline std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The payload keys in their written order.
inline const std::vector<std::string>& payload_keys() {
    static const std::vector<std::string> keys = {
        "lives", "max_lives", "gold", "diamonds", "persisted_gold", "current_battle_start_gold", "world",
        "unlocked_stages", "pending_stage_unlock_notice", "nodes_done", "total_kills", "relics", "tower_upgrades",
        "tower_upgrade_levels", "last_battle_diamonds_gained", "next_battle_start_gold_bonus", "phoenix_used",
        "map_data", "node_cache", "current_node_id", "node_stars", "current_node_lives_lost", "current_node_replay",
        "current_battle_replay_diamond_fraction", "debug_unlocked_towers_override", "is_first_play",
        "tutorial_completed", "is_first_battle", "battle_tutorial_completed", "is_first_reward",
        "reward_tutorial_completed", "is_first_shop", "shop_tutorial_completed", "iap_ledger",
        "pending_reward_node_id", "pending_reward_seed"};
    return keys;
}

class SaveFixture : public game::testing::ServiceTreeFixture {
protected:
    SaveFixture() {
        folder_prefix_ = "game-save";
        checkout_data_ = true;
    }

    void SetUp() override {
        // Memory-backed when the system has it: every save and load syncs files to the disk.
        in_memory_ = !on_disk_;
        ServiceTreeFixture::SetUp();
        if (HasFatalFailure()) return;
        start();
    }

    void TearDown() override {
        eng::OS::set_write_fault_for_tests(eng::WriteFault::None);
        tree.reset();
        ServiceTreeFixture::TearDown();
    }

    // The services in start-up order, as the game creates them.
    void start() {
        tree = std::make_unique<eng::SceneTree>();
        game::add_services(*tree);
        rs = tree->service<game::RunState>("RunState");
        ASSERT_NE(rs, nullptr);
        events.clear();
        rs->gold_changed.connect([this](int v) { events.push_back("gold:" + std::to_string(v)); });
        rs->diamonds_changed.connect([this](int v) { events.push_back("diamonds:" + std::to_string(v)); });
        rs->lives_changed.connect([this](int v) { events.push_back("lives:" + std::to_string(v)); });
        rs->run_started.connect([this] { events.push_back("run_started"); });
        rs->progress_saved.connect([this](bool ok, const std::string& msg) {
            saved.push_back({ok, msg});
        });
    }
    // The program started again over the same user folder.
    void restart() {
        tree.reset();
        rs = nullptr;
        saved.clear();
        start();
    }

    std::string save_file() const { return user_dir_ + "/saves/current_run.cfg"; }
    std::string log_file() const { return user_dir_ + "/logs/save_events.log"; }
    std::string tutorial_file() const { return user_dir_ + "/settings/tutorial.cfg"; }
    std::vector<std::string> log_lines() const { return read_lines(log_file()); }

    // A save file whose payload is the given text in the value notation.
    void write_payload_text(const std::string& payload) {
        write_text(save_file(), "[run]\nsave_version = 1\npayload = " + payload + "\n\n[meta]\ntrigger = \"manual\"\n");
    }
    void write_payload(const eng::Dictionary& payload) {
        write_payload_text(eng::notation::write_pretty(eng::Variant(payload)));
    }
    eng::ConfigFile read_save() const {
        eng::ConfigFile f;
        EXPECT_EQ(f.load(save_file()), eng::Error::OK);
        return f;
    }
    // The saved run's payload (empty when the file holds none).
    eng::Dictionary read_payload() const {
        const eng::Variant payload = read_save().get_value("run", "payload");
        return payload.as_dict();
    }
    std::string saved_trigger() const { return read_save().get_value("meta", "trigger").as_string(); }

    bool route(eng::InputType type) {
        eng::InputEvent ev;
        ev.type = type;
        return eng::route_input(*tree, ev);
    }

    // A run with something in every payload field: the stage map, relics, upgrades and levels,
    // stars, a current node, stage 2 unlocked, a tutorial done and gold written uncommitted.
    void play_a_rich_run() {
        rs->mark_first_play_completed();
        rs->map_data = eng::Dictionary{{"nodes", rstest::make_stage_nodes()}};
        rs->refresh_map_availability();
        rs->add_relic(eng::Variant("iron_will"));
        rs->add_relic(eng::Variant("fire_gem"));
        rs->enter_node(0, "combat");
        rs->lose_lives(2);
        rs->complete_node(0);
        rs->enter_node(1, "combat");
        rs->complete_node(1);
        rs->add_diamonds(321);
        rs->grant_tower_upgrade("glacier", "slow", 1.0, 1.0, 1.0, 1.0, 1.25);
        rs->grant_tower_upgrade("cannon", "damage", 1.2, 1.0);
        rs->total_kills = 42;
        rs->phoenix_used = true;
        rs->unlock_stage(2);
        rs->add_next_battle_start_gold_bonus(35);
        rs->enter_node(4, "combat");
        rs->lose_lives(1);
        rs->current_node_replay = true;
        rs->current_battle_replay_diamond_fraction = 0.4;
        rs->last_battle_diamonds_gained = 7;
        rs->set_debug_unlocked_towers(eng::varr("cannon", "glacier"));
        rs->mark_first_battle_completed();
        rs->gold = 77;  // a direct write, as developer tools do: differs from the persisted gold
    }

    bool on_disk_ = false;  // set before SetUp to work in the real temporary folder
    std::unique_ptr<eng::SceneTree> tree;
    game::RunState* rs = nullptr;
    std::vector<std::string> events;
    std::vector<std::pair<bool, std::string>> saved;  // progress_saved
};

}  // namespace savetest
