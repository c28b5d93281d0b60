// Files and operating system: the user data folder, the game data folder, paths, directories,
// whole-file reads and atomic writes, appending, listing; platform queries and the command line.
// Paths beginning "user://" resolve in the user data folder, "res://" in the game data folder;
// other paths are used as given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"

namespace eng {

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Test hook for write_file_atomic: stop after the temporary file is complete, before the rename.
enum class WriteFault {
    None,
    FailBeforeRename,  // return ERR_FILE_CANT_WRITE, leaving the temporary file behind
    ExitBeforeRename,  // _exit(86) as a crash would (for tests that fork a child)
};

class OS {
public:
    // Reads the engine's flags (--user-data=DIR, --data=DIR, --editor, --mobile, --headless)
    // and keeps every argument for get_cmdline_args / get_user_args.
    static void init(int argc, char** argv);
    // For tests: a fresh state with explicit folders.
    static void init_for_tests(const std::string& user_dir, const std::string& data_dir,
                               const std::vector<std::string>& args = {});

    // Absolute, created on demand: --user-data=DIR, else $XDG_DATA_HOME/elemental-defense, else
    // ~/.local/share/elemental-defense.
    static std::string get_user_data_dir();
    // Developer previews that must not touch the player's files (the layout editors seed runs)
    // move user:// into one sub-folder of the user data folder; "" moves it back. A name with a
    // slash, "." or ".." counts as "".
    static void set_user_data_subfolder(const std::string& name);
    static std::string get_user_data_subfolder();
    // Absolute game data folder: --data=DIR, else a data/ found beside the binary or in one of its
    // parent folders, else GAME_SOURCE_DIR/data.
    static std::string get_data_dir();
    // user:// and res:// to absolute; other paths are returned unchanged.
    static std::string globalize_path(const std::string& path);

    static bool file_exists(const std::string& path);
    static bool dir_exists(const std::string& path);
    static Error make_dir_recursive(const std::string& path);
    static Error remove_file(const std::string& path);
    static Error remove_dir_recursive(const std::string& path);
    static Error rename(const std::string& from, const std::string& to);
    // Names of entries (files and folders) in a folder, sorted; empty when missing.
    static std::vector<std::string> list_dir(const std::string& path);
    static Error read_file(const std::string& path, std::string& out);
    // As read_file; a failure is also logged as "<tag> No pude leer <path>: <error>".
    static Error read_file_logged(const std::string& path, std::string& out, const std::string& tag);
    // Temporary file beside the target ("<path>.tmp"), fsynced, then renamed over it; the parent
    // folder is created when missing. A crash leaves either the old or the new file, never half.
    static Error write_file_atomic(const std::string& path, const std::string& contents);
    // Creates the file (and its folder) when missing.
    static Error append_file(const std::string& path, const std::string& text);
    static void set_write_fault_for_tests(WriteFault f);

    static std::string get_name();  // "Linux", "Android", "Windows", "macOS"
    static bool is_debug_build();
    static bool is_editor_run();  // --editor
    static bool is_mobile();      // --mobile simulates a phone
    static bool is_headless();
    static const std::vector<std::string>& get_cmdline_args();
    // Arguments meant for the game: every "--name=value" or "--flag" given directly (engine flags
    // included), and every argument after a "--" separator.
    static const std::vector<std::string>& get_user_args();
    // "--auto-start" matches "--auto-start" and "--auto-start=..." among the user arguments.
    static bool has_user_arg(const std::string& flag);
    // The value of the last "--name=value" ("--speed" or "--speed=" both work), or `def`.
    static std::string get_user_arg_value(const std::string& name, const std::string& def = {});
    static DateTime get_datetime();  // local time
    static std::string get_datetime_string();  // local time, "2026-12-31T23:59:00"
    static uint64_t get_ticks_msec();  // real time since start
};

}  // namespace eng
