// CombatManager: wave generation from the run (node type, depth, battle number, world), the
// global enemy speed factor and the per-route balance of layouts with several routes.
#include <algorithm>
#include <cmath>

#include "game/combat/CombatManager.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

namespace {

// Per node type: how depth raises the values, how battle pressure raises them, the number of
// waves and the hit-point growth per wave.
struct TypeFactors {
    double hp_per_depth, speed_per_depth, count_per_depth;
    double hp_pressure, speed_pressure, count_pressure;
    int waves;
    double hp_growth;
};

// The rows are filled by position, so they must follow the field order of TypeFactors. A type
// other than "elite" or "boss" gets the last row, so an unknown or empty type plays as an ordinary
// three-wave battle.
TypeFactors factors_for(const std::string& node_type) {
    if (node_type == "elite") return {1.5, 1.2, 1.3, 0.24, 0.1, 1.0, 4, 0.32};
    if (node_type == "boss") return {2.5, 1.5, 1.6, 0.32, 0.12, 1.2, 5, 0.46};
    return {1.0, 1.0, 1.0, 0.18, 0.08, 0.75, 3, 0.32};
}

// The defaults match what _generate_rounds falls back to without a run state: depth 0, battle 1,
// world 1.
struct RunInputs {
    std::string type;
    int depth = 0;
    int battle = 1;
    int world = 1;
};

Array to_array(const std::vector<std::string>& v) {
    Array a;
    a.reserve(v.size());
    for (const std::string& s : v) a.emplace_back(s);
    return a;
}

std::string non_empty(const std::string& s, const std::string& def) { return s.empty() ? def : s; }

}  // namespace

// Gives the values of a battle's first wave, before the per-wave growth that _generate_rounds adds
// and without enemy_speed_multiplier. Example for an ordinary node at depth 3, battle 2, world 1:
// hp 28 * 0.84 * 1.18 = 27.75, speed 57 * 0.893 * 1.08 = 55.0, count 12 - 2 + 1 = 11.
CombatManager::BaseWaveValues CombatManager::compute_base_wave_values(const std::string& node_type, int depth,
                                                                      int battle, int world) const {
    const TypeFactors f = factors_for(node_type);
    const double d = depth;
    const int b = battle;
    BaseWaveValues v;
    v.hp = 10.0 + d * 6.0 * f.hp_per_depth;
    v.speed = 45.0 + d * 4.0 * f.speed_per_depth;
    v.count = static_cast<int>(std::floor(6.0 + d * 2.0 * f.count_per_depth));

    // The first stage is eased; the speed interpolation is not clamped on purpose.
    if (world == 1) {
        // The factor is 0.92 in battle 1 and reaches its floor of 0.6 in battle 5.
        v.hp *= std::clamp(1.0 - b * 0.08, 0.6, 0.92);
        // The factor runs from 0.88 in battle 1 to 0.96 in battle 7; it passes 1.0 after battle
        // 10, so from there it speeds enemies up.
        v.speed *= 0.88 + (0.96 - 0.88) * (b - 1) / 6.0;
        // b / 2 is an integer division: battle 1 loses three enemies, battles 2 and 3 lose two,
        // later ones lose one. The result stays at four or more.
        v.count = std::max(4, v.count - std::max(1, 3 - b / 2));
    }
    // Pressure counts the battles already behind the player, so battle 1 has none.
    const double p = std::max(0, b - 1);
    if (p > 0) {
        v.hp *= 1.0 + p * f.hp_pressure;
        v.speed *= 1.0 + p * f.speed_pressure;
        // Rounding up makes even a fraction count: an ordinary battle 2 has 0.75 and gains one
        // whole enemy.
        v.count += static_cast<int>(std::ceil(p * f.count_pressure));
    }
    // This softens the step into battle 4: for an ordinary node the pressure factor 1.54 becomes
    // 1.386, close to the 1.36 of battle 3.
    if (b >= 4) v.hp *= 0.9;
    // The extra step starts with battle 6, which gets it once; battle 8 gets it three times.
    if (b > 5) v.hp *= 1.0 + (b - 5) * POST_STAGE5_ENEMY_HP_STEP;
    // Battle 4 opens the dual-route field: fewer enemies while the player learns it.
    if (b == 4 && node_type != "boss") v.count = std::max(6, v.count - 3);
    return v;
}

