/*
 * Maps the paths used by game code to paths on disk, with two file-wide root folders set through
 * set_roots. Lookups read these roots on each call, so a path resolved before set_roots is not
 * updated by it.
 */
#include "engine/platform/ResourcePath.hpp"

#include <filesystem>
#include <system_error>

namespace eng {

namespace {
std::string g_data_dir;
std::string g_user_dir;

std::string join(const std::string& dir, const std::string& rest) {
    if (dir.empty()) return rest;
    return dir + (dir.back() == '/' ? "" : "/") + rest;
}
}  // namespace

void ResourcePath::set_roots(const std::string& data_dir, const std::string& user_dir) {
    g_data_dir = data_dir;
    g_user_dir = user_dir;
}

const std::string& ResourcePath::data_dir() { return g_data_dir; }

std::string ResourcePath::resolve(const std::string& path) {
    if (path.empty()) return path;
    if (path.rfind("res://", 0) == 0) return join(g_data_dir, path.substr(6));
    if (path.rfind("user://", 0) == 0) return join(g_user_dir, path.substr(7));
    if (path[0] == '/' || g_data_dir.empty()) return path;
    // The error_code overload keeps a failed lookup from throwing; it then counts as not found.
    std::error_code ec;
    std::string in_data = join(g_data_dir, path);
    if (std::filesystem::exists(in_data, ec)) return in_data;
    return path;
}

bool ResourcePath::file_exists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(resolve(path), ec);
}

}  // namespace eng
