/*
 * Plays back a text script of timed input. load fetches the text, parse turns lines of the form
 * "at SECONDS COMMAND" into commands sorted by time, and take_due hands them out as the clock
 * advances, with next_ marking the first one still waiting. One bad line rejects the whole script:
 * the commands are emptied and the message names the line. Loading or parsing again starts from
 * the beginning.
 */
#include "engine/platform/InputScript.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

namespace {

bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole word has to be a finite number: "0.5" passes, while "0.5s", "inf" and "1e999"
    // fail.
    return end && *end == '\0' && std::isfinite(out);
}

}  // namespace

Error InputScript::parse(const std::string& text, std::string* error) {
    commands_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    auto fail = [&](const std::string& msg) {
        if (error) *error = "line " + std::to_string(line_no) + ": " + msg;
        commands_.clear();
        return Error::ERR_PARSE_ERROR;
    };
    while (std::getline(in, raw)) {
        ++line_no;
        // Files with Windows line ends leave a carriage return, which would otherwise end up in a
        // screenshot path.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream ls(raw);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        // Blank lines and comments are skipped after being counted, so line numbers in messages
        // match the file.
        if (w.empty() || w[0][0] == '#') continue;
        ScriptCommand c;
        c.line = line_no;
        if (w[0] != "at" || w.size() < 3) return fail("expected 'at SECONDS COMMAND ...'");
        if (!parse_number(w[1], c.at) || c.at < 0) return fail("bad time '" + w[1] + "'");
        const std::string& cmd = w[2];
        auto point = [&]() -> bool {
            // "at", the time, the command, X and Y make five words; a missing or extra one is an
            // error.
            if (w.size() != 5) return false;
            return parse_number(w[3], c.pos.x) && parse_number(w[4], c.pos.y);
        };
        if (cmd == "tap" || cmd == "press" || cmd == "release" || cmd == "move") {
            if (!point()) return fail("'" + cmd + "' needs X Y");
            c.kind = cmd == "tap"       ? ScriptCommand::Kind::Tap
                     : cmd == "press"   ? ScriptCommand::Kind::Press
                     : cmd == "release" ? ScriptCommand::Kind::Release
                                        : ScriptCommand::Kind::Move;
        } else if (cmd == "key") {
            if (w.size() != 4) return fail("'key' needs one key name");
            c.kind = ScriptCommand::Kind::KeyPress;
            c.key = key_from_name(w[3]);
            if (c.key == Key::Unknown) return fail("unknown key '" + w[3] + "'");
        } else if (cmd == "screenshot") {
            if (w.size() < 4) return fail("'screenshot' needs a path");
            // The rest of the line, so paths with spaces work.
            size_t at = raw.find("screenshot");
            // The first match is the command itself, since only "at" and a number come before it,
            // and its name is 10 letters long.
            std::string p = raw.substr(at + 10);
            p.erase(0, p.find_first_not_of(" \t"));
            // Only the outer blanks go: " my shot.png " becomes "my shot.png".
            p.erase(p.find_last_not_of(" \t") + 1);
            c.kind = ScriptCommand::Kind::Screenshot;
            c.path = p;
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        commands_.push_back(c);
    }
    // Stable, so commands with equal times keep their order in the file: a press and a release
    // both at 1.0 stay in that order.
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return Error::OK;
}

Error InputScript::load(const std::string& path, std::string* error) {
    // Emptied before the file is touched, so a failed load does not leave the previous script
    // running.
    commands_.clear();
    next_ = 0;
    std::error_code ec;
    // A folder opens as an empty stream: it must not pass for a script without commands.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = path + " is a folder, not a script file";
        return Error::ERR_FILE_CANT_OPEN;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open " + path;
        return Error::ERR_FILE_NOT_FOUND;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    if (f.bad()) {
        if (error) *error = "cannot read " + path;
        return Error::ERR_FILE_CANT_READ;
    }
    return parse(ss.str(), error);
}

std::vector<ScriptCommand> InputScript::take_due(double time) {
    std::vector<ScriptCommand> out;
    // A small tolerance so "at 0.5" runs on the frame that starts at 0.5 despite float sums.
    while (next_ < commands_.size() && commands_[next_].at <= time + 1e-6) out.push_back(commands_[next_++]);
    return out;
}

}  // namespace eng
