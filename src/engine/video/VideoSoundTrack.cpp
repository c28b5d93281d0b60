/*
 * Decodes one Vorbis stream to interleaved stereo floats as its pages arrive. try_start() claims
 * the stream from its first page, then page_in() takes the other two headers, sets up the
 * synthesis and from there on appends samples to pcm_. A header error sets failed_, after which
 * further pages are ignored.
 */
#include "engine/video/VideoSoundTrack.hpp"

namespace eng {

VideoSoundTrack::VideoSoundTrack() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
}

VideoSoundTrack::~VideoSoundTrack() {
    // The block and synthesis state exist only once all three headers were read. They go before
    // info_, which the synthesis state refers to.
    if (dsp_ready_) {
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    if (started_) ogg_stream_clear(&stream_);
}

bool VideoSoundTrack::try_start(ogg_page& bos_page) {
    if (started_) return false;
    ogg_stream_state probe;
    ogg_stream_init(&probe, ogg_page_serialno(&bos_page));
    ogg_stream_pagein(&probe, &bos_page);
    ogg_packet pkt;
    if (ogg_stream_packetout(&probe, &pkt) != 1 || vorbis_synthesis_idheader(&pkt) != 1 ||
        vorbis_synthesis_headerin(&info_, &comment_, &pkt) != 0) {
        ogg_stream_clear(&probe);
        return false;
    }
    // Takes over the probe's buffers by plain copy, so probe is not cleared on this path.
    stream_ = probe;
    started_ = true;
    serial_ = ogg_page_serialno(&bos_page);
    headers_ = 1;
    return true;
}

double VideoSoundTrack::get_seconds_decoded() const {
    // Counts what was decoded, taken or not: 22050 frames at 44100 Hz give 0.5.
    return info_.rate > 0 ? static_cast<double>(frames_decoded_) / static_cast<double>(info_.rate) : 0.0;
}

void VideoSoundTrack::page_in(ogg_page& page) {
    if (!started_ || failed_) return;
    ogg_stream_pagein(&stream_, &page);
    ogg_packet pkt;
    int r;
    while ((r = ogg_stream_packetout(&stream_, &pkt)) != 0) {
        if (r < 0) continue;  // a hole in the sound: go on
        if (headers_ < 3) {
            if (vorbis_synthesis_headerin(&info_, &comment_, &pkt) != 0 || info_.channels < 1 || info_.rate < 1) {
                failed_ = true;
                return;
            }
            if (++headers_ == 3) {
                // Has to wait for the third header, which carries the codebooks that the synthesis
                // is built from.
                if (vorbis_synthesis_init(&dsp_, &info_) != 0) {
                    failed_ = true;
                    return;
                }
                vorbis_block_init(&dsp_, &block_);
                dsp_ready_ = true;
            }
            continue;
        }
        // A damaged packet is not passed on, so it adds no sound and decoding continues with the
        // next.
        if (vorbis_synthesis(&block_, &pkt) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
        float** out = nullptr;
        int n;
        while ((n = vorbis_synthesis_pcmout(&dsp_, &out)) > 0) {
            const float* l = out[0];
            const float* rr = info_.channels > 1 ? out[1] : out[0];
            size_t at = pcm_.size();
            pcm_.resize(at + 2 * static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                // With at = 10 and n = 2, the pairs land at 10, 11 and 12, 13.
                pcm_[at + 2 * i] = l[i];
                pcm_[at + 2 * i + 1] = rr[i];
            }
            frames_decoded_ += n;
            // Marks the samples as consumed; without it pcmout would return the same ones again
            // and the loop would not end.
            vorbis_synthesis_read(&dsp_, n);
        }
    }
}

}  // namespace eng
