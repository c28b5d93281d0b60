/*
 * Turns command-line arguments into AppOptions in one pass that stops at the first unusable value
 * and explains it in the error string. Accepted values are written straight to the output, so a
 * failed parse leaves the earlier flags applied, and a repeated flag overwrites its predecessor.
 * The two folder flags are only checked, not stored.
 */
#include "engine/platform/AppOptions.hpp"

#include <charconv>
#include <filesystem>
#include <string_view>

namespace eng {

namespace {

bool parse_int(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end check refuses trailing text: "12px" stops at 'p'. Overflow is reported through ec.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "--name=value", the value possibly empty (which each flag refuses with its own message).
bool flag_value(const std::string& arg, std::string_view name, std::string& value) {
    // The size test guarantees that arg[name.size()] exists, and the '=' test keeps "--scenery=x"
    // from matching "--scene".
    if (arg.size() <= name.size() || arg.compare(0, name.size(), name) != 0 || arg[name.size()] != '=') return false;
    value = arg.substr(name.size() + 1);
    return true;
}

// The flags that take a path or a scene name, which may not be empty.
struct PathFlag {
    const char* name;
    // A member pointer lets one branch in parse store every path flag, so a new one needs only a
    // field and a row.
    std::string AppOptions::*field;
    const char* expects;
};
constexpr PathFlag PATH_FLAGS[] = {
    {"--screenshot", &AppOptions::screenshot, "the path of a PNG file"},
    {"--scene", &AppOptions::scene, "a scene path such as scenes/Main"},
    {"--input-script", &AppOptions::input_script, "the path of a script file"},
};

const PathFlag* path_flag(const std::string& arg, std::string& value) {
    for (const PathFlag& f : PATH_FLAGS)
        if (flag_value(arg, f.name, value)) return &f;
    return nullptr;
}

bool is_folder(const std::string& p) {
    std::error_code ec;
    // With the error_code overload a missing or unreadable path yields false instead of an
    // exception.
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

bool AppOptions::parse(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    for (const std::string& a : args) {
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--no-vsync") {
            out.vsync = false;
        } else if (flag_value(a, "--window", v)) {
            // "1280x720" splits at index 4 into 1280 and 720; in "1x2x3" the rest, "2x3", fails
            // parse_int.
            size_t x = v.find_first_of("xX");
            int w = 0, h = 0;
            if (x == std::string::npos || !parse_int(std::string_view(v).substr(0, x), w) ||
                !parse_int(std::string_view(v).substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--window expects WxH (16 to 16384), got '" + v + "'";
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (flag_value(a, "--frames", v)) {
            int n = 0;
            // Zero is valid, but the -1 default (until closed) cannot be given explicitly.
            if (!parse_int(v, n) || n < 0) {
                error = "--frames expects a count of frames, got '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (const PathFlag* f = path_flag(a, v)) {
            if (v.empty()) {
                error = std::string(f->name) + " expects " + f->expects;
                return false;
            }
            out.*(f->field) = v;
        } else if (flag_value(a, "--data", v)) {
            // Read by OS::init; checked here so that a mistyped folder is not a silent default.
            if (v.empty() || !is_folder(v)) {
                error = "--data expects the game data folder, '" + v + "' is not a folder";
                return false;
            }
        } else if (flag_value(a, "--user-data", v)) {
            std::error_code ec;
            // Unlike --data, a path that does not exist yet is accepted; only an existing
            // non-folder is refused.
            if (v.empty() || (std::filesystem::exists(v, ec) && !is_folder(v))) {
                error = "--user-data expects a folder, '" + v + "' is not one";
                return false;
            }
        }
    }
    return true;
}

}  // namespace eng
