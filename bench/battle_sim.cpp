// A whole headless battle: the elite battle (battle 11, depth 10, dual-route field) with six
// mages of each of the six shop mage kinds (36) on the build grid, run at speed 3 with fixed
// 1/60 s frames until it is won or lost. Real enemies (Enemy) walk the routes, real mages (Tower)
// target them and fire real projectiles (Bullet) into CombatManager/Bullets; diamond drops fall.
// Nothing is drawn.
//
// BM_EliteBattleAtSpeed3 counters: sim_s_per_wall_s (seconds of game time per wall-clock second), frames, peak_enemies,
// peak_projectiles, peak_frame_ms (mean cost of the frames whose enemies + projectiles reach 90 %
// of the battle's peak), worst_frame_ms, won, kills, leaks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/entities/DiamondDrop.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/ElementData.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSpeed = 3.0;

struct BattleResult {
    long frames = 0;
    double wall_s = 0;
    size_t peak_enemies = 0, peak_projectiles = 0, peak_load = 0;
    double peak_frame_ms = 0, worst_frame_ms = 0;
    bool won = false;
    int mages = 0, kills = 0, leaks = 0, lives_left = 0;
};

struct Rig {
    std::string root;
    std::unique_ptr<eng::SceneTree> tree;
    game::CombatManager* cm = nullptr;
    game::RunState* rs = nullptr;

    static constexpr const char* kKinds[] = {"cannon", "flamethrower", "glacier", "prism", "archer", "lancer"};

    explicit Rig(double damage_factor) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-battle-XXXXXX").string();
        if (mkdtemp(tmpl.data())) root = tmpl;
        std::filesystem::create_directories(root + "/user");
        eng::OS::init_for_tests(root + "/user", std::string(GAME_SOURCE_DIR) + "/data");
        eng::ConstantsFile::clear_cache();
        tree = std::make_unique<eng::SceneTree>();
        tree->set_viewport_size({1536, 1024});
        auto* gd = tree->add_service(std::make_unique<game::GameData>());
        tree->add_service(std::make_unique<game::ElementData>(gd));
        rs = tree->add_service(std::make_unique<game::RunState>());
        tree->add_service(std::make_unique<game::DisplayProfile>());
        auto scene = std::make_unique<eng::Node2D>("CombatScene");
        eng::Node2D* s = scene.get();
        tree->set_current_scene_now(std::move(scene), "scenes/CombatScene");
        cm = s->add_child(std::make_unique<game::CombatManager>());
        cm->rng().set_seed(11);
        cm->enemy_scene = [] { return std::make_unique<game::Enemy>(); };
        cm->tower_scene = [] { return std::make_unique<game::Tower>(); };
        // Damage upgrades through the run's bundles, as shop levels would give them.
        if (damage_factor != 1.0)
            for (const char* kind : kKinds) rs->apply_upgrade(kind, damage_factor, 1.0);
        cm->diamond_drop_scene = [] { return std::make_unique<game::DiamondDrop>(); };
    }
    ~Rig() {
        tree.reset();
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }

    // Battle 11 of the stage, an elite node after ten completed battles.
    void setup_elite() {
        rs->node_cache = eng::Dictionary{};
        for (int k = 0; k < 10; ++k)
            rs->node_cache.set(100 + k, eng::Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}});
        rs->current_node_id = -1;
        rs->nodes_done = 10;
        rs->world = 1;
        rs->lives = rs->max_lives = 999;  // the battle runs to its end whatever leaks
        cm->setup_combat(eng::Dictionary{{"type", "elite"}});
        tree->flush();
    }

    int place_mages() {
        rs->gold = 9999;
        int placed = 0;
        size_t k = 0;
        for (const game::CellId& cell : cm->build_cell_centers.keys()) {
            if (placed >= 36) break;
            if (cm->place_tower(kKinds[k % 6], cell)) {
                ++placed;
                ++k;
            }
        }
        return placed;
    }

    BattleResult run() {
        BattleResult r;
        r.mages = place_mages();
        cm->set_speed(kSpeed);
        cm->life_leaked.connect([&r](int) { ++r.leaks; });
        cm->start_combat();
        std::vector<std::pair<size_t, double>> frame_costs;  // load, ms
        const auto t0 = std::chrono::steady_clock::now();
        while (!cm->is_done && !cm->is_over && r.frames < 200000) {
            const auto f0 = std::chrono::steady_clock::now();
            tree->process_frame(kFrame);
            const auto f1 = std::chrono::steady_clock::now();
            const size_t enemies = cm->enemy_container->get_child_count();
            const size_t bolts = cm->bullet_container->get_child_count();
            r.peak_enemies = std::max(r.peak_enemies, enemies);
            r.peak_projectiles = std::max(r.peak_projectiles, bolts);
            const double ms = std::chrono::duration<double, std::milli>(f1 - f0).count();
            frame_costs.emplace_back(enemies + bolts, ms);
            r.worst_frame_ms = std::max(r.worst_frame_ms, ms);
            ++r.frames;
        }
        r.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.won = cm->is_done;
        r.kills = rs->total_kills;
        r.lives_left = rs->lives;
        for (const auto& fc : frame_costs) r.peak_load = std::max(r.peak_load, fc.first);
        double sum = 0;
        int n = 0;
        for (const auto& fc : frame_costs)
            if (fc.first * 10 >= r.peak_load * 9) {
                sum += fc.second;
                ++n;
            }
        r.peak_frame_ms = n ? sum / n : 0;
        return r;
    }
};

