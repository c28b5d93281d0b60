// CombatManager: the battle controller, the child "CombatManager" of the battle scene's root.
// It owns the battlefield geometry (layout, routes, build and path cells, design-to-screen
// mapping, picking), the generated waves with their route balance, and the battle flow that
// drives them. Its children Enemies, Towers, Bullets and Collectibles hold the actors.
//
// Code is split by responsibility:
//   CombatManager.cpp        construction, tree hooks, services, containers
//   CombatManagerLayout.cpp  layouts, routes, cells, mapping, picking, resize
//   CombatManagerWaves.cpp   wave generation, enemy speed factor, route balance
//   CombatManagerFlow.cpp    setup, wave state machine, spawning, leaks and lives, victory and
//                            defeat, battle gold, speed and pause
//   CombatManagerPlacement.cpp  placing and removing mages, kill drops, completion diamonds
//
// Everything here works in screen pixels except the layout tables (design pixels of the
// 1536x1024 canvas), which live in data/constants/CombatManager.consts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "game/entities/BattleRandom.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"
#include "game/entities/BattleLayoutData.hpp"
#include "game/combat/BuildTile.hpp"
#include "game/entities/CellId.hpp"
#include "game/combat/BattleHudLayout.hpp"
#include "game/services/ConstantsFiles.hpp"
#include "game/services/TowerDef.hpp"
#include "game/services/WorldData.hpp"

namespace game {

class GameData;
class RunState;
class DisplayProfile;
class ElementData;
class AudioManager;
class Enemy;

// What the HUD shows of the waves (read every frame).
struct WaveInfo {
    int current = -1;        // current_wave
    int total = 0;           // number of waves
    std::string state;       // wave_state
};

class CombatManager : public eng::Node2D, public BattleRandomSource {
public:
    // ================================================================ constants
    static constexpr const char* CONSTANTS_PATH = ConstantsFiles::COMBAT_MANAGER;
    static constexpr eng::Vector2 DEFAULT_BATTLE_DESIGN_SIZE{1536.0, 1024.0};
    static constexpr eng::Vector2 BATTLE_DESIGN_SIZE{1536.0, 1024.0};
    static constexpr double BATTLE_MIN_SCALE = 0.5;
    static constexpr double BATTLE_MAX_SCALE = 4.0;
    // The middle of the design canvas that every landscape screen shows whole: every route, build
    // cell and path cell of both layouts lies inside it, so from 4:3 to 20:9 the field is fitted
    // by its height and the spare width shows more battle ground.
    static constexpr eng::Vector2 BATTLE_KEPT_SIZE{1366.0, 1024.0};
    static constexpr const char* LAYOUT_CLASSIC = WorldData::LAYOUT_CLASSIC;
    static constexpr const char* LAYOUT_DUAL_ROUTE = WorldData::LAYOUT_DUAL_ROUTE;

    // Grid (pixels); the fall-back board is COLS x ROWS cells centred in the battle rect.
    static constexpr double CELL_SIZE = TowerDef::CELL_SIZE;
    static constexpr int COLS = 12;
    static constexpr int ROWS = 6;
    static constexpr double PATH_PICK_RADIUS = 44.0;   // screen pixels
    static constexpr double BUILD_SNAP_DISTANCE = 54.0;  // screen pixels

    // Waves.
    static constexpr double SPAWN_INTERVAL = 1.22;  // seconds
    static constexpr double MIN_SPAWN_INTERVAL = 0.78;
    static constexpr double POST_STAGE5_ENEMY_HP_STEP = 0.18;
    static constexpr double STAGE11_ELITE_SPEED_MULTIPLIER = 0.7;
    static constexpr int STAGE4_WEST_ROUTE_INDEX = 0;
    static constexpr double STAGE4_WEST_ROUTE_SPEED_MULTIPLIER = 0.84;
    static constexpr double STAGE8_WEST_ROUTE_SPEED_MULTIPLIER = 0.65;
    static constexpr double STAGE4_WEST_ROUTE_SPAWN_INTERVAL_MULTIPLIER = 0.86;

