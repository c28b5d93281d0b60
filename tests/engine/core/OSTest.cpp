#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.hpp"
#include "engine/core/OS.hpp"

using namespace eng;

namespace {
// Plays the part of main: "game" stands in argv[0], and the copy gives each argument a writable
// buffer, because argv takes char* and the input strings are const.
void init_args(const std::vector<std::string>& args) {
    std::vector<std::string> store = args;
    std::vector<char*> argv{const_cast<char*>("game")};
    for (auto& s : store) argv.push_back(s.data());
    OS::init(static_cast<int>(argv.size()), argv.data());
}
}  // namespace

TEST(OS, UserArgsGivenDirectlyAndAfterSeparator) {
    init_args({"--headless", "--battle-test=3", "scene.txt", "--auto-start", "--", "--speed=2", "plain",
               "--focus-enemy=fire_imp"});
    // Eight counts the "--" itself but not the program name.
    EXPECT_EQ(OS::get_cmdline_args().size(), 8u);
    // Before the separator an argument needs leading dashes to be a user argument, so scene.txt
    // drops out; after it "plain" counts too. The separator is never listed.
    EXPECT_EQ(OS::get_user_args(),
              (std::vector<std::string>{"--headless", "--battle-test=3", "--auto-start", "--speed=2", "plain",
                                        "--focus-enemy=fire_imp"}));
    EXPECT_TRUE(OS::is_headless());
    EXPECT_FALSE(OS::is_editor_run());
    EXPECT_FALSE(OS::is_mobile());
    EXPECT_TRUE(OS::has_user_arg("--auto-start"));
    EXPECT_TRUE(OS::has_user_arg("--battle-test"));
    // Names match whole, up to the "=", so a mere prefix of --battle-test is not found.
    EXPECT_FALSE(OS::has_user_arg("--battle"));
    EXPECT_EQ(OS::get_user_arg_value("--battle-test"), "3");
    // The name may be asked for with or without its trailing "=".
    EXPECT_EQ(OS::get_user_arg_value("--speed="), "2");
    EXPECT_EQ(OS::get_user_arg_value("--focus-enemy"), "fire_imp");
    EXPECT_EQ(OS::get_user_arg_value("--missing", "x"), "x");

    // Engine flags count only before the separator.
    init_args({"--mobile", "--", "--editor"});
    EXPECT_TRUE(OS::is_mobile());
    EXPECT_FALSE(OS::is_editor_run());
    init_args({"--editor", "--speed=1", "--speed=3"});
    EXPECT_TRUE(OS::is_editor_run());
    // When a flag is repeated, the last one wins.
    EXPECT_EQ(OS::get_user_arg_value("--speed"), "3");
}

TEST(OS, FoldersFromFlagsAndEnvironment) {
    TempDir dir;
    // The user folder is passed with a trailing slash, which must be gone from get_user_data_dir
    // or the joined paths below would hold a double slash.
    init_args({"--user-data=" + (dir / "u/"), "--data=" + (dir / "d")});
    EXPECT_EQ(OS::get_user_data_dir(), dir / "u");
    EXPECT_TRUE(OS::dir_exists(dir / "u")) << "created on demand";
    EXPECT_EQ(OS::get_data_dir(), dir / "d");
    EXPECT_EQ(OS::globalize_path("user://saves/current_run.cfg"), dir / "u/saves/current_run.cfg");
    EXPECT_EQ(OS::globalize_path("res://constants/MapManager.consts"), dir / "d/constants/MapManager.consts");
    EXPECT_EQ(OS::globalize_path("/abs/x"), "/abs/x");

    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    // The old value is copied into a string because the pointer from getenv need not survive the
    // setenv below. The environment belongs to the whole process, so it is put back afterwards, or
    // unset if it was not there before.
    std::string saved = old_xdg ? old_xdg : "";
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    OS::init_for_tests("", dir / "d");
    EXPECT_EQ(OS::get_user_data_dir(), dir / "xdg/elemental-defense");
    if (old_xdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");

    // Without --data the checkout's data/ is found.
    OS::init_for_tests(dir / "u", "");
    EXPECT_EQ(OS::get_data_dir(), std::string(GAME_SOURCE_DIR) + "/data");
}

TEST(OS, FilesAndFolders) {
    TempDir dir;
    OS::init_for_tests(dir / "u", dir / "d");
    EXPECT_EQ(OS::make_dir_recursive("user://logs/deep/er"), Error::OK);
    EXPECT_TRUE(OS::dir_exists("user://logs/deep/er"));
    EXPECT_EQ(OS::append_file("user://logs/save_events.log", "one\n"), Error::OK);
    EXPECT_EQ(OS::append_file("user://logs/save_events.log", "two\n"), Error::OK);
    std::string text;
    EXPECT_EQ(OS::read_file("user://logs/save_events.log", text), Error::OK);
    EXPECT_EQ(text, "one\ntwo\n");
    EXPECT_EQ(OS::append_file("user://new/folder/x.log", "a"), Error::OK) << "folder made on demand";
    EXPECT_EQ(OS::list_dir("user://logs"), (std::vector<std::string>{"deep", "save_events.log"}));
    EXPECT_TRUE(OS::list_dir("user://nothing").empty());
    EXPECT_EQ(OS::read_file("user://nothing.txt", text), Error::ERR_FILE_NOT_FOUND);
    // Reading a folder gives a different error from reading a missing path, so callers can tell
    // the two apart.
    EXPECT_EQ(OS::read_file("user://logs", text), Error::ERR_FILE_CANT_READ);

    EXPECT_EQ(OS::write_file_atomic("user://a.txt", "A"), Error::OK);
    EXPECT_EQ(OS::rename("user://a.txt", "user://b.txt"), Error::OK);
    EXPECT_FALSE(OS::file_exists("user://a.txt"));
    EXPECT_TRUE(OS::file_exists("user://b.txt"));
    EXPECT_FALSE(OS::file_exists("user://logs")) << "a folder is not a file";
    EXPECT_EQ(OS::remove_file("user://b.txt"), Error::OK);
    // A second removal is an error, not a silent success.
    EXPECT_EQ(OS::remove_file("user://b.txt"), Error::ERR_DOES_NOT_EXIST);
    EXPECT_EQ(OS::remove_dir_recursive("user://logs"), Error::OK);
    EXPECT_FALSE(OS::dir_exists("user://logs"));
    EXPECT_EQ(OS::remove_dir_recursive("/"), Error::ERR_INVALID_PARAMETER);
    EXPECT_EQ(OS::remove_dir_recursive(""), Error::ERR_INVALID_PARAMETER);
}

TEST(OS, PlatformAndClock) {
    EXPECT_EQ(OS::get_name(), "Linux");
#ifdef GAME_DEV_BUILD
    EXPECT_TRUE(OS::is_debug_build());
#endif
    DateTime d = OS::get_datetime();
    EXPECT_GE(d.year, 2024);
    EXPECT_TRUE(d.month >= 1 && d.month <= 12);
    // Nineteen characters fit a four-digit year, five two-digit fields and five separators: 4 + 10
    // + 5.
    EXPECT_EQ(OS::get_datetime_string().size(), 19u);
    uint64_t t0 = OS::get_ticks_msec();
    usleep(20000);
    // The bound is below the 20 ms slept to leave room for coarse ticks; there is no upper bound,
    // since a busy machine may sleep longer.
    EXPECT_GE(OS::get_ticks_msec() - t0, 15u);
}
