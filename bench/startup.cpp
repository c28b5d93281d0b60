// Start-up: the game binary started headless on the main menu (--frames=1), from the moment this
// process starts it to its first menu frame, split by phase from the child's GAME_STARTUP_TRACE
// lines (times of the shared monotonic clock):
//   load_ms   process start to main() (loader, shared libraries, static set-up)
//   engine_ms options, SDL, the offscreen target and the renderer
//   services_ms the global services and the scene registry
//   scene_ms  the main menu scene built (its posters included)
//   frame_ms  the first frame processed and drawn
//   total_ms  process start to the first frame; painting_ms the part spent on generated
//   pictures (painting them, reading them from the cache, or waiting for the menu poster begun
//   at main()); painting_share = painting / total; paint_ahead_ms the time that poster took on
//   its own threads, alongside the set-up.
// BM_StartupCold starts each time with an empty user data folder (pictures painted);
// BM_StartupWarm with the folder of an earlier start (pictures read from the cache).
// GAME_STARTUP_TRACE=1 on the game alone also lists each generated picture's painting time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Start {
    bool ok = false;
    std::map<std::string, double> at;  // phase -> monotonic ms
    double painting_ms = 0;
    double spawned_ms = 0;
};

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Start run_game(const std::string& user_dir) {
    Start s;
    int fds[2];
    if (pipe(fds) != 0) return s;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    // BENCH_GAME_BINARY: another build of the game (to set an older binary beside this one).
    const char* other = std::getenv("BENCH_GAME_BINARY");
    const std::string binary = other && *other ? other : GAME_BINARY;
    std::vector<std::string> args = {binary, "--headless", "--frames=1", "--user-data=" + user_dir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"GAME_STARTUP_TRACE=1", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    s.spawned_ms = now_ms();
    const int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return s;
    }
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[Startup] ", 0) != 0) continue;
        std::istringstream in(line.substr(10));
        std::string phase;
        double v = 0;
        if (!(in >> phase >> v)) continue;
        if (phase == "painting_ms") s.painting_ms = v;
        else s.at[phase] = v;
    }
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && s.at.count("first_frame") && s.at.count("main");
    return s;
}

void measure(benchmark::State& state, bool warm) {
    const std::string root = (std::filesystem::temp_directory_path() / ("bench-startup-" + std::to_string(getpid()))).string();
    std::map<std::string, double> sum;
    double painting = 0;
    int runs = 0;
    if (warm) run_game(root + "/warm");
    for (auto _ : state) {
        std::string user = root + (warm ? "/warm" : "/cold");
        if (!warm) std::filesystem::remove_all(user);
        Start s = run_game(user);
        if (!s.ok) {
            state.SkipWithError("the game did not reach its first frame");
            break;
        }
        auto phase = [&](const char* a, const char* b) { return s.at[b] - s.at[a]; };
        sum["load_ms"] += s.at["main"] - s.spawned_ms;
        sum["engine_ms"] += phase("main", "engine");
        sum["services_ms"] += phase("engine", "services");
        sum["scene_ms"] += phase("services", "scene");
        sum["frame_ms"] += phase("scene", "first_frame");
        sum["total_ms"] += s.at["first_frame"] - s.spawned_ms;
        sum["paint_ahead_ms"] += s.at.count("paint_ahead_ms") ? s.at["paint_ahead_ms"] : 0.0;
        painting += s.painting_ms;
        ++runs;
    }
    std::filesystem::remove_all(root);
    if (runs == 0) return;
    for (auto& [k, v] : sum) state.counters[k] = v / runs;
    state.counters["painting_ms"] = painting / runs;
    state.counters["painting_share"] = sum["total_ms"] > 0 ? painting / sum["total_ms"] : 0;
}

void BM_StartupCold(benchmark::State& state) { measure(state, false); }
void BM_StartupWarm(benchmark::State& state) { measure(state, true); }

}  // namespace

BENCHMARK(BM_StartupCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
