#include "engine/platform/WindowSurfaceDevice.hpp"

#include <SDL.h>

#include <algorithm>

namespace eng {

int WindowSurfaceDevice::window_width(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w;
}

int WindowSurfaceDevice::window_height(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return h;
}

WindowSurfaceDevice::WindowSurfaceDevice(SDL_Window* window)
    : SoftwareRenderDevice(window_width(window), window_height(window)), window_(window) {
    // SDL would otherwise put the window surface on a GL texture: the GL this device exists to
    // avoid. Read when the surface is first made.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

void WindowSurfaceDevice::present() {
    flush();
    wait_drawn();
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws) return;
    int w = std::min(w_, ws->w), h = std::min(h_, ws->h);
    if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, pixels(), w_ * 4, ws->format->format, ws->pixels, ws->pitch);
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    SDL_UpdateWindowSurface(window_);
}

}  // namespace eng