    // Battle flow.
    static constexpr double PASSIVE_GOLD_INTERVAL = 10.0;  // seconds of the controller's clock
    static constexpr int PASSIVE_GOLD_BASE = 4;
    static constexpr double WAVE_BANNER_TIME = 1.5;
    static constexpr double WAVE_COUNTDOWN_TIME = 3.0;
    static constexpr double WAVE_END_WAIT_TIME = 2.5;
    static constexpr double MIN_SPAWN_GAP = 196.0;  // pixels from the route's first point
    static constexpr double STAGE4_GOLEM_HP_MULT = 0.7;
    static constexpr int STAGE4_BASE_ENEMY_POOL_WEIGHT = 3;
    static constexpr int STAGE4_VARIANT_ENEMY_POOL_WEIGHT = 1;
    static constexpr int STAGE4_FAMILY_LESS_VARIANT_POOL_WEIGHT = 2;
    static constexpr int ENEMY_CONTAINER_Z_INDEX = 5;
    static constexpr int TOWER_CONTAINER_Z_INDEX = 30;
    // Above every actor's depth (y x 10 reaches about 20000 on tall screens), so projectiles
    // and drops always draw over enemies and mages.
    static constexpr int BULLET_CONTAINER_Z_INDEX = 100000;
    static constexpr int COLLECTIBLE_CONTAINER_Z_INDEX = 110000;
    static constexpr int WAVE_GOLD_BASE = 22;
    static constexpr int WAVE_GOLD_PER_WAVE = 6;
    static constexpr int VICTORY_GOLD_BASE = 30;
    static constexpr int VICTORY_GOLD_PER_NODE = 8;
    static constexpr int PHOENIX_LIVES = 5;

    // Placement and drops.
    static constexpr double TOWER_REFUND_FACTOR = 0.4;
    static constexpr double ENEMY_DIAMOND_DROP_CHANCE = 0.5;
    static constexpr double COMPLETION_DROP_RADIUS = 36.0;       // px, ring of drop 0
    static constexpr double COMPLETION_DROP_RADIUS_STEP = 18.0;  // px per ring, three rings

    // ================================================================ construction
    CombatManager();
    ~CombatManager() override;
    const char* class_name() const override { return "CombatManager"; }

    // Finds the containers, remembers the visible size and seeds the random generator.
    void _enter_tree() override;
    // Screen-size changes: rebuilds the geometry and moves mages and enemies onto it.
    void _notification_resized() override;

    // ================================================================ exported settings
    using SceneFactory = std::function<std::unique_ptr<eng::Node>()>;
    SceneFactory tower_scene;
    SceneFactory enemy_scene;
    SceneFactory boss_scene;
    SceneFactory diamond_drop_scene;
    // The HUD layout in use; loaded from BattleHudLayout::RESOURCE_PATH when the controller is
    // made, null when that file cannot be read (the battlefield is then fitted by itself).
    std::shared_ptr<BattleHudLayout> battle_hud_layout;

    // ================================================================ signals (battle flow)
    eng::Signal<int, int> wave_started;  // wave index, number of waves
    eng::Signal<int> wave_cleared;       // wave index
    eng::Signal<> combat_won;
    eng::Signal<> combat_lost;
    eng::Signal<int> life_leaked;  // lives taken

    // ================================================================ child containers
    eng::Node2D* enemy_container = nullptr;        // "Enemies"
    eng::Node2D* tower_container = nullptr;        // "Towers"
    eng::Node2D* bullet_container = nullptr;       // "Bullets"
    eng::Node2D* collectible_container = nullptr;  // "Collectibles"

    // ================================================================ geometry (CombatManagerLayout.cpp)
    std::string current_layout_id = LAYOUT_CLASSIC;
    eng::Vector2 current_design_size = DEFAULT_BATTLE_DESIGN_SIZE;
    // What rebuild_battle_layout builds from; the boss arena puts its own layout here.
    BattleLayoutData current_layout_data;
    eng::TextureRef current_battle_texture;
    bool show_path_overlay = true;

    // Mages on the battlefield by the id of their build or path cell.
    CellMap<eng::NodeRef<eng::Node2D>> grid;
    CellMap<BuildTileRef> build_tiles;
    CellMap<eng::Vector2> build_cell_centers;  // stand points, screen pixels
    CellMap<eng::Vector2> path_cell_centers;   // screen pixels
    std::vector<WorldRoute> path_routes;       // screen pixels, in the layout's route order
    WorldRoute path_points;                    // copy of route 0

    // The layout of an id from the constants file; an unknown id gives the classic layout, a
    // table missing for the dual-route layout the classic table.
    static BattleLayoutData get_layout_data(const std::string& layout_id);
    // Reads the constants file again (after a developer tool rewrote it).
    static eng::Error reload_layout_constants();

    // Layout choice of a battle: id from GameData for the run's world and battle number, the
    // layout copied into current_layout_data, the geometry built, the battlefield picture loaded.
    void setup_battle_layout();
    // Selects a layout by id and builds its geometry for the current screen.
    void apply_layout(const std::string& layout_id);

    eng::Rect2 get_battle_rect() const;
    eng::Vector2 get_design_size() const { return current_design_size; }
    // Design point -> screen point in the battle rect of this moment.
    eng::Vector2 design_to_screen(const eng::Vector2& design_point) const;
    eng::Vector2 design_to_screen(const eng::Vector2& design_point, const eng::Rect2& rect) const;
    // Rebuilds cells and routes from current_layout_data; nothing while it is empty.
    void rebuild_battle_layout();

