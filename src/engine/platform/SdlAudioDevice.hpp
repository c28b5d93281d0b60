// SdlAudioDevice: opens the SDL audio output and feeds it from an AudioServer on SDL's audio
// thread. Owned by the application loop for the program's life. When no device can be opened
// the server is switched to its own clock (AudioServer::update mixes into nothing), so sounds
// still start and end on time, silently.
#pragma once

#include <string>

#include "engine/core/Error.hpp"

namespace eng {

class AudioServer;

class SdlAudioDevice {
public:
    explicit SdlAudioDevice(AudioServer& server);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // `headless` selects SDL's dummy driver (the mixer runs, nothing is heard). Failure gives a
    // log line and an error; the server then runs self-clocked.
    Error open(bool headless = false);
    void close();
    bool is_open() const { return device_ != 0; }
    const std::string& get_driver_name() const { return driver_; }
    // Output buffer in frames, as granted by the device.
    int get_buffer_frames() const { return buffer_frames_; }

private:
    static void callback(void* user, unsigned char* stream, int len);

    AudioServer& server_;
    unsigned int device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
    int buffer_frames_ = 0;
};

}  // namespace eng
