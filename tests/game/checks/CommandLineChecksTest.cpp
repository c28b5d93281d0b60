// The game binary run with --check=NAME over a temporary user folder and, where a check needs
// files, a copy of the data folder: each check's lines on standard output, its messages on
// standard error and its exit code; the shop smoke test over intact and damaged shop scenes; the
// probes for absent files (this checkout ships no boss picture or video) and for present ones.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Notation.hpp"
#include "engine/core/OS.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/video/TheoraTestUtil.hpp"
#include "game/GameSetup.hpp"
#include "game/combat/BattleHudLayout.hpp"
#include "game/debug/checks/CommandLineChecks.hpp"
#include "support/TestFiles.hpp"

namespace {

namespace fs = std::filesystem;
using game::CommandLineChecks;

// The outcome of one run of the binary. An exit code of -1 means that no process could be started,
// so it cannot be taken for a code the checks return.
struct CheckOutput {
    int exit_code = -1;
    std::string out, err;
    // Splits the standard output at line breaks; the break after the last line adds no empty
    // entry. Whether that final break was there cannot be told from the result, so tests that care
    // compare out itself.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

// Makes one shell word of any text. Within single quotes the shell takes everything literally
// except the quote itself, so each quote closes the word, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Each test gets its own temporary folder, which holds the user data, the data copy and the
// captured error text. Runs within one test share the user folder, so what one check saves is
// there for the next unless the test removes it.
class CheckRun : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfiles::make_temp_folder("game-checks");
        // With an empty root the paths built from it would start at the file system's root, so the
        // test body is not entered in that case.
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        // The form taking an error code does not throw, so a folder that cannot be removed does
        // not fail a test that has passed.
        fs::remove_all(root_, ec);
    }
    // A copy of the whole data folder, for checks whose files a test changes or adds.
    std::string copy_data() {
        const std::string dir = root_ + "/data";
        // Without an overwrite option the copy fails on files that already exist. A test that
        // needs a second copy has to remove the first one beforehand.
        fs::copy(std::string(GAME_SOURCE_DIR) + "/data", dir, fs::copy_options::recursive);
        return dir;
    }
    // Starts the binary through the shell and waits for it to end. Standard output comes back
    // through the pipe, while standard error goes to a file, because popen carries only one
    // stream. Every argument is quoted, so paths with spaces stay whole.
    CheckOutput run(const std::string& check, std::vector<std::string> extra = {}) {
        std::string cmd = quoted(GAME_BINARY) + " --check=" + quoted(check) + " " + quoted("--user-data=" + root_ + "/user");
        for (const std::string& a : extra) cmd += " " + quoted(a);
        const std::string err_file = root_ + "/stderr.txt";
        cmd += " 2>" + quoted(err_file);
        CheckOutput r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        // Reads to the end of the stream before closing. A child with more output than the pipe
        // holds would otherwise block or be cut off in the middle of writing.
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
        const int status = pclose(p);
        // pclose gives a wait status and not the exit code, so it has to be unpacked; 128 stands
        // for a command that did not exit normally.
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        // Read only after pclose, when the process has ended and its error text is complete.
        r.err = testfiles::read_text(err_file);
        return r;
    }
    std::string root_;
};

