// One-time start-up and shut-down of SDL and its image and font libraries. Every platform
// object calls ensure_* before touching SDL, so tests can draw without an App.
#pragma once

namespace eng {

class SdlSystem {
public:
    // Video and events (dummy video driver when headless or when no display is available).
    // Safe to call many times; false (and one log line) when SDL cannot start.
    static bool ensure_video(bool headless = false);
    // SDL_ttf; false when it cannot start.
    static bool ensure_ttf();
    // SDL_image (PNG, JPEG, WebP; GIF is always built in).
    static bool ensure_image();
    static bool is_headless();
};

}  // namespace eng
