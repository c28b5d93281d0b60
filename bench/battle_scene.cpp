// The real battle screen, drawn: scenes/CombatScene with its HUD, battlefield grid and route
// art, opened as --battle-test=11 opens it (tutorials done), M mages on the build cells and N
// enemies standing along both routes, on the software renderer at 1536 x 1024.
//
// BM_BattleScene/M/N counters (means per frame): frame_ms (wall), sim_ms (processing the tree),
// list_ms (walking the tree and building the draw list), raster_ms (filling pixels, on the
// device's drawing thread while the next frame is processed and listed), queue_ms (handing the
// frame's batches to the rasteriser on that thread first), wait_ms (the part of
// the frame spent waiting for the frame before to be drawn), batches (draw batches the frame
// submits), fps (from wall time), threads (drawing threads). BENCH_SCENE_SERIAL=1 fills each
// frame's pixels before the next frame starts, as before the overlap (the wall then adds them).
// sim_cpu_ms and list_cpu_ms: the main thread's processor time for each part (steady under load);
// replayed: items drawn from the vertices they recorded on an earlier frame
// (BENCH_SCENE_NO_REPLAY=1 draws every item afresh).
// BM_BattleSceneRun/M: the same screen with the battle running at speed 1 from its first wave,
// one frame per iteration; adds kills and leaks over the frames run.
//
// Medians of five: build/bench/bench_battle_scene --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true (GAME_RASTER_THREADS=1 for one drawing thread).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RasterWorkers.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/GameSetup.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/BattleCrowd.hpp"
#include "game/scenes/BattleScenes.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/services/RunState.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int W = 1536, H = 1024;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// This thread's processor time: what the listing costs however loaded the machine is.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// BENCH_SCENE_SERIAL=1: each frame's pixels filled before the next frame starts, as before.
bool serial_drawing() {
    const char* v = std::getenv("BENCH_SCENE_SERIAL");
    return v && v[0] == '1';
}

struct SceneRig {
    std::string root;
    std::unique_ptr<eng::SceneTree> tree;
    std::unique_ptr<eng::RenderDevice> dev;
    std::unique_ptr<eng::Renderer> renderer;
    game::CombatScene* scene = nullptr;
    game::RunState* rs = nullptr;
    int mages = 0, enemies = 0, leaks = 0;

    SceneRig() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-scene-XXXXXX").string();
        if (mkdtemp(tmpl.data())) root = tmpl;
        std::filesystem::create_directories(root + "/user");
        eng::OS::init_for_tests(root + "/user", std::string(GAME_SOURCE_DIR) + "/data", {"--battle-test=11"});
        eng::ConstantsFile::clear_cache();
        game::register_classes();
        tree = std::make_unique<eng::SceneTree>();
        tree->set_viewport_size({W, H});
        game::add_services(*tree);
        rs = tree->service<game::RunState>("RunState");
        rs->is_first_battle = false;
        rs->battle_tutorial_completed = true;
        game::register_battle_scenes(tree->scenes());
        tree->set_current_scene_now(tree->scenes().instantiate("scenes/CombatScene"), "scenes/CombatScene");
        scene = dynamic_cast<game::CombatScene*>(tree->get_current_scene());
        dev = eng::RenderDevice::create_offscreen(W, H);
        dev->set_deferred_drawing(!serial_drawing());
        renderer = std::make_unique<eng::Renderer>(dev.get());
        if (const char* v = std::getenv("BENCH_SCENE_NO_REPLAY"); v && v[0] == '1') renderer->set_replay(false);
        if (scene) scene->combat->life_leaked.connect([this](int) { ++leaks; });
    }
    ~SceneRig() {
        renderer.reset();
        tree.reset();
        dev.reset();
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }

    void crowd(int m, int n) {
        tree->flush();
        mages = game::BattleCrowd::place_mages(*scene->combat, *rs, m);
        enemies = game::BattleCrowd::hold_enemies(*scene->combat, n);
    }

    // One frame; adds its parts to the sums. The pixels of a frame are filled on the device's
    // drawing thread while the next frame is processed and listed (BENCH_SCENE_SERIAL=1: in
    // turn, as before), so the frame's wall time is the processing, the listing and any wait
    // for the frame before; raster and the wait come from the device's counters (settle()).
    void frame(double& sim, double& list, double& wall) {
        const auto t0 = Clock::now();
        const double c0 = thread_cpu_seconds();
        tree->process_frame(kFrame);
        const double s = seconds_since(t0);
        const double c1 = thread_cpu_seconds();
        const auto t1 = Clock::now();
        renderer->draw(*tree);
        dev->present();
        const double d = seconds_since(t1);
        sim += s;
        list += d;
        wall += s + d;
        sim_cpu += c1 - c0;
        list_cpu += thread_cpu_seconds() - c1;
        replayed += renderer->last_replayed_count();
    }
    double sim_cpu = 0, list_cpu = 0;
    size_t replayed = 0;
    // Waits for the last frame's pixels; then the device's counters hold every frame so far.
    void settle() { dev->read_pixels(); }
};

int drawing_threads() {
    int n = eng::RasterWorkers::instance().size() + 1;
    if (const char* cap = std::getenv("GAME_RASTER_THREADS"))
        if (int c = std::atoi(cap); c >= 1) n = std::min(n, c);
    return n;
}

