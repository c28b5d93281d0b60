#include "engine/core/OS.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.hpp"

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr const char* kGameFolder = "elemental-defense";

struct State {
    std::vector<std::string> args;       // argv without the program name
    std::vector<std::string> user_args;  // see get_user_args
    std::string user_dir_flag;           // --user-data=
    std::string data_dir_flag;           // --data=
    // Holds the base folder only. The subfolder is joined on each call, so changing it takes
    // effect without clearing this cache.
    std::string user_dir;                // resolved, cached
    std::string user_subfolder;          // set_user_data_subfolder, "" for none
    std::string data_dir;                // resolved, cached
    bool editor = false;
    bool mobile = false;
    bool headless = false;
    WriteFault fault = WriteFault::None;
};

// Built on first use, so the getters also work before init, with no arguments and default folders.
// The same object lives on across init calls, which assign over it.
State& state() {
    static State s;
    return s;
}

const auto kStart = std::chrono::steady_clock::now();

// A string shorter than the prefix compares as unequal, so no length check is needed first.
bool starts_with(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// Purely textual beyond adding the current folder: with /w as current folder, "a/../b" gives
// "/w/b". The path need not exist and symlinks are not resolved. On error the input comes back
// unchanged.
std::string absolute_of(const std::string& p) {
    std::error_code ec;
    fs::path a = fs::absolute(fs::path(p), ec);
    if (ec) return p;
    return a.lexically_normal().string();
}

// Keeps a lone "/" intact. Normalising can leave a final slash, which would break the joins and
// equality tests done on these folders.
std::string strip_trailing_slash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// For "--editor level1 -- --mobile x", user_args becomes "--editor", "--mobile", "x". Editor is
// set, but mobile is not, because nothing after the separator is read as an engine flag. "level1"
// appears only in args.
void parse_args(State& s, const std::vector<std::string>& args) {
    s.args = args;
    s.user_args.clear();
    bool after_separator = false;
    for (const auto& a : args) {
        if (after_separator) {
            s.user_args.push_back(a);
            continue;
        }
        if (a == "--") {
            after_separator = true;
            continue;
        }
        if (!starts_with(a, "--")) continue;
        s.user_args.push_back(a);
        // The substr offsets are the lengths of the prefixes, 12 and 7, and must change along with
        // them. A repeated flag overwrites the earlier value.
        if (starts_with(a, "--user-data=")) s.user_dir_flag = a.substr(12);
        else if (starts_with(a, "--data=")) s.data_dir_flag = a.substr(7);
        else if (a == "--editor") s.editor = true;
        else if (a == "--mobile") s.mobile = true;
        else if (a == "--headless") s.headless = true;
    }
}

// An empty result means the link could not be read; find_data_dir then skips its upward search.
std::string exe_dir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return p.parent_path().string();
}

// A data/ folder counts when it sits in a checkout (beside CMakeLists.txt) or holds game data.
bool looks_like_game_data(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    return fs::exists(dir.parent_path() / "CMakeLists.txt", ec) || fs::is_directory(dir / "scenes", ec) ||
           fs::is_directory(dir / "constants", ec);
}

std::string find_data_dir() {
    std::string from = exe_dir();
    if (!from.empty()) {
        fs::path p(from);
        // Checks the binary's own folder first, then its parents, eight folders at most. For
        // /p/build/bin/game it tries /p/build/bin/data, /p/build/data, then /p/data. The root test
        // is needed because the parent of "/" is "/" itself.
        for (int i = 0; i < 8 && !p.empty(); ++i) {
            if (looks_like_game_data(p / "data")) return (p / "data").lexically_normal().string();
            if (p == p.root_path()) break;
            p = p.parent_path();
        }
    }
#ifdef GAME_SOURCE_DIR
    {
        fs::path p = fs::path(GAME_SOURCE_DIR) / "data";
        std::error_code ec;
        if (fs::is_directory(p, ec)) return p.lexically_normal().string();
    }
#endif
    // Last resort, returned without checking that the folder exists.
    return absolute_of("data");
}

std::string default_user_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification requires, and
    // HOME is tried next.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + kGameFolder;
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/" + kGameFolder;
    return absolute_of(std::string(".") + "/" + kGameFolder);
}

// The fallback applies only to codes not listed, so a write refused for permissions reports
// ERR_FILE_CANT_OPEN, not the caller's write error.
Error errno_to_error(int e, Error fallback) {
    switch (e) {
        case ENOENT: return Error::ERR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM: return Error::ERR_FILE_CANT_OPEN;
        case ENOMEM: return Error::ERR_OUT_OF_MEMORY;
        default: return fallback;
    }
}

