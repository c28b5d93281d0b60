#include "engine/platform/SdlSystem.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.hpp"

namespace eng {

namespace {
bool g_video = false;
bool g_video_failed = false;
bool g_headless = false;
int g_ttf = 0;    // 0 untried, 1 ok, -1 failed
int g_image = 0;  // 0 untried, 1 ok
}  // namespace

bool SdlSystem::ensure_video(bool headless) {
    if (g_video) return true;
    if (g_video_failed) return false;
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        g_headless = true;
    } else {
        const char* drv = std::getenv("SDL_VIDEODRIVER");
        if (drv && std::string_view(drv) == "dummy") g_headless = true;
    }
    // A tap gives one touch event; we do not want SDL to invent touches from the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The phone build plays in landscape only: every screen is laid out for 4:3 to 20:9 landscape
    // shapes, and a portrait phone would show the battlefield at a third of its size. Phones read
    // this when the window is made; desktop windows ignore it.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // No display: fall back to the dummy driver so headless tools still run.
        if (!headless) {
            log_warning(std::string("[Platform] SDL video failed (") + SDL_GetError() + "), using the dummy driver");
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            g_headless = true;
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
                g_video = true;
                return true;
            }
        }
        log_error(std::string("[Platform] SDL_Init failed: ") + SDL_GetError());
        g_video_failed = true;
        return false;
    }
    g_video = true;
    return true;
}

bool SdlSystem::ensure_ttf() {
    if (g_ttf == 0) {
        if (TTF_WasInit() || TTF_Init() == 0) {
            g_ttf = 1;
        } else {
            log_error(std::string("[Platform] TTF_Init failed: ") + TTF_GetError());
            g_ttf = -1;
        }
    }
    return g_ttf == 1;
}

bool SdlSystem::ensure_image() {
    if (g_image == 0) {
        // Formats missing from this SDL_image build simply fail to load later.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
        g_image = 1;
    }
    return true;
}

bool SdlSystem::is_headless() { return g_headless; }

}  // namespace eng
