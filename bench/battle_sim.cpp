// A whole headless battle: the elite battle (battle 11, depth 10, dual-route field) with six
// mages of each of the six shop mage kinds (36), run at speed 3 with fixed 1/60 s frames until it
// is won or lost. The mages stand where they cover the most road: kind by kind, each takes the
// free build cell whose reach holds the most of both routes, so no mage stands out of reach and
// their fire meets where the routes run close (spreading them along the road kills fewer).
// Real enemies (Enemy) walk the routes, real mages (Tower) target them and fire real projectiles
// (Bullet) into CombatManager/Bullets; enemies die, diamond drops fall. Nothing is drawn.
//
// The battle has its real lives (the run's 20): it ends won, or lost when they run out.
//
// BM_EliteBattleAtSpeed3 counters: sim_s_per_wall_s (seconds of game time per wall-clock second),
// frames, mages, spawned, kills, leaks, lives_lost, lives_left, won (1 or 0), peak_enemies, peak_projectiles,
// peak_frame_ms (mean cost of the frames whose enemies + projectiles reach 90 % of the battle's
// peak), worst_frame_ms. A battle in which no enemy dies measures no hits, deaths or drops: it is
// reported as an error and the program exits with 1.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "game/services/TowerDef.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSpeed = 3.0;

struct BattleResult {
    long frames = 0;
    double wall_s = 0;
    size_t peak_enemies = 0, peak_projectiles = 0, peak_load = 0;
    double peak_frame_ms = 0, worst_frame_ms = 0;
    bool won = false;
    int mages = 0, spawned = 0, kills = 0, leaks = 0, lives_lost = 0, lives_left = 0;
};

bool g_battle_without_deaths = false;

struct Rig {
    std::string root;
    std::unique_ptr<eng::SceneTree> tree;
    game::CombatManager* cm = nullptr;
    game::RunState* rs = nullptr;
    int spawned = 0;  // enemies made for the battle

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
        cm->enemy_scene = [this] {
            ++spawned;
            return std::make_unique<game::Enemy>();
        };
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
        rs->lives = rs->max_lives;  // the battle's real lives, refilled as entering its node does
        cm->setup_combat(eng::Dictionary{{"type", "elite"}});
        tree->flush();
    }

    // Points every 8 px along every route.
    std::vector<eng::Vector2> route_samples() const {
        std::vector<eng::Vector2> out;
        for (const game::WorldRoute& route : cm->get_path_routes())
            for (size_t i = 0; i + 1 < route.size(); ++i) {
                const int steps = std::max(1, static_cast<int>(route[i].distance_to(route[i + 1]) / 8.0));
                for (int k = 0; k < steps; ++k) out.push_back(route[i] + (route[i + 1] - route[i]) * (double(k) / steps));
            }
        return out;
    }

    double reach_px(const char* kind) {
        auto* gd = tree->service<game::GameData>("GameData");
        const game::TowerDef def = game::TowerDef::from(kind, gd ? gd->get_tower_base_data(kind) : eng::Dictionary{});
        return def.range * game::TowerDef::CELL_SIZE;
    }

    int place_mages() {
        rs->gold = 9999;
        const std::vector<eng::Vector2> road = route_samples();
        int placed = 0;
        for (int k = 0; k < 36; ++k) {
            const char* kind = kKinds[k % 6];
            const double reach = reach_px(kind);
            game::CellId best = game::INVALID_CELL;
            double best_value = 0.0;
            for (const auto& [cell, stand] : cm->build_cell_centers) {
                if (cm->get_tower_at(cell)) continue;
                double value = 0.0;
                for (const eng::Vector2& p : road)
                    if (p.distance_to(stand) <= reach) value += 1.0;
                if (value > best_value) {
                    best_value = value;
                    best = cell;
                }
            }
            if (best_value <= 0.0 || !cm->place_tower(kind, best)) continue;
            ++placed;
        }
        return placed;
    }

    BattleResult run() {
        BattleResult r;
        r.mages = place_mages();
        cm->set_speed(kSpeed);
        cm->life_leaked.connect([&r](int) { ++r.leaks; });
        const int lives_before = rs->lives;
        const int kills_before = rs->total_kills;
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
        r.kills = rs->total_kills - kills_before;
        r.spawned = spawned;
        r.lives_lost = lives_before - rs->lives;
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
    state.counters["spawned"] = last.spawned;
    state.counters["kills"] = last.kills;
    state.counters["leaks"] = last.leaks;
    state.counters["lives_lost"] = last.lives_lost;
    state.counters["lives_left"] = last.lives_left;
    std::fprintf(stderr,
                 "[bench_battle_sim] damage x%d: %s, %d mages, %d enemies, %d killed, %d leaked, %d of %d lives left\n",
                 static_cast<int>(state.range(0)), last.won ? "won" : "lost", last.mages, last.spawned, last.kills,
                 last.leaks, last.lives_left, last.lives_left + last.lives_lost);
    if (last.kills == 0) {
        g_battle_without_deaths = true;
        state.SkipWithError("no enemy died: the battle measured no hits, deaths or drops");
    }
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_battle_without_deaths) {
        std::fprintf(stderr, "[bench_battle_sim] FAILED: a battle ended with no enemy killed\n");
        return 1;
    }
    return 0;
}
