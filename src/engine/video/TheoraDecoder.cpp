/*
 * Demultiplexes an Ogg file, decodes its Theora stream to RGBA and passes the pages of one Vorbis
 * stream to a VideoSoundTrack. Data flows from read_chunk() into the Ogg sync buffer, from there
 * as pages through route_page() to the stream they belong to, and then as packets to the Theora
 * decoder. Pictures and sound share one read position: asking for either also queues or decodes
 * what is met of the other. open() must succeed before frames or sound can be had, and rewind()
 * simply opens the file again.
 */
#include "engine/video/TheoraDecoder.hpp"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.hpp"
#include "engine/video/VideoSoundTrack.hpp"

namespace eng {

namespace {
constexpr long CHUNK = 16384;
constexpr long MAX_HEADER_SEARCH = 1 << 20;  // bytes read before giving up on finding headers
constexpr int MAX_BAD_PACKETS = 64;           // damaged packets in a row before the end

uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
}  // namespace

// Owns what one open file needs. The pointers start null and stream_ready false, so the destructor
// can release a State abandoned at any step of open().
struct TheoraDecoder::State {
    FILE* file = nullptr;
    int64_t file_size = 0;
    int64_t bytes_read = 0;
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool stream_ready = false;
    int serial = 0;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* dec = nullptr;
    bool eof = false;
    std::unique_ptr<VideoSoundTrack> track;  // null without a (usable) sound track

