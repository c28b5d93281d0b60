// older::RunState: the run state of an earlier, smaller design, kept as a self-contained module
// that nothing registers as a service. Lives, gold, relics and the tower multipliers of one run
// (a new run clears the multipliers too), a node cache and a map whose completion opens the
// linked nodes at once. No diamonds, saving, stars, stages or tutorials.
#pragma once

#include <string>

#include "engine/core/Variant.hpp"
#include "engine/scene/Signal.hpp"

namespace game::older {

class RunState {
public:
    static constexpr int64_t GOLD_MAX = 9999;

    int lives = 20;
    int max_lives = 20;
    int64_t gold = 100;
    int world = 1;
    int nodes_done = 0;
    int total_kills = 0;
    eng::Array relics;              // relic records, each with "id"
    eng::Dictionary tower_upgrades;  // tower id -> {dmg_mul, rate_mul}
    bool phoenix_used = false;
    eng::Dictionary map_data;    // {"nodes": [{id, connections, visited, available, locked, ...}]}
    eng::Dictionary node_cache;  // node id -> {entered, completed, type}
    int current_node_id = -1;

    // The ten relics of the earlier design; nothing reads them.
    static const eng::Array& ALL_RELICS();
    // The towers the berserker relic strengthens.
    static const std::vector<std::string>& BERSERKER_TOWERS();

    eng::Signal<int> lives_changed;
    eng::Signal<int> gold_changed;
    eng::Signal<eng::Dictionary> relic_added;
    eng::Signal<> run_started;

    void new_run();
    void add_gold(int64_t amount);
    bool spend_gold(int64_t amount);
    void add_lives(int amount);
    void lose_lives(int amount);

    bool has_relic(const std::string& id) const;
    void add_relic(const eng::Dictionary& relic);

    void apply_upgrade(const std::string& tower_type, double dmg_mul, double rate_mul);
    double get_tower_dmg_mul(const std::string& tower_type) const;
    double get_tower_rate_mul(const std::string& tower_type) const;

    void cache_node(int id, const std::string& type);
    void complete_node(int id);
    bool is_node_completed(int id) const;
    // The map node of current_node_id; an empty record when there is none.
    eng::Dictionary get_current_node() const;

private:
    void _apply_relic(const std::string& id);
    double _bundle_value(const std::string& tower_type, const char* key) const;
};

}  // namespace game::older
