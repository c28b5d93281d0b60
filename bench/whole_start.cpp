// Whole processes, timed from outside: the game's start against plain SDL programs that do the
// least a start can do, and the processor time of a screen left standing.
//   BM_HeadlessFirstFrame  `game --headless --frames=1` (main menu, warm picture cache) against
//                          bench_minimal_sdl_text (dummy driver, 1536x1024 software renderer, one
//                          text in DejaVu Sans, one present); runs alternate, medians.
//   BM_WindowedStart30     `game --frames=30` in a window against bench_empty_sdl_window
//                          --frames=30 (needs DISPLAY, e.g. a virtual display).
//   BM_IdleMenu / BM_IdlePausedBattle  the game in a window, left alone: processor time of all
//                          its threads over IDLE_SECONDS once it has settled, as a share of one
//                          core. The battle (`--battle-test=11`, fresh user folder) is tapped at
//                          its start and pause buttons; the first battle's tutorial panel opens and
//                          pauses the tree, and its text has typed out before the measure.
// Counters: wall and cpu (user + sys) seconds, medians; *_ratio = game / yardstick, pair by pair.
// BENCH_GAME_BINARY times another build of the game.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr double IDLE_SECONDS = 10.0;
constexpr double SETTLE_SECONDS = 4.0;

std::string game_binary() {
    const char* other = std::getenv("BENCH_GAME_BINARY");
    return other && *other ? other : GAME_BINARY;
}
std::string bench_dir() { return std::filesystem::path(GAME_BINARY).parent_path().string() + "/bench"; }

struct Run {
    bool ok = false;
    double wall = 0, cpu = 0;
};

double seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> a = args, env = extra_env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, a[0].c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

Run run_whole(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    Run r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = spawn(args, env);
    if (pid <= 0) return r;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.cpu = seconds(ru.ru_utime) + seconds(ru.ru_stime);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The game and its yardstick in turn, once each per iteration, after one warm-up of each.
void compare(benchmark::State& state, const std::vector<std::string>& game, const std::vector<std::string>& yard,
             const std::vector<std::string>& env) {
    run_whole(game, env);
    run_whole(yard, env);
    std::vector<double> gw, gc, yw, yc, rw, rc;
    for (auto _ : state) {
        Run g = run_whole(game, env), y = run_whole(yard, env);
        if (!g.ok || !y.ok) {
            state.SkipWithError(!g.ok ? "the game did not exit cleanly" : "the yardstick did not exit cleanly");
            return;
        }
        gw.push_back(g.wall), gc.push_back(g.cpu), yw.push_back(y.wall), yc.push_back(y.cpu);
        rw.push_back(g.wall / y.wall), rc.push_back(y.cpu > 0 ? g.cpu / y.cpu : 0);
    }
    state.counters["game_wall_s"] = median(gw);
    state.counters["game_cpu_s"] = median(gc);
    state.counters["base_wall_s"] = median(yw);
    state.counters["base_cpu_s"] = median(yc);
    state.counters["wall_ratio"] = median(rw);
    state.counters["cpu_ratio"] = median(rc);
}

std::string user_dir(const char* what) {
    std::string d = (std::filesystem::temp_directory_path() / ("bench-whole-" + std::to_string(getpid()) + "-" + what)).string();
    std::filesystem::create_directories(d);
    return d;
}

void BM_HeadlessFirstFrame(benchmark::State& state) {
    const std::string user = user_dir("headless");
    compare(state, {game_binary(), "--headless", "--frames=1", "--user-data=" + user},
            {bench_dir() + "/bench_minimal_sdl_text"}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    std::filesystem::remove_all(user);
}

bool have_display(benchmark::State& state) {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return true;
    state.SkipWithError("no DISPLAY (start a virtual display, e.g. Xvfb :99, and set DISPLAY=:99)");
    return false;
}

void BM_WindowedStart30(benchmark::State& state) {
    if (!have_display(state)) return;
    const std::string user = user_dir("windowed");
    compare(state, {game_binary(), "--frames=30", "--user-data=" + user},
            {bench_dir() + "/bench_empty_sdl_window", "--frames=30"}, {});
    std::filesystem::remove_all(user);
}

// utime + stime of every thread of `pid`, in seconds.
double process_cpu(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream f(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && f >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void idle(benchmark::State& state, const std::vector<std::string>& extra_args, const std::string& script) {
    if (!have_display(state)) return;
    const std::string user = user_dir("idle");
    std::vector<std::string> args = {game_binary(), "--user-data=" + user};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    if (!script.empty()) {
        std::ofstream(user + "/script.txt") << script;
        args.push_back("--input-script=" + user + "/script.txt");
    }
    std::vector<double> shares;
    for (auto _ : state) {
        pid_t pid = spawn(args, {});
        if (pid <= 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(SETTLE_SECONDS));
        const double c0 = process_cpu(pid);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(IDLE_SECONDS));
        const double c1 = process_cpu(pid);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (c0 < 0 || c1 < 0) {
            state.SkipWithError("the game ended before the measure");
            break;
        }
        shares.push_back((c1 - c0) / wall);
    }
    std::filesystem::remove_all(user);
    state.counters["cpu_share_of_a_core"] = median(shares);
    state.counters["cpu_s_in_10s"] = median(shares) * IDLE_SECONDS;
}

void BM_IdleMenu(benchmark::State& state) { idle(state, {}, ""); }
// The battle's start and pause buttons at 1536x1024 (the top bar's first two buttons).
void BM_IdlePausedBattle(benchmark::State& state) {
    idle(state, {"--battle-test=11", "--window=1536x1024"}, "at 1.0 tap 458 37\nat 2.0 tap 552 37\n");
}

}  // namespace

BENCHMARK(BM_HeadlessFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_WindowedStart30)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_IdleMenu)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IdlePausedBattle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
