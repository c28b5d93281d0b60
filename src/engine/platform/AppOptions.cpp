#include "engine/platform/AppOptions.hpp"

#include <charconv>
#include <string_view>

namespace eng {

namespace {

bool parse_int(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool flag_value(const std::string& arg, std::string_view name, std::string& value) {
    if (arg.size() <= name.size() + 1 || arg.compare(0, name.size(), name) != 0 || arg[name.size()] != '=') return false;
    value = arg.substr(name.size() + 1);
    return true;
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
            if (!parse_int(v, n) || n < 0) {
                error = "--frames expects a count of frames, got '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (flag_value(a, "--screenshot", v)) {
            out.screenshot = v;
        } else if (flag_value(a, "--scene", v)) {
            out.scene = v;
        } else if (flag_value(a, "--input-script", v)) {
            out.input_script = v;
        }
    }
    return true;
}

}  // namespace eng
