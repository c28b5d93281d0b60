// Where a path given by game code lives on disk: "res://x" in the game data folder, "user://x"
// in the user data folder, absolute paths as given, and relative paths in the data folder when
// the file is there, otherwise as given (relative to the working folder).
#pragma once

#include <string>

namespace eng {

class ResourcePath {
public:
    static std::string resolve(const std::string& path);
    // The file exists as given or resolved (regular file).
    static bool file_exists(const std::string& path);
};

}  // namespace eng
