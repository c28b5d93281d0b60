// VideoSoundTrack: the Vorbis sound track of an Ogg video, decoded page by page as the video's
// reader meets its pages. Owned by TheoraDecoder; a track whose headers are damaged is dropped
// and the video plays silent.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <vector>

namespace eng {

class VideoSoundTrack {
public:
    VideoSoundTrack();
    ~VideoSoundTrack();
    VideoSoundTrack(const VideoSoundTrack&) = delete;
    VideoSoundTrack& operator=(const VideoSoundTrack&) = delete;

    // Takes the stream when this beginning-of-stream page opens a Vorbis stream.
    bool try_start(ogg_page& bos_page);
    int serial() const { return serial_; }
    bool ready() const { return headers_ == 3 && !failed_; }
    bool failed() const { return failed_; }

    // A page of this track: headers first, then sound appended to pcm().
    void page_in(ogg_page& page);
    int get_rate() const { return ready() ? static_cast<int>(info_.rate) : 0; }
    // Decoded sound not yet taken: interleaved stereo (a mono track is doubled).
    std::vector<float>& pcm() { return pcm_; }
    // Seconds of sound decoded since the start.
    double get_seconds_decoded() const;

private:
    ogg_stream_state stream_{};
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool started_ = false, dsp_ready_ = false, failed_ = false;
    int serial_ = -1;
    int headers_ = 0;
    int64_t frames_decoded_ = 0;
    std::vector<float> pcm_;
};

}  // namespace eng
