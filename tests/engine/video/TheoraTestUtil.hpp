// Authors small Ogg Theora files for the video tests with libtheora's encoder: each frame is a
// solid colour that changes with the frame index, optionally beside a Vorbis sound track.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <string>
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

struct VideoSpec {
    int pic_w = 64, pic_h = 48;
    int fps = 24;
    int frames = 48;
    bool sound_track = false;
    th_pixel_fmt pixel_fmt = TH_PF_420;
};

inline std::string encode_theora(const VideoSpec& spec) {
    std::string out;
    auto put = [&](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), p.header_len);
        out.append(reinterpret_cast<const char*>(p.body), p.body_len);
    };
    th_info ti;
    th_info_init(&ti);
    ti.frame_width = (spec.pic_w + 15) & ~15;
    ti.frame_height = (spec.pic_h + 15) & ~15;
    ti.pic_width = spec.pic_w;
    ti.pic_height = spec.pic_h;
    ti.pic_x = 0;
    ti.pic_y = 0;
    ti.fps_numerator = spec.fps;
    ti.fps_denominator = 1;
    ti.aspect_numerator = 1;
    ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    ti.pixel_fmt = spec.pixel_fmt;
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
    if (spec.sound_track) {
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
    if (spec.sound_track) {
        ogg_stream_packetin(&vo, &vh[0]);
        while (ogg_stream_flush(&vo, &og)) put(og);
    }
    while (th_encode_flushheader(enc, &tc, &op) > 0) ogg_stream_packetin(&to, &op);
    while (ogg_stream_flush(&to, &og)) put(og);
    if (spec.sound_track) {
        ogg_stream_packetin(&vo, &vh[1]);
        ogg_stream_packetin(&vo, &vh[2]);
        while (ogg_stream_flush(&vo, &og)) put(og);
        // A second of tone, written before the pictures.
        int n = 22050;
        float** buf = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i) buf[0][i] = 0.3f * std::sin(2 * M_PI * 440 * i / 22050.0);
        vorbis_analysis_wrote(&vd, n);
        vorbis_analysis_wrote(&vd, 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet p;
            while (vorbis_bitrate_flushpacket(&vd, &p)) ogg_stream_packetin(&vo, &p);
        }
        while (ogg_stream_flush(&vo, &og)) put(og);
    }

    int cw = static_cast<int>(ti.frame_width) / (spec.pixel_fmt == TH_PF_444 ? 1 : 2);
    int ch = static_cast<int>(ti.frame_height) / (spec.pixel_fmt == TH_PF_420 ? 2 : 1);
    std::vector<unsigned char> Y(ti.frame_width * ti.frame_height), U(cw * ch), V(cw * ch);
    for (int i = 0; i < spec.frames; ++i) {
        Yuv c = frame_colour(i);
        std::fill(Y.begin(), Y.end(), c.y);
        uint32_t seed = 977u * (i + 1);
        for (int yy = 0; yy < spec.pic_h / 2; ++yy)
            for (int xx = spec.pic_w / 2; xx < spec.pic_w; ++xx)
                Y[yy * ti.frame_width + xx] = static_cast<unsigned char>(16 + ((seed = seed * 1664525u + 1013904223u) >> 24) % 200);
        std::fill(U.begin(), U.end(), c.u);
        std::fill(V.begin(), V.end(), c.v);
        th_ycbcr_buffer b;
        b[0] = {static_cast<int>(ti.frame_width), static_cast<int>(ti.frame_height), static_cast<int>(ti.frame_width), Y.data()};
        b[1] = {cw, ch, cw, U.data()};
        b[2] = {cw, ch, cw, V.data()};
        th_encode_ycbcr_in(enc, b);
        while (th_encode_packetout(enc, i == spec.frames - 1, &op) > 0) {
            ogg_stream_packetin(&to, &op);
            while (ogg_stream_pageout(&to, &og)) put(og);
        }
    }
    while (ogg_stream_flush(&to, &og)) put(og);

    ogg_stream_clear(&to);
    th_comment_clear(&tc);
    th_encode_free(enc);
    th_info_clear(&ti);
    if (spec.sound_track) {
        ogg_stream_clear(&vo);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    return out;
}

}  // namespace videotest