void BM_EliteBattleAtSpeed3(benchmark::State& state) {
    BattleResult last;
    double wall = 0, sim = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>(static_cast<double>(state.range(0)));
        rig->setup_elite();
        state.ResumeTiming();
        last = rig->run();
        state.PauseTiming();
        wall += last.wall_s;
        sim += last.frames * kFrame * kSpeed;
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_wall_s"] = wall > 0 ? sim / wall : 0;
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["mages"] = last.mages;
    state.counters["peak_enemies"] = static_cast<double>(last.peak_enemies);
    state.counters["peak_projectiles"] = static_cast<double>(last.peak_projectiles);
    state.counters["peak_frame_ms"] = last.peak_frame_ms;
    state.counters["worst_frame_ms"] = last.worst_frame_ms;
    state.counters["won"] = last.won ? 1 : 0;
    state.counters["kills"] = last.kills;
    state.counters["leaks"] = last.leaks;
}
// Argument: the mages' damage upgrade factor (1: as authored, no upgrades).
BENCHMARK(BM_EliteBattleAtSpeed3)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame with a crowd: `n` enemies standing along both routes (hit points too high to die,
// speed 0, so the load holds still) under the 36 mages, measured once their projectiles are in
// flight. Counters: enemies, projectiles (at the end).
void BM_CrowdedFrame(benchmark::State& state) {
    Rig rig(1.0);
    rig.setup_elite();
    rig.place_mages();
    game::CombatManager* cm = rig.cm;
    cm->current_wave = 0;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        const int r = i % static_cast<int>(cm->path_routes.size());
        const game::WorldRoute& route = cm->path_routes[static_cast<size_t>(r)];
        const size_t from = static_cast<size_t>(i / 2) % route.size();
        game::Enemy* e = cm->_spawn_enemy(i % 3 == 0 ? "fire" : "earth", r);
        if (!e) continue;
        e->setup(e->enemy_type, 1e12, 0.0, game::WorldRoute(route.begin() + static_cast<long>(from), route.end()), r);
    }
    for (int i = 0; i < 120; ++i) rig.tree->process_frame(kFrame);
    for (auto _ : state) rig.tree->process_frame(kFrame);
    state.counters["enemies"] = static_cast<double>(cm->enemy_container->get_child_count());
    state.counters["projectiles"] = static_cast<double>(cm->bullet_container->get_child_count());
}
BENCHMARK(BM_CrowdedFrame)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
