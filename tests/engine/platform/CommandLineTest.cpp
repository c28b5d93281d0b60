// The game binary started with values that cannot be used: each one is a clear message and a
// non-zero exit before the first frame, never a run on a silent default; a screenshot that
// cannot be written fails the run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestFiles.hpp"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exit_code = -1;
    std::string output;  // stdout and stderr
};

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

GameRun run_game(const std::vector<std::string>& args) {
    std::string cmd = quoted(GAME_BINARY);
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd += " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return r;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("game-cmdline");
        ASSERT_FALSE(root_.empty());
        script_ok_ = root_ + "/ok.txt";
        testfiles::write_text(script_ok_, "# nothing to press\n");
        testfiles::write_text(root_ + "/bad_time.txt", "at 0.1 tap 5 5\nat x tap 1 2\n");
        testfiles::write_text(root_ + "/a_file", "not a folder");
        fs::create_directories(root_ + "/a_folder");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Headless, small and short, over a user folder of the test's own.
    std::vector<std::string> base(std::vector<std::string> extra) const {
        std::vector<std::string> a = {"--headless", "--window=320x200", "--frames=2", "--user-data=" + root_ + "/user"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    std::string root_, script_ok_;
};

TEST_F(CommandLine, UnusableValuesExitNonZeroWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::vector<std::string> message;  // fragments of the output
    };
    const Case cases[] = {
        {{"--window=0x0"}, 2, {"--window", "'0x0'"}},
        {{"--window=widexhigh"}, 2, {"--window", "'widexhigh'"}},
        {{"--window="}, 2, {"--window"}},
        {{"--frames=ten"}, 2, {"--frames", "'ten'"}},
        {{"--screenshot="}, 2, {"--screenshot"}},
        {{"--scene="}, 2, {"--scene"}},
        {{"--input-script="}, 2, {"--input-script"}},
        {{"--data=" + root_ + "/no_such_data"}, 2, {"--data", root_ + "/no_such_data"}},
        {{"--data=" + root_ + "/a_file"}, 2, {"--data", "a_file"}},
        {{"--user-data=" + root_ + "/a_file"}, 2, {"--user-data", "a_file"}},
        {{"--scene=scenes/NoSuchScreen"}, 1, {"unknown scene 'scenes/NoSuchScreen'"}},
        {{"--input-script=" + root_ + "/a_folder"}, 1, {root_ + "/a_folder", "is a folder"}},
        {{"--input-script=" + root_ + "/missing.txt"}, 1, {"cannot open " + root_ + "/missing.txt"}},
        {{"--input-script=" + root_ + "/bad_time.txt"}, 1, {"line 2", "bad time 'x'"}},
        {{"--screenshot=" + root_ + "/a_file/shot.png"}, 1, {root_ + "/a_file/shot.png", "is a file"}},
        {{"--screenshot=" + root_ + "/a_file/deeper/shot.png"}, 1, {root_ + "/a_file/deeper/shot.png"}},
        {{"--screenshot=" + root_ + "/a_folder"}, 1, {root_ + "/a_folder", "folder"}},
    };
    for (const Case& c : cases) {
        // The user folder flag of base() comes first, so a case's own --user-data wins.
        GameRun r = run_game(base(c.args));
        std::string what = c.args[0];
        SCOPED_TRACE(what + "\n" + r.output);
        EXPECT_EQ(r.exit_code, c.exit_code);
        for (const std::string& m : c.message) EXPECT_NE(r.output.find(m), std::string::npos) << m;
        // Refused before the first frame: no screenshot was attempted and nothing was saved.
        EXPECT_EQ(r.output.find("[App] screenshot "), std::string::npos);
    }
}

// A start that fails returns while the menu poster is still being painted on other threads; the
// process must still end (it once hung now and then, the painter reading what the exit had
// destroyed). Many such starts at once, each over a fresh user folder so that the poster is painted.
TEST_F(CommandLine, AFailedStartEndsWhileThePosterIsPainted) {
    std::string cmd;
    for (int i = 0; i < 96; ++i) {
        const std::string user = root_ + "/fresh_" + std::to_string(i);
        cmd += "( timeout 30 " + quoted(GAME_BINARY) + " --headless --window=320x200 --frames=2 --user-data=" +
               quoted(user) + " --input-script=" + quoted(root_ + "/a_folder") + " >/dev/null 2>&1; echo $? ) & ";
        if (i % 32 == 31) cmd += "wait; ";
    }
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string codes;
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) codes.append(buf, n);
    pclose(p);
    int ended = 0, other = 0;
    for (size_t at = 0; at < codes.size();) {
        const size_t nl = codes.find('\n', at);
        const std::string code = codes.substr(at, nl - at);
        (code == "1" ? ended : other) += 1;
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    EXPECT_EQ(ended, 96) << "exit codes:\n" << codes;  // 124: hung until the timeout
    EXPECT_EQ(other, 0);
}

// Missing folders of the picture's path are made.
TEST_F(CommandLine, AUsableRunExitsZeroWithItsPicture) {
    const std::string shot = root_ + "/new_folder/shot.png";
    GameRun r = run_game(base({"--screenshot=" + shot, "--input-script=" + script_ok_, "--data=" GAME_SOURCE_DIR "/data"}));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));
}

// A script's screenshot is only tried at its time; one that cannot be written still fails the run.
TEST_F(CommandLine, AScriptScreenshotThatCannotBeWrittenFailsTheRun) {
    const std::string bad = root_ + "/a_file/later.png";
    testfiles::write_text(root_ + "/shot_script.txt", "at 0 screenshot " + bad + "\n");
    GameRun r = run_game(base({"--input-script=" + root_ + "/shot_script.txt"}));
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("cannot save screenshot " + bad), std::string::npos) << r.output;
}

}  // namespace