// Raster time and waits are the device's; the list is the draw and present time less the wait
// for the frame before (serial drawing: less the raster, which present() then does itself).
void report(benchmark::State& state, SceneRig& rig, double sim, double list, double wall) {
    rig.settle();
    const double raster = rig.dev->raster_seconds(), wait = rig.dev->wait_seconds();
    list -= serial_drawing() ? raster : wait;
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["frame_ms"] = wall / n * 1e3;
    state.counters["sim_ms"] = sim / n * 1e3;
    state.counters["list_ms"] = list / n * 1e3;
    state.counters["raster_ms"] = raster / n * 1e3;
    state.counters["queue_ms"] = rig.dev->queue_seconds() / n * 1e3;
    state.counters["wait_ms"] = wait / n * 1e3;
    // Processor time of the main thread (serial drawing: the list's includes its share of pixels).
    state.counters["sim_cpu_ms"] = rig.sim_cpu / n * 1e3;
    state.counters["list_cpu_ms"] = rig.list_cpu / n * 1e3;
    state.counters["replayed"] = double(rig.replayed) / n;
    state.counters["batches"] = static_cast<double>(rig.dev->draw_calls()) / n;
    state.counters["fps"] = wall > 0 ? n / wall : 0;
    state.counters["threads"] = drawing_threads();
    state.counters["mages"] = rig.mages;
    state.counters["enemies"] = rig.enemies;
}

void BM_BattleScene(benchmark::State& state) {
    SceneRig rig;
    if (!rig.scene) {
        state.SkipWithError("no battle scene");
        return;
    }
    rig.crowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double sim = 0, list = 0, wall = 0;
    for (int i = 0; i < 90; ++i) rig.frame(sim, list, wall);  // shots in flight, caches warm
    rig.settle();
    rig.dev->reset_stats();
    sim = list = wall = 0;
    rig.sim_cpu = rig.list_cpu = 0;
    rig.replayed = 0;
    for (auto _ : state) rig.frame(sim, list, wall);
    report(state, rig, sim, list, wall);
    // BENCH_SCENE_SHOTS=DIR keeps the last frame of each case as a picture, to look at the load.
    if (const char* dir = std::getenv("BENCH_SCENE_SHOTS"))
        rig.dev->read_pixels().save_png(std::string(dir) + "/battle_scene_" + std::to_string(state.range(0)) + "x" +
                                        std::to_string(state.range(1)) + ".png");
}
BENCHMARK(BM_BattleScene)
    ->ArgsProduct({{0, 12, 36}, {0, 28, 56, 110}})
    ->ArgNames({"mages", "enemies"})
    ->Unit(benchmark::kMillisecond);

void BM_BattleSceneRun(benchmark::State& state) {
    SceneRig rig;
    if (!rig.scene) {
        state.SkipWithError("no battle scene");
        return;
    }
    rig.crowd(static_cast<int>(state.range(0)), 0);
    rig.scene->combat->start_combat();
    rig.dev->reset_stats();
    rig.sim_cpu = rig.list_cpu = 0;
    rig.replayed = 0;
    double sim = 0, list = 0, wall = 0;
    game::BattleCrowd::KillWatch watch;
    for (auto _ : state) {
        watch.update(*rig.scene->combat);
        rig.frame(sim, list, wall);
    }
    report(state, rig, sim, list, wall);
    state.counters["kills"] = watch.kills;
    state.counters["leaks"] = rig.leaks;
}
BENCHMARK(BM_BattleSceneRun)->Arg(12)->Arg(36)->ArgNames({"mages"})->Unit(benchmark::kMillisecond)->Iterations(1800);

// A screenshot of the crowded battle (36 mages, 110 enemies): the pixels read back and written as
// PNG, as --screenshot does.
void BM_BattleScreenshot(benchmark::State& state) {
    SceneRig rig;
    if (!rig.scene) {
        state.SkipWithError("no battle scene");
        return;
    }
    rig.crowd(36, 110);
    double sim = 0, list = 0, wall = 0;
    for (int i = 0; i < 30; ++i) rig.frame(sim, list, wall);
    const std::string path = rig.root + "/shot.png";
    for (auto _ : state) {
        if (rig.dev->read_pixels().save_png(path) != eng::Error::OK) state.SkipWithError("cannot write the PNG");
    }
    std::error_code ec;
    state.counters["png_kib"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1024.0;
    // BENCH_SCENE_SHOT=FILE keeps the picture, to look at or compare between builds.
    if (const char* keep = std::getenv("BENCH_SCENE_SHOT"); keep && keep[0])
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing, ec);
}
BENCHMARK(BM_BattleScreenshot)->Unit(benchmark::kMillisecond);

// The same picture written by SDL_image's PNG writer at its default level, as screenshots were
// written before: the reference for BM_BattleScreenshot.
void BM_BattleScreenshotSdlImage(benchmark::State& state) {
    SceneRig rig;
    if (!rig.scene) {
        state.SkipWithError("no battle scene");
        return;
    }
    rig.crowd(36, 110);
    double sim = 0, list = 0, wall = 0;
    for (int i = 0; i < 30; ++i) rig.frame(sim, list, wall);
    const std::string path = rig.root + "/shot_sdl.png";
    for (auto _ : state) {
        eng::Image img = rig.dev->read_pixels();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.data().data(), img.width(), img.height(), 32,
                                                            img.width() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s || IMG_SavePNG(s, path.c_str()) != 0) state.SkipWithError("cannot write the PNG");
        SDL_FreeSurface(s);
    }
    std::error_code ec;
    state.counters["png_kib"] = static_cast<double>(std::filesystem::file_size(path, ec)) / 1024.0;
}
BENCHMARK(BM_BattleScreenshotSdlImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