    std::vector<WorldRoute> get_path_routes() const { return path_routes; }
    // The index is clamped into the routes; no routes gives an empty list.
    WorldRoute get_path_route(int route_index) const;
    WorldRoute get_path_points() const { return path_points; }
    CellMap<eng::Vector2> get_build_cell_centers() const { return build_cell_centers; }
    // The cell a tap at a screen point means, or INVALID_CELL.
    CellId cell_from_position(const eng::Vector2& point) const;
    bool is_path_cell(const CellId& cell) const { return path_cell_centers.has(cell); }
    bool is_build_cell(const CellId& cell) const { return build_tiles.has(cell); }
    BuildTileRef get_build_tile(const CellId& cell) const;
    // Where the mage of a cell stands: build stand point, path centre, or the fall-back board.
    eng::Vector2 cell_to_world(const CellId& cell) const;
    // The table id of a path cell (differs from its battlefield id only where the table shares
    // the id with a build cell); INVALID_CELL when the cell is no path cell.
    CellId get_path_cell_table_id(const CellId& cell) const;
    // Replaces the routes with screen-point lists (empty ones skipped); with update_existing the
    // walking enemies are moved onto their new routes, keeping their progress.
    void set_debug_path_routes(const std::vector<WorldRoute>& routes, bool update_existing = true);
    bool should_show_path_overlay() const { return show_path_overlay; }
    eng::TextureRef get_battle_texture() const { return current_battle_texture; }

    // ================================================================ waves (CombatManagerWaves.cpp)
    // RoundDef records, wave 0 first: elements, enemy_types, hp, count, speed, spawn_interval,
    // leak_damage, hint. Readers supply defaults for missing keys.
    eng::Array rounds;
    double enemy_speed_multiplier = 1.0;
    // RouteBalance: route index -> factor (1.0 when absent).
    std::map<int, double> route_enemy_speed_multipliers;
    std::map<int, double> route_spawn_interval_multipliers;
    std::map<int, double> route_spawn_gap_multipliers;

    void _generate_rounds();
    void _configure_route_balance();
    // At least 0.05; recomputes every wave's speed when waves exist.
    void set_enemy_speed_multiplier(double factor);
    void set_route_enemy_speed_multiplier(int route_index, double factor);     // at least 0.05
    void set_route_spawn_interval_multiplier(int route_index, double factor);  // at least 0.1
    void set_route_spawn_gap_multiplier(int route_index, double factor);       // at least 0.1
    double _get_route_enemy_speed_multiplier(int route_index) const;
    double _get_route_spawn_interval_multiplier(int route_index) const;
    double _get_route_spawn_gap_multiplier(int route_index) const;
    // Empties the speed factor and the route balance (a step of setup).
    void reset_wave_factors();
    void _rebuild_round_speed_values();
    // Advice shown after a wave's enemy names.
    std::string _build_round_hint(const std::vector<std::string>& enemy_types, const std::string& given_hint = "") const;

    // ================================================================ battle flow state (CombatManagerFlow.cpp)
    eng::Dictionary node_data;  // the map node given to setup; only "type" is read
    int current_wave = -1;
    std::string wave_state = "idle";  // idle, banner, countdown, running, end_wait
    double gold_timer = 0.0;   // seconds of the controller's clock
    double wave_timer = 0.0;
    double spawn_timer = 0.0;
    std::vector<std::string> spawn_queue;  // enemy type ids, front first
    double game_speed = 1.0;
    bool is_started = false;
    bool is_paused = false;
    bool is_done = false;  // won
    bool is_over = false;  // lost
    int debug_forced_spawn_route_index = -1;
    std::map<int, eng::NodeRef<eng::Node>> last_spawned_enemy_by_route;
    int current_wave_spawn_route = -1;

    // Prepares a battle for the node record (only its "type" is read): flags, timers and queue
    // reset, factors cleared, the four containers emptied, layout, waves and route balance built.
    void setup_combat(const eng::Dictionary& node);
    // Starts the waves with the banner of wave 0. Once started it only resumes a paused battle;
    // after victory or defeat it does nothing.
    void start_combat();
    // Pause flips the global time scale between 0 and game_speed.
    void toggle_pause();
    // Stores the speed and applies it to the global time scale unless paused (also before the
    // start). Negative or non-finite speeds are ignored.
    void set_speed(double speed);
    WaveInfo get_wave_info() const;
    // An index outside the current routes turns forcing off (-1).
    void set_debug_forced_spawn_route(int route_index);