// write may accept fewer bytes than asked, so the loop advances by what was taken: if 4096 of
// 10000 go out, the next call offers the remaining 5904. A signal interruption is retried. On
// false, part of the data may already be written.
bool write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Errors are dropped here because the open that follows in the callers fails and reports them.
void make_parent_dir(const std::string& abs_path) {
    fs::path parent = fs::path(abs_path).parent_path();
    if (parent.empty()) return;
    std::error_code ec;
    fs::create_directories(parent, ec);
}

// A rename changes the folder's entries, so the folder itself must be synced for the new name to
// survive a power loss. This is best effort and reports nothing.
void fsync_dir_of(const std::string& abs_path) {
    fs::path parent = fs::path(abs_path).parent_path();
    int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void OS::init(int argc, char** argv) {
    State& s = state();
    // Clears flags, cached folders, the subfolder and any write fault, so nothing carries over
    // from an earlier init.
    s = State();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        if (argv[i]) args.emplace_back(argv[i]);
    parse_args(s, args);
}

void OS::init_for_tests(const std::string& user_dir, const std::string& data_dir,
                        const std::vector<std::string>& args) {
    State& s = state();
    s = State();
    parse_args(s, args);
    // Applied after parsing, so a non-empty explicit folder beats a flag in args.
    if (!user_dir.empty()) s.user_dir_flag = user_dir;
    if (!data_dir.empty()) s.data_dir_flag = data_dir;
}

std::string OS::get_user_data_dir() {
    State& s = state();
    if (s.user_dir.empty())
        s.user_dir = strip_trailing_slash(absolute_of(s.user_dir_flag.empty() ? default_user_dir() : s.user_dir_flag));
    const std::string dir = s.user_subfolder.empty() ? s.user_dir : s.user_dir + "/" + s.user_subfolder;
    std::error_code ec;
    // Checked on each call, so a folder deleted while running is recreated. The path is returned
    // even when creation fails.
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) log_error("[OS] No pude crear la carpeta de datos " + dir + ": " + ec.message());
    }
    return dir;
}

void OS::set_user_data_subfolder(const std::string& name) {
    std::string clean;
    // One plain folder name: nothing may lead out of the user data folder.
    if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..")
        clean = name;
    state().user_subfolder = clean;
}

std::string OS::get_user_data_subfolder() { return state().user_subfolder; }

std::string OS::get_data_dir() {
    State& s = state();
    if (s.data_dir.empty())
        s.data_dir = strip_trailing_slash(s.data_dir_flag.empty() ? find_data_dir() : absolute_of(s.data_dir_flag));
    return s.data_dir;
}

std::string OS::globalize_path(const std::string& path) {
    if (starts_with(path, "user://")) return get_user_data_dir() + "/" + path.substr(7);
    if (starts_with(path, "res://")) return get_data_dir() + "/" + path.substr(6);
    return path;
}

bool OS::file_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(globalize_path(path), ec);
}

bool OS::dir_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(globalize_path(path), ec);
}

Error OS::make_dir_recursive(const std::string& path) {
    std::string p = globalize_path(path);
    if (p.empty()) return Error::ERR_INVALID_PARAMETER;
    std::error_code ec;
    if (fs::is_directory(p, ec)) return Error::OK;
    fs::create_directories(p, ec);
    // The second check confirms that a folder is really there before OK is returned.
    if (ec || !fs::is_directory(p, ec)) return Error::ERR_CANT_CREATE;
    return Error::OK;
}

Error OS::remove_file(const std::string& path) {
    std::string p = globalize_path(path);
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link can be removed, and a link to a
    // folder is removed as a link, leaving the folder alone.
    if (!fs::exists(fs::symlink_status(p, ec))) return Error::ERR_DOES_NOT_EXIST;
    if (fs::is_directory(fs::symlink_status(p, ec))) return Error::ERR_INVALID_PARAMETER;
    if (!fs::remove(p, ec) || ec) return Error::FAILED;
    return Error::OK;
}

Error OS::remove_dir_recursive(const std::string& path) {
    std::string p = strip_trailing_slash(absolute_of(globalize_path(path)));
    // Guard against wiping a whole disk or home because of an empty or unresolved path.
    const char* home = std::getenv("HOME");
    // The last test refuses any folder directly under the root, such as /tmp.
    if (p.empty() || p == "/" || (home && p == strip_trailing_slash(home)) || fs::path(p).parent_path() == "/") {
        log_error("[OS] Me niego a borrar la carpeta " + p);
        return Error::ERR_INVALID_PARAMETER;
    }
    std::error_code ec;
    // A symlink to a folder does not count as a folder here and gives ERR_DOES_NOT_EXIST.
    if (!fs::is_directory(fs::symlink_status(p, ec))) return Error::ERR_DOES_NOT_EXIST;
    fs::remove_all(p, ec);
    return ec ? Error::FAILED : Error::OK;
}

