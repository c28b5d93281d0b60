// WindowSurfaceDevice: a window without a GPU. Our rasteriser draws the frame into memory and
// present() copies it to the window's surface.
#pragma once

#include "engine/render/SoftwareRenderDevice.hpp"

struct SDL_Window;

namespace eng {

class WindowSurfaceDevice : public SoftwareRenderDevice {
public:
    // Starts at the window's current size.
    explicit WindowSurfaceDevice(SDL_Window* window);

    bool is_offscreen() const override { return false; }
    void present() override;

private:
    static int window_width(SDL_Window* window);
    static int window_height(SDL_Window* window);

    SDL_Window* window_;
};

}  // namespace eng
