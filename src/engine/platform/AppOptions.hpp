// The engine's command-line flags: --headless, --window=WxH, --frames=N, --screenshot=PATH,
// --scene=scenes/X, --input-script=FILE, --no-vsync; --data=DIR and --user-data=DIR (read by OS)
// are checked here too. Other arguments belong to the game.
#pragma once

#include <string>
#include <vector>

namespace eng {

struct AppOptions {
    bool headless = false;
    int width = 1536, height = 1024;  // --window=WxH
    int frames = -1;                  // --frames=N; -1 = until closed
    std::string screenshot;           // --screenshot=PATH, after the last frame
    std::string scene;                // --scene=scenes/X
    std::string input_script;         // --input-script=FILE
    bool vsync = true;                // --no-vsync turns it off
    std::string title = "Elemental Defense";

    // Reads the engine's flags and ignores the others (they belong to the game). False with a
    // message for a value that cannot be used (malformed, empty, a missing data folder): the
    // program then exits with 2 instead of running on a default.
    static bool parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    bool fixed_step() const { return headless || frames >= 0; }
};

}  // namespace eng
