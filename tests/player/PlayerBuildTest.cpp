// The player build (GAME_DEV_BUILD off), as a player gets it: from the menu through the map into
// the first battle and its victory with the game's own buttons; F1 and F2 reach no developer
// panel; the boss arena's pads draw nothing; no developer scene is registered; rewarded videos
// are never simulated; and the game binary itself starts, plays to the map and knows no
// developer scene.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/OS.hpp"
#include "engine/render/Image.hpp"
#include "game/combat/BuildPad.hpp"
#include "game/debug/DebugScenes.hpp"
#include "game/main_road/RoadFixture.hpp"
#include "game/services/AdsManager.hpp"
#include "support/OffscreenView.hpp"

namespace {

using eng::Vector2;
namespace fs = std::filesystem;

class PlayerBuild : public road::RoadFixture {
protected:
    // F1 and F2 as a player presses them: nothing takes them, no developer layer appears and the
    // screen stays where it was.
    void expect_function_keys_do_nothing(const char* where) {
        const std::string before = scene();
        const bool paused = tree->is_paused();
        for (eng::Key k : {eng::Key::F2, eng::Key::F1, eng::Key::F3}) EXPECT_FALSE(key(k)) << where;
        frames(2);
        EXPECT_EQ(scene(), before) << where;
        EXPECT_EQ(tree->is_paused(), paused) << where;
        EXPECT_EQ(tree->get_root()->find_child("DevTools"), nullptr) << where;
        EXPECT_EQ(tree->get_root()->find_child("DevToolsLayer", true), nullptr) << where;
        EXPECT_EQ(tree->get_root()->find_child("BossDebugger", true), nullptr) << where;
    }
};

TEST_F(PlayerBuild, ItIsNotADevelopmentBuild) { EXPECT_FALSE(eng::OS::is_debug_build()); }

// A new player's first steps: the menu, the loading screen, the map's tutorial, the first battle
// with its tutorial (no upgrades seeded: the board the player buys wins it), the victory screen
// and the reward chooser, back on the map with the battle completed and saved.
TEST_F(PlayerBuild, FromTheMenuThroughTheMapToTheFirstBattleWon) {
    ASSERT_FALSE(fs::exists(save_file()));
    ASSERT_NO_FATAL_FAILURE(play_to_map("Jugar"));
    expect_function_keys_do_nothing("map");
    ASSERT_NO_FATAL_FAILURE(play_map_tutorial());
    ASSERT_NO_FATAL_FAILURE(enter_node(0, "scenes/CombatScene"));
    expect_function_keys_do_nothing("battle before its start");
    ASSERT_NO_FATAL_FAILURE(play_battle("battle_1", "scenes/BattleVictory"));
    EXPECT_GT(rs->lives, 0);
    ASSERT_NO_FATAL_FAILURE(continue_from_victory("result_1"));
    EXPECT_TRUE(rs->is_node_completed(0));
    ASSERT_NO_FATAL_FAILURE(choose_reward(0, "reward_1"));
    expect_function_keys_do_nothing("map after the battle");
    const std::string log = testfiles::read_text(user_dir_ + "/logs/save_events.log");
    EXPECT_NE(log.find("trigger=node_complete"), std::string::npos) << log;
}

// The arena's build pads are there (the boss fight places mages on them) but draw nothing: no
// cyan or orange outline on any pad, wherever it stands, also in an editor run.
TEST_F(PlayerBuild, TheBossArenaPadsDrawNoOutline) {
    use_folders({"--editor"});
    make_tree();
    EXPECT_FALSE(game::BuildPad::draws_debug_pad());
    open(game::BossArena::SCENE_PATH);
    auto* arena = dynamic_cast<game::BossArena*>(tree->get_current_scene());
    ASSERT_NE(arena, nullptr);
    arena->_on_boss_intro_video_finished();
    frames(60 * 4);  // past the intro's fade and the enemy intel panel
    expect_function_keys_do_nothing("boss arena");
    eng::Node* pads = arena->get_node("TowerPads");
    ASSERT_NE(pads, nullptr);
    ASSERT_EQ(pads->get_child_count(), 24u);

    testfiles::OffscreenView view;
    ASSERT_TRUE(view.open(1536, 1024));
    const eng::Image img = view.draw(*tree);
    int outline_pixels = 0, looked_at = 0;
    for (const auto& c : pads->get_children()) {
        auto* pad = dynamic_cast<game::BuildPad*>(c.get());
        ASSERT_NE(pad, nullptr);
        const Vector2 p = pad->get_global_position();
        const Vector2 half = pad->pad_size * 0.5;
        // The 2 px ring where an outline would run.
        for (double t = 0; t <= 1.0; t += 0.02)
            for (const Vector2 q : {Vector2(p.x - half.x + t * 2 * half.x, p.y - half.y),
                                    Vector2(p.x - half.x + t * 2 * half.x, p.y + half.y),
                                    Vector2(p.x - half.x, p.y - half.y + t * 2 * half.y),
                                    Vector2(p.x + half.x, p.y - half.y + t * 2 * half.y)}) {
                const eng::Color px = img.get_pixel(int(q.x), int(q.y));
                ++looked_at;
                // The empty pad's outline is (0.42, 0.88, 1.0); the arena's ground is red and brown.
                if (px.b > 0.55 && px.b > px.r + 0.2) ++outline_pixels;
            }
    }
    EXPECT_GT(looked_at, 1000);
    EXPECT_EQ(outline_pixels, 0);
}

// Not one developer scene is registered: the battle launchers, editors and the boss cheat arena
// are unknown to the scene registry, so neither --scene= nor any screen of the game reaches them.
TEST_F(PlayerBuild, NoDeveloperSceneIsRegistered) {
    eng::SceneRegistry developer;
    game::register_debug_scenes(developer);
    ASSERT_GT(developer.paths().size(), 20u);
    for (const std::string& path : developer.paths()) EXPECT_FALSE(tree->scenes().has(path)) << path;
    EXPECT_EQ(tree->service<eng::Node>("DevTools"), nullptr);
}

// Rewarded videos are never simulated, also in an editor run: no video, no free diamonds.
TEST_F(PlayerBuild, RewardedVideosAreNeverSimulated) {
    use_folders({"--editor"});
    make_tree();
    auto* ads = tree->service<game::AdsManager>("AdsManager");
    ASSERT_NE(ads, nullptr);
    frames(2);
    EXPECT_FALSE(ads->is_simulated());
    EXPECT_FALSE(ads->is_available());
    const int64_t diamonds = rs->diamonds;
    EXPECT_FALSE(ads->show_rewarded_for_shop_bonus());
    frames(2);
    EXPECT_EQ(rs->diamonds, diamonds);
}

// ---------------------------------------------------------------- the binary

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
    const int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return r;
}

