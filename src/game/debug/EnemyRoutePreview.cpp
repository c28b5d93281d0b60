/*
 * Plays a battle in a loop for watching the enemies. The debug arguments choose the battle and
 * start it, then the override swaps in waves built from the enemy table and writes lives and gold
 * into the run. A loss goes straight to schedule_restart, while a win first shows and collects its
 * diamonds; the reload then begins the cycle again.
 */
#include "game/debug/EnemyRoutePreview.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/scene/SceneTree.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

EnemyRoutePreview::EnemyRoutePreview() : CombatScene("EnemyRoutePreview") {}

BattleDebugArgs EnemyRoutePreview::_collect_debug_args() {
    BattleDebugArgs args;
    args.battle_test = PREVIEW_BATTLE;
    args.auto_start = true;
    args.speed = 1.0;
    return args;
}

Array EnemyRoutePreview::build_rounds(const GameData& gd) {
    std::vector<std::string> types;
    for (const auto& [key, value] : gd.ENEMY_TYPES())
        if (!key.as_string().empty()) types.push_back(key.as_string());
    // With no type the rotation below has nothing to rotate (and no modulus).
    if (types.empty()) return {};
    // Sorted so that the waves do not depend on the order in which the table lists its types.
    std::sort(types.begin(), types.end());
    const size_t n = types.size();
    Array rounds;
    for (int w = 0; w < PREVIEW_WAVE_COUNT; ++w) {
        Array ids, families;
        std::vector<std::string> seen;
        for (size_t j = 0; j < n; ++j) {
            // Each wave starts one type later and wraps round: with types a, b, c, wave 1 gives b,
            // c, a. Every wave holds each type once, only the order changes.
            const std::string& id = types[(static_cast<size_t>(w) % n + j) % n];
            ids.push_back(Variant(id));
            const std::string f = gd.get_enemy_family(id);
            // Several types can share a family, which is listed once, where it first appears.
            if (std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
            seen.push_back(f);
            families.push_back(Variant(f));
        }
        // Each wave is a little harder. The last, w = 7, has 18 + 14 = 32 hp, 12 + 7 = 19 enemies,
        // speed 64 + 21 = 85 and an interval of 0.82 - 0.245 = 0.575, still above the floor of
        // 0.5.
        rounds.push_back(Variant(Dictionary{{"elements", families},
                                            {"enemy_types", ids},
                                            {"hp", PREVIEW_HP + 2.0 * w},
                                            {"count", PREVIEW_ENEMY_COUNT + w},
                                            {"speed", PREVIEW_SPEED + 3.0 * w},
                                            {"spawn_interval", std::max(0.5, PREVIEW_SPAWN_INTERVAL - 0.035 * w)},
                                            {"leak_damage", 0},
                                            {"hint", "Preview general de animaciones sobre la ruta real de combate."}}));
    }
    return rounds;
}

void EnemyRoutePreview::_apply_debug_combat_override(const BattleDebugArgs& args) {
    CombatScene::_apply_debug_combat_override(args);
    if (!combat) return;
    GameData* gd = get_tree()->service<GameData>("GameData");
    Array rounds = gd ? build_rounds(*gd) : Array();
    if (!rounds.empty()) combat->rounds = std::move(rounds);
    if (RunState* rs = get_tree()->service<RunState>("RunState")) {
        // Written directly: the HUD is set up afterwards and reads them then.
        rs->lives = PREVIEW_LIVES;
        rs->max_lives = PREVIEW_LIVES;
        // Raises a low balance to the minimum and keeps a higher one.
        rs->gold = std::max(rs->gold, PREVIEW_MIN_GOLD);
    }
}

void EnemyRoutePreview::_ready() {
    CombatScene::_ready();
    // Set after the base's set-up, so that this message is the one left showing.
    if (hud) hud->set_message(READY_MESSAGE);
}

void EnemyRoutePreview::_on_combat_won() {
    // No result screen and no completed node: show the drops, credit them, start over.
    RunState* rs = get_tree()->service<RunState>("RunState");
    std::string type = "combat";
    if (rs)
        if (const Dictionary* node = rs->get_current_node()) type = node->get("type", Variant("combat")).as_string("combat");
    // At least one diamond drops, even without a run or when the reward is zero.
    const int reward = std::max(1, rs ? rs->get_battle_completion_diamond_reward(type) : 1);
    if (combat) combat->spawn_completion_diamond_drops(reward);
    char buf[96];
    std::snprintf(buf, sizeof buf, "Preview: spawn de %d diamantes al finalizar la batalla.", reward);
    if (hud) hud->set_message(buf);
    auto timer = get_tree()->create_timer(PREVIEW_REWARD_SHOW_TIME, true, false);
    // The restart waits for the collection, so the drops reach the balance before the reload.
    timer->timeout.connect(this, [this] {
        if (combat) combat->collect_all_diamond_drops();
        schedule_restart();
    });
}

void EnemyRoutePreview::_on_combat_lost() { schedule_restart(); }

void EnemyRoutePreview::schedule_restart() {
    // Further calls are ignored once a restart is pending, so a second end of the battle cannot
    // start another timer.
    if (_restart_requested) return;
    _restart_requested = true;
    eng::SceneTree* tree = get_tree();
    // The time scale outlives the scene, so a sped-up battle would otherwise hand its speed to the
    // reloaded one.
    tree->set_time_scale(1.0);
    auto timer = tree->create_timer(PREVIEW_RESTART_DELAY, true, false);
    timer->timeout.connect(this, [this] {
        // Asked for again when the timer fires, as the node may have left the tree during the
        // delay.
        if (eng::SceneTree* t = get_tree()) t->reload_current_scene();
    });
}

}  // namespace game
