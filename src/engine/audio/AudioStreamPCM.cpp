/*
 * Turns 16-bit samples in memory into the stereo float frames the mixer reads, looping over a
 * range when asked. The stream holds the settings and a pointer to constant samples;
 * instantiate_playback copies the settings and shares the pointer, so later setter calls reach
 * only playbacks made afterwards. Positions and loop bounds count frames, not samples: stereo
 * frame f starts at sample 2f.
 */
#include "engine/audio/AudioStreamPCM.hpp"

#include <algorithm>

namespace eng {

namespace {

class PlaybackPCM : public AudioStreamPlayback {
public:
    PlaybackPCM(std::shared_ptr<const std::vector<int16_t>> data, int channels, int rate, bool loop,
                int64_t loop_begin, int64_t loop_end)
        : data_(std::move(data)), channels_(channels), rate_(rate) {
        frames_ = static_cast<int64_t>(data_->size()) / channels_;
        // Bounds outside the data are pulled into it: with 500 frames, an end of 0 becomes 500 and
        // a begin of 600 becomes 500, which leaves an empty region.
        if (loop_end <= 0 || loop_end > frames_) loop_end = frames_;
        loop_begin = std::clamp<int64_t>(loop_begin, 0, frames_);
        // An empty loop region would spin forever: treat it as a one-shot.
        loop_ = loop && loop_end > loop_begin;
        loop_begin_ = loop_begin;
        loop_end_ = loop_end;
    }

    int read(float* dst, int frames) override {
        constexpr float k = 1.0f / 32768.0f;
        const int16_t* s = data_->data();
        const int64_t end = loop_ ? loop_end_ : frames_;
        int done = 0;
        while (done < frames) {
            // The wrap waits until another frame is wanted. With a loop over 100..300, a read of
            // 50 from 290 copies 10 frames, jumps to 100, copies 40 and leaves pos_ at 140. A seek
            // past the loop end also lands on loop_begin_ here.
            if (pos_ >= end) {
                if (!loop_) break;
                pos_ = loop_begin_;
            }
            int64_t n = std::min<int64_t>(frames - done, end - pos_);
            if (channels_ == 1) {
                for (int64_t i = 0; i < n; ++i) {
                    float v = s[pos_ + i] * k;
                    dst[2 * (done + i)] = v;
                    dst[2 * (done + i) + 1] = v;
                }
            } else {
                for (int64_t i = 0; i < n; ++i) {
                    dst[2 * (done + i)] = s[2 * (pos_ + i)] * k;
                    dst[2 * (done + i) + 1] = s[2 * (pos_ + i) + 1] * k;
                }
            }
            pos_ += n;
            done += static_cast<int>(n);
        }
        return done;
    }

    void seek(double seconds) override {
        int64_t f = static_cast<int64_t>(std::max(0.0, seconds) * rate_);
        pos_ = std::min(f, frames_);
    }
    int64_t tell() const override { return pos_; }

private:
    std::shared_ptr<const std::vector<int16_t>> data_;
    int channels_;
    int rate_;
    int64_t frames_ = 0;
    bool loop_ = false;
    int64_t loop_begin_ = 0, loop_end_ = 0;
    int64_t pos_ = 0;
};

}  // namespace

std::shared_ptr<AudioStreamPCM> AudioStreamPCM::from_samples(std::vector<int16_t> samples, int mix_rate,
                                                             bool stereo) {
    auto s = std::make_shared<AudioStreamPCM>();
    s->set_stereo(stereo);
    s->set_mix_rate(mix_rate);
    s->set_data(std::move(samples));
    return s;
}

void AudioStreamPCM::set_data_bytes(const std::vector<uint8_t>& bytes) {
    // Joining the bytes with shifts gives the same samples on any host byte order: hex 34 12
    // becomes 4660 and FF FF becomes -1.
    std::vector<int16_t> v(bytes.size() / 2);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i]) | (static_cast<uint16_t>(bytes[2 * i + 1]) << 8));
    set_data(std::move(v));
}

void AudioStreamPCM::set_data(std::vector<int16_t> samples) {
    data_ = std::make_shared<const std::vector<int16_t>>(std::move(samples));
}

// The floor of 1 keeps get_length() from dividing by zero.
void AudioStreamPCM::set_mix_rate(int hz) { mix_rate_ = std::clamp(hz, 1, 384000); }

// The same 1000 samples count as 1000 mono or 500 stereo frames, so set_stereo changes the length
// too.
int64_t AudioStreamPCM::get_frame_count() const { return static_cast<int64_t>(data_->size()) / get_channels(); }

double AudioStreamPCM::get_length() const { return static_cast<double>(get_frame_count()) / mix_rate_; }

std::unique_ptr<AudioStreamPlayback> AudioStreamPCM::instantiate_playback() const {
    return std::make_unique<PlaybackPCM>(data_, get_channels(), mix_rate_, loop_mode_ == LoopMode::Forward,
                                         loop_begin_, loop_end_);
}

}  // namespace eng
