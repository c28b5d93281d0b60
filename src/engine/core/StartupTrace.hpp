// StartupTrace: when GAME_STARTUP_TRACE is set, the program prints the moments it reaches the
// phases of its start to stderr ("[Startup] <phase> <ms> cpu <ms>", milliseconds of the system's
// monotonic clock, so a parent process can set them against the moment it started the child,
// then the processor time of all the process's threads so far),
// and the time spent painting generated pictures. The start-up benchmark reads these lines.
#pragma once

#include <string>

namespace eng {

class StartupTrace {
public:
    static bool enabled();
    // Prints the phase's line once (a phase reached again later is ignored).
    static void mark(const char* phase);
    // Seconds spent painting generated pictures, summed until the first frame's mark. Until then
    // each picture also gets its own line ("[Startup] paint <what> <ms>"), to find the costly ones.
    static void add_painting(double seconds, const std::string& what = {});
    static double painting_seconds();
    // A measured figure of its own ("[Startup] <name> <ms>"), from any thread.
    static void report(const char* name, double ms);
};

}  // namespace eng
