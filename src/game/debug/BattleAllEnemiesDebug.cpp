/*
 * Turns the enemy table into a fixed list of test waves and hands it to the battle scene it
 * derives from. One override fills the run state with debug gold and lives; the other builds the
 * waves and moves them into the combat manager. Each override returns without changes when the
 * service or node it needs is missing.
 */
#include "game/debug/BattleAllEnemiesDebug.hpp"

#include <algorithm>

#include "engine/scene/SceneTree.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/services/BattleDebugBootstrap.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

namespace {

Array strings(const std::vector<std::string>& v) {
    Array out;
    for (const std::string& s : v) out.push_back(Variant(s));
    return out;
}

Dictionary wave(const std::vector<std::string>& families, const std::vector<std::string>& types, double hp, int count,
                double speed, double interval, const std::string& hint) {
    return Dictionary{{"elements", strings(families)}, {"enemy_types", strings(types)}, {"hp", hp},
                      {"count", count},                {"speed", speed},                {"spawn_interval", interval},
                      {"leak_damage", 1},              {"hint", hint}};
}

}  // namespace

// Built on the first call and kept for the whole program, so the returned reference stays valid.
const std::vector<std::string>& BattleAllEnemiesDebug::FEATURED_ENEMY_ORDER() {
    static const std::vector<std::string> order{"red_orc", "centauro", "fire", "earth"};
    return order;
}

BattleAllEnemiesDebug::BattleAllEnemiesDebug() : CombatScene("BattleAllEnemiesDebug") {}

void BattleAllEnemiesDebug::_apply_debug_battle_override(const BattleDebugArgs&) {
    RunState* rs = get_tree()->service<RunState>("RunState");
    if (!rs) return;
    BattleDebugBootstrap::seed_full_grimoire_debug(rs, DEBUG_START_GOLD);
    // Set after the seeding, so this count stands whatever lives the seeding leaves.
    BattleDebugBootstrap::set_lives(rs, BattleDebugBootstrap::DEBUG_LIVES);
}

Array BattleAllEnemiesDebug::build_rounds(const GameData& gd) {
    std::vector<std::string> types;
    for (const auto& [key, value] : gd.ENEMY_TYPES()) {
        const std::string id = key.as_string();
        if (!id.empty()) types.push_back(id);
    }
    if (types.empty()) return {};
    // Sorting makes the waves independent of the table's own order.
    std::sort(types.begin(), types.end());
    std::vector<std::string> families;
    for (const std::string& t : types) {
        const std::string f = gd.get_enemy_family(t);
        // Families keep first-seen order without duplicates, so this list can be shorter than the
        // types and must not be paired with them by index.
        if (std::find(families.begin(), families.end(), f) == families.end()) families.push_back(f);
    }
    Array rounds;
    for (const std::string& id : FEATURED_ENEMY_ORDER()) {
        // A featured id missing from the table drops its wave, so fewer than six may result.
        if (std::find(types.begin(), types.end(), id) == types.end()) continue;
        rounds.push_back(Variant(wave({gd.get_enemy_family(id)}, {id}, 24.0, 8, 60.0, 0.7, "Debug focal: " + gd.get_enemy_name(id))));
    }
    // Count equals the number of types. Pass 0 uses 26 hp and speed 58, pass 1 uses 36 and 66.
    for (int k = 0; k < DEBUG_REPEAT_WAVES; ++k)
        rounds.push_back(Variant(wave(families, types, 26.0 + 10.0 * k, static_cast<int>(types.size()), 58.0 + 8.0 * k, 0.72,
                                      "Debug total: oleada con todos los enemigos disponibles.")));
    return rounds;
}

void BattleAllEnemiesDebug::_apply_debug_combat_override(const BattleDebugArgs&) {
    GameData* gd = get_tree()->service<GameData>("GameData");
    if (!gd || !combat) return;
    Array rounds = build_rounds(*gd);
    if (!rounds.empty()) combat->rounds = std::move(rounds);
}

void BattleAllEnemiesDebug::_ready() {
    // The base runs first, so the two texts below are written last.
    CombatScene::_ready();
    if (!hud) return;
    hud->set_objective_text(OBJECTIVE_TEXT);
    hud->set_message(READY_MESSAGE);
}

}  // namespace game
