// SdlRenderDevice: a window's RenderDevice drawing through SDL_Renderer (textures uploaded on
// first use and again when their version changes). create_for_window picks it when the window
// has an accelerated renderer, otherwise a WindowSurfaceDevice: SDL's software triangle path is
// far slower than our rasteriser.
#pragma once

#include <memory>

#include "engine/render/RenderDevice.hpp"

struct SDL_Renderer;
struct SDL_Window;

namespace eng {

class SdlRenderDevice : public RenderDevice {
public:
    // A renderer for a window: accelerated (with vsync when asked); without one, our rasteriser
    // draws into memory and each frame is copied to the window surface. Null when SDL has no
    // renderer at all.
    static std::unique_ptr<RenderDevice> create_for_window(SDL_Window* window, bool vsync);
    ~SdlRenderDevice() override;

    bool is_offscreen() const override { return false; }
    bool uses_rasterizer() const override { return false; }
    bool is_software() const override { return false; }
    void resize(int w, int h) override;
    void set_linear_filter(bool /*on*/) override {}
    void clear(const Color& c) override;
    Image read_pixels() override;
    void present() override;

    SDL_Renderer* sdl_renderer() const { return renderer_; }

protected:
    bool upload(NativeTexture& nt, const Texture& tex) override;
    void release(NativeTexture& nt) override;
    bool holds_copy(const NativeTexture& nt) const override { return nt.handle != nullptr; }
    void apply_clip(const std::optional<Rect2>& clip) override;
    void submit(const std::vector<DeviceVertex>& verts, const std::vector<int>& indices, const NativeTexture* tex,
                BlendMode blend) override;

private:
    SdlRenderDevice(SDL_Renderer* renderer, int max_texture_side);

    SDL_Renderer* renderer_ = nullptr;
    int max_tex_ = 0;  // largest texture side the window renderer takes; 0 = no limit
};

}  // namespace eng