// The binary headless from a fresh user folder: a tap on "Jugar" (where the menu puts it at this
// window size), the loading screen, the map; F2 and F1 on the map; a picture of it. The new run
// is saved and the picture written; a developer scene by --scene= is unknown.
TEST_F(PlayerBuild, TheBinaryPlaysToTheMapAndKnowsNoDeveloperScene) {
    game::Main* m = open_menu();
    ASSERT_NE(m, nullptr);
    frames(2);
    const Vector2 play = center_of(m->play_button());
    const std::string user = user_dir_ + "/binary";
    const std::string script = user_dir_ + "/to_map.txt";
    const std::string shot = user_dir_ + "/map.png";
    testfiles::write_text(script, "at 0.5 tap " + std::to_string(int(play.x)) + " " + std::to_string(int(play.y)) +
                                      "\nat 2.6 key f2\nat 2.7 key f1\nat 3.2 screenshot " + shot + "\n");
    const GameRun run = run_game({"--headless", "--window=1536x1024", "--frames=200", "--user-data=" + user,
                                  "--input-script=" + script});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(fs::exists(shot)) << run.output;
    EXPECT_NE(testfiles::read_text(user + "/logs/save_events.log").find("trigger=new_run"), std::string::npos) << run.output;

    const GameRun debug = run_game({"--headless", "--frames=1", "--user-data=" + user,
                                    "--scene=scenes/BattleSelectorDebug"});
    EXPECT_EQ(debug.exit_code, 1) << debug.output;
    EXPECT_NE(debug.output.find("unknown scene"), std::string::npos) << debug.output;

    // A developer check would seed a run of its own over the player's save.
    const std::string saved = testfiles::read_text(user + "/saves/current_run.cfg");
    ASSERT_FALSE(saved.empty());
    const GameRun check = run_game({"--headless", "--frames=30", "--user-data=" + user, "--check=VictoryPreview"});
    EXPECT_EQ(check.exit_code, 2) << check.output;
    EXPECT_NE(check.output.find("development builds"), std::string::npos) << check.output;
    EXPECT_EQ(testfiles::read_text(user + "/saves/current_run.cfg"), saved);
}

}  // namespace
