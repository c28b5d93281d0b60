// Authors small Ogg Theora files for the video tests with libtheora's encoder: each frame is a
// solid colour that changes with the frame index, optionally beside a Vorbis sound track (a
// 440 Hz tone at amplitude 0.3 as long as the video), pages interleaved by time as muxers do.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace videotest {

struct Yuv {
    unsigned char y, u, v;
};

// Frame colours: frame 0 is red, then every frame steps the luma so frames differ. The top
// right quarter holds changing noise so the file has the weight of real footage.
inline Yuv frame_colour(int i) {
    if (i == 0) return {81, 90, 240};  // BT.601 studio-range red
    return {static_cast<unsigned char>(40 + (i * 7) % 180), 128, 128};
}

struct VideoClip {
    int pic_w = 64, pic_h = 48;
    int fps = 24;
    int frames = 48;
    bool sound_track = false;
    th_pixel_fmt pixel_fmt = TH_PF_420;
};

inline std::string encode_theora(const VideoClip& video) {
    std::string out;
    auto bytes_of = [](const ogg_page& p) {
        return std::string(reinterpret_cast<const char*>(p.header), p.header_len) +
               std::string(reinterpret_cast<const char*>(p.body), p.body_len);
    };
    auto put = [&](const ogg_page& p) { out += bytes_of(p); };
    std::vector<std::pair<double, std::string>> data_pages;  // (end time, page), merged at the end
    // A page where no packet ends has no time of its own: it keeps its stream's last one.
    double last_audio_t = 0, last_video_t = 0;
    auto audio_t = [&](const ogg_page& p) {
        return ogg_page_granulepos(&p) >= 0 ? (last_audio_t = ogg_page_granulepos(&p) / 22050.0) : last_audio_t;
    };
    th_info ti;
    th_info_init(&ti);
    ti.frame_width = (video.pic_w + 15) & ~15;
    ti.frame_height = (video.pic_h + 15) & ~15;
    ti.pic_width = video.pic_w;
    ti.pic_height = video.pic_h;
    ti.pic_x = 0;
    ti.pic_y = 0;
    ti.fps_numerator = video.fps;
    ti.fps_denominator = 1;
    ti.aspect_numerator = 1;
    ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = video.pixel_fmt;
    ti.target_bitrate = 0;
    ti.quality = 48;
    ti.keyframe_granule_shift = 4;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    th_comment tc;
    th_comment_init(&tc);
    ogg_stream_state to;
    ogg_stream_init(&to, 0x7e0);
    ogg_packet op;
    ogg_page og;

    // Optional sound track: its own stream, headers right after the video's.
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state vo;
    ogg_packet vh[3];
    if (video.sound_track) {
        vorbis_info_init(&vi);
        vorbis_encode_init_vbr(&vi, 1, 22050, 0.1f);
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&vo, 0x50d);
        vorbis_analysis_headerout(&vd, &vc, &vh[0], &vh[1], &vh[2]);
    }

    // Beginning-of-stream pages hold only each stream's first header.
    th_encode_flushheader(enc, &tc, &op);
    ogg_stream_packetin(&to, &op);
    while (ogg_stream_flush(&to, &og)) put(og);
    if (video.sound_track) {
        ogg_stream_packetin(&vo, &vh[0]);
        while (ogg_stream_flush(&vo, &og)) put(og);
    }
    while (th_encode_flushheader(enc, &tc, &op) > 0) ogg_stream_packetin(&to, &op);
    while (ogg_stream_flush(&to, &og)) put(og);
    if (video.sound_track) {
        ogg_stream_packetin(&vo, &vh[1]);
        ogg_stream_packetin(&vo, &vh[2]);
        while (ogg_stream_flush(&vo, &og)) put(og);
        int n = static_cast<int>(22050.0 * video.frames / video.fps);
        for (int at = 0; at < n; at += 1024) {
            int k = std::min(1024, n - at);
            float** buf = vorbis_analysis_buffer(&vd, k);
            for (int i = 0; i < k; ++i) buf[0][i] = 0.3f * std::sin(2 * M_PI * 440 * (at + i) / 22050.0);
            vorbis_analysis_wrote(&vd, k);
            if (at + k >= n) vorbis_analysis_wrote(&vd, 0);
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                ogg_packet p;
                while (vorbis_bitrate_flushpacket(&vd, &p)) {
                    ogg_stream_packetin(&vo, &p);
                    while (ogg_stream_pageout(&vo, &og))
                        data_pages.emplace_back(audio_t(og), bytes_of(og));
                }
            }
        }
        while (ogg_stream_flush(&vo, &og)) data_pages.emplace_back(audio_t(og), bytes_of(og));
    }

    auto video_t = [&](const ogg_page& p) {
        return ogg_page_granulepos(&p) >= 0 ? (last_video_t = th_granule_time(enc, ogg_page_granulepos(&p))) : last_video_t;
    };
    int cw = static_cast<int>(ti.frame_width) / (video.pixel_fmt == TH_PF_444 ? 1 : 2);
    int ch = static_cast<int>(ti.frame_height) / (video.pixel_fmt == TH_PF_420 ? 2 : 1);
    std::vector<unsigned char> Y(ti.frame_width * ti.frame_height), U(cw * ch), V(cw * ch);
    for (int i = 0; i < video.frames; ++i) {
        Yuv c = frame_colour(i);
        std::fill(Y.begin(), Y.end(), c.y);
        uint32_t seed = 977u * (i + 1);
        for (int yy = 0; yy < video.pic_h / 2; ++yy)
            for (int xx = video.pic_w / 2; xx < video.pic_w; ++xx)
                Y[yy * ti.frame_width + xx] = static_cast<unsigned char>(16 + ((seed = seed * 1664525u + 1013904223u) >> 24) % 200);
        std::fill(U.begin(), U.end(), c.u);
        std::fill(V.begin(), V.end(), c.v);
        th_ycbcr_buffer b;
        b[0] = {static_cast<int>(ti.frame_width), static_cast<int>(ti.frame_height), static_cast<int>(ti.frame_width), Y.data()};
        b[1] = {cw, ch, cw, U.data()};
        b[2] = {cw, ch, cw, V.data()};
        th_encode_ycbcr_in(enc, b);
        while (th_encode_packetout(enc, i == video.frames - 1, &op) > 0) {
            ogg_stream_packetin(&to, &op);
            while (ogg_stream_pageout(&to, &og))
                data_pages.emplace_back(video_t(og), bytes_of(og));
        }
    }
    while (ogg_stream_flush(&to, &og)) data_pages.emplace_back(video_t(og), bytes_of(og));
    std::stable_sort(data_pages.begin(), data_pages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& pg : data_pages) out += pg.second;

    ogg_stream_clear(&to);
    th_comment_clear(&tc);
    th_encode_free(enc);
    th_info_clear(&ti);
    if (video.sound_track) {
        ogg_stream_clear(&vo);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    return out;
}

}  // namespace videotest
