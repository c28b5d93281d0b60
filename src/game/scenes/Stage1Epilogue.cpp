/*
 * Builds a full-screen player with a subtitle panel and a centred notice, then drives both from
 * one clock per frame. _ready tries the video and settles which clock counts: the stream position,
 * or the time summed up by _process. _process looks up the cue for that time and rewrites the
 * label when the text changes. Both endings, the player's finished signal and the fallback
 * timeout, meet in finish, which updates the run before asking for the map.
 */
#include "game/scenes/Stage1Epilogue.hpp"

#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"

namespace game {

using eng::Color;

const std::vector<SubtitleCue>& Stage1Epilogue::SUBTITLE_TRACK() {
    static const std::vector<SubtitleCue> cues{
        {0.35, 2.2, "¡Lo logramos!"},
        {2.2, 7.4,
         "El núcleo de Dorazuv es nuestro. Este cristal nos permitirá cruzar las montañas hacia las Tierras Heladas."},
        {7.4, 10.4, "Prepárate, Comandante... lo peor está por venir."},
    };
    return cues;
}

Stage1Epilogue::Stage1Epilogue() : eng::Control("Stage1Epilogue") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // Always keeps _process going in a paused tree, so the fallback clock can still reach its end.
    set_process_mode(eng::ProcessMode::Always);
    auto* back = add_child(std::make_unique<eng::ColorRect>("Backdrop", Color(0.02, 0.01, 0.02, 1)));
    back->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _player = add_child(std::make_unique<eng::VideoStreamPlayer>("VideoPlayer"));
    _player->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    auto* layer = add_child(std::make_unique<eng::CanvasLayer>("SubtitleLayer"));
    layer->layer = 10;
    auto* panel = layer->add_child(std::make_unique<eng::Panel>("SubtitlePanel"));
    panel->set_anchors_and_offsets_preset(eng::LayoutPreset::BottomWide);
    // Offsets count from the bottom edge: the panel is 130 high, ends 40 above the edge and keeps
    // 120 free on both sides.
    panel->set_offset(eng::Side::Top, -170);
    panel->set_offset(eng::Side::Bottom, -40);
    panel->set_offset(eng::Side::Left, 120);
    panel->set_offset(eng::Side::Right, -120);
    auto style = eng::StyleBoxFlat::make(Color(0.04, 0.02, 0.02, 0.72));
    style->set_corner_radius_all(16);
    panel->add_theme_stylebox_override("panel", style);
    _subtitle = panel->add_child(std::make_unique<eng::RichTextLabel>("SubtitleLabel"));
    _subtitle->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect, 14);
    _subtitle->add_theme_font_size_override("font_size", 28);
    _fallback = layer->add_child(std::make_unique<eng::Label>("FallbackLabel"));
    _fallback->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _fallback->set_horizontal_alignment(eng::HAlign::Center);
    _fallback->set_vertical_alignment(eng::VAlign::Center);
    _fallback->add_theme_font_size_override("font_size", 26);
    _fallback->add_theme_color_override("font_color", Color(0.85, 0.8, 0.74, 1));
    _fallback->hide();
}

// The half-open range lets cues touch without overlapping: at t = 2.2 the first cue has ended and
// the second matches. Before 0.35 and from 10.4 on the result is empty.
std::string Stage1Epilogue::subtitle_at(double t) {
    for (const SubtitleCue& c : SUBTITLE_TRACK())
        if (c.from <= t && t < c.to) return c.text;
    return "";
}

void Stage1Epilogue::_ready() {
    // The time scale belongs to the tree, so a value set by another scene would otherwise carry
    // over.
    if (eng::SceneTree* tree = get_tree()) tree->set_time_scale(1.0);
    // MP4 does not open here; a Theora file under the same path would.
    if (_player->open(std::string("res://") + VIDEO_PATH) == eng::Error::OK) {
        _player->finished.connect(this, [this] { finish(); }, true);
        _player->play();
        _video_available = true;
        _fallback->hide();
    } else {
        _video_available = false;
        _fallback->set_text("Esperando cinematico: stage1_outro.mp4");
        _fallback->show();
    }
}

void Stage1Epilogue::_process(double delta) {
    _epilogue_time += delta;
    // Following the stream position keeps the subtitles in step with the picture even if playback
    // starts late.
    const double t = _video_available ? _player->get_stream_position() : _epilogue_time;
    const std::string text = subtitle_at(t);
    // The label is touched on a cue change, not every frame; an empty text clears it between cues.
    if (text != _shown) {
        _shown = text;
        _subtitle->set_text(text.empty() ? "" : "[center]" + text + "[/center]");
    }
    if (!_video_available && _epilogue_time >= FALLBACK_DURATION) finish();
}

void Stage1Epilogue::finish() {
    // The flag makes completing the node and changing the scene happen at most once, as _process
    // may call again before the scene is gone.
    if (_finish_started) return;
    _finish_started = true;
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    if (RunState* rs = tree->service<RunState>("RunState")) {
        rs->finish_current_battle_diamond_session();
        rs->complete_node(rs->current_node_id);
        rs->unlock_stage(2);
    }
    tree->change_scene(ScenePaths::MAP);
}

}  // namespace game
