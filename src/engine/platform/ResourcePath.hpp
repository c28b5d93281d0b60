// Where a path given by game code lives on disk: "res://x" and relative paths in the game data
// folder, "user://x" in the user data folder, absolute paths as given. The application sets the
// two folders at start-up (tests may too); relative paths are tried in the data folder first,
// then as given.
#pragma once

#include <string>

namespace eng {

class ResourcePath {
public:
    static void set_roots(const std::string& data_dir, const std::string& user_dir);
    static const std::string& data_dir();
    static std::string resolve(const std::string& path);
    // The file exists as given or resolved (regular file).
    static bool file_exists(const std::string& path);
};

}  // namespace eng
