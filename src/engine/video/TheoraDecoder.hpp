// TheoraDecoder: reads an Ogg Theora file frame by frame (streamed from disk in small chunks)
// and converts each picture to straight RGBA8. Other streams in the file (a Vorbis sound
// track) are skipped. open() checks everything a player needs before it starts: the headers,
// a first decodable frame, the frame rate and the length, so a bad file fails there and the
// caller can take its fallback.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"

namespace eng {

class TheoraDecoder {
public:
    TheoraDecoder();
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Leaves frame 0 decoded. Errors: ERR_FILE_NOT_FOUND, ERR_FILE_CANT_OPEN, ERR_FILE_CORRUPT
    // (empty, truncated headers, no decodable frame), ERR_INVALID_DATA (not Ogg, or Ogg without
    // a Theora stream). Each failure logs one line.
    Error open(const std::string& path);
    void close();
    bool is_open() const { return state_ != nullptr; }
    // Back to frame 0 (reopens the file).
    Error rewind();

    // Picture size in pixels, frames per second.
    int get_width() const { return width_; }
    int get_height() const { return height_; }
    double get_fps() const { return fps_; }
    // Frames in the file, from the last page's position (a truncated file counts what is there).
    int64_t get_frame_count() const { return frame_count_; }
    double get_duration() const { return fps_ > 0 ? static_cast<double>(frame_count_) / fps_ : 0.0; }

    // Decodes the next frame; false at the end of the video. A damaged packet is skipped (the
    // previous picture stays).
    bool decode_next_frame();
    // Index of the frame now held (0 after open).
    int64_t get_frame_index() const { return frame_index_; }
    // Straight RGBA8, row-major, get_width() x get_height().
    const std::vector<uint8_t>& get_rgba() const { return rgba_; }

    // ---- sound track ----
    bool has_sound_track() const;
    int get_sound_rate() const;  // frames per second; 0 without a track
    // Reads ahead until `seconds` of sound are decoded (or the file ends); the pictures read
    // on the way stay queued for decode_next_frame().
    void read_sound_until(double seconds);
    // Moves the decoded sound not yet taken (interleaved stereo) into `out`.
    void take_sound(std::vector<float>& out);

private:
    struct State;
    Error fail(Error e, const std::string& why);
    bool read_chunk();
    bool next_packet(void* op);
    bool read_page();          // next page of the file, routed to its stream
    void route_page(void* page);
    void convert_frame();
    void find_frame_count();

    std::string path_;
    std::unique_ptr<State> state_;
    int width_ = 0, height_ = 0;
    double fps_ = 0.0;
    int64_t frame_count_ = 0;
    int64_t frame_index_ = -1;
    std::vector<uint8_t> rgba_;
};

}  // namespace eng
