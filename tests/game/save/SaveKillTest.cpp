// A save interrupted at any moment leaves the old file or the new one: a child process saves in
// a loop and is killed at random moments; every file it leaves must load whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "engine/core/Log.hpp"
#include "game/save/SaveFixture.hpp"

using namespace savetest;

namespace {
// Child side: a counter in two fields, so a file mixing two saves would show.
[[noreturn]] void save_forever(game::RunState& rs, int start) {
    eng::set_log_sink([](eng::LogLevel, const std::string&) {});
    for (int i = start;; ++i) {
        rs.diamonds = i % 9000;
        rs.total_kills = i % 9000;
        rs.save_progress("kill_test");
    }
}

// On the real disk, where the sync before the rename takes time.
class SaveKill : public SaveFixture {
protected:
    SaveKill() { on_disk_ = true; }
};
}  // namespace

TEST_F(SaveKill, KilledWhileSavingNeverLeavesAnUnreadableFile) {
    play_a_rich_run();
    rs->clear_saved_progress();
    std::mt19937 rng(314159);
    // About 8 s, but never fewer than 50 kills: a loaded machine takes longer, not fewer.
    const auto start = std::chrono::steady_clock::now();
    auto more = [&](int runs) {
        const auto spent = std::chrono::steady_clock::now() - start;
        if (runs >= 400 || spent > std::chrono::seconds(90)) return false;
        return runs < 50 || spent < std::chrono::seconds(8);
    };
    int runs = 0, killed_mid_write = 0, loads = 0;
    bool file_seen = false;
    for (; more(runs); ++runs) {
        fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) save_forever(*rs, runs * 1000);
        usleep(100 + rng() % 4000);
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (fs::exists(save_file() + ".tmp")) ++killed_mid_write;
        if (!fs::exists(save_file())) {
            ASSERT_FALSE(file_seen) << "run " << runs << ": the save vanished";
            continue;
        }
        file_seen = true;
        ASSERT_TRUE(rs->load_progress()) << "run " << runs;
        ++loads;
        ASSERT_EQ(rs->diamonds, rs->total_kills) << "run " << runs;
        ASSERT_EQ(read_payload().size(), payload_keys().size());
    }
    EXPECT_GE(runs, 50);  // about 400 on an idle machine
    EXPECT_GT(loads, 0);
    RecordProperty("runs", runs);
    RecordProperty("killed_mid_write", killed_mid_write);
}

TEST_F(SaveKill, CrashJustBeforeTheRenameKeepsTheOldFile) {
    rs->add_diamonds(9);
    ASSERT_TRUE(rs->save_progress());
    const std::string old_text = read_text(save_file());
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        eng::set_log_sink([](eng::LogLevel, const std::string&) {});
        eng::OS::set_write_fault_for_tests(eng::WriteFault::ExitBeforeRename);
        rs->add_diamonds(50);
        rs->save_progress();
        _exit(0);  // not reached: the write exits with 86
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 86);
    EXPECT_EQ(read_text(save_file()), old_text);
    EXPECT_TRUE(fs::exists(save_file() + ".tmp"));  // the complete new file, never renamed
    restart();
    ASSERT_TRUE(rs->load_progress());
    EXPECT_EQ(rs->diamonds, 9);
    // The next save writes over the leftover temporary file.
    rs->add_diamonds(1);
    ASSERT_TRUE(rs->save_progress());
    restart();
    ASSERT_TRUE(rs->load_progress());
    EXPECT_EQ(rs->diamonds, 10);
}
