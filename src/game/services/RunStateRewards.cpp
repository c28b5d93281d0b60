// RunState: battle numbering, the gold and diamond amounts of a battle and the towers offered.
#include <algorithm>
#include <cmath>

#include "game/services/RunState.hpp"

namespace game {

namespace {
// Has to build the same 64-bit key as the code that fills node_cache, or completed nodes would not
// be found.
eng::Variant key(int id) { return eng::Variant(static_cast<int64_t>(id)); }
}  // namespace

// ---------------------------------------------------------------- numbering

bool RunState::is_battle_node_type(const std::string& t) { return t == "combat" || t == "elite" || t == "boss"; }

// Null when no node on the map has the current id, as after advance_to_stage has cleared the map.
eng::Dictionary* RunState::get_current_node() { return find_map_node(current_node_id); }
const eng::Dictionary* RunState::get_current_node() const { return find_map_node(current_node_id); }

// Completion is read from the cache, not from the map's visited flag; a node without an entry
// counts as not completed.
bool RunState::is_node_completed(int id) const {
    const eng::Variant* e = node_cache.find(key(id));
    return e && e->get("completed", eng::Variant(false)).as_bool();
}

int RunState::get_completed_battle_count() const {
    int n = 0;
    for (const auto& [k, v] : node_cache)
        if (v.get("completed", eng::Variant(false)).as_bool() &&
            is_battle_node_type(v.get("type", eng::Variant("")).as_string()))
            ++n;
    return n;
}

int RunState::get_battle_number_for_node(int id) const {
    if (const eng::Array* nodes = map_nodes()) {
        // The number is the node's position among the battles, in array order. For combat, shop,
        // elite, the elite is battle 2, because the shop is not counted.
        int count = 0;
        for (const eng::Variant& v : *nodes) {
            if (!is_battle_node_type(v.get("type", eng::Variant("")).as_string())) continue;
            ++count;
            if (v.get("id", eng::Variant(-1)).as_int(-1) == id) return count;
        }
    }
    // Reached without a map or when the id is not a battle on it; three completed battles then
    // give 4.
    return std::max(1, get_completed_battle_count() + 1);
}

int RunState::get_current_battle_number() const {
    std::string type;
    if (const eng::Dictionary* n = get_current_node()) type = n->get("type", eng::Variant("")).as_string();
    if (type.empty()) type = _cached_type(current_node_id);
    // A battle being played or replayed keeps the number of its place on the map.
    if (is_battle_node_type(type) && (current_node_replay || !is_node_completed(current_node_id)))
        return get_battle_number_for_node(current_node_id);
    // On a shop, an event or a finished battle this is the number of the next battle, so amounts
    // asked for between battles already use the next battle's rates.
    return std::max(1, get_completed_battle_count() + 1);
}

int RunState::get_progress_tier() const {
    // For 0, 1, 2, 3, 4 and 5 nodes done the tiers are 0, 1, 2, 2, 3 and 4; further nodes stay at
    // 4.
    if (nodes_done >= 5) return 4;
    if (nodes_done >= 4) return 3;
    if (nodes_done >= 2) return 2;
    if (nodes_done >= 1) return 1;
    return 0;
}

// ---------------------------------------------------------------- gold amounts

int RunState::get_battle_gold_reward(int64_t base_amount) const {
    if (base_amount <= 0) return 0;
    double g = static_cast<double>(base_amount) * BATTLE_GOLD_MULTIPLIER;
    if (get_current_battle_number() >= 4) g *= STAGE4_GOLD_GENERATION_MULT;
    // A positive base pays at least 1 even if the multipliers round it down to 0. The cap is
    // applied while the value is still a double, since converting one too large for int is
    // undefined.
    return static_cast<int>(std::min<double>(CURRENCY_MAX, std::max(1.0, std::floor(g))));
}

int RunState::get_battle_passive_gold_reward(int64_t base_amount) const {
    int p = get_battle_gold_reward(base_amount);
    // Without this return the minimum of 1 below would turn no reward into one coin. From battle 4
    // on, the passive multiplier comes on top of the one already applied and rounded.
    if (p == 0) return 0;
    if (get_current_battle_number() >= 4)
        p = static_cast<int>(std::min<double>(CURRENCY_MAX, std::max(1.0, std::floor(p * STAGE4_PASSIVE_GOLD_MULT))));
    return p;
}

int RunState::gold_for_kill(const std::string& enemy_type, int /*wave_index*/) const {
    // Integer division adds one coin for every two nodes done: with 3 done the base is 6 before
    // relics.
    int base = 5 + nodes_done / 2;
    base += relic_bonus(RelicEffect::Kind::GOLD_PER_KILL);
    int reward = get_battle_gold_reward(base);
    // The penalty is subtracted after the multipliers, so it is not scaled with them, and it
    // leaves at least 1 coin.
    if (const int less = GameData::enemy_kind_of(_game_data(), enemy_type)->kill_gold_penalty)
        reward = std::max(1, reward - less);
    return reward;
}

int RunState::get_battle_start_gold_floor_for_battle(int battle_number) const {
    // Numbers below 1 count as battle 1. Battle 3 gets the base plus two steps; battle 4 starts
    // again from its own base, and battle 6 adds two steps to that.
    int64_t n = std::max(1, battle_number);
    int64_t progressive = n < 4 ? BASE_BATTLE_START_GOLD + BATTLE_START_GOLD_STEP * (n - 1)
                                : STAGE4_BATTLE_START_GOLD + BATTLE_START_GOLD_STEP * (n - 4);
    progressive = std::min<int64_t>(progressive, CURRENCY_MAX);
    // The cannon's cost is the lower limit and is applied last, after the currency cap.
    return static_cast<int>(std::max<int64_t>(_cannon_cost(), progressive));
}

int RunState::get_battle_start_gold_floor() const {
    return get_battle_start_gold_floor_for_battle(get_current_battle_number());
}

// ---------------------------------------------------------------- diamonds

int RunState::get_battle_completion_diamond_reward(const std::string& node_type) const {
    // Battles 1 and 2 give 2, battle 3 gives 3. An elite as battle 5 gives 2 + 2 + 2 = 6.
    int reward = 2 + static_cast<int>(std::floor((get_current_battle_number() - 1) * 0.5));
    if (node_type == "elite") reward += 2;
    if (node_type == "boss") reward += 5;
    return reward;
}

// Returns the computed reward; last_battle_diamonds_gained holds what was credited.
int RunState::award_battle_completion_diamonds(const std::string& node_type) {
    int reward = get_battle_completion_diamond_reward(node_type);
    if (reward > 0) add_battle_diamonds(reward);
    return reward;
}

int RunState::get_scaled_current_battle_diamond_reward(int64_t base_amount) {
    if (base_amount <= 0) return 0;
    if (!current_node_replay) return static_cast<int>(std::min<int64_t>(base_amount, CURRENCY_MAX));
    // Replay fractions add up across calls. At a ratio of 0.2, a base of 1 returns 0 four times
    // and 1 on the fifth call.
    current_battle_replay_diamond_fraction += static_cast<double>(base_amount) * REPLAY_BATTLE_DIAMOND_RATIO;
    // A small epsilon keeps five steps of 0.2 from summing to 0.999...
    double whole = std::floor(current_battle_replay_diamond_fraction + 1e-9);
    // The epsilon can round up a sum slightly below a whole number, which would leave a tiny
    // negative rest; it is held at 0.
    current_battle_replay_diamond_fraction = std::max(0.0, current_battle_replay_diamond_fraction - whole);
    return static_cast<int>(std::min<double>(whole, CURRENCY_MAX));
}

void RunState::add_battle_diamonds(int64_t amount) {
    if (amount <= 0) return;
    // The battle's count shows what was credited: at the 9999 cap that is less than the amount.
    const int before = diamonds;
    add_diamonds(amount);
    const int64_t credited = std::max(0, diamonds - before);
    last_battle_diamonds_gained =
        static_cast<int>(std::min<int64_t>(static_cast<int64_t>(last_battle_diamonds_gained) + credited, INT32_MAX));
}

int RunState::finish_current_battle_diamond_session() {
    int bonus = 0;
    // The leftover fraction becomes a chance: 0.6 gives one diamond in about 60 percent of cases.
    // The reset below makes a second call return 0.
    if (current_node_replay && current_battle_replay_diamond_fraction > 0.0) {
        if (_rng.randf() < current_battle_replay_diamond_fraction) {
            bonus = 1;
            add_battle_diamonds(1);
        }
    }
    current_node_replay = false;
    current_battle_replay_diamond_fraction = 0.0;
    return bonus;
}

// ---------------------------------------------------------------- towers offered

void RunState::set_debug_unlocked_towers(const eng::Array& tower_ids) {
    debug_unlocked_towers_override.clear();
    for (const eng::Variant& v : tower_ids) {
        std::string id = v.is_string() ? v.as_string() : v.to_display();
        // A nil entry is dropped explicitly, so that its display text is not taken for a tower id.
        if (v.is_nil()) id.clear();
        if (id.empty()) continue;
        if (std::find(debug_unlocked_towers_override.begin(), debug_unlocked_towers_override.end(), id) !=
            debug_unlocked_towers_override.end())
            continue;
        debug_unlocked_towers_override.push_back(id);
    }
}

}  // namespace game
