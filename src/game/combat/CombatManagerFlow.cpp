// CombatManager: the battle flow. Setup, the wave state machine (idle, banner, countdown,
// running, end_wait), spawning along the routes, leaks and lives, victory and defeat, the gold
// the battle pays by itself, and game speed and pause.
//
// The controller's clock: its timers advance by the frame time (already scaled by the global
// time scale) times game_speed once more, so at speed s they run s^2 times as fast as the wall
// clock while the actors run s times as fast.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/EnemyTypeDef.hpp"

namespace game {

using eng::Dictionary;
using eng::Variant;

namespace {

// Hands back a reference, so callers can chain get() with defaults. An index outside the table,
// such as the -1 that current_wave holds before the first banner, gives one shared empty
// dictionary, and every lookup on it then falls to its default. The reference points into rounds
// and must not be kept across a change to that array.
const Dictionary& round_at(const eng::Array& rounds, int index) {
    static const Dictionary empty;
    if (index < 0 || index >= static_cast<int>(rounds.size())) return empty;
    return rounds[static_cast<size_t>(index)].as_dict();
}

// Entries that are not strings, or are empty, are dropped, while order and duplicates are kept. A
// type listed twice therefore takes two places in the spawn pool.
std::vector<std::string> string_list(const Variant& v) {
    std::vector<std::string> out;
    for (const Variant& e : v.as_array())
        if (e.is_string() && !e.as_string().empty()) out.push_back(e.as_string());
    return out;
}

}  // namespace

ElementData* CombatManager::_element_data() const {
    return get_tree() ? get_tree()->service<ElementData>("ElementData") : nullptr;
}

AudioManager* CombatManager::_audio_manager() const {
    return get_tree() ? get_tree()->service<AudioManager>("AudioManager") : nullptr;
}

// ---------------------------------------------------------------- setup and commands

void CombatManager::setup_combat(const Dictionary& node) {
    node_data = node;
    grid.clear();
    // With is_started false, _process returns at once, so nothing advances between setup and
    // start_combat.
    is_started = is_paused = is_done = is_over = false;
    current_wave = -1;
    wave_state = "idle";
    gold_timer = wave_timer = spawn_timer = 0.0;
    spawn_queue.clear();
    last_spawned_enemy_by_route.clear();
    current_wave_spawn_route = -1;

    reset_wave_factors();

    // The containers have to exist before the loop and the z-index calls below dereference them.
    ensure_containers();
    for (eng::Node2D* c : {enemy_container, tower_container, bullet_container, collectible_container})
        for (const auto& child : c->get_children()) child->queue_free();
    enemy_container->set_z_index(ENEMY_CONTAINER_Z_INDEX);
    tower_container->set_z_index(TOWER_CONTAINER_Z_INDEX);
    bullet_container->set_z_index(BULLET_CONTAINER_Z_INDEX);
    collectible_container->set_z_index(COLLECTIBLE_CONTAINER_Z_INDEX);

    // A forced index refers to the route table of one battle, so it is dropped before the new
    // layout fills path_routes.
    debug_forced_spawn_route_index = -1;

    // Runs after grid was cleared: the rebuild inside marks a tile occupied for each valid mage
    // still in grid, so an old entry would block a cell of the new battle.
    setup_battle_layout();
    _generate_rounds();
    _configure_route_balance();
}

void CombatManager::start_combat() {
    if (is_done || is_over) return;
    eng::SceneTree* tree = get_tree();
    if (is_started) {
        // A second start (the HUD while paused, or two callers) resumes; it never restarts
        // the waves of a battle under way.
        is_paused = false;
        if (tree) tree->set_time_scale(game_speed);
        return;
    }
    is_started = true;
    is_paused = false;
    if (AudioManager* audio = _audio_manager()) {
        if (get_node_type() == "boss") audio->play_boss_music();
        else audio->play_battle_music();
    }
    // While paused the tree's scale is 0, and set_speed only stores a new speed then, so the scale
    // is set from game_speed here and not assumed to be right.
    if (tree) tree->set_time_scale(game_speed);
    _enter_banner(0);
}

// Pausing works on two levels: the zero time scale stops whatever runs on scaled frame time, and
// is_paused makes _process return before it touches its timers. Resuming applies game_speed,
// including a speed chosen during the pause.
void CombatManager::toggle_pause() {
    is_paused = !is_paused;
    if (eng::SceneTree* tree = get_tree()) tree->set_time_scale(is_paused ? 0.0 : game_speed);
}

// NaN, infinite and negative speeds are refused and the old speed stays. Zero is accepted and
// makes dt zero, which freezes the timers without setting is_paused. During a pause the speed is
// only stored, because writing it to the tree would set the actors moving again.
void CombatManager::set_speed(double speed) {
    if (!std::isfinite(speed) || speed < 0.0) {
        eng::log_warning("[CombatManager] Velocidad ignorada: " + std::to_string(speed));
        return;
    }
    game_speed = speed;
    if (!is_paused)
        if (eng::SceneTree* tree = get_tree()) tree->set_time_scale(game_speed);
}

// The wave index is zero-based and is -1 until start_combat enters the first banner, so a display
// counting from one has to add one.
WaveInfo CombatManager::get_wave_info() const {
    return WaveInfo{current_wave, static_cast<int>(rounds.size()), wave_state};
}

// An index outside the current table is stored as -1, which means no forcing. The users of the
// field check the range again, since path_routes can be replaced by a shorter table later.
void CombatManager::set_debug_forced_spawn_route(int route_index) {
    const bool valid = route_index >= 0 && route_index < static_cast<int>(path_routes.size());
    debug_forced_spawn_route_index = valid ? route_index : -1;
}

// The time scale belongs to the tree and outlives this node, so leaving during a pause or at high
// speed would otherwise carry that scale into whatever runs next.
void CombatManager::_exit_tree() {
    if (eng::SceneTree* tree = get_tree()) tree->set_time_scale(1.0);
}

// ---------------------------------------------------------------- the frame

void CombatManager::_process(double delta) {
    if (!is_started || is_paused || is_done || is_over) return;
    const double dt = delta * game_speed;

    gold_timer += dt;
    // A loop and not a single test, so a long frame pays for each interval it covers and keeps the
    // rest. A timer at 2.5 intervals pays twice and goes on from 0.5. This runs in every wave
    // state, banner and countdown included.
    while (gold_timer >= PASSIVE_GOLD_INTERVAL) {
        gold_timer -= PASSIVE_GOLD_INTERVAL;
        if (RunState* rs = _run_state()) rs->add_gold(rs->get_battle_passive_gold_reward(PASSIVE_GOLD_BASE));
    }

    // At most one branch runs per frame, so a state entered here is first processed on the next
    // frame. The timer restarts from zero at each change, and time past the limit is not carried
    // over.
    if (wave_state == "banner") {
        wave_timer += dt;
        if (wave_timer >= WAVE_BANNER_TIME) {
            wave_state = "countdown";
            wave_timer = 0.0;
        }
    } else if (wave_state == "countdown") {
        wave_timer += dt;
        if (wave_timer >= WAVE_COUNTDOWN_TIME) {
            wave_timer = 0.0;
            _start_wave(current_wave);
        }
    } else if (wave_state == "running") {
        if (!spawn_queue.empty()) {
            // The timer goes on growing while the route is blocked, so a delayed enemy appears on
            // the first frame with enough room. It is then set to zero, not reduced by the
            // interval, so a long block is not followed by a burst; at most one enemy is spawned
            // per frame.
            spawn_timer += dt;
            const int route = _usable_spawn_route();
            if (route >= 0) {
                const Dictionary& wave = round_at(rounds, current_wave);
                const double interval = wave.get("spawn_interval", Variant(SPAWN_INTERVAL)).as_float(SPAWN_INTERVAL) *
                                        _get_route_spawn_interval_multiplier(route);
                if (spawn_timer >= interval) {
                    spawn_timer = 0.0;
                    // Copied, not bound by reference, because the erase on the next line would
                    // leave a reference to the front element dangling.
                    const std::string type = spawn_queue.front();
                    spawn_queue.erase(spawn_queue.begin());
                    _spawn_enemy(type, route);
                }
            }
        }
        // Tested outside the spawn block so that a wave whose queue was empty from the start is
        // cleared too. Any child still in the container, even one already dying, holds the wave
        // open. The state and end flags are read again since they may have changed during the
        // spawn above.
        if (wave_state == "running" && !is_done && !is_over && spawn_queue.empty() &&
            enemy_container->get_child_count() == 0)
            _on_wave_cleared();
    } else if (wave_state == "end_wait") {
        wave_timer += dt;
        if (wave_timer >= WAVE_END_WAIT_TIME) {
            wave_timer = 0.0;
            _on_end_wait_finished();
        }
    }
}

// ---------------------------------------------------------------- waves

void CombatManager::_enter_banner(int wave_index) {
    // State, index and timer are set before the signal, so a listener that calls get_wave_info
    // sees the new wave.
    wave_state = "banner";
    current_wave = wave_index;
    wave_timer = 0.0;
    wave_started.emit(wave_index, static_cast<int>(rounds.size()));
}

void CombatManager::_start_wave(int wave_index) {
    wave_state = "running";
    // Starting from zero makes the first enemy wait a full spawn interval after the countdown. The
    // route is drawn once here and serves the whole wave.
    spawn_timer = 0.0;
    current_wave_spawn_route = _choose_wave_spawn_route();
    spawn_queue = _build_spawn_queue(round_at(rounds, wave_index));
}

std::vector<std::string> CombatManager::_build_spawn_pool(const Dictionary& wave) const {
    // The presence of the enemy_types key decides, not its content: a wave with an empty
    // enemy_types list does not fall back to elements.
    const std::vector<std::string> listed =
        string_list(wave.has("enemy_types") ? wave.get("enemy_types") : wave.get("elements"));
    RunState* rs = _run_state();
    const int battle = rs ? rs->get_current_battle_number() : 1;
    // Before battle 4 each listed entry has equal weight, so the list itself is the pool. From
    // battle 4 on, the pool repeats each id by its weight.
    if (battle < 4) return listed;

    GameData* gd = _game_data();
    std::vector<std::string> pool;
    for (const std::string& id : listed) {
        const EnemyKindRef kind = GameData::enemy_kind_of(gd, id);
        int weight = STAGE4_BASE_ENEMY_POOL_WEIGHT;
        // A variant's weight depends on whether its family is listed in the same wave. The search
        // runs over listed and not the growing pool, so the order of entries has no influence.
        if (kind->is_variant)
            weight = std::find(listed.begin(), listed.end(), kind->family) != listed.end()
                         ? STAGE4_VARIANT_ENEMY_POOL_WEIGHT
                         : STAGE4_FAMILY_LESS_VARIANT_POOL_WEIGHT;
        pool.insert(pool.end(), weight, id);
    }
    return pool;
}

std::vector<std::string> CombatManager::_build_spawn_queue(const Dictionary& wave) {
    const std::vector<std::string> pool = _build_spawn_pool(wave);
    // Clamped before the cast to size_t below, where a negative count would turn into a huge
    // reservation.
    const int64_t count = std::max<int64_t>(0, wave.get("count", Variant(0)).as_int(0));
    std::vector<std::string> queue;
    // An empty pool spawns nothing: the wave is cleared like an empty one.
    if (pool.empty()) {
        if (count > 0) eng::log_warning("[CombatManager] Oleada sin tipos de enemigo; no genera enemigos.");
        return queue;
    }
    queue.reserve(static_cast<size_t>(count));
    // Walking the pool in a circle fixes the number of each type, and the shuffle then randomises
    // only the order. With count 7 and a pool of 3, the indexes are 0,1,2,0,1,2,0: three of the
    // first entry and two of each other.
    for (int64_t k = 0; k < count; ++k) queue.push_back(pool[static_cast<size_t>(k) % pool.size()]);
    rng_.shuffle(queue);
    return queue;
}

// Returns -1 without routes. A valid forced route wins over the draw, and a single route needs
// none. Otherwise the indexes are shuffled and the first is taken, which consumes numbers from
// rng_, the generator that also orders the spawn queue.
int CombatManager::_choose_wave_spawn_route() {
    const int n = static_cast<int>(path_routes.size());
    if (n == 0) return -1;
    if (debug_forced_spawn_route_index >= 0 && debug_forced_spawn_route_index < n) return debug_forced_spawn_route_index;
    if (n == 1) return 0;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    rng_.shuffle(order);
    return order.front();
}

// Keeps enemies from stacking at the entry: the last one spawned on this route must be at least
// the gap away from the route's first point. The distance is a straight line, not the length
// walked.
bool CombatManager::_route_can_take_spawn(int route_index) const {
    if (route_index < 0 || route_index >= static_cast<int>(path_routes.size())) return false;
    const WorldRoute& route = path_routes[static_cast<size_t>(route_index)];
    if (route.empty()) return false;
    auto it = last_spawned_enemy_by_route.find(route_index);
    if (it == last_spawned_enemy_by_route.end()) return true;
    auto* last = dynamic_cast<eng::Node2D*>(it->second.get());
    // An enemy that is gone or about to be deleted no longer blocks the entry, wherever it stood.
    if (!last || last->is_queued_for_deletion()) return true;
    const double gap = MIN_SPAWN_GAP * _get_route_spawn_gap_multiplier(route_index);
    return last->get_global_position().distance_to(route.front()) >= gap;
}

// A result of -1 means wait, and _process tries again next frame. A blocked route is never swapped
// for another one; a new draw happens only when the stored index no longer fits path_routes.
int CombatManager::_usable_spawn_route() {
    const int n = static_cast<int>(path_routes.size());
    if (debug_forced_spawn_route_index >= 0 && debug_forced_spawn_route_index < n)
        return _route_can_take_spawn(debug_forced_spawn_route_index) ? debug_forced_spawn_route_index : -1;
    if (current_wave_spawn_route < 0 || current_wave_spawn_route >= n)
        current_wave_spawn_route = _choose_wave_spawn_route();
    return _route_can_take_spawn(current_wave_spawn_route) ? current_wave_spawn_route : -1;
}

Enemy* CombatManager::_spawn_enemy(const std::string& enemy_type, int route_index) {
    if (route_index < 0 || route_index >= static_cast<int>(path_routes.size())) return nullptr;
    ensure_containers();
    GameData* gd = _game_data();
    const EnemyKindRef kind = GameData::enemy_kind_of(gd, enemy_type);
    // Without a boss_scene, bosses are built by enemy_scene like the rest.
    const SceneFactory& factory = kind->is_boss && boss_scene ? boss_scene : enemy_scene;
    if (!factory) {
        eng::log_error("CombatManager: enemy_scene no asignado.");
        return nullptr;
    }
    std::unique_ptr<eng::Node> made = factory();
    // The cast is tested while made still owns the node, so a scene of the wrong type is freed on
    // the early return. Only after success does ownership pass, through release, to the Enemy
    // pointer given to the container.
    auto* as_enemy = dynamic_cast<Enemy*>(made.get());
    if (!as_enemy) {
        eng::log_error("CombatManager: la escena de enemigo no crea un Enemy (" + enemy_type + ").");
        return nullptr;
    }
    made.release();
    Enemy* enemy = enemy_container->add_child(std::unique_ptr<Enemy>(as_enemy));
    enemy->add_to_group("enemies");

    // Missing wave values fall back to 10 hp and a speed of 45. Speed is scaled per route, hp only
    // for golem_hp kinds from battle 4 on.
    const Dictionary& wave = round_at(rounds, current_wave);
    double hp = wave.get("hp", Variant(10.0)).as_float(10.0);
    const double speed = wave.get("speed", Variant(45.0)).as_float(45.0) * _get_route_enemy_speed_multiplier(route_index);
    RunState* rs = _run_state();
    if (rs && rs->get_current_battle_number() >= 4 && kind->golem_hp) hp *= STAGE4_GOLEM_HP_MULT;

    enemy->setup(enemy_type, hp, speed, path_routes[static_cast<size_t>(route_index)], route_index);
    enemy->sync_depth_sort();

    enemy->died.connect(this, [this](Enemy* e) { _on_enemy_died(e); });
    enemy->reached_end.connect(this, [this](Enemy* e) { _on_enemy_reached_end(e); });

    if (auto* boss = dynamic_cast<BossSignalSource*>(enemy)) {
        eng::Node* scene = get_tree() ? get_tree()->get_current_scene() : nullptr;
        if (dynamic_cast<BossSceneHandlers*>(scene)) {
            // The handlers keep a node reference and resolve it at each call, so a signal or
            // deferred call that comes after the scene has gone finds null and does nothing.
            eng::NodeRef<eng::Node> scene_ref(scene);
            auto handlers = [scene_ref]() { return dynamic_cast<BossSceneHandlers*>(scene_ref.get()); };
            boss->health_changed.connect(scene, [handlers](double cur, double max) {
                if (BossSceneHandlers* h = handlers()) h->_on_boss_health_changed(cur, max);
            });
            boss->phase_two_activated.connect(scene, [handlers]() {
                if (BossSceneHandlers* h = handlers()) h->_on_boss_phase_two_activated();
            });
            boss->boss_outro_completed.connect(scene, [handlers]() {
                if (BossSceneHandlers* h = handlers()) h->_on_boss_outro_completed();
            });
            eng::NodeRef<Enemy> boss_ref(enemy);
            // Sends the starting health once, deferred until after this spawn. Boss and scene are
            // both looked up again, as either may have gone by then.
            enemy->call_deferred([boss_ref, handlers]() {
                Enemy* b = boss_ref.get();
                BossSceneHandlers* h = handlers();
                if (b && h) h->_on_boss_health_changed(b->hp, b->max_hp);
            });
        }
    }

    // _route_can_take_spawn measures the gap for the next spawn from this enemy.
    last_spawned_enemy_by_route[route_index] = eng::NodeRef<eng::Node>(enemy);
    return enemy;
}

// ---------------------------------------------------------------- leaks, deaths, wave ends

void CombatManager::_on_enemy_died(Enemy* enemy) { _roll_enemy_diamond_drop(enemy); }

void CombatManager::_on_enemy_reached_end(Enemy* /*enemy*/) {
    // A won or lost battle takes no more lives.
    if (is_over || is_done) return;
    RunState* rs = _run_state();
    if (!rs) return;
    // The damage comes from the current wave's entry and is 1 if the wave sets none.
    const int damage = round_at(rounds, current_wave).get("leak_damage", Variant(1)).as_int32(1);
    rs->lose_lives(damage);
    life_leaked.emit(damage);
    if (rs->lives > 0) return;
    // Listeners of life_leaked have already run when this is decided. The used flag lives in the
    // run state and not in this class, so setup_combat does not renew the revival for the next
    // battle.
    if (rs->has_relic_effect(RelicEffect::Kind::REVIVE) && !rs->phoenix_used) {
        rs->phoenix_used = true;
        rs->add_lives(PHOENIX_LIVES);
    } else {
        _lose_combat();
    }
}

void CombatManager::_on_wave_cleared() {
    // Leaving "running" before the signal and the reward keeps the next frame from clearing the
    // same wave again.
    wave_state = "end_wait";
    wave_timer = 0.0;
    const int wave_index = current_wave;
    wave_cleared.emit(wave_index);
    // This is the count the wave asks for, not the number spawned. Its share in the reward is an
    // integer division, so 14 enemies add 2. The wave index is zero-based, so the first wave gets
    // no per-wave part.
    const int64_t count = std::max<int64_t>(0, round_at(rounds, wave_index).get("count", Variant(0)).as_int(0));
    if (RunState* rs = _run_state())
        rs->add_gold(rs->get_battle_gold_reward(WAVE_GOLD_BASE + WAVE_GOLD_PER_WAVE * wave_index + count / 5));
}

void CombatManager::_on_end_wait_finished() {
    RunState* rs = _run_state();
    if (rs && rs->lives <= 0) {
        // Zero lives are tested before the last wave, so defeat takes precedence. With 5 rounds,
        // current_wave 4 gives 4 + 1 >= 5 and wins, while 3 leads to the banner of wave 4.
        _lose_combat();
    } else if (current_wave + 1 >= static_cast<int>(rounds.size())) {
        _win_combat();
    } else {
        _enter_banner(current_wave + 1);
    }
}

void CombatManager::_win_combat() {
    if (is_done || is_over) return;
    RunState* rs = _run_state();
    if (rs && rs->lives <= 0) {
        _lose_combat();
        return;
    }
    // Set before the gold and the signal, so a second call returns early and the reward is paid
    // once. The gold is added first, so listeners of combat_won see the final sum.
    is_done = true;
    if (eng::SceneTree* tree = get_tree()) tree->set_time_scale(1.0);
    if (rs) rs->add_gold(rs->get_battle_gold_reward(VICTORY_GOLD_BASE + VICTORY_GOLD_PER_NODE * rs->nodes_done));
    combat_won.emit();
}

void CombatManager::_lose_combat() {
    if (is_over) return;
    // Set before the signal, so combat_lost is emitted once per battle even if several enemies
    // leak together.
    is_over = true;
    if (eng::SceneTree* tree = get_tree()) tree->set_time_scale(1.0);
    combat_lost.emit();
}

}  // namespace game
