// AudioStream: a sound resource (tone, effect or music track) shared by handle between players.
// AudioStreamPlayback: one voice's read head over a stream, created on the game thread when a
// player starts and then read only by the mixer. A stream's data never changes under a running
// playback: settings (loop, data) are copied or shared immutably when the playback is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class AudioStreamPlayback {
public:
    virtual ~AudioStreamPlayback() = default;
    // Writes up to `frames` interleaved stereo frames (L, R) at the stream's own rate, looping
    // internally so the mixer sees one continuous signal. Returns fewer only at the end of a
    // one-shot (or after a decode error); 0 means the sound is over.
    virtual int read(float* dst, int frames) = 0;
    // Jumps to a position in seconds, clamped to the stream.
    virtual void seek(double seconds) = 0;
    // Index of the next frame read() will return, in frames of the stream.
    virtual int64_t tell() const = 0;
};

class AudioStream {
public:
    virtual ~AudioStream() = default;

    virtual std::unique_ptr<AudioStreamPlayback> instantiate_playback() const = 0;
    virtual int get_mix_rate() const = 0;  // frames per second of the source
    virtual int get_channels() const = 0;  // 1 or 2 (wider sources keep their first two)
    virtual double get_length() const = 0; // seconds; 0 when empty

    // Loads a sound file by its content: Ogg Vorbis (streamed from memory, for music) or WAV
    // (decoded to 16-bit PCM, for effects). Null plus one log line when the file is missing,
    // empty, of another format or corrupt. Paths resolve like every resource path (res://,
    // user://, or relative to the game data folder). `log_errors` false: callers that treat a
    // missing or broken asset as normal (they fall back to a synthesised tone) stay quiet.
    static std::shared_ptr<AudioStream> load(const std::string& path, bool log_errors = true);

protected:
    // The whole file at a resource path; false (and a log line when `log_errors`) when it cannot
    // be opened.
    static bool read_file(const std::string& path, std::string& bytes, bool log_errors);
};

using AudioStreamRef = std::shared_ptr<AudioStream>;

}  // namespace eng
