// CommandLineChecks: the developer's small programs run with `game --check=<name>` instead of the
// game. Each does one job, prints `name=value` lines on standard output (messages and errors go
// to the error log) and ends the program with its exit code. Most probe files, classes and
// properties once and return at once (`run_probe`); three run in the tree as the main loop
// (`make_scene`): the victory preview, the shop smoke test and the video playback probe.
// Code: CommandLineChecks.cpp (names, dispatch, text forms, the class and property probes),
// CommandLineChecksFiles.cpp (the file, video and export-folder probes).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/combat/BattleHudLayout.hpp"

namespace eng {
class Node;
}

namespace game {

class CommandLineChecks {
public:
    // The boss videos' other formats the probes look for, beside the intro's and outro's own .ogv.
    static constexpr const char* INTRO_WEBM = "assets/video/Obsidiana_golem_walking.webm";
    static constexpr const char* OUTRO_WEBM = "assets/video/Golem_exploding_obsidian.webm";
    static constexpr const char* INTRO_MP4 = "assets/video/Obsidiana_golem_walking.ogv.mp4";
    static constexpr const char* OUTRO_MP4 = "assets/video/Golem_exploding_obsidian.ogv.mp4";
    // The folder of a phone build's exported files, for the two export readers.
    static constexpr const char* EXPORT_DIR_ARG = "--export-dir";
    // Inside it: the battle HUD layout as the export holds it, and the unpacked package's assets.
    static constexpr const char* EXPORTED_HUD_LAYOUT = BattleHudLayout::LAYOUT_FILE.path();
    static constexpr const char* EXPORTED_REWARD_SCENE = "tmp/android_extract/base_unpacked/assets/scenes/RewardScreen.scene";
    static constexpr const char* NULL_FORM = "<null>";

    // Every check, in the order the list of checks shows them.
    static const std::vector<std::string>& names();
    static bool is_known(const std::string& name);
    // The value of --check=, or "" when the program runs the game.
    static std::string requested();
    // The list printed for an unknown name.
    static void print_list(std::ostream& err, const std::string& unknown);
    // Checks that run in the tree as the main loop; the others are probes.
    static bool runs_in_tree(const std::string& name);
    // The victory preview is looked at: it keeps a window unless --headless is given.
    static bool wants_window(const std::string& name);

    // Runs a probe and gives its exit code (2 for a name that is not a probe).
    static int run_probe(const std::string& name, std::ostream& out);
    // The root of the tree for a check that runs as the main loop; null for other names.
    static std::unique_ptr<eng::Node> make_scene(const std::string& name, std::ostream& out);

    // A loaded resource's text form: its kind and an instance number, given in order of first
    // sight within the process ("<Texture#1>").
    static std::string text_form(const std::string& kind, const void* instance);

    // The probes, one a check.
    static int check_boss_route_bg(std::ostream& out);
    static int check_new_boss_ogv_exists(std::ostream& out);
    static int check_video_classes(std::ostream& out);
    static int check_video_classes_runtime(std::ostream& out);
    static int check_video_paths(std::ostream& out);
    static int inspect_video_resource(std::ostream& out);
    static int inspect_frame_animation_props(std::ostream& out);
    static int inspect_theora_props(std::ostream& out);
    static int inspect_videoplayer_props(std::ostream& out);
    static int validate_new_boss_ogv(std::ostream& out);
    static int tmp_read_android_hud(std::ostream& out, const std::string& export_dir);
    static int tmp_read_reward_scn(std::ostream& out, const std::string& export_dir);

    // The kinds the class probes ask for, under our engine's names, and whether this build has
    // each: node classes from the class registry, decoders from the video module.
    static bool has_class(const std::string& name);
    // The video lines of one path ("--- path ---", "exists=", and when it exists the loaded
    // resource, its class and whether it is a video).
    static void video_path_lines(std::ostream& out, const std::string& path);
};

}  // namespace game
