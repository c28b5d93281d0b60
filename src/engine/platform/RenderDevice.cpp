#include "engine/platform/RenderDevice.hpp"

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/SdlSystem.hpp"

namespace eng {

static_assert(sizeof(DeviceVertex) == sizeof(SDL_Vertex), "DeviceVertex must match SDL_Vertex");
static_assert(offsetof(DeviceVertex, r) == offsetof(SDL_Vertex, color), "colour offset");
static_assert(offsetof(DeviceVertex, u) == offsetof(SDL_Vertex, tex_coord), "uv offset");

// The SDL copy of one Texture on one device.
struct NativeTexture {
    RenderDevice* owner = nullptr;
    SDL_Texture* tex = nullptr;
    uint64_t version = 0;
    int w = 0, h = 0;
    bool failed = false;  // this version could not be uploaded; do not retry every frame
};

namespace {

void native_deleter(void* p) {
    auto* nt = static_cast<NativeTexture*>(p);
    if (!nt) return;
    if (nt->owner) nt->owner->_forget(nt);
    delete nt;
}

SDL_BlendMode sdl_blend(BlendMode b) { return b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// Flushing earlier than this keeps one SDL call's arrays small enough for every backend.
constexpr size_t MAX_BATCH_VERTS = 65536;

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::create_offscreen(int w, int h) {
    if (!SdlSystem::ensure_video(true)) return nullptr;
    w = std::max(1, w);
    h = std::max(1, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log_error(std::string("[Render] cannot create a ") + std::to_string(w) + "x" + std::to_string(h) +
                  " surface: " + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log_error(std::string("[Render] cannot create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->renderer_ = r;
    d->surface_ = s;
    d->software_ = true;
    d->w_ = w;
    d->h_ = h;
    return d;
}

std::unique_ptr<RenderDevice> RenderDevice::create_for_window(SDL_Window* window, bool vsync) {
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
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->renderer_ = r;
    d->window_ = window;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) d->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_GetRendererOutputSize(r, &d->w_, &d->h_);
    return d;
}

RenderDevice::~RenderDevice() {
    for (NativeTexture* nt : natives_) {
        if (nt->tex) SDL_DestroyTexture(nt->tex);
        nt->tex = nullptr;
        nt->owner = nullptr;
    }
    natives_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void RenderDevice::_forget(NativeTexture* nt) {
    if (nt->tex && batch_tex_ == nt->tex) flush();
    if (nt->tex) SDL_DestroyTexture(nt->tex);
    nt->tex = nullptr;
    nt->owner = nullptr;
    natives_.erase(nt);
}

void RenderDevice::resize(int w, int h) {
    flush();
    if (!surface_) {
        SDL_GetRendererOutputSize(renderer_, &w_, &h_);
        return;
    }
    w = std::max(1, w);
    h = std::max(1, h);
    if (w == w_ && h == h_) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log_error(std::string("[Render] resize failed: ") + SDL_GetError());
        return;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        log_error(std::string("[Render] resize failed: ") + SDL_GetError());
        return;
    }
    // Textures belong to the old renderer: drop them, they upload again on next use.
    for (NativeTexture* nt : natives_) {
        if (nt->tex) SDL_DestroyTexture(nt->tex);
        nt->tex = nullptr;
        nt->owner = nullptr;
    }
    natives_.clear();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = r;
    surface_ = s;
    w_ = w;
    h_ = h;
    clip_dirty_ = true;
}

SDL_Texture* RenderDevice::texture_for(const Texture& tex) {
    auto* nt = static_cast<NativeTexture*>(tex.native());
    if (nt && nt->owner == this && nt->tex && nt->version == tex.version()) return nt->tex;
    if (nt && nt->failed && nt->version == tex.version()) return nullptr;
    const Image& img = tex.image();
    if (img.empty()) return nullptr;
    if (!nt) {
        nt = new NativeTexture();
        const_cast<Texture&>(tex).set_native(nt, &native_deleter);
    } else if (nt->owner && nt->owner != this) {
        nt->owner->_forget(nt);
    }
    if (nt->tex && batch_tex_ == nt->tex) flush();
    if (nt->tex && (nt->w != img.width() || nt->h != img.height())) {
        SDL_DestroyTexture(nt->tex);
        nt->tex = nullptr;
    }
    if (!nt->tex) {
        nt->tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width(),
                                    img.height());
        if (!nt->tex) {
            log_error(std::string("[Render] texture upload failed for '") + tex.key() + "': " + SDL_GetError());
            nt->version = tex.version();
            nt->failed = true;
            nt->owner = nullptr;
            return nullptr;
        }
        SDL_SetTextureScaleMode(nt->tex, SDL_ScaleModeLinear);
        nt->w = img.width();
        nt->h = img.height();
    }
    SDL_UpdateTexture(nt->tex, nullptr, img.data().data(), img.width() * 4);
    nt->owner = this;
    nt->version = tex.version();
    nt->failed = false;
    natives_.insert(nt);
    return nt->tex;
}

void RenderDevice::clear(const Color& c) {
    flush();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
    SDL_RenderClear(renderer_);
}

void RenderDevice::set_clip(std::optional<Rect2> r) {
    if (r == clip_) return;
    flush();
    clip_ = r;
    clip_dirty_ = true;
    clip_empty_ = false;
    if (r) {
        double x0 = std::max(0.0, std::floor(r->left())), y0 = std::max(0.0, std::floor(r->top()));
        double x1 = std::min<double>(w_, std::ceil(r->right())), y1 = std::min<double>(h_, std::ceil(r->bottom()));
        clip_empty_ = !(x1 > x0 && y1 > y0);
    }
}

void RenderDevice::apply_clip() {
    if (!clip_dirty_) return;
    clip_dirty_ = false;
    if (!clip_ || clip_empty_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect2& r = *clip_;
    int x0 = static_cast<int>(std::max(0.0, std::floor(r.left())));
    int y0 = static_cast<int>(std::max(0.0, std::floor(r.top())));
    int x1 = static_cast<int>(std::min<double>(w_, std::ceil(r.right())));
    int y1 = static_cast<int>(std::min<double>(h_, std::ceil(r.bottom())));
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void RenderDevice::draw_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                                  const Texture* tex, BlendMode blend) {
    if (clip_empty_ || nverts <= 0 || nindices < 3) return;
    SDL_Texture* st = nullptr;
    if (tex) {
        st = texture_for(*tex);
        if (!st) return;
    }
    if (st != batch_tex_ || blend != batch_blend_ || verts_.size() + nverts > MAX_BATCH_VERTS) {
        flush();
        batch_tex_ = st;
        batch_blend_ = blend;
    }
    int base = static_cast<int>(verts_.size());
    verts_.insert(verts_.end(), verts, verts + nverts);
    indices_.reserve(indices_.size() + nindices);
    for (int i = 0; i + 2 < nindices; i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= nverts || b >= nverts || c >= nverts) continue;
        indices_.push_back(base + a);
        indices_.push_back(base + b);
        indices_.push_back(base + c);
    }
}

void RenderDevice::flush() {
    if (indices_.empty()) {
        verts_.clear();
        return;
    }
    apply_clip();
    if (software_ && !batch_tex_ && batch_blend_ == BlendMode::Add) {
        // SDL's software renderer turns uniform axis-aligned quads into FillRect calls with
        // the blend mode forced to mix. One vertex in four differing by 1/255 of alpha keeps
        // every quad on the triangle path, which honours additive blending.
        for (size_t i = 0; i < verts_.size(); i += 4) {
            uint8_t& a = verts_[i].a;
            a = a > 0 ? a - 1 : 1;
        }
    }
    SDL_BlendMode m = sdl_blend(batch_blend_);
    if (batch_tex_) {
        SDL_SetTextureBlendMode(batch_tex_, m);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, m);
    }
    SDL_RenderGeometry(renderer_, batch_tex_, reinterpret_cast<const SDL_Vertex*>(verts_.data()),
                       static_cast<int>(verts_.size()), indices_.data(), static_cast<int>(indices_.size()));
    ++draw_calls_;
    verts_.clear();
    indices_.clear();
}

Image RenderDevice::read_pixels() {
    flush();
    Image img(w_, h_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.data().data(), w_ * 4) != 0) {
        log_error(std::string("[Render] reading pixels failed: ") + SDL_GetError());
    }
    return img;
}

void RenderDevice::present() {
    flush();
    if (window_) {
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

}  // namespace eng
