/*
 * Prints start-up timings to stderr and sums painting time across threads. The sum grows even when
 * tracing is off; the switch only controls printing.
 */
#include "engine/core/StartupTrace.hpp"

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace eng {

namespace {
std::atomic<double> g_painting{0.0};
std::atomic<bool> g_first_frame{false};
}  // namespace

bool StartupTrace::enabled() {
    // The environment is read once, on the first call; an unset, empty or "0" value means off.
    static const bool on = [] {
        const char* v = std::getenv("GAME_STARTUP_TRACE");
        return v && *v && std::string(v) != "0";
    }();
    return on;
}

void StartupTrace::mark(const char* phase) {
    if (!enabled()) return;
    static std::mutex m;
    static std::set<std::string> seen;
    // Held through the printing as well, so the check for a repeated phase and its output form one
    // step.
    std::lock_guard<std::mutex> lock(m);
    if (!seen.insert(phase).second) return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "[Startup] %s %.3f cpu %.3f\n", phase, ms, cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
    if (std::string(phase) == "first_frame") g_first_frame = true;
    // Reports the sum as it stands at this moment; g_first_frame also ends the per-picture lines.
    if (std::string(phase) == "first_frame") std::fprintf(stderr, "[Startup] painting_ms %.3f\n", painting_seconds() * 1e3);
}

void StartupTrace::add_painting(double seconds, const std::string& what) {
    double cur = g_painting.load();
    // A failed exchange reloads cur, so the retry adds to the newest sum and no thread's share is
    // lost.
    while (!g_painting.compare_exchange_weak(cur, cur + seconds)) {
    }
    if (enabled() && !g_first_frame && !what.empty())
        std::fprintf(stderr, "[Startup] paint %s %.3f\n", what.c_str(), seconds * 1e3);
}

double StartupTrace::painting_seconds() { return g_painting.load(); }

void StartupTrace::report(const char* name, double ms) {
    if (enabled()) std::fprintf(stderr, "[Startup] %s %.3f\n", name, ms);
}

}  // namespace eng