    State() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~State() {
        track.reset();
        if (dec) th_decode_free(dec);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (stream_ready) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
        if (file) std::fclose(file);
    }
};

// Defined here, where State is complete, because unique_ptr<State> needs the full type to destroy
// it.
TheoraDecoder::TheoraDecoder() = default;
TheoraDecoder::~TheoraDecoder() = default;

Error TheoraDecoder::fail(Error e, const std::string& why) {
    log_error("[Video] " + why + ": " + path_);
    close();
    return e;
}

// path_ is left alone, so rewind() still knows which file to open.
void TheoraDecoder::close() {
    state_.reset();
    width_ = height_ = 0;
    fps_ = 0.0;
    frame_count_ = 0;
    frame_index_ = -1;
    rgba_.clear();
}

// Adds up to 16384 bytes to the sync buffer. A read of zero bytes sets eof, whether from the end
// of the file or an error, and later calls then return false without touching the file.
bool TheoraDecoder::read_chunk() {
    State& s = *state_;
    if (s.eof) return false;
    char* buf = ogg_sync_buffer(&s.sync, CHUNK);
    size_t n = buf ? std::fread(buf, 1, CHUNK, s.file) : 0;
    if (n == 0) {
        s.eof = true;
        return false;
    }
    ogg_sync_wrote(&s.sync, static_cast<long>(n));
    s.bytes_read += static_cast<int64_t>(n);
    return true;
}

Error TheoraDecoder::open(const std::string& path) {
    close();
    path_ = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail(Error::ERR_FILE_NOT_FOUND, "No video file");
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.file = std::fopen(path.c_str(), "rb");
    if (!s.file) return fail(Error::ERR_FILE_CANT_OPEN, "Cannot open video file");
    s.file_size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
    if (ec || s.file_size <= 0) return fail(Error::ERR_FILE_CORRUPT, "Empty video file");

    // Beginning-of-stream pages first: find the Theora stream among them.
    ogg_page page;
    ogg_packet pkt;
    bool found = false, seen_page = false, pending_page = false;
    while (!pending_page) {
        int r = ogg_sync_pageout(&s.sync, &page);
        if (r == 0) {
            // Gives up early on files that are not Ogg: without a page so far, the fifth full
            // chunk (81920 bytes) passes the 65536 limit.
            if (!read_chunk() || (!seen_page && s.bytes_read > 65536)) break;
            continue;
        }
        if (r < 0) continue;  // skipped bytes before a page
        seen_page = true;
        if (!ogg_page_bos(&page)) {
            pending_page = true;  // first data page: belongs to the header phase below
            break;
        }
        if (found) {
            // Another stream's start: the first Vorbis one is the sound track; others are ignored.
            if (!s.track) {
                auto t = std::make_unique<VideoSoundTrack>();
                if (t->try_start(page)) s.track = std::move(t);
            }
            continue;
        }
        // The sound track may start before the video in the file, so a page is offered to Vorbis
        // before it is tried as Theora.
        if (!s.track) {
            auto t = std::make_unique<VideoSoundTrack>();
            if (t->try_start(page)) {
                s.track = std::move(t);
                continue;
            }
        }
        ogg_stream_state probe;
        ogg_stream_init(&probe, ogg_page_serialno(&page));
        ogg_stream_pagein(&probe, &page);
        if (ogg_stream_packetout(&probe, &pkt) == 1 && th_decode_headerin(&s.info, &s.comment, &s.setup, &pkt) > 0) {
            // A plain struct copy that hands the probe's buffers to s.stream; clearing probe as
            // well would free them twice.
            s.stream = probe;
            s.stream_ready = true;
            s.serial = ogg_page_serialno(&page);
            found = true;
        } else {
            ogg_stream_clear(&probe);
        }
    }
    if (!seen_page) return fail(Error::ERR_INVALID_DATA, "Not an Ogg file");
    if (!found) return fail(Error::ERR_INVALID_DATA, "No Theora video stream in the file");

    // The remaining two headers (and the sound track's).
    int headers = 1;
    // The page points into the sync buffer, so it has to be routed before more data is read or
    // another page is taken out.
    if (pending_page) route_page(&page);
    auto track_pending = [&] { return s.track && !s.track->ready() && !s.track->failed(); };
    // Goes on until the video has its three headers and the track, if there is one, is ready or
    // has failed. Queued video packets are used up before another page is read.
    while (headers < 3 || track_pending()) {
        if (headers < 3) {
            int r = ogg_stream_packetout(&s.stream, &pkt);
            if (r < 0) return fail(Error::ERR_FILE_CORRUPT, "Damaged video headers");
            if (r > 0) {
                // Zero means that a picture packet came before all three headers, which is refused
                // like a negative error code.
                if (th_decode_headerin(&s.info, &s.comment, &s.setup, &pkt) <= 0)
                    return fail(Error::ERR_FILE_CORRUPT, "Damaged video headers");
                ++headers;
                continue;
            }
        }
        // Pictures that come before the track's last header wait, paged, in the video stream.
        int pr = ogg_sync_pageout(&s.sync, &page);
        if (pr > 0) {
            route_page(&page);
        } else if (pr == 0 && (s.bytes_read > MAX_HEADER_SEARCH || !read_chunk())) {
            if (headers == 3) break;  // the sound track never completed: play silent
            return fail(Error::ERR_FILE_CORRUPT, "Truncated video headers");
        }
    }
    if (s.track && !s.track->ready()) s.track.reset();
    s.dec = th_decode_alloc(&s.info, s.setup);
    if (!s.dec) return fail(Error::ERR_FILE_CORRUPT, "Unsupported video headers");
    // The decoder keeps what it needs from the setup data, so it can go now; the null stops
    // ~State() from freeing it again.
    th_setup_free(s.setup);
    s.setup = nullptr;

    width_ = static_cast<int>(s.info.pic_width);
    height_ = static_cast<int>(s.info.pic_height);
    // The zero checks come before the division below and keep the picture buffer within 8192 x
    // 8192.
    if (width_ <= 0 || height_ <= 0 || width_ > 8192 || height_ > 8192 || s.info.fps_numerator == 0 ||
        s.info.fps_denominator == 0)
        return fail(Error::ERR_FILE_CORRUPT, "Bad video picture size or frame rate");
    fps_ = static_cast<double>(s.info.fps_numerator) / s.info.fps_denominator;
    if (!(fps_ > 0.1 && fps_ < 1000.0)) return fail(Error::ERR_FILE_CORRUPT, "Bad video frame rate");

    // Needs s.dec to turn granule positions into frame numbers, so it cannot run before the
    // decoder is allocated.
    find_frame_count();
    if (!decode_next_frame()) return fail(Error::ERR_FILE_CORRUPT, "No decodable frame in the video");
    // If the scan found nothing, frame_count_ is 0 and the frame just decoded raises it to 1.
    frame_count_ = std::max(frame_count_, frame_index_ + 1);
    return Error::OK;
}

Error TheoraDecoder::rewind() {
    // A copy, because open() assigns to path_ while still using its argument. Any failure in
    // open() leaves the decoder closed.
    std::string p = path_;
    return open(p);
}

void TheoraDecoder::find_frame_count() {
    // The last page of the Theora stream holds the last frame's granule position. Read the
    // file's tail with a separate sync state, widening the window until one is found.
    State& s = *state_;
    // A second handle leaves the read position of the main one where it is.
    FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) return;
    int64_t window = 65536;
    int64_t best = -1;
    while (best < 0) {
        // For a 200000-byte file the first pass starts at byte 134464; the next window, 262144,
        // reaches byte 0 and is the last.
        int64_t from = std::max<int64_t>(0, s.file_size - window);
        ogg_sync_state sy;
        ogg_sync_init(&sy);
        std::fseek(f, static_cast<long>(from), SEEK_SET);
        for (;;) {
            char* buf = ogg_sync_buffer(&sy, CHUNK);
            size_t n = buf ? std::fread(buf, 1, CHUNK, f) : 0;
            if (n == 0) break;
            ogg_sync_wrote(&sy, static_cast<long>(n));
            ogg_page pg;
            int r;
            while ((r = ogg_sync_pageout(&sy, &pg)) != 0) {
                // A window can begin in the middle of a page, which gives r < 0 until the next
                // page start is found.
                if (r < 0 || ogg_page_serialno(&pg) != s.serial) continue;
                ogg_int64_t gp = ogg_page_granulepos(&pg);
                // A granule position of -1 marks a page on which no packet ends, so it says
                // nothing about the frame.
                if (gp >= 0) best = std::max<int64_t>(best, th_granule_frame(s.dec, gp));
            }
        }
        ogg_sync_clear(&sy);
        if (from == 0) break;
        window *= 4;
    }
    std::fclose(f);
    // Frame numbers start at 0: a last frame of 299 means 300 frames.
    frame_count_ = best >= 0 ? best + 1 : 0;
}

