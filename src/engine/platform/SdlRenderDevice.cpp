#include "engine/platform/SdlRenderDevice.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/WindowSurfaceDevice.hpp"

namespace eng {

static_assert(sizeof(DeviceVertex) == sizeof(SDL_Vertex), "DeviceVertex must match SDL_Vertex");
static_assert(offsetof(DeviceVertex, r) == offsetof(SDL_Vertex, color), "colour offset");
static_assert(offsetof(DeviceVertex, u) == offsetof(SDL_Vertex, tex_coord), "uv offset");

namespace {

SDL_BlendMode sdl_blend(BlendMode b) { return b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

SDL_Texture* sdl_texture(const NativeTexture& nt) { return static_cast<SDL_Texture*>(nt.handle); }

}  // namespace

std::unique_ptr<RenderDevice> SdlRenderDevice::create_for_window(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
        log_warning(std::string("[Render] no accelerated renderer (") + SDL_GetError() + "), using software");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log_error(std::string("[Render] cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    bool software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software) {
        // Without a GPU our rasteriser draws into memory and the frame is copied to the
        // window's surface: much faster than SDL's software triangles.
        SDL_DestroyRenderer(r);
        return std::make_unique<WindowSurfaceDevice>(window);
    }
    return std::unique_ptr<RenderDevice>(
        new SdlRenderDevice(r, std::min(info.max_texture_width, info.max_texture_height)));
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, int max_texture_side)
    : renderer_(renderer), max_tex_(max_texture_side) {
    SDL_GetRendererOutputSize(renderer_, &w_, &h_);
}

SdlRenderDevice::~SdlRenderDevice() {
    release_all();
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void SdlRenderDevice::release(NativeTexture& nt) {
    if (nt.handle) SDL_DestroyTexture(sdl_texture(nt));
    nt.handle = nullptr;
}

void SdlRenderDevice::resize(int /*w*/, int /*h*/) {
    flush();
    SDL_GetRendererOutputSize(renderer_, &w_, &h_);
    mark_clip_dirty();
}

bool SdlRenderDevice::upload(NativeTexture& nt, const Texture& tex) {
    const Image& img = tex.image();
    // Pictures past the GPU's limit are uploaded shrunk; UVs are normalised, so they still map.
    const Image* up = &img;
    Image shrunk;
    if (max_tex_ > 0 && (img.width() > max_tex_ || img.height() > max_tex_)) {
        double k = std::min(static_cast<double>(max_tex_) / img.width(), static_cast<double>(max_tex_) / img.height());
        shrunk = img.resized(std::max(1, static_cast<int>(img.width() * k)), std::max(1, static_cast<int>(img.height() * k)));
        up = &shrunk;
    }
    if (nt.handle && (nt.w != up->width() || nt.h != up->height())) {
        SDL_DestroyTexture(sdl_texture(nt));
        nt.handle = nullptr;
    }
    if (!nt.handle) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, up->width(),
                                           up->height());
        if (!t) {
            log_error(std::string("[Render] texture upload failed for '") + tex.key() + "': " + SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        nt.handle = t;
        nt.w = up->width();
        nt.h = up->height();
    }
    SDL_UpdateTexture(sdl_texture(nt), nullptr, up->data().data(), up->width() * 4);
    return true;
}

void SdlRenderDevice::clear(const Color& c) {
    flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::apply_clip(const std::optional<Rect2>& clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect2& r = *clip;
    int x0 = static_cast<int>(std::max(0.0, std::floor(r.left())));
    int y0 = static_cast<int>(std::max(0.0, std::floor(r.top())));
    int x1 = static_cast<int>(std::min<double>(w_, std::ceil(r.right())));
    int y1 = static_cast<int>(std::min<double>(h_, std::ceil(r.bottom())));
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderDevice::submit(const std::vector<DeviceVertex>& verts, const std::vector<int>& indices,
                             const NativeTexture* tex, BlendMode blend) {
    SDL_Texture* st = tex ? sdl_texture(*tex) : nullptr;
    SDL_BlendMode m = sdl_blend(blend);
    if (st) {
        SDL_SetTextureBlendMode(st, m);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, m);
    }
    SDL_RenderGeometry(renderer_, st, reinterpret_cast<const SDL_Vertex*>(verts.data()), static_cast<int>(verts.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

Image SdlRenderDevice::read_pixels() {
    flush();
    Image img(w_, h_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.data().data(), w_ * 4) != 0) {
        log_error(std::string("[Render] reading pixels failed: ") + SDL_GetError());
    }
    return img;
}

void SdlRenderDevice::present() {
    flush();
    SDL_RenderPresent(renderer_);
}

}  // namespace eng
