/*
 * Maps game paths to disk paths by prefix first, then by looking in the data folder.
 */
#include "engine/core/ResourcePath.hpp"

#include <filesystem>
#include <system_error>

#include "engine/core/OS.hpp"

namespace eng {

std::string ResourcePath::resolve(const std::string& path) {
    if (path.empty()) return path;
    if (path.rfind("res://", 0) == 0 || path.rfind("user://", 0) == 0) return OS::globalize_path(path);
    if (path[0] == '/') return path;
    std::string dir = OS::get_data_dir();
    if (dir.empty()) return path;
    // With an error_code a failed lookup counts as not found instead of throwing, so the path
    // comes back as given.
    std::error_code ec;
    std::string in_data = dir + (dir.back() == '/' ? "" : "/") + path;
    if (std::filesystem::exists(in_data, ec)) return in_data;
    return path;
}

bool ResourcePath::file_exists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(resolve(path), ec);
}

}  // namespace eng
