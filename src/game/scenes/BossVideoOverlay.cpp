/*
 * Plays one full-screen video and ends by calling _emit_end. _ready checks the file and then
 * starts playback or shows the fallback notice; while the video plays, _process compares its
 * position with the wall clock. The player's finished signal leads to finish and a stall leads to
 * fallback, and both set _done, so the first to arrive wins. They share _fade: the opening tween
 * is killed before start_closing puts the closing one in its place.
 */
#include "game/scenes/BossVideoOverlay.hpp"

#include <cmath>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/VideoStreamPlayer.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Color;

BossVideoOverlay::BossVideoOverlay(std::string name, Texts texts) : eng::Control(std::move(name)), _texts(std::move(texts)) {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    set_mouse_filter(eng::MouseFilter::Stop);
    // Keeps the stall watch in _process running while the tree is paused, in line with the pause
    // mode given to the tweens.
    set_process_mode(eng::ProcessMode::Always);
    _player = add_child(std::make_unique<eng::VideoStreamPlayer>("VideoPlayer"));
    fill_parent_ignoring_pointer(_player);
    // Later children draw over earlier ones, so the black covers the video and the label added
    // after it stays readable on top.
    _black = add_child(std::make_unique<eng::ColorRect>("BlackOverlay", Color(0, 0, 0, 1)));
    fill_parent_ignoring_pointer(_black);
    _fallback_label = add_child(std::make_unique<eng::Label>("FallbackLabel"));
    _fallback_label->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _fallback_label->set_horizontal_alignment(eng::HAlign::Center);
    _fallback_label->set_vertical_alignment(eng::VAlign::Center);
    style_text(_fallback_label, 30, Color(1.0, 0.86, 0.68, 1.0), 4, Color(0.1, 0.03, 0.02, 1.0));
    _fallback_label->set_mouse_filter(eng::MouseFilter::Ignore);
    _fallback_label->hide();
}

BossVideoOverlay::~BossVideoOverlay() = default;

uint64_t BossVideoOverlay::now_ms() const { return clock ? clock() : eng::OS::get_ticks_msec(); }

std::string BossVideoOverlay::with_path(const std::string& pattern) const {
    std::string out = pattern;
    const size_t at = out.find("%s");
    // Only the first "%s" is replaced; a pattern without one comes back unchanged.
    if (at != std::string::npos) out.replace(at, 2, _texts.video_path);
    return out;
}

bool BossVideoOverlay::_gui_input(const eng::InputEvent& ev) {
    (void)ev;
    return true;
}

void BossVideoOverlay::_ready() {
    if (_started) return;
    _started = true;
    _black->color = Color(0, 0, 0, 1);
    _load_started_ms = now_ms();
    const std::string reason = check_video();
    if (!reason.empty()) {
        eng::log_error(_texts.tag + " " + reason);
        fallback(reason);
        return;
    }
    start_playback();
}

std::string BossVideoOverlay::check_video() {
    // The tests go from the decoder to the file and then the stream, so the first failure gives
    // the most specific reason. Success also leaves the video open in _player, which
    // start_playback relies on.
    if (!eng::VideoStreamPlayer::has_theora_decoder())
        return "El tipo de video Theora no esta disponible en esta version.";
    const std::string res = "res://" + _texts.video_path;
    const std::string file = eng::OS::globalize_path(res);
    if (!eng::OS::file_exists(file)) return with_path(_texts.missing);
    // Opening at the end makes tellg return the file size; 0 means empty, and a failed tellg, -1,
    // is reported the same way.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return with_path(_texts.cant_open);
    if (static_cast<long long>(in.tellg()) <= 0) return with_path(_texts.empty);
    if (_player->open(res) != eng::Error::OK || _player->get_stream_path() != res)
        return "No se pudo asignar el archivo .ogv al stream de video Theora: " + _texts.video_path;
    return "";
}

