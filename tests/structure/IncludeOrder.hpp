// The order in which the source folders may include each other, and a scan of src/ that lists
// every #include against it. Lowest first: a folder includes only itself and folders before it
// in its list. The game may include the engine (but not engine/platform, which only the program's
// entry point and the platform itself see); the engine never includes the game; SDL headers are
// included only in engine/platform. src/main.cpp is not checked; the files directly in src/game
// (the game's set-up) stand above every game folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace structure {

inline const std::vector<std::string>& engine_order() {
    static const std::vector<std::string> order = {"core", "scene", "input", "render",
                                                   "audio", "video", "ui", "platform"};
    return order;
}

inline const std::vector<std::string>& game_order() {
    static const std::vector<std::string> order = {"services", "vfx",      "entities", "combat",
                                                   "ui",       "map",      "rewards",  "upgrades",
                                                   "shop",     "scenes",   "debug"};
    return order;
}

// Where a file or include sits: "engine" or "game", and its folder's place in that list
// (game files directly in src/game: past the last folder). rank -1: not a known folder.
struct Place {
    std::string area;
    std::string folder;
    int rank = -1;
};

// `rel` is relative to src/ ("game/ui/HUD.hpp"); for a file, pass its path; for an include,
// the include's text.
inline Place place_of(const std::string& rel) {
    Place p;
    auto slash = rel.find('/');
    if (slash == std::string::npos) return p;
    p.area = rel.substr(0, slash);
    if (p.area != "engine" && p.area != "game") {
        p.area.clear();
        return p;
    }
    std::string rest = rel.substr(slash + 1);
    auto next = rest.find('/');
    const auto& order = p.area == "engine" ? engine_order() : game_order();
    if (next == std::string::npos) {
        // A file directly in src/game is the game's set-up; directly in src/engine, nothing known.
        if (p.area == "game") p.rank = static_cast<int>(order.size());
        return p;
    }
    p.folder = rest.substr(0, next);
    auto it = std::find(order.begin(), order.end(), p.folder);
    if (it != order.end()) p.rank = static_cast<int>(it - order.begin());
    return p;
}

// Empty when `file` (relative to src/) may include `target` ("engine/core/Log.hpp" or, for a
// system header, "<SDL.h>"); otherwise why not.
inline std::string include_fault(const std::string& file, const std::string& target) {
    if (file == "main.cpp") return {};
    Place from = place_of(file);
    if (from.rank < 0) return "the folder of " + file + " has no place in the include order";
    if (!target.empty() && target.front() == '<') {
        bool sdl = target.rfind("<SDL", 0) == 0;
        if (sdl && !(from.area == "engine" && from.folder == "platform"))
            return "only engine/platform includes SDL headers";
        return {};
    }
    // A bare name is a file of the same folder.
    if (target.find('/') == std::string::npos) return {};
    Place to = place_of(target);
    if (to.area.empty()) return {};  // not one of ours (a test support header, say)
    if (to.rank < 0) return "the folder of " + target + " has no place in the include order";
    if (from.area == "engine" && to.area == "game") return "the engine never includes the game";
    if (from.area == "game" && to.area == "engine") {
        if (to.folder == "platform") return "the game does not include engine/platform";
        return {};
    }
    if (to.rank > from.rank)
        return from.area + "/" + from.folder + " sits below " + to.area + "/" + to.folder;
    return {};
}

// Every include of every .cpp and .hpp below `src_root` that breaks the order, one line each
// ("game/ui/HUD.cpp:12: game/scenes/X.hpp: game/ui sits below game/scenes").
inline std::vector<std::string> include_order_faults(const std::filesystem::path& src_root) {
    static const std::regex include_line(R"(^\s*#\s*include\s*(<[^>]*>|"[^"]*"))");
    std::vector<std::string> faults;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(src_root)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension();
        if (ext == ".cpp" || ext == ".hpp" || ext == ".h") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string rel = std::filesystem::relative(path, src_root).generic_string();
        std::ifstream in(path);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            std::string target = m[1].str();
            if (target.front() == '"') target = target.substr(1, target.size() - 2);
            std::string why = include_fault(rel, target);
            if (!why.empty()) faults.push_back(rel + ":" + std::to_string(n) + ": " + target + ": " + why);
        }
    }
    return faults;
}

}  // namespace structure
