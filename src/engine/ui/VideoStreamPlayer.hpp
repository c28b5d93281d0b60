// VideoStreamPlayer: plays an Ogg Theora file on the node's own clock (the frame time it is
// processed with) and shows the current picture as a texture stretched over its rectangle.
// Cut-scene overlays own one; they check open()'s result and take their fallback on failure.
// A Vorbis sound track plays through the mixer (AudioServer's singleton unless one is given),
// fed as the video advances; it is not resynchronised, so a video played slower or faster than
// real time (a hitch, a headless run) drifts from its sound until the end.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioServer.hpp"
#include "engine/core/Error.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/Signal.hpp"
#include "engine/ui/Control.hpp"
#include "engine/video/TheoraDecoder.hpp"

namespace eng {

class AudioStreamGenerator;

class VideoStreamPlayer : public Control {
public:
    explicit VideoStreamPlayer(std::string name = "VideoStreamPlayer");
    // Tests may pass their own mixer; it must outlive the player.
    VideoStreamPlayer(std::string name, AudioServer& server);
    ~VideoStreamPlayer() override;
    const char* class_name() const override { return "VideoStreamPlayer"; }

    // Whether this build decodes Ogg Theora (it always links libtheora).
    static bool has_theora_decoder() { return true; }

    // Opens and checks the file (headers, first frame, length); the first picture becomes the
    // texture. On failure (missing, empty, not Ogg Theora, corrupt) the player holds no video
    // and play() does nothing. Paths resolve like every resource path.
    Error open(const std::string& path);
    bool has_stream() const { return decoder_.is_open(); }
    const std::string& get_stream_path() const { return path_; }

    // Starts from the beginning, or goes on after set_paused(true).
    void play();
    // Stops and returns to the first frame.
    void stop();
    bool is_playing() const { return playing_; }
    void set_paused(bool p);
    bool is_paused() const { return paused_; }

    // Seconds of video played (0 until the first processed frame after play()).
    double get_stream_position() const { return position_; }
    int64_t get_frame_count() const { return decoder_.get_frame_count(); }
    double get_duration() const { return decoder_.get_duration(); }
    double get_fps() const { return decoder_.get_fps(); }
    // Index of the picture shown, -1 without a video.
    int64_t get_frame_index() const { return decoder_.is_open() ? decoder_.get_frame_index() : -1; }
    // Frames decoded since play() (frame 0 included).
    int64_t get_frames_decoded() const { return frames_decoded_; }
    // Null without a video.
    TextureRef get_video_texture() const { return texture_; }

    // The sound track's volume (dB). has_sound_track: the open video has a playable one.
    void set_volume_db(double db);
    double get_volume_db() const { return volume_db_; }
    bool has_sound_track() const { return decoder_.has_sound_track(); }

    // Emitted once when playback reaches the end of the video.
    Signal<> finished;

    void _process(double delta) override;
    // The picture stretched over the control's rectangle.
    void _draw(Canvas& canvas) override;

private:
    void upload_frame();
    void start_sound();
    void feed_sound();
    void stop_sound();

    TheoraDecoder decoder_;
    std::string path_;
    TextureRef texture_;
    bool playing_ = false;
    bool paused_ = false;
    bool at_start_ = true;  // the decoder holds frame 0 and nothing was played since
    double position_ = 0.0;
    int64_t frames_decoded_ = 0;

    AudioServer& server_;
    AudioServer::VoiceId voice_ = 0;
    std::shared_ptr<AudioStreamGenerator> sound_;
    std::vector<float> sound_buf_;  // decoded, not yet in the generator
    double volume_db_ = 0.0;
};

}  // namespace eng