// Replaces all rounds with new ones built from the run's present state. The speed factor in force
// now is baked into each round, so later changes have to go through set_enemy_speed_multiplier,
// which rewrites the speeds. Without game data the type lists stay empty, except in a boss wave.
void CombatManager::_generate_rounds() {
    RunState* rs = _run_state();
    GameData* gd = _game_data();
    RunInputs in;
    in.type = get_node_type();
    in.depth = rs ? rs->nodes_done : 0;
    in.battle = rs ? rs->get_current_battle_number() : 1;
    in.world = rs ? rs->world : 1;
    // Static, because the reference below may be bound to it and a temporary would not be a
    // fitting partner for the other branch's reference.
    static const WorldData kNoWorld;
    const WorldData& world = gd ? gd->get_world_def(in.world) : kNoWorld;

    const TypeFactors f = factors_for(in.type);
    const BaseWaveValues base = compute_base_wave_values(in.type, in.depth, in.battle, in.world);
    const double p = std::max(0, in.battle - 1);
    // In battle 4 this takes i enemies off wave i, which halves the usual growth of two per wave.
    const bool relief = in.battle == 4 && in.type != "boss";
    const bool is_boss = in.type == "boss";
    const int n = f.waves;
    const StringList available = gd ? gd->get_unlocked_enemy_types(in.world, in.battle) : StringList{};
    const double speed_step = wave_speed_step(in.battle);

    rounds.clear();
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        const bool boss_wave = is_boss && last;
        StringList pool = available;
        // Enemy types are brought in one by one: the first wave has one, the second two, and the
        // last wave keeps the whole list. The min stops resize from padding a short list with
        // empty ids.
        if (!last) pool.resize(std::min<size_t>(static_cast<size_t>(i) + 1, available.size()));

        StringList elements;
        for (const std::string& type : pool) {
            // Variants collapse into their family here, and each family is listed once, in the
            // order the pool first names it.
            const std::string family = gd ? gd->get_enemy_family(type) : type;
            if (std::find(elements.begin(), elements.end(), family) == elements.end()) elements.push_back(family);
        }
        StringList enemy_types = pool;
        std::string given_hint;
        if (boss_wave) {
            // Without a boss element the wave is "fire", and without a boss type the element's own
            // id serves as the enemy type.
            const std::string element = non_empty(world.boss_element, "fire");
            elements = {element};
            enemy_types = {non_empty(world.boss_enemy_type, element)};
            given_hint = world.boss_hint;
        }

        // Example for an ordinary battle 4 with base.count 10, third wave (i = 2, p = 3): 10 + 4 +
        // floor(2.1) - 2 = 14.
        const int count = boss_wave ? 1
                                    : std::max(4, base.count + 2 * i + static_cast<int>(std::floor(p * 0.35 * i)) -
                                                      (relief ? i : 0));
        // In a five-wave boss battle the fourth wave leaks 2 and the boss itself 4; an elite
        // battle's last wave leaks 2.
        int leak = 1;
        if (boss_wave) leak = 4;
        else if (is_boss && i >= n - 2) leak = 2;
        else if (in.type == "elite" && last) leak = 2;

        Dictionary r;
        r.set("elements", to_array(elements));
        r.set("enemy_types", to_array(enemy_types));
        // Wave growth and pressure are added, not multiplied: an ordinary battle 3 has 1 + 0.64 +
        // 0.10 = 1.74 times the base in its third wave.
        r.set("hp", base.hp * (1.0 + i * f.hp_growth + p * 0.05));
        r.set("count", count);
        // _rebuild_round_speed_values repeats this formula; the two must change together.
        r.set("speed", std::max(1.0, (base.speed + i * speed_step) * enemy_speed_multiplier));
        // At depth 5 in battle 3 the third wave spawns 0.12 + 0.04 + 0.03 = 0.19 faster than
        // SPAWN_INTERVAL, unless the minimum stops it.
        r.set("spawn_interval",
              std::max(MIN_SPAWN_INTERVAL, SPAWN_INTERVAL - i * 0.06 - in.depth * 0.008 - p * 0.015));
        r.set("leak_damage", leak);
        r.set("hint", _build_round_hint(enemy_types, given_hint));
        rounds.emplace_back(std::move(r));
    }
}

// A given hint takes precedence, then the first variant in the list, then a lone ordinary type.
// Several ordinary types together yield an empty hint.
std::string CombatManager::_build_round_hint(const std::vector<std::string>& enemy_types,
                                             const std::string& given_hint) const {
    GameData* gd = _game_data();
    RunState* rs = _run_state();
    if (!gd || enemy_types.empty()) return given_hint;
    const StringList mages = rs ? rs->get_unlocked_towers() : StringList{};
    if (!given_hint.empty()) {
        return enemy_types.size() == 1 ? gd->get_enemy_hint_for_towers(enemy_types.front(), mages, given_hint)
                                       : given_hint;
    }
    // A variant (family differs from its id) is what the player most needs told about.
    for (const std::string& type : enemy_types)
        if (gd->get_enemy_kind(type)->is_variant) return gd->get_enemy_hint_for_towers(type, mages);
    if (enemy_types.size() == 1) return gd->get_enemy_hint_for_towers(enemy_types.front(), mages);
    return "";
}