// Each case damages a fresh copy of the data in one way and expects the check to stop at the
// matching step: loading the scene, creating it, finding its key nodes or counting its cards.
// Standard output is compared whole, so a failing check may print nothing there.
TEST_F(CheckRun, ShopSmokeTestOverIntactAndDamagedScenes) {
    struct Case {
        const char* what;
        // Node blocks taken out of the shop scene file (a block and every block under it), or a
        // whole file removed, or every shop mage made inactive.
        std::vector<std::string> drop_nodes;
        bool drop_scene = false;
        bool no_active_mage = false;
        bool plain_root = false;  // the root block names a class that is no control
        int exit_code;
        const char* out;  // the whole standard output
        const char* err;  // a fragment of standard error
    };
    const Case cases[] = {
        {"intact", {}, false, false, false, 0, "VERIFY_SHOP_OK cards=6 diamonds_label=0\n", ""},
        {"no cards area", {"CardsArea"}, false, false, false, 1, "", "VERIFY_SHOP: faltan nodos clave de la tienda"},
        {"no counter label", {"DiamondsLabel"}, false, false, false, 1, "", "VERIFY_SHOP: faltan nodos clave de la tienda"},
        {"no scene file", {}, true, false, false, 1, "", "VERIFY_SHOP: no pude cargar ShopScreen.scene"},
        {"no card built", {}, false, true, false, 1, "", "VERIFY_SHOP: la tienda no construyo ninguna carta"},
        {"root not a control", {}, false, false, true, 1, "", "VERIFY_SHOP: no pude instanciar ShopScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Both folders are cleared for each case: the data because the copy does not overwrite,
        // the user folder so that no save from the case before can change the diamond count.
        fs::remove_all(root_ + "/data", ec);
        fs::remove_all(root_ + "/user", ec);
        const std::string data = copy_data();
        const std::string scene = data + "/scenes/ShopScreen.scene";
        if (c.drop_scene) fs::remove(scene);
        if (!c.drop_nodes.empty()) {
            std::string text = testfiles::read_text(scene), kept;
            std::istringstream in(text);
            // Set at a node's header and kept until the next header, so the property lines of a
            // dropped node go with it.
            bool skipping = false;
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("[node ", 0) == 0) {
                    skipping = false;
                    // A block is dropped if it bears the name, if its parent path begins with the
                    // name, or if a quoted path in its header ends in it. For CardsArea this takes
                    // the area itself, a child with parent="CardsArea" and a deeper one with
                    // parent="CardsArea/Row".
                    for (const std::string& n : c.drop_nodes)
                        if (line.find("name=\"" + n + "\"") != std::string::npos ||
                            line.find("parent=\"" + n) != std::string::npos ||
                            line.find("/" + n + "\"") != std::string::npos)
                            skipping = true;
                }
                if (!skipping) kept += line + "\n";
            }
            // If the scene's nodes were renamed, nothing would be dropped and the case would test
            // an intact shop. This stops it at that point with a clear cause.
            ASSERT_NE(kept, text);
            testfiles::write_text(scene, kept);
        }
        if (c.plain_root) {
            std::string text = testfiles::read_text(scene);
            const size_t at = text.find("type=\"ShopScreen\"");
            ASSERT_NE(at, std::string::npos);
            // The 17 is the length of the replaced attribute, quotes included. The scene stays
            // readable; only the class of the node changes, so loading succeeds and creating the
            // shop is what fails.
            text.replace(at, 17, "type=\"Node2D\"");
            testfiles::write_text(scene, text);
        }
        if (c.no_active_mage) {
            const std::string consts = data + "/constants/GameData.consts";
            std::string text = testfiles::read_text(consts);
            // Each search starts again from the beginning. The loop ends because the replacement
            // no longer contains the text searched for, so every pass leaves one match fewer.
            for (size_t at; (at = text.find("\"active\": true")) != std::string::npos;) text.replace(at, 14, "\"active\": false");
            testfiles::write_text(consts, text);
        }
        const CheckOutput r = run("_verify_shop_screen", {"--data=" + data});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// These probes report and do not judge: a missing file is a line in the output, and the exit code
// stays 0. The lines are compared whole and in order, so an extra line fails as well. No --data is
// given, so the binary uses its usual data folder.
TEST_F(CheckRun, ProbesOfAbsentFilesPrintTheirLinesAndEndWithZero) {
    struct Case {
        const char* check;
        std::vector<std::string> lines;
    };
    const std::string v = "res://assets/video/";
    const Case cases[] = {
        {"check_boss_route_bg", {"exists=false", "file_exists=false", "res=<null>", "is_texture=false"}},
        {"check_new_boss_ogv_exists", {"intro_exists=false", "outro_exists=false"}},
        {"check_video_paths",
         {"--- " + v + "Obsidiana_golem_walking.webm ---", "exists=false", "--- " + v + "Golem_exploding_obsidian.webm ---",
          "exists=false"}},
        {"inspect_video_resource",
         {"--- " + v + "Obsidiana_golem_walking.ogv.mp4 ---", "exists=false", "--- " + v + "Obsidiana_golem_walking.ogv ---",
          "exists=false", "--- " + v + "Golem_exploding_obsidian.ogv.mp4 ---", "exists=false",
          "--- " + v + "Golem_exploding_obsidian.ogv ---", "exists=false"}},
        {"validate_new_boss_ogv",
         {"intro_file=" + v + "Obsidiana_golem_walking.ogv", "outro_file=" + v + "Golem_exploding_obsidian.ogv"}},
        {"inspect_video",
         {"--- " + v + "Obsidiana_golem_walking.ogv ---", "missing", "--- " + v + "Golem_exploding_obsidian.ogv ---",
          "missing"}},
        {"check_video_classes", {"VideoStreamPlayer=true", "TheoraDecoder=true", "ogv=true", "webm=false"}},
        {"check_video_classes_runtime", {"ogv=true", "webm=false", "AnimatedSprite2D=true"}},
        {"tmp_read_reward_scn", {"<null>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        const CheckOutput r = run(c.check);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.lines(), c.lines);
    }
}

// Only some of the files are supplied, so a single run shows both answers: the intro video is
// there and the outro is not. Each call starts a new process over the same copy of the data.
TEST_F(CheckRun, ProbesOfPresentFilesLoadThem) {
    const std::string data = copy_data();
    // The folders must exist before the picture is saved into them.
    fs::create_directories(data + "/assets/boss");
    fs::create_directories(data + "/assets/video");
    ASSERT_EQ(eng::Image(32, 16, eng::Color(0.2, 0.3, 0.4, 1)).save_png(data + "/assets/boss/dorazuv_arena_reference.png"),
              eng::Error::OK);
    // A small but real Theora clip, since some of the probes open the file and do not stop at its
    // presence.
    videotest::VideoClip clip;
    clip.frames = 12;
    testfiles::write_text(data + "/assets/video/Obsidiana_golem_walking.ogv", videotest::encode_theora(clip));
    // A WebM file is there but nothing here decodes it.
    testfiles::write_text(data + "/assets/video/Obsidiana_golem_walking.webm", "\x1a\x45\xdf\xa3 not really");
    const std::string v = "res://assets/video/";

    CheckOutput r = run("check_boss_route_bg", {"--data=" + data});
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"exists=true", "file_exists=true", "res=<Texture#1>", "is_texture=true"}));

    r = run("check_new_boss_ogv_exists", {"--data=" + data});
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"intro_exists=true", "outro_exists=false"}));

    // Being present and being loadable are separate answers: the WebM file exists, yet its
    // resource and class come out null and it does not count as a video.
    r = run("check_video_paths", {"--data=" + data});
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"--- " + v + "Obsidiana_golem_walking.webm ---", "exists=true",
                                                   "resource=<null>", "class=null", "is_video=false",
                                                   "--- " + v + "Golem_exploding_obsidian.webm ---", "exists=false"}));

    // The names with .ogv.mp4 are files of their own; the .ogv lying beside them does not make
    // them exist.
    r = run("inspect_video_resource", {"--data=" + data});
    EXPECT_EQ(r.lines(), (std::vector<std::string>{
                             "--- " + v + "Obsidiana_golem_walking.ogv.mp4 ---", "exists=false",
                             "--- " + v + "Obsidiana_golem_walking.ogv ---", "exists=true", "resource=<VideoStreamPlayer#1>",
                             "class=VideoStreamPlayer", "is_video=true", "--- " + v + "Golem_exploding_obsidian.ogv.mp4 ---",
                             "exists=false", "--- " + v + "Golem_exploding_obsidian.ogv ---", "exists=false"}));

    // This probe decodes as far as a picture, so it can give the frame size of the clip written
    // above, 64 by 48.
    r = run("inspect_video", {"--data=" + data});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"--- " + v + "Obsidiana_golem_walking.ogv ---",
                                                   "resource_type=VideoStreamPlayer", "texture=<Texture#1>",
                                                   "size=Vector2(64, 48)", "--- " + v + "Golem_exploding_obsidian.ogv ---",
                                                   "missing"}));
}

