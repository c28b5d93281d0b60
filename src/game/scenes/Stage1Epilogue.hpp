// Stage1Epilogue: the screen of the stage-1 epilogue video with timed subtitles
// ("scenes/Stage1Epilogue"). When the video ends (or, without a playable video, after 10.5 s on
// its own clock) it completes the current node, unlocks stage 2 and opens the map. No screen of
// the game leads to it. The packaged video is an MP4, which this build cannot decode, so it
// always runs on its own clock with its notice.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Control.hpp"

namespace eng {
class Label;
class RichTextLabel;
class VideoStreamPlayer;
}  // namespace eng

namespace game {

struct SubtitleCue {
    double from = 0.0;  // s
    double to = 0.0;    // s, the cue shows while from <= t < to
    std::string text;
};

class Stage1Epilogue : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = "scenes/Stage1Epilogue";
    static constexpr const char* VIDEO_PATH = "assets/cinematics/stage1_outro.mp4";
    static constexpr double FALLBACK_DURATION = 10.5;  // s
    static const std::vector<SubtitleCue>& SUBTITLE_TRACK();

    Stage1Epilogue();
    const char* class_name() const override { return "Stage1Epilogue"; }

    void _ready() override;
    void _process(double delta) override;

    // The text of the first cue with from <= t < to, "" when none matches.
    static std::string subtitle_at(double t);
    void finish();

    bool is_video_available() const { return _video_available; }
    bool is_finish_started() const { return _finish_started; }
    double get_epilogue_time() const { return _epilogue_time; }
    eng::RichTextLabel* subtitle_label() const { return _subtitle; }
    eng::Label* fallback_label() const { return _fallback; }

private:
    eng::VideoStreamPlayer* _player = nullptr;
    eng::RichTextLabel* _subtitle = nullptr;
    eng::Label* _fallback = nullptr;
    double _epilogue_time = 0.0;
    bool _video_available = false;
    bool _finish_started = false;
    std::string _shown;
};

}  // namespace game
