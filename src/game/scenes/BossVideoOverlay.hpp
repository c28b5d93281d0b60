// BossVideoOverlay: the one player design behind the boss's intro and outro overlays. It checks
// its Ogg Theora video, fades in from black, watches for a video that never starts or stops
// delivering frames, fades to black at the end, and falls back to a short notice when the video
// cannot be played, so its end signal always comes, exactly once. Its owner (the arena for the
// intro, the boss for the outro) adds it to an overlay layer and frees it.
//
// Children: "BlackOverlay" (covers the video), "VideoPlayer" and "FallbackLabel".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Control.hpp"

namespace eng {
class ColorRect;
class Label;
class Tween;
class VideoStreamPlayer;
}  // namespace eng

namespace game {

class BossVideoOverlay : public eng::Control {
public:
    static constexpr double FADE_DURATION = 0.5;      // s
    static constexpr double FALLBACK_DURATION = 0.35;  // s between the notice and the end signal
    static constexpr double VIDEO_FPS = 24.0;          // assumed when counting skipped frames
    static constexpr double LOAD_STALL_TIMEOUT = 2.5;  // s of wall clock without a new frame

    // The words of one twin.
    struct Texts {
        std::string video_path;  // in the game's data folder
        std::string tag;         // "[BossIntro]"
        std::string missing;     // "%s" is the path
        std::string cant_open;
        std::string empty;
        std::string stalled;
        std::string fallback_notice;
    };

    BossVideoOverlay(std::string name, Texts texts);
    ~BossVideoOverlay() override;

    // Wall clock in milliseconds; tests replace it.
    std::function<uint64_t()> clock;

    void _ready() override;
    void _process(double delta) override;
    // Every press over the overlay stops here.
    bool _gui_input(const eng::InputEvent& ev) override;

    // The video check; "" when the video can be played, else the reason.
    std::string check_video();
    // The fade to black, then the end signal (the video's end). At most once, with the fallback.
    void finish();
    // The notice, then the end signal 0.35 s later. At most once, with finish.
    void fallback(const std::string& reason);

    bool is_done() const { return _done; }
    bool is_first_frame_seen() const { return _first_frame_seen; }
    int get_approx_dropped_frames() const { return _approx_dropped_frames; }
    int get_last_frame_index() const { return _last_frame_index; }
    const std::string& get_fallback_reason() const { return _fallback_reason; }
    const Texts& texts() const { return _texts; }
    eng::ColorRect* black_overlay() const { return _black; }
    eng::VideoStreamPlayer* video_player() const { return _player; }
    eng::Label* fallback_label() const { return _fallback_label; }
    // The skipped-frame count for a playback position (seconds).
    void count_frame(double position);

protected:
    // Emits the twin's own end signal.
    virtual void _emit_end() = 0;

private:
    void start_playback();
    // The closing tween, run while paused too; false (after the end signal) outside a tree.
    bool start_closing();
    uint64_t now_ms() const;
    std::string with_path(const std::string& pattern) const;

    Texts _texts;
    eng::ColorRect* _black = nullptr;
    eng::VideoStreamPlayer* _player = nullptr;
    eng::Label* _fallback_label = nullptr;
    std::shared_ptr<eng::Tween> _fade;
    bool _done = false;
    bool _started = false;
    uint64_t _load_started_ms = 0;
    uint64_t _play_started_ms = 0;
    bool _playing = false;
    bool _first_frame_seen = false;
    int _last_frame_index = -1;
    int _approx_dropped_frames = 0;
    // Wall clock of the last new frame (or of the playback start), for the stall time-out.
    uint64_t _last_progress_ms = 0;
    double _last_position = 0.0;
    std::string _fallback_reason;
};

}  // namespace game
