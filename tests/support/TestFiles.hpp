// File and folder helpers shared by the test fixtures.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>

namespace testfiles {

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the parent folders as needed and replaces the file.
inline void write_text(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A new empty folder <base>/<prefix>-XXXXXX; empty when none could be made.
inline std::string make_temp_folder(const std::string& prefix,
                                    const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string tmpl = (base / (prefix + "-XXXXXX")).string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Copies files of the checkout's data folder, named by their paths inside it, to the same paths
// under `data_dir`.
inline void copy_game_data(const std::string& data_dir, std::initializer_list<const char*> files) {
    const std::string src = std::string(GAME_SOURCE_DIR) + "/data";
    for (const char* rel : files) {
        std::filesystem::create_directories(std::filesystem::path(data_dir + "/" + rel).parent_path());
        std::filesystem::copy_file(src + "/" + rel, data_dir + "/" + rel);
    }
}

}  // namespace testfiles