    // The frame: passive gold and the wave state machine on the controller's clock
    // (frame time x global time scale x game_speed).
    void _process(double delta) override;
    // Leaving a battle puts the global time scale back to 1.
    void _exit_tree() override;

    // Steps of the flow, public for the developer tools and tests.
    void _enter_banner(int wave_index);
    void _start_wave(int wave_index);
    // The spawn pool of a wave: enemy_types (elements when missing), weighted from battle 4 on.
    std::vector<std::string> _build_spawn_pool(const eng::Dictionary& wave) const;
    // The queue of a wave: `count` entries cycling the pool, shuffled; empty for an empty pool.
    std::vector<std::string> _build_spawn_queue(const eng::Dictionary& wave);
    int _choose_wave_spawn_route();
    bool _route_can_take_spawn(int route_index) const;
    // The route the next spawn may use this frame, or -1.
    int _usable_spawn_route();
    // Spawns one enemy of `enemy_type` on the route; null when no scene could make it.
    Enemy* _spawn_enemy(const std::string& enemy_type, int route_index);
    void _on_enemy_died(Enemy* enemy);
    void _on_enemy_reached_end(Enemy* enemy);
    void _on_wave_cleared();
    void _on_end_wait_finished();
    void _win_combat();
    void _lose_combat();

    // ================================================================ placement (CombatManagerPlacement.cpp)
    // Whether a mage of the tower table id now stands on the cell (paid in gold; refunded when
    // the mage cannot be made or the tile refuses it). Always false once the battle is won or lost.
    bool place_tower(const std::string& tower_id, const CellId& cell);
    // Takes the mage off the cell and refunds 40 % of its current price.
    void remove_tower(const CellId& cell);
    // The diamond drop lying on the cell that a tap at the screen point would build on, else the
    // nearest drop within reach of the point, is collected and credited.
    bool try_collect_diamond_at(const eng::Vector2& point);
    // Collects and credits every diamond drop left; other collectibles stay. Diamonds collected.
    int collect_all_diamond_drops();
    // Scatters the battle's completion diamonds on rings around the battle rect's centre;
    // the diamonds awarded (after the replay scaling).
    int spawn_completion_diamond_drops(int amount);
    // Places a mage or a drop of the controller's containers at a point of the battlefield (the
    // screen pixels of the cells and routes), whatever offset the shaking scene root has now.
    void put_on_field(eng::Node2D* node, const eng::Vector2& at) const;
    // The live mage on a cell, or null.
    eng::Node2D* get_tower_at(const CellId& cell) const;
    // The free build cell nearest to a point for a kill drop, or INVALID_CELL.
    CellId _find_drop_cell(const eng::Vector2& near_point) const;
    void _roll_enemy_diamond_drop(Enemy* enemy);

    // Source of the spawn route and queue order and the diamond drops; tests seed it.
    eng::RandomNumberGenerator& rng() { return rng_; }
    // The seed rng() takes when the controller enters the tree (0: a fresh one), so a battle
    // scene's own set-up, which draws its waves on entering, can be replayed draw for draw.
    uint64_t seed_on_enter = 0;
    eng::RandomNumberGenerator& battle_rng() override { return rng_; }

    // The node type the waves are generated for ("combat" when missing).
    std::string get_node_type() const;

protected:
    GameData* _game_data() const;
    RunState* _run_state() const;
    DisplayProfile* _display_profile() const;
    ElementData* _element_data() const;
    AudioManager* _audio_manager() const;

private:
    void ensure_containers();
    void build_cells_from_layout(const BattleLayoutData& classic, const eng::Rect2& rect);
    void build_routes_from_layout(const BattleLayoutData& classic, const eng::Rect2& rect);
    void reposition_after_rebuild();
    void reposition_drops();
    void repath_enemies();
    void load_battle_texture(const std::string& path);
    // Instances a diamond drop in the collectibles container at a screen point; false when no
    // drop could be made.
    bool spawn_diamond_drop(int amount, const CellId& cell, const eng::Vector2& at);

    struct BaseWaveValues {
        double hp = 0.0;
        double speed = 0.0;
        int count = 0;
    };
    // Base hit points, speed and count of a battle before the per-wave steps; shared by the
    // generation and the speed rebuild.
    BaseWaveValues compute_base_wave_values(const std::string& node_type, int depth, int battle, int world) const;
    static double wave_speed_step(int battle) { return battle >= 2 ? 4.8 : 4.0; }

    eng::RandomNumberGenerator rng_;
    eng::Vector2 last_viewport_size_;
    // Battlefield id -> table id of the path cells moved off a build cell's id.
    CellMap<CellId> path_cell_table_ids_;
};

}  // namespace game