Error OS::rename(const std::string& from, const std::string& to) {
    std::string a = globalize_path(from), b = globalize_path(to);
    if (::rename(a.c_str(), b.c_str()) != 0) return errno_to_error(errno, Error::FAILED);
    return Error::OK;
}

std::vector<std::string> OS::list_dir(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(globalize_path(path), ec), end;
    for (; !ec && it != end; it.increment(ec)) out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

Error OS::read_file(const std::string& path, std::string& out) {
    out.clear();
    std::string p = globalize_path(path);
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno_to_error(errno, Error::ERR_FILE_CANT_OPEN);
    struct stat st {};
    // Opening a folder read-only succeeds on POSIX, so it has to be detected separately.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Error::ERR_FILE_CANT_READ;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            // Callers never receive a partly read file.
            out.clear();
            return Error::ERR_FILE_CANT_READ;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return Error::OK;
}

Error OS::read_file_logged(const std::string& path, std::string& out, const std::string& tag) {
    Error e = read_file(path, out);
    if (e != Error::OK) log_error(tag + " No pude leer " + path + ": " + error_name(e));
    return e;
}

Error OS::write_file_atomic(const std::string& path, const std::string& contents) {
    std::string target = globalize_path(path);
    if (target.empty() || target.back() == '/') return Error::ERR_INVALID_PARAMETER;
    make_parent_dir(target);
    // Being in the same folder keeps the temporary file on the target's file system, which rename
    // needs to replace it in one step.
    std::string tmp = target + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno_to_error(errno, Error::ERR_FILE_CANT_WRITE);
    bool ok = write_all(fd, contents.data(), contents.size());
    // The system call stands first in each && so that sync and close run even after a failed
    // write. Syncing before the rename keeps the new name from pointing at unwritten data.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        return Error::ERR_FILE_CANT_WRITE;
    }
    switch (state().fault) {
        case WriteFault::None: break;
        case WriteFault::FailBeforeRename: return Error::ERR_FILE_CANT_WRITE;
        case WriteFault::ExitBeforeRename: ::_exit(86);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        // Saved first because unlink may overwrite errno.
        int e = errno;
        ::unlink(tmp.c_str());
        return errno_to_error(e, Error::ERR_FILE_CANT_WRITE);
    }
    fsync_dir_of(target);
    return Error::OK;
}

Error OS::append_file(const std::string& path, const std::string& text) {
    std::string p = globalize_path(path);
    make_parent_dir(p);
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return errno_to_error(errno, Error::ERR_FILE_CANT_WRITE);
    // Written in place, so on failure any text already appended stays in the file.
    bool ok = write_all(fd, text.data(), text.size());
    ok = ::close(fd) == 0 && ok;
    return ok ? Error::OK : Error::ERR_FILE_CANT_WRITE;
}

void OS::set_write_fault_for_tests(WriteFault f) { state().fault = f; }

std::string OS::get_name() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Linux";
#endif
}

bool OS::is_debug_build() {
#ifdef GAME_DEV_BUILD
    return true;
#else
    return false;
#endif
}

bool OS::is_editor_run() { return state().editor; }
bool OS::is_mobile() { return state().mobile; }
bool OS::is_headless() { return state().headless; }
const std::vector<std::string>& OS::get_cmdline_args() { return state().args; }
const std::vector<std::string>& OS::get_user_args() { return state().user_args; }

bool OS::has_user_arg(const std::string& flag) {
    // The "=" test stops "--auto" from matching "--auto-start", where the next character is "-".
    for (const auto& a : state().user_args)
        if (a == flag || (starts_with(a, flag) && a.size() > flag.size() && a[flag.size()] == '=')) return true;
    return false;
}

// With "--speed=2 --speed=3" the result is "3". A bare "--speed" does not match and gives def,
// while "--speed=" gives an empty string.
std::string OS::get_user_arg_value(const std::string& name, const std::string& def) {
    std::string prefix = name;
    if (prefix.empty() || prefix.back() != '=') prefix += '=';
    const auto& ua = state().user_args;
    // The last occurrence wins, as with most command lines.
    for (auto it = ua.rbegin(); it != ua.rend(); ++it)
        if (starts_with(*it, prefix)) return it->substr(prefix.size());
    return def;
}

DateTime OS::get_datetime() {
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    DateTime d;
    // tm counts years from 1900 and months from 0.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

std::string OS::get_datetime_string() {
    DateTime d = get_datetime();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

uint64_t OS::get_ticks_msec() {
    // The steady clock is unaffected by changes to the system time, so the count never goes
    // backwards.
    auto d = std::chrono::steady_clock::now() - kStart;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace eng