// ---------------------------------------------------------------- speed factor

void CombatManager::set_enemy_speed_multiplier(double factor) {
    // The floor keeps zero or negative factors from stopping or reversing the enemies. With no
    // rounds yet, _generate_rounds picks the factor up later.
    enemy_speed_multiplier = std::max(0.05, factor);
    if (!rounds.empty()) _rebuild_round_speed_values();
}

// Computes each speed afresh from the base instead of scaling the stored one, so repeated calls do
// not compound: a factor of 2 followed by 1 restores the first speeds. The other values of a round
// are left alone.
void CombatManager::_rebuild_round_speed_values() {
    RunState* rs = _run_state();
    const int depth = rs ? rs->nodes_done : 0;
    const int battle = rs ? rs->get_current_battle_number() : 1;
    const int world = rs ? rs->world : 1;
    const double base = compute_base_wave_values(get_node_type(), depth, battle, world).speed;
    const double step = wave_speed_step(battle);
    for (size_t i = 0; i < rounds.size(); ++i) {
        if (!rounds[i].is_dict()) continue;
        rounds[i].dict_mut().set("speed", std::max(1.0, (base + static_cast<double>(i) * step) * enemy_speed_multiplier));
    }
}

// ---------------------------------------------------------------- route balance

void CombatManager::reset_wave_factors() {
    // Assigned directly, so rounds that already exist keep their speeds; the next _generate_rounds
    // uses 1.0.
    enemy_speed_multiplier = 1.0;
    route_enemy_speed_multipliers.clear();
    route_spawn_interval_multipliers.clear();
    route_spawn_gap_multipliers.clear();
}

// Negative indices are ignored; a second call for the same route replaces its factor.
void CombatManager::set_route_enemy_speed_multiplier(int route_index, double factor) {
    if (route_index < 0) return;
    route_enemy_speed_multipliers[route_index] = std::max(0.05, factor);
}

void CombatManager::set_route_spawn_interval_multiplier(int route_index, double factor) {
    if (route_index < 0) return;
    route_spawn_interval_multipliers[route_index] = std::max(0.1, factor);
}

void CombatManager::set_route_spawn_gap_multiplier(int route_index, double factor) {
    if (route_index < 0) return;
    route_spawn_gap_multipliers[route_index] = std::max(0.1, factor);
}

namespace {
// A route without an entry is unscaled, so only the exceptions need storing.
double factor_or_one(const std::map<int, double>& m, int route_index) {
    auto it = m.find(route_index);
    return it == m.end() ? 1.0 : it->second;
}
}  // namespace

double CombatManager::_get_route_enemy_speed_multiplier(int route_index) const {
    return factor_or_one(route_enemy_speed_multipliers, route_index);
}
double CombatManager::_get_route_spawn_interval_multiplier(int route_index) const {
    return factor_or_one(route_spawn_interval_multipliers, route_index);
}
double CombatManager::_get_route_spawn_gap_multiplier(int route_index) const {
    return factor_or_one(route_spawn_gap_multipliers, route_index);
}

// This only sets factors and does not clear those of an earlier battle; that is left to
// reset_wave_factors, which therefore has to come first.
void CombatManager::_configure_route_balance() {
    RunState* rs = _run_state();
    const int battle = rs ? rs->get_current_battle_number() : 1;
    if (get_node_type() == "elite" && battle == 11) set_enemy_speed_multiplier(STAGE11_ELITE_SPEED_MULTIPLIER);
    // Battles 4 to 7 use the first speed constant and battles from 8 on the second; the spawn
    // interval factor is the same for both.
    if (current_layout_id == LAYOUT_DUAL_ROUTE && battle >= 4) {
        // Route 0 (west) of the dual-route field: slower enemies, spawned a little closer together.
        set_route_enemy_speed_multiplier(STAGE4_WEST_ROUTE_INDEX, battle >= 8 ? STAGE8_WEST_ROUTE_SPEED_MULTIPLIER
                                                                               : STAGE4_WEST_ROUTE_SPEED_MULTIPLIER);
        set_route_spawn_interval_multiplier(STAGE4_WEST_ROUTE_INDEX, STAGE4_WEST_ROUTE_SPAWN_INTERVAL_MULTIPLIER);
    }
}

}  // namespace game
