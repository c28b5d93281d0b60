// SdlRenderDevice: a window's RenderDevice drawing through SDL_Renderer (textures uploaded on
// first use and again when their version changes). create_for_window picks it when the window
// has an accelerated renderer, otherwise a WindowSurfaceDevice: SDL's software triangle path is
// far slower than our rasteriser.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.hpp"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;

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
    void submit(const DrawBatch& batch) override;

public:
    bool can_fold_blend() const override { return premultiplied_; }
    bool can_use_sheets() const override { return sheets_; }
    // Over any SDL renderer (tests use SDL's software renderer); the device owns it.
    static std::unique_ptr<SdlRenderDevice> create_for_renderer(SDL_Renderer* renderer);

private:
    SdlRenderDevice(SDL_Renderer* renderer, int max_texture_side);
    SDL_Texture* page_texture(int page);

    SDL_Renderer* renderer_ = nullptr;
    int max_tex_ = 0;  // largest texture side the window renderer takes; 0 = no limit
    // Where the renderer blends premultiplied colour (one, one minus source alpha), textures
    // are uploaded premultiplied and an additive draw is a mixed draw of zero alpha, so both
    // share a batch; elsewhere each blend mode is a batch of its own.
    bool premultiplied_ = false;
    int blend_mode_ = 0;  // the SDL blend mode of that premultiplied blending
    bool sheets_ = false;  // the renderer takes textures of a whole sheet page
    std::vector<SDL_Texture*> pages_;
    std::vector<DeviceVertex> scratch_;
    std::vector<uint8_t> upload_;
};

}  // namespace eng