void BossVideoOverlay::start_playback() {
    // Connected before play(), so an end reported at once is not missed.
    _player->finished.connect(this, [this] { finish(); }, true);
    eng::log_info(_texts.tag + " Stream validado en " + std::to_string(now_ms() - _load_started_ms) + " ms.");
    _player->play();
    _play_started_ms = now_ms();
    _last_progress_ms = _play_started_ms;
    _playing = true;
    _fallback_label->hide();
    _fade = get_tree()->create_tween(this);
    _fade->set_pause_mode(eng::TweenPauseMode::Process);
    eng::NodeRef<eng::ColorRect> black(_black);
    _fade->tween_method<double>([black](const double& a) {
              if (eng::ColorRect* b = black.get()) b->color.a = a;
          }, 1.0, 0.0, FADE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
}

void BossVideoOverlay::count_frame(double position) {
    // At 24 frames per second, 0.5 s is frame 12; if the last index was 9, frames 10 and 11 count
    // as skipped. The first call adds nothing because the index starts at -1, and a position that
    // goes back changes nothing.
    const int frame = static_cast<int>(std::floor(position * VIDEO_FPS));
    if (_last_frame_index >= 0 && frame > _last_frame_index + 1) _approx_dropped_frames += frame - _last_frame_index - 1;
    if (frame > _last_frame_index) _last_frame_index = frame;
}

void BossVideoOverlay::_process(double /*delta*/) {
    if (_done || !_playing) return;
    const double p = _player->get_stream_position();
    const uint64_t now = now_ms();
    // Only a position beyond the furthest so far counts as progress; a repeated one lets the stall
    // time run on.
    if (p > _last_position) {
        _last_position = p;
        _last_progress_ms = now;
    }
    // Until the first frame the 2500 ms limit runs from play(), afterwards from the last progress.
    if (!_first_frame_seen) {
        if (p > 0) {
            _first_frame_seen = true;
            eng::log_info(_texts.tag + " Primer frame visible en " + std::to_string(now - _load_started_ms) + " ms.");
        } else if (now - _play_started_ms > static_cast<uint64_t>(LOAD_STALL_TIMEOUT * 1000.0)) {
            fallback(_texts.stalled);
            return;
        }
    } else if (now - _last_progress_ms > static_cast<uint64_t>(LOAD_STALL_TIMEOUT * 1000.0)) {
        // A truncated or corrupt video that stopped after its first frames must not hold the
        // screen forever.
        fallback(_texts.stalled);
        return;
    }
    if (p <= 0) return;
    count_frame(p);
}

void BossVideoOverlay::finish() {
    if (_done) return;
    _done = true;
    _player->stop();
    eng::log_info(_texts.tag + " Reproduccion finalizada. Frames omitidos aprox.: " + std::to_string(_approx_dropped_frames));
    if (_fade) _fade->kill();
    if (!start_closing()) return;
    eng::NodeRef<eng::ColorRect> black(_black);
    // Starts from the present opacity, so a video that ends during the opening fade darkens
    // without a jump.
    _fade->tween_method<double>([black](const double& a) {
              if (eng::ColorRect* b = black.get()) b->color.a = a;
          }, _black->color.a, 1.0, FADE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::In);
    _fade->tween_callback([this] { _emit_end(); });
}

void BossVideoOverlay::fallback(const std::string& reason) {
    if (_done) return;
    _done = true;
    _fallback_reason = reason;
    _fallback_label->set_text(_texts.fallback_notice);
    _fallback_label->show();
    _player->stop();
    eng::log_info(_texts.tag + " Fallback activado: " + reason);
    if (_fade) _fade->kill();  // the black keeps whatever opacity it has
    if (!start_closing()) return;
    _fade->tween_interval(FALLBACK_DURATION);
    _fade->tween_callback([this] { _emit_end(); });
}

bool BossVideoOverlay::start_closing() {
    eng::SceneTree* tree = get_tree();
    // No tween can run without a tree, so the end signal goes out at once. Callers must return on
    // false, because _fade then holds no usable closing tween.
    if (!tree) {
        _emit_end();
        return false;
    }
    _fade = tree->create_tween(this);
    _fade->set_pause_mode(eng::TweenPauseMode::Process);
    return true;
}

}  // namespace game
