// CommandLineChecks: the list of checks, the dispatch, text forms, and the class and property
// probes over the class registry.
#include "game/debug/checks/CommandLineChecks.hpp"

#include <algorithm>
#include <map>

#include "engine/core/OS.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/Node.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"
#include "game/debug/checks/ShopSmokeTest.hpp"
#include "game/debug/checks/VictoryPreview.hpp"
#include "game/debug/checks/VideoPlaybackProbe.hpp"

namespace game {

namespace {

// Our engine has no separate video stream resource: the player opens the file itself and holds
// the decoder, whose state is the playback. Formats are decoders of the video module.
constexpr const char* VIDEO_STREAM_CLASS = "VideoStreamPlayer";
constexpr const char* VIDEO_PLAYBACK_CLASS = "TheoraDecoder";
constexpr const char* THEORA_FORMAT = "ogv";
constexpr const char* WEBM_FORMAT = "webm";
constexpr const char* ANIMATED_TEXTURE_CLASS = "AnimatedSprite2D";

// Writes one line per registered property: its name, the separator and its type as a number. A
// null keep lets every property through. keep is a plain function pointer, so a lambda passed here
// cannot capture anything.
void property_lines(std::ostream& out, const std::string& cls, const char* sep, bool (*keep)(const std::string&)) {
    for (const eng::PropertyInfo* p : eng::ClassRegistry::global().get_properties(cls))
        if (!keep || keep(p->name)) out << p->name << sep << int(p->type) << '\n';
}

}  // namespace

// The list is built on the first call and then shared by reference. Its names are repeated in
// run_probe or in runs_in_tree and make_scene, so a new check has to be entered here and in its
// dispatcher; otherwise is_known and the dispatch disagree.
const std::vector<std::string>& CommandLineChecks::names() {
    static const std::vector<std::string> list = {
        "VictoryPreview",
        "_verify_shop_screen",
        "check_boss_route_bg",
        "check_new_boss_ogv_exists",
        "check_video_classes",
        "check_video_classes_runtime",
        "check_video_paths",
        "inspect_video_resource",
        "inspect_frame_animation_props",
        "inspect_theora_props",
        "inspect_videoplayer_props",
        "validate_new_boss_ogv",
        "inspect_video",
        "tmp_read_android_hud",
        "tmp_read_reward_scn",
    };
    return list;
}

bool CommandLineChecks::is_known(const std::string& name) {
    const auto& n = names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

// An empty result means that no check was asked for. That is why a bare "--check" becomes "?", a
// name that is_known rejects, instead of an empty string that would look like a normal start.
std::string CommandLineChecks::requested() {
    if (!eng::OS::has_user_arg("--check")) return {};
    const std::string v = eng::OS::get_user_arg_value("--check");
    // "--check" with no name is a request too: it gets the list.
    return v.empty() ? std::string("?") : v;
}

void CommandLineChecks::print_list(std::ostream& err, const std::string& unknown) {
    err << "[Check] unknown check '" << unknown << "'; the checks are:\n";
    for (const std::string& n : names()) err << "  " << n << '\n';
    err.flush();
}

// The names here have to be the ones make_scene can build; one listed only here would get a null
// root.
bool CommandLineChecks::runs_in_tree(const std::string& name) {
    return name == "VictoryPreview" || name == "_verify_shop_screen" || name == "inspect_video";
}

bool CommandLineChecks::wants_window(const std::string& name) { return name == "VictoryPreview"; }

// The caller owns the node. ShopSmokeTest and VideoPlaybackProbe keep a reference to out, so the
// stream has to outlive them.
std::unique_ptr<eng::Node> CommandLineChecks::make_scene(const std::string& name, std::ostream& out) {
    if (name == "VictoryPreview") return std::make_unique<VictoryPreview>();
    if (name == "_verify_shop_screen") return std::make_unique<ShopSmokeTest>(out);
    if (name == "inspect_video") return std::make_unique<VideoPlaybackProbe>(out);
    return nullptr;
}

int CommandLineChecks::run_probe(const std::string& name, std::ostream& out) {
    // Read for every probe, though just the two tmp_ readers use it; both take an empty value to
    // mean that there is no folder.
    const std::string export_dir = eng::OS::get_user_arg_value(EXPORT_DIR_ARG);
    // Stays 2 when no branch below matches, which also covers the three checks that run in the
    // tree. It is kept apart from the 1 that tmp_read_android_hud returns when it has no layout.
    int code = 2;
    if (name == "check_boss_route_bg") code = check_boss_route_bg(out);
    else if (name == "check_new_boss_ogv_exists") code = check_new_boss_ogv_exists(out);
    else if (name == "check_video_classes") code = check_video_classes(out);
    else if (name == "check_video_classes_runtime") code = check_video_classes_runtime(out);
    else if (name == "check_video_paths") code = check_video_paths(out);
    else if (name == "inspect_video_resource") code = inspect_video_resource(out);
    else if (name == "inspect_frame_animation_props") code = inspect_frame_animation_props(out);
    else if (name == "inspect_theora_props") code = inspect_theora_props(out);
    else if (name == "inspect_videoplayer_props") code = inspect_videoplayer_props(out);
    else if (name == "validate_new_boss_ogv") code = validate_new_boss_ogv(out);
    else if (name == "tmp_read_android_hud") code = tmp_read_android_hud(out, export_dir);
    else if (name == "tmp_read_reward_scn") code = tmp_read_reward_scn(out, export_dir);
    out.flush();
    return code;
}

// The numbering is shared by all kinds: if a texture was seen first, the first player is
// "<VideoStreamPlayer#2>". Entries are keyed by address and stay for the life of the process, so a
// new object at a freed object's address would take over its number. video_path_lines keeps its
// players alive for that reason.
std::string CommandLineChecks::text_form(const std::string& kind, const void* instance) {
    if (!instance) return NULL_FORM;
    static std::map<const void*, int> numbers;
    auto it = numbers.find(instance);
    if (it == numbers.end()) it = numbers.emplace(instance, int(numbers.size()) + 1).first;
    return "<" + kind + "#" + std::to_string(it->second) + ">";
}

bool CommandLineChecks::has_class(const std::string& name) {
    // The decoder class and its format get the same answer, so their two lines cannot differ. They
    // are settled before the registry is asked, because they name parts of the video module and
    // not node classes.
    if (name == VIDEO_PLAYBACK_CLASS || name == THEORA_FORMAT) return eng::VideoStreamPlayer::has_theora_decoder();
    if (name == WEBM_FORMAT) return false;  // no WebM decoder is linked
    return eng::ClassRegistry::global().has_class(name);
}

// A missing class shows up as "=false" in the output only; the exit code is 0 either way.
int CommandLineChecks::check_video_classes(std::ostream& out) {
    for (const char* n : {VIDEO_STREAM_CLASS, VIDEO_PLAYBACK_CLASS, THEORA_FORMAT, WEBM_FORMAT})
        out << n << '=' << (has_class(n) ? "true" : "false") << '\n';
    return 0;
}

// Shares the two format names with check_video_classes, but asks for the animated sprite in place
// of the player and decoder classes.
int CommandLineChecks::check_video_classes_runtime(std::ostream& out) {
    for (const char* n : {THEORA_FORMAT, WEBM_FORMAT, ANIMATED_TEXTURE_CLASS})
        out << n << '=' << (has_class(n) ? "true" : "false") << '\n';
    return 0;
}

int CommandLineChecks::inspect_frame_animation_props(std::ostream& out) {
    // Made the way a scene file makes it, so the lines are the registry's own.
    std::unique_ptr<eng::Node> n = eng::ClassRegistry::global().create(ANIMATED_TEXTURE_CLASS);
    // If the class cannot be created nothing is printed and the code is still 0, so empty output
    // is the sign of failure here.
    if (n) property_lines(out, ANIMATED_TEXTURE_CLASS, "=", nullptr);
    return 0;
}

int CommandLineChecks::inspect_theora_props(std::ostream& out) {
    std::unique_ptr<eng::Node> n = eng::ClassRegistry::global().create(VIDEO_STREAM_CLASS);
    // Printed even when the create fails, as "class=<null>"; no property lines follow then.
    out << "class=" << (n ? n->class_name() : NULL_FORM) << '\n';
    if (n) property_lines(out, n->class_name(), ":", nullptr);
    return 0;
}

int CommandLineChecks::inspect_videoplayer_props(std::ostream& out) {
    std::unique_ptr<eng::Node> n = eng::ClassRegistry::global().create(VIDEO_STREAM_CLASS);
    out << "CLASS=" << (n ? n->class_name() : NULL_FORM) << '\n';
    if (n)
        property_lines(out, n->class_name(), ":", [](const std::string& p) {
            // Plain case-sensitive substring test, so a name such as "stretch_mode" passes on
            // "stretch" wherever the word stands in it.
            for (const char* w : {"stretch", "expand", "stream", "filter"})
                if (p.find(w) != std::string::npos) return true;
            return false;
        });
    return 0;
}

}  // namespace game