bool TheoraDecoder::next_packet(void* out) {
    State& s = *state_;
    auto* pkt = static_cast<ogg_packet*>(out);
    for (;;) {
        int r = ogg_stream_packetout(&s.stream, pkt);
        if (r > 0) return true;
        if (r < 0) continue;  // a hole: the next packet follows
        // The page read may belong to the sound track, so several reads can pass before a video
        // packet appears.
        if (!read_page()) return false;
    }
}

void TheoraDecoder::route_page(void* p) {
    State& s = *state_;
    auto* page = static_cast<ogg_page*>(p);
    int serial = ogg_page_serialno(page);
    if (serial == s.serial) ogg_stream_pagein(&s.stream, page);
    else if (s.track && serial == s.track->serial()) s.track->page_in(*page);
}

bool TheoraDecoder::read_page() {
    State& s = *state_;
    for (;;) {
        ogg_page page;
        int pr = ogg_sync_pageout(&s.sync, &page);
        if (pr > 0) {
            route_page(&page);
            return true;
        }
        if (pr == 0 && !read_chunk()) return false;
    }
}

bool TheoraDecoder::has_sound_track() const { return state_ && state_->track; }

int TheoraDecoder::get_sound_rate() const { return has_sound_track() ? state_->track->get_rate() : 0; }

void TheoraDecoder::read_sound_until(double seconds) {
    if (!has_sound_track()) return;
    // Pictures met on the way wait, already paged, in the video stream.
    while (state_->track->get_seconds_decoded() < seconds && read_page()) {
    }
}

void TheoraDecoder::take_sound(std::vector<float>& out) {
    out.clear();
    // Swapping with the emptied vector hands over the samples without copying and leaves the
    // track's buffer empty.
    if (has_sound_track()) std::swap(out, state_->track->pcm());
}

bool TheoraDecoder::decode_next_frame() {
    if (!state_ || !state_->dec) return false;
    State& s = *state_;
    int bad = 0;
    ogg_packet pkt;
    // bad starts from zero on each call, so only an unbroken run of 64 damaged packets ends the
    // video.
    while (bad < MAX_BAD_PACKETS && next_packet(&pkt)) {
        ogg_int64_t gp = -1;
        int r = th_decode_packetin(s.dec, &pkt, &gp);
        if (r == 0 || r == TH_DUPFRAME) {
            int64_t idx = gp >= 0 ? th_granule_frame(s.dec, gp) : -1;
            // The index rises with every decoded frame, even if the granule position is missing or
            // does not advance. Callers that loop until a given frame time depend on that.
            frame_index_ = idx > frame_index_ ? idx : frame_index_ + 1;
            // A duplicate frame has the same picture, so the pixels already converted are kept.
            if (r == 0 || rgba_.empty()) convert_frame();
            return true;
        }
        ++bad;  // damaged packet: skip it
    }
    return false;
}

void TheoraDecoder::convert_frame() {
    State& s = *state_;
    th_ycbcr_buffer yuv;
    if (th_decode_ycbcr_out(s.dec, yuv) != 0) return;
    // 4:2:0 halves the colour planes both ways, 4:2:2 only across, and 4:4:4 not at all.
    const int xdec = s.info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int ydec = s.info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const int px = static_cast<int>(s.info.pic_x), py = static_cast<int>(s.info.pic_y);
    rgba_.resize(static_cast<size_t>(width_) * height_ * 4);
    // BT.601, studio range, in 16.16 fixed point.
    for (int y = 0; y < height_; ++y) {
        // The decoded planes cover the whole coded frame; px and py skip to the visible part.
        const unsigned char* yr = yuv[0].data + (py + y) * yuv[0].stride + px;
        const unsigned char* ur = yuv[1].data + ((py + y) >> ydec) * yuv[1].stride;
        const unsigned char* vr = yuv[2].data + ((py + y) >> ydec) * yuv[2].stride;
        uint8_t* o = rgba_.data() + static_cast<size_t>(y) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            int c = (yr[x] - 16) * 76309;
            // The offset is added before the shift to pick the right colour sample: with px = 3
            // and x = 2, halved planes use column 5 >> 1 = 2.
            int u = ur[(px + x) >> xdec] - 128;
            int v = vr[(px + x) >> xdec] - 128;
            // Adding 32768 rounds to nearest. White (Y = 235, no colour) gives 219 * 76309 =
            // 16711671, which would shift down to 254 without it and gives 255 with it.
            o[0] = clamp8((c + 104597 * v + 32768) >> 16);
            o[1] = clamp8((c - 25675 * u - 53279 * v + 32768) >> 16);
            o[2] = clamp8((c + 132201 * u + 32768) >> 16);
            o[3] = 255;
            o += 4;
        }
    }
}

}  // namespace eng
