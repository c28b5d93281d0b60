// Shared fixture of the run-state tests: a fresh tree with GameData, ElementData and a RunState
// that records its save calls, a signal log, and the fourteen-node stage map.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OS.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

namespace rstest {

// Records what would have been written, instead of writing files.
class RecordingRunState : public game::RunState {
public:
    // One entry for each call, in call order, so a test can check both how often and why a save
    // was asked for.
    std::vector<std::string> saves;  // triggers of save_progress
    int progression_writes = 0;
    int save_clears = 0;
    bool saved_file = false;

    // Reports success but leaves saved_file alone, so has_saved_progress stays false after a save
    // until a test sets the flag itself.
    bool save_progress(const std::string& trigger) override {
        saves.push_back(trigger);
        return true;
    }
    bool save_progression() override {
        ++progression_writes;
        return true;
    }
    // Counts the call even when no save is flagged, and drops the flag so that has_saved_progress
    // answers false afterwards.
    void clear_saved_progress() override {
        ++save_clears;
        saved_file = false;
    }
    bool has_saved_progress() const override { return saved_file; }
};

// The stage map: ids 0..13 in map order.
inline eng::Array make_stage_nodes() {
    struct Row {
        int id;
        const char* type;
        bool starts_available;
        std::vector<int> requires_ids, connections;
    };
    // Most nodes form a chain through connections, with a branch at 8 to nodes 2 and 9. Only 11,
    // 12 and 13 also name required nodes: the boss at 13 lists both 11 and the elite at 12.
    const Row rows[] = {
        {0, "combat", false, {}, {1}},    {1, "combat", false, {}, {4}},     {2, "event", false, {}, {10}},
        {3, "shop", true, {}, {11}},      {4, "combat", false, {}, {5}},     {5, "combat", false, {}, {6}},
        {6, "combat", false, {}, {7}},    {7, "combat", false, {}, {8}},     {8, "combat", false, {}, {2, 9}},
        {9, "combat", false, {}, {10}},   {10, "combat", false, {}, {3, 11}}, {11, "combat", false, {10}, {12, 13}},
        {12, "elite", false, {11}, {13}}, {13, "boss", false, {11, 12}, {}},
    };
    eng::Array nodes;
    for (const Row& s : rows) {
        eng::Array req, con;
        for (int r : s.requires_ids) req.emplace_back(r);
        for (int c : s.connections) con.emplace_back(c);
        // Only node 0 and the shop at 3 begin open. The locked flag below is written as the exact
        // opposite, so a fresh map never holds a node that is both or neither.
        bool open = s.id == 0 || s.starts_available;
        eng::Dictionary n;
        n.set("id", s.id);
        n.set("type", s.type);
        n.set("label", s.id == 0 ? "Inicio" : "");
        n.set("marker_color", eng::Color(1, 1, 1, 1));
        n.set("map_pos_px", eng::Vector2(100.0 * s.id, 500.0));
        n.set("node_size_px", 64.0);
        n.set("visited", false);
        n.set("available", open);
        n.set("locked", !open);
        n.set("starts_available", s.starts_available);
        n.set("requires", std::move(req));
        n.set("connections", std::move(con));
        nodes.push_back(std::move(n));
    }
    return nodes;
}

// The tree owns the services; data, elements and rs are plain pointers into it, valid from SetUp
// until TearDown resets the tree.
struct RunStateFixture : ::testing::Test {
    std::unique_ptr<eng::SceneTree> tree;
    game::GameData* data = nullptr;
    game::ElementData* elements = nullptr;
    RecordingRunState* rs = nullptr;
    std::vector<std::string> events;

    // The order matters: the folder is emptied first so nothing from an earlier execution is left
    // in it, OS gets its paths before any service exists, and GameData comes before ElementData,
    // which takes its pointer.
    void SetUp() override {
        auto dir = std::filesystem::path(TEST_ARTIFACTS_DIR) / "runstate" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::OS::init_for_tests(dir.string(), std::string(GAME_SOURCE_DIR) + "/data");
        tree = std::make_unique<eng::SceneTree>();
        data = tree->add_service(std::make_unique<game::GameData>());
        elements = tree->add_service(std::make_unique<game::ElementData>(data));
        auto r = std::make_unique<RecordingRunState>();
        r->set_name("RunState");
        rs = tree->add_service(std::move(r));
        // A fixed seed makes the random draws of a test the same in every execution.
        rs->rng().set_seed(12345);
        // The log is connected after the service joins the tree, so it holds only what is emitted
        // from here on. Entries are plain text such as "gold:77", which lets a test compare the
        // whole sequence at once.
        rs->gold_changed.connect([this](int v) { events.push_back("gold:" + std::to_string(v)); });
        rs->diamonds_changed.connect([this](int v) { events.push_back("diamonds:" + std::to_string(v)); });
        rs->lives_changed.connect([this](int v) { events.push_back("lives:" + std::to_string(v)); });
        rs->run_started.connect([this] { events.push_back("run_started"); });
        rs->relic_added.connect([this](const eng::Dictionary& r) {
            events.push_back("relic:" + r.get("id", eng::Variant("")).as_string());
        });
    }
    void TearDown() override { tree.reset(); }

    // A stage map with the first-play tutorial done, as in every run after the first.
    void use_stage_map(bool tutorial_done = true) {
        rs->tutorial_completed = tutorial_done;
        rs->is_first_play = !tutorial_done;
        rs->map_data = eng::Dictionary{{"nodes", make_stage_nodes()}};
        // The new map carries only its starting flags; this call brings them in line with the
        // run's state.
        rs->refresh_map_availability();
    }
    // Uses the id as an array index, which works because the stage map lists ids 0 to 13 in order.
    // The reference points into rs->map_data and must not be kept once the map is replaced.
    const eng::Dictionary& node(int id) const {
        return rs->map_data.get_array("nodes").at(static_cast<size_t>(id)).as_dict();
    }
    bool available(int id) const { return node(id).get_bool("available"); }
    bool locked(int id) const { return node(id).get_bool("locked"); }
    bool visited(int id) const { return node(id).get_bool("visited"); }
    // Looks in a newly built map and not in the run's, so the answer does not depend on what a
    // test did to map_data.
    static std::string type_of(int id) {
        const eng::Array nodes = make_stage_nodes();
        return nodes.at(static_cast<size_t>(id)).get("type", eng::Variant("")).as_string();
    }
    // Enters and wins a node without losing lives.
    void play_and_win(int id) {
        rs->enter_node(id, type_of(id));
        rs->complete_node(id);
    }
};

}  // namespace rstest
