// One preview rebuild of the victory result screen, as BattleVictoryEditor does it on every drag
// motion and form change: a fresh instance of scenes/BattleVictory with the editor's settings,
// entered into the preview area and built (skeleton, theme, pictures, content, layout), with
// its opening animation settled. 1536 x 1024, headless.
//
// BM_VictoryPreviewRebuild: the rebuild alone (rebuild_ms). BM_VictoryPreviewRebuildFrame: the
// rebuild, one frame of the tree (the deferred layout pass and freeing the old instance) and
// its drawing on the software renderer (frame_ms, threads = drawing threads).
//
// Medians of five: build/bench/bench_result_preview --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/render/RasterWorkers.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/GameSetup.hpp"
#include "game/debug/hud/BattleVictoryEditor.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int W = 1536, H = 1024;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct EditorRig {
    std::string root;
    std::unique_ptr<eng::SceneTree> tree;
    std::unique_ptr<eng::RenderDevice> dev;
    std::unique_ptr<eng::Renderer> renderer;
    game::ResultScreenEditor* editor = nullptr;

    EditorRig() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-result-XXXXXX").string();
        if (mkdtemp(tmpl.data())) root = tmpl;
        std::filesystem::create_directories(root + "/user");
        eng::OS::init_for_tests(root + "/user", std::string(GAME_SOURCE_DIR) + "/data", {"--editor"});
        eng::ConstantsFile::clear_cache();
        eng::SceneFile::clear_cache();
        tree = std::make_unique<eng::SceneTree>();
        tree->set_viewport_size({W, H});
        game::register_game(*tree);
        const std::string path = game::BattleVictoryEditor::SCENE_PATH;
        tree->set_current_scene_now(tree->scenes().instantiate(path), path);
        editor = dynamic_cast<game::ResultScreenEditor*>(tree->get_current_scene());
        dev = eng::RenderDevice::create_offscreen(W, H);
        renderer = std::make_unique<eng::Renderer>(dev.get());
        // Warm the picture caches as a developer's first seconds in the editor would.
        for (int i = 0; i < 30; ++i) frame();
    }
    ~EditorRig() {
        renderer.reset();
        tree.reset();
        dev.reset();
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
    void frame() {
        tree->process_frame(1.0 / 60.0);
        renderer->draw(*tree);
        dev->present();
    }
};

int drawing_threads() {
    int n = eng::RasterWorkers::instance().size() + 1;
    if (const char* cap = std::getenv("GAME_RASTER_THREADS"))
        if (int c = std::atoi(cap); c >= 1) n = std::min(n, c);
    return n;
}

void BM_VictoryPreviewRebuild(benchmark::State& state) {
    EditorRig rig;
    if (!rig.editor) {
        state.SkipWithError("no victory editor");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        rig.editor->_refresh_preview();
        total += seconds_since(t0);
        state.PauseTiming();
        rig.tree->process_frame(1.0 / 60.0);  // frees the old instance
        state.ResumeTiming();
    }
    state.counters["rebuild_ms"] = total / std::max<double>(1, double(state.iterations())) * 1e3;
}
BENCHMARK(BM_VictoryPreviewRebuild)->Unit(benchmark::kMillisecond);

void BM_VictoryPreviewRebuildFrame(benchmark::State& state) {
    EditorRig rig;
    if (!rig.editor) {
        state.SkipWithError("no victory editor");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        rig.editor->_refresh_preview();
        rig.frame();
        total += seconds_since(t0);
    }
    state.counters["frame_ms"] = total / std::max<double>(1, double(state.iterations())) * 1e3;
    state.counters["threads"] = drawing_threads();
}
BENCHMARK(BM_VictoryPreviewRebuildFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
