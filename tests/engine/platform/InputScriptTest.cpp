// The review tools' input script and command-line flags.
#include <gtest/gtest.h>

#include "engine/platform/AppOptions.hpp"
#include "engine/platform/InputScript.hpp"

using namespace eng;

// The script is out of order on purpose and mixes line endings, a blank line, indentation and a
// path with a space inside and spaces after it, which are trimmed.
TEST(InputScriptTest, ParsesEveryCommandInTimeOrder) {
    InputScript s;
    std::string err;
    ASSERT_EQ(s.parse("# a comment\n"
                      "at 1.5 key Escape\r\n"
                      "\n"
                      "at 0.25 tap 100 200.5\n"
                      "at 0.5 press 10 20\n"
                      "at 0.5 move 30 40\n"
                      "at 0.75 release 30 40\n"
                      "   at 2 screenshot /tmp/shots/final frame.png  \n"
                      "at 0.5 key f1\n",
                      &err),
              Error::OK)
        << err;
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(c[0].pos, Vector2(100, 200.5));
    EXPECT_EQ(c[1].kind, ScriptCommand::Kind::Press);
    EXPECT_EQ(c[2].kind, ScriptCommand::Kind::Move);  // equal times keep file order
    EXPECT_EQ(c[3].key, Key::F1);
    EXPECT_EQ(c[4].kind, ScriptCommand::Kind::Release);
    EXPECT_EQ(c[5].key, Key::Escape);
    EXPECT_EQ(c[5].line, 2);
    EXPECT_EQ(c[6].path, "/tmp/shots/final frame.png");
    EXPECT_DOUBLE_EQ(s.last_time(), 2.0);

    // Nothing is due before 0.25. The limit is inclusive: at 0.5 the tap and the three commands of
    // exactly 0.5 come out, leaving those at 0.75, 1.5 and 2.
    EXPECT_TRUE(s.take_due(0.2).empty());
    EXPECT_EQ(s.take_due(0.5).size(), 4u);
    EXPECT_TRUE(s.take_due(0.5).empty());  // taken once
    EXPECT_EQ(s.take_due(100).size(), 3u);
    EXPECT_TRUE(s.finished());
}

TEST(InputScriptTest, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Numbers must be finite and exactly as many as the command takes: 1e999 overflows a double
    // and is refused, and so is a third coordinate.
    const Case cases[] = {
        {"at 1 tap 10\n", "line 1: 'tap' needs X Y"},
        {"at 0 tap 1 2\nat x tap 1 2\n", "line 2: bad time"},
        {"at -1 tap 1 2\n", "bad time"},
        {"at 1 key nosuchkey\n", "unknown key 'nosuchkey'"},
        {"at 1 jump 1 2\n", "unknown command 'jump'"},
        {"tap 1 2\n", "expected 'at"},
        {"at 1 screenshot\n", "needs a path"},
        {"at 1 move 1 2 3\n", "'move' needs X Y"},
        {"at 1 tap 1e999 2\n", "'tap' needs X Y"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_EQ(s.parse(c.text, &err), Error::ERR_PARSE_ERROR) << c.text;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.text << " -> " << err;
        // A failure keeps nothing, not even good lines before the bad one, as in the second case,
        // so half a script is never played.
        EXPECT_TRUE(s.commands().empty());
    }
    InputScript s;
    EXPECT_EQ(s.load("/nonexistent/script.txt"), Error::ERR_FILE_NOT_FOUND);
}

TEST(InputScriptTest, KeyNamesRoundTrip) {
    for (Key k : {Key::Escape, Key::Enter, Key::F1, Key::F12, Key::A, Key::Z, Key::Num0, Key::Left, Key::AcBack}) {
        EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
    }
    // Names are read without regard to case, and some keys have a second name, so reading accepts
    // more than key_name() writes.
    EXPECT_EQ(key_from_name("ESC"), Key::Escape);
    EXPECT_EQ(key_from_name("Return"), Key::Enter);
    EXPECT_EQ(key_from_name(""), Key::Unknown);
    EXPECT_STREQ(key_name(Key::Unknown), "unknown");
}

TEST(AppOptionsTest, ReadsEngineFlagsAndLeavesTheRest) {
    AppOptions o;
    std::string err;
    // --battle-test is not one of the engine's flags; it must pass without an error, so that the
    // game can read it.
    ASSERT_TRUE(AppOptions::parse({"--headless", "--window=800x600", "--frames=30", "--screenshot=/tmp/a.png",
                                   "--scene=scenes/Map", "--input-script=s.txt", "--battle-test=3", "--no-vsync"},
                                  o, err));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "/tmp/a.png");
    EXPECT_EQ(o.scene, "scenes/Map");
    EXPECT_EQ(o.input_script, "s.txt");
    EXPECT_FALSE(o.vsync);
    EXPECT_TRUE(o.fixed_step());

    AppOptions d;
    ASSERT_TRUE(AppOptions::parse({}, d, err));
    EXPECT_EQ(d.width, 1536);
    EXPECT_EQ(d.height, 1024);
    // Stepping by a fixed time has to be brought on by flags; a plain start doesn't use it.
    EXPECT_FALSE(d.fixed_step());

    // Both sides must be present, numeric, above zero and within a limit: "0x10" is a width of 0
    // and a height of 10, not a hexadecimal number.
    for (const char* bad : {"--window=800", "--window=axb", "--window=0x10", "--window=10x", "--frames=-1",
                            "--frames=ten", "--window=99999x100"}) {
        AppOptions b;
        EXPECT_FALSE(AppOptions::parse({bad}, b, err)) << bad;
        EXPECT_FALSE(err.empty());
    }
}
