/*
 * Plays an AudioServer's mix through an SDL output device, pulling samples from SDL's audio
 * thread. The server has one clock at a time: the device callback while it is open, its own
 * otherwise, and open and close switch between them.
 */
#include "engine/platform/SdlAudioDevice.hpp"

#include <SDL.h>

#include "engine/audio/AudioServer.hpp"
#include "engine/core/Log.hpp"

namespace eng {

SdlAudioDevice::SdlAudioDevice(AudioServer& server) : server_(server) {}

SdlAudioDevice::~SdlAudioDevice() { close(); }

void SdlAudioDevice::callback(void* user, unsigned char* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // SDL gives the length in bytes, and a stereo float frame takes 8, so 8192 bytes ask for 1024
    // frames.
    self->server_.mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

Error SdlAudioDevice::open(bool headless) {
    if (device_) return Error::OK;
    // The subsystem stays up when opening the device fails, so another open() goes straight to the
    // device and close() still shuts the subsystem down.
    if (!subsystem_) {
        // The hint holds only for this start-up, so a later open may pick the real driver.
        if (headless) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        int failed = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (headless) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (failed != 0) {
            log_warning(std::string("[Audio] No audio driver, running silently: ") + SDL_GetError());
            server_.set_self_clocked(true);
            return Error::ERR_UNAVAILABLE;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = server_.get_mix_rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // ~23 ms at 44.1 kHz
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        log_warning(std::string("[Audio] Cannot open the audio device, running silently: ") + SDL_GetError());
        server_.set_self_clocked(true);
        return Error::ERR_CANT_CREATE;
    }
    const char* d = SDL_GetCurrentAudioDriver();
    driver_ = d ? d : "";
    buffer_frames_ = have.samples;
    // The device starts paused, so the server leaves its own clock before the first callback can
    // mix.
    server_.set_self_clocked(false);
    SDL_PauseAudioDevice(device_, 0);
    return Error::OK;
}

void SdlAudioDevice::close() {
    if (device_) {
        // Self-clocking resumes after this call, when no callback can be mixing any more.
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        server_.set_self_clocked(true);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

}  // namespace eng
