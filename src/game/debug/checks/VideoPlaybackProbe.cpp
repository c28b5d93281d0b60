/*
 * Opens two videos in turn on one shared player and reports what each yields. _next ends the
 * program, skips an unusable file by scheduling itself again, or starts playback and leaves the
 * rest to _process. _process waits for the second frame, prints the picture, stops the player and
 * schedules _next. _index and _playing_frames carry the progress between the two.
 */
#include "game/debug/checks/VideoPlaybackProbe.hpp"

#include "engine/core/Notation.hpp"
#include "engine/core/ResourcePath.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"
#include "game/debug/checks/CommandLineChecks.hpp"
#include "game/scenes/BossIntro.hpp"
#include "game/scenes/BossOutro.hpp"

namespace game {

VideoPlaybackProbe::VideoPlaybackProbe(std::ostream& out) : eng::Node("VideoPlaybackProbe"), _out(out) {
    set_process_mode(eng::ProcessMode::Always);
}

eng::VideoStreamPlayer* VideoPlaybackProbe::_player() const {
    // The root owns the player, so only its id is kept and it is looked up on each use; callers
    // test the result for null.
    return dynamic_cast<eng::VideoStreamPlayer*>(eng::Node::from_instance_id(_player_id));
}

void VideoPlaybackProbe::_ready() {
    auto player = std::make_unique<eng::VideoStreamPlayer>("ProbePlayer");
    player->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    player->size_flags_horizontal = eng::SizeFlags::EXPAND_FILL;
    player->size_flags_vertical = eng::SizeFlags::EXPAND_FILL;
    _player_id = get_tree()->get_root()->add_child(std::move(player))->get_instance_id();
    call_deferred([this] { _next(); });
}

void VideoPlaybackProbe::_next() {
    static const char* const paths[] = {BossIntro::VIDEO_PATH, BossOutro::VIDEO_PATH};
    if (_index >= 2) {
        _out.flush();
        get_tree()->quit(0);
        return;
    }
    // The index moves on before the file is tried, so a missing or failing video is not tried
    // again.
    const std::string path = std::string("res://") + paths[_index++];
    _out << "--- " << path << " ---\n";
    if (!eng::ResourcePath::file_exists(path)) {
        _out << "missing\n";
        call_deferred([this] { _next(); });
        return;
    }
    eng::VideoStreamPlayer* player = _player();
    const bool ok = player && player->open(path) == eng::Error::OK;
    _out << "resource_type=" << (ok ? player->class_name() : "null") << '\n';
    if (!ok) {
        call_deferred([this] { _next(); });
        return;
    }
    player->play();
    _playing_frames = 0;
}

void VideoPlaybackProbe::_process(double) {
    // At -1 the method returns without counting. After play() sets 0, the first frame makes it 1
    // and returns, and the second makes it 2 and goes on.
    if (_playing_frames < 0 || ++_playing_frames < 2) return;
    // Reset before _next is scheduled, so each playback is reported once.
    _playing_frames = -1;
    eng::VideoStreamPlayer* player = _player();
    eng::TextureRef tex = player ? player->get_video_texture() : nullptr;
    _out << "texture=" << CommandLineChecks::text_form("Texture", tex.get()) << '\n';
    if (tex)
        _out << "size=" << eng::notation::write(eng::Variant(tex->size())) << '\n';
    else
        _out << "size=none\n";
    if (player) player->stop();
    call_deferred([this] { _next(); });
}

}  // namespace game