TEST_F(CheckRun, PropertyProbesListTheRegistrysProperties) {
    // The test process registers the classes for itself, so that its registry can supply the
    // expected lists. A property added to a class then shows up on both sides and needs no change
    // here.
    game::register_classes();
    const auto& reg = eng::ClassRegistry::global();
    // Builds the lines a probe should print, in the registry's order: the property's name, the
    // separator and its type as a number. With the filter on, only names containing one of the
    // four words stay; mouse_filter, for instance, is kept for "filter".
    auto expected = [&](const std::string& cls, const char* sep, bool filtered) {
        std::vector<std::string> out;
        for (const eng::PropertyInfo* p : reg.get_properties(cls)) {
            bool keep = !filtered;
            for (const char* w : {"stretch", "expand", "stream", "filter"}) keep = keep || p->name.find(w) != std::string::npos;
            if (keep) out.push_back(p->name + sep + std::to_string(int(p->type)));
        }
        return out;
    };
    CheckOutput r = run("inspect_frame_animation_props");
    EXPECT_EQ(r.exit_code, 0);
    const std::vector<std::string> frames = expected("AnimatedSprite2D", "=", false);
    EXPECT_EQ(r.lines(), frames);
    // The animation's own settings are there, with their value types.
    EXPECT_NE(std::find(frames.begin(), frames.end(), "speed_scale=" + std::to_string(int(eng::Variant::Type::Float))),
              frames.end());

    r = run("inspect_theora_props");
    // The two video probes print a line with the class name ahead of the properties, one in small
    // letters and one in capitals, while the animation probe starts straight with its properties.
    std::vector<std::string> theora = {"class=VideoStreamPlayer"};
    for (const std::string& l : expected("VideoStreamPlayer", ":", false)) theora.push_back(l);
    EXPECT_EQ(r.lines(), theora);

    r = run("inspect_videoplayer_props");
    std::vector<std::string> player = {"CLASS=VideoStreamPlayer"};
    for (const std::string& l : expected("VideoStreamPlayer", ":", true)) player.push_back(l);
    EXPECT_EQ(r.lines(), player);
    // The heading line alone would make 1. Without this check a filter that let nothing through
    // would give two equal lists and pass.
    EXPECT_GE(player.size(), 2u);  // mouse_filter at least
}

