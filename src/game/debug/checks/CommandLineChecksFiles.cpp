// CommandLineChecks: the probes of packaged files (the boss arena picture, the boss videos in
// their three formats) and the two readers of a phone build's export folder.
#include <memory>
#include <vector>

#include "engine/core/Notation.hpp"
#include "engine/core/OS.hpp"
#include "engine/core/ResourcePath.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"
#include "game/combat/BattleHudLayout.hpp"
#include "game/debug/checks/CommandLineChecks.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/scenes/BossIntro.hpp"
#include "game/scenes/BossOutro.hpp"

namespace game {

namespace {

std::string res(const char* path) { return std::string("res://") + path; }
const char* truth(bool b) { return b ? "true" : "false"; }

// The rectangles of an exported HUD layout in the order a reader of the phone build expects:
// the battle area is left out and the archer's card comes before the lancer's.
const char* const EXPORTED_HUD_FIELDS[] = {
    "top_bar_art_rect", "message_rect",      "lives_rect",        "gold_rect",
    "wave_rect",        "start_rect",        "pause_rect",        "speed_1x_rect",
    "speed_2x_rect",    "speed_3x_rect",     "restart_rect",      "back_rect",
    "grimoire_art_rect", "card_cannon_rect", "card_flamethrower_rect", "card_glacier_rect",
    "card_prism_rect",  "card_archer_rect",  "card_lancer_rect",
};

}  // namespace

int CommandLineChecks::check_boss_route_bg(std::ostream& out) {
    const std::string path = res(BossArena::ARENA_TEXTURE_PATH);
    out << "exists=" << truth(eng::TextureCache::exists(path)) << '\n';
    out << "file_exists=" << truth(eng::OS::file_exists(eng::ResourcePath::resolve(path))) << '\n';
    eng::TextureRef tex = eng::TextureCache::try_load(path);
    if (tex && tex->is_placeholder()) tex.reset();
    out << "res=" << text_form("Texture", tex.get()) << '\n';
    out << "is_texture=" << truth(tex != nullptr) << '\n';
    return 0;
}

int CommandLineChecks::check_new_boss_ogv_exists(std::ostream& out) {
    out << "intro_exists=" << truth(eng::ResourcePath::file_exists(res(BossIntro::VIDEO_PATH))) << '\n';
    out << "outro_exists=" << truth(eng::ResourcePath::file_exists(res(BossOutro::VIDEO_PATH))) << '\n';
    return 0;
}

void CommandLineChecks::video_path_lines(std::ostream& out, const std::string& path) {
    // Players stay alive for the program's life, so each loaded video keeps its own number.
    static std::vector<std::unique_ptr<eng::VideoStreamPlayer>> loaded;
    out << "--- " << path << " ---\n";
    const bool exists = eng::ResourcePath::file_exists(path);
    out << "exists=" << truth(exists) << '\n';
    if (!exists) return;
    auto player = std::make_unique<eng::VideoStreamPlayer>();
    const bool ok = player->open(path) == eng::Error::OK;
    out << "resource=" << text_form("VideoStreamPlayer", ok ? player.get() : nullptr) << '\n';
    out << "class=" << (ok ? player->class_name() : "null") << '\n';
    out << "is_video=" << truth(ok) << '\n';
    if (ok) loaded.push_back(std::move(player));
}

int CommandLineChecks::check_video_paths(std::ostream& out) {
    for (const char* p : {INTRO_WEBM, OUTRO_WEBM}) video_path_lines(out, res(p));
    return 0;
}

int CommandLineChecks::inspect_video_resource(std::ostream& out) {
    for (const char* p : {INTRO_MP4, BossIntro::VIDEO_PATH, OUTRO_MP4, BossOutro::VIDEO_PATH}) video_path_lines(out, res(p));
    return 0;
}

int CommandLineChecks::validate_new_boss_ogv(std::ostream& out) {
    // A player holds the path it was given even when the file is not there.
    eng::VideoStreamPlayer intro, outro;
    intro.open(res(BossIntro::VIDEO_PATH));
    out << "intro_file=" << intro.get_stream_path() << '\n';
    outro.open(res(BossOutro::VIDEO_PATH));
    out << "outro_file=" << outro.get_stream_path() << '\n';
    return 0;
}

int CommandLineChecks::tmp_read_android_hud(std::ostream& out, const std::string& export_dir) {
    std::shared_ptr<BattleHudLayout> layout;
    if (!export_dir.empty()) {
        const std::string path = export_dir + "/" + EXPORTED_HUD_LAYOUT;
        if (eng::OS::file_exists(path)) layout = BattleHudLayout::load(path);
    }
    if (!layout) {
        out << "NULL\n";
        return 1;
    }
    for (const char* f : EXPORTED_HUD_FIELDS) {
        const std::string id = std::string(f).substr(0, std::string(f).size() - 5);  // without "_rect"
        out << f << '=' << eng::notation::write(eng::Variant(layout->get_rect(id))) << '\n';
    }
    return 0;
}

int CommandLineChecks::tmp_read_reward_scn(std::ostream& out, const std::string& export_dir) {
    static std::vector<std::unique_ptr<eng::SceneFile>> loaded;
    auto scene = std::make_unique<eng::SceneFile>();
    const std::string path = export_dir.empty() ? std::string() : export_dir + "/" + EXPORTED_REWARD_SCENE;
    const bool ok = !path.empty() && eng::OS::file_exists(path) && scene->load(path) == eng::Error::OK;
    out << text_form("SceneFile", ok ? scene.get() : nullptr) << '\n';
    if (ok) loaded.push_back(std::move(scene));
    return 0;
}

}  // namespace game