TEST_F(CheckRun, ExportReadersTakeTheirFolderFromTheArgument) {
    // No folder given, and a folder without the files: the NULL forms.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--export-dir=" + root_ + "/empty"}}) {
        // The two readers answer a missing file differently: the HUD reader prints NULL and fails
        // with 1, while the scene reader prints <null> and still ends with 0.
        CheckOutput r = run("tmp_read_android_hud", args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "NULL\n");
        r = run("tmp_read_reward_scn", args);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "<null>\n");
    }

    // An export holding the HUD layout (with one rectangle moved) and the reward scene.
    const std::string dir = root_ + "/export";
    std::string hud = testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/resources/ui/battle_hud_layout.cfg");
    testfiles::write_text(dir + "/" + CommandLineChecks::EXPORTED_HUD_LAYOUT, hud);
    auto layout = game::BattleHudLayout::load(dir + "/" + CommandLineChecks::EXPORTED_HUD_LAYOUT);
    ASSERT_NE(layout, nullptr);
    // One rectangle is moved away from the shipped layout. Had the check read the game's own data
    // in place of the export, this value would give it away.
    layout->set_rect("card_archer", eng::Rect2(1, 2, 3, 4));
    ASSERT_EQ(layout->save(dir + "/" + CommandLineChecks::EXPORTED_HUD_LAYOUT), eng::Error::OK);
    testfiles::write_text(dir + "/" + CommandLineChecks::EXPORTED_REWARD_SCENE,
                          testfiles::read_text(std::string(GAME_SOURCE_DIR) + "/data/scenes/RewardScreen.scene"));

    CheckOutput r = run("tmp_read_android_hud", {"--export-dir=" + dir});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The order in which the check prints the rectangles, and part of what is tested: card_archer
    // is eighteenth and so stands at index 17.
    const char* order[] = {"top_bar_art", "message",     "lives",        "gold",           "wave",
                           "start",       "pause",       "speed_1x",     "speed_2x",       "speed_3x",
                           "restart",     "back",        "grimoire_art", "card_cannon",    "card_flamethrower",
                           "card_glacier", "card_prism", "card_archer",  "card_lancer"};
    std::vector<std::string> want;
    for (const char* id : order)
        want.push_back(std::string(id) + "_rect=" + eng::notation::write(eng::Variant(layout->get_rect(id))));
    EXPECT_EQ(r.lines(), want);
    // The lines above are built with the same notation code as the game may use, so an error in it
    // could cancel out. This line is spelled out by hand, and at() throws if the output is too
    // short.
    EXPECT_EQ(r.lines().at(17), "card_archer_rect=Rect2(1, 2, 3, 4)");

    r = run("tmp_read_reward_scn", {"--export-dir=" + dir});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "<SceneFile#1>\n");
}

TEST_F(CheckRun, UnknownNameListsTheChecksAndExitsTwo) {
    for (const char* name : {"no_such_check", ""}) {
        SCOPED_TRACE(name);
        const CheckOutput r = run(name);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        // The list goes to standard error, one name to a line with two spaces before it, which
        // leaves standard output empty for callers that read it.
        for (const std::string& n : CommandLineChecks::names()) EXPECT_NE(r.err.find("  " + n + "\n"), std::string::npos) << n;
    }
    // A check that is added or removed has to change this number too. The tests in this file run
    // fifteen different names between them.
    EXPECT_EQ(CommandLineChecks::names().size(), 15u);
}

TEST_F(CheckRun, VictoryPreviewReplacesTheRunSaveAndShowsTheVictoryScreen) {
    const std::string save = root_ + "/user/saves/current_run.cfg";
    // The marker stands in for an older run. It can only vanish if the check writes its own save
    // over the file.
    testfiles::write_text(save, "[run]\nsave_version = 1\n# OLD_RUN_MARKER\n");
    const std::string shot = root_ + "/victory.png";
    const CheckOutput r = run("VictoryPreview", {"--headless", "--frames=90", "--screenshot=" + shot});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(testfiles::read_text(save).find("OLD_RUN_MARKER"), std::string::npos);
    const auto dir = fs::path(TEST_ARTIFACTS_DIR) / "checks";
    fs::create_directories(dir);
    // The temporary folder goes in TearDown, so the picture is copied out for people to look at;
    // overwriting lets later runs replace it.
    fs::copy_file(shot, dir / "victory_preview.png", fs::copy_options::overwrite_existing);
}

}  // namespace
