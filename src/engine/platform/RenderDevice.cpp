/*
 * Collects textured triangles into batches and draws them through either an SDL renderer or an
 * in-memory pixel buffer filled by SoftwareRasterizer; whether raster_ is set decides the path.
 * Vertices pile up in draw_triangles until the texture, the blend mode or the batch size forces a
 * flush, which submits them as one call. Methods that change or read the target flush first, so
 * that draws land in call order. Each Texture carries a NativeTexture, which the device also lists
 * in natives_, so that either one can be destroyed first.
 */
#include "engine/render/RenderDevice.hpp"

#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/SoftwareRasterizer.hpp"

namespace eng {

// flush hands the vertex array to SDL through a reinterpret_cast, so size and field offsets have
// to agree byte for byte; a change to DeviceVertex alone stops the build here.
static_assert(sizeof(DeviceVertex) == sizeof(SDL_Vertex), "DeviceVertex must match SDL_Vertex");
static_assert(offsetof(DeviceVertex, r) == offsetof(SDL_Vertex, color), "colour offset");
static_assert(offsetof(DeviceVertex, u) == offsetof(SDL_Vertex, tex_coord), "uv offset");

// What one device keeps for one Texture: the SDL copy (window devices) or just the link that
// lets the device flush before the texture goes away (offscreen devices read its image).
struct NativeTexture {
    // Null while no device holds this record; native_deleter then has nobody to notify.
    RenderDevice* owner = nullptr;
    // Software draws read the picture through this pointer when the batch is flushed, not when it
    // is queued, so the Texture must outlive the batch.
    const Texture* src = nullptr;
    SDL_Texture* tex = nullptr;
    // Texture::version() at the last upload. A different value there means the picture has changed
    // and texture_for uploads again.
    uint64_t version = 0;
    // Size of the SDL copy, which is smaller than the picture when it had to be shrunk.
    int w = 0, h = 0;
    bool failed = false;  // this version could not be uploaded; do not retry every frame
};

namespace {

// Handed to Texture::set_native together with the record. The owning device is told before the
// delete, because its batch and natives_ may still point here.
void native_deleter(void* p) {
    auto* nt = static_cast<NativeTexture*>(p);
    if (!nt) return;
    if (nt->owner) nt->owner->_forget(nt);
    delete nt;
}

SDL_BlendMode sdl_blend(BlendMode b) { return b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// Flushing earlier than this keeps one call's arrays small enough for every backend.
constexpr size_t MAX_BATCH_VERTS = 65536;

}  // namespace

RenderDevice::RenderDevice() = default;

std::unique_ptr<RenderDevice> RenderDevice::create_offscreen(int w, int h) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->software_ = true;
    // No clamped size equals -1, so resize cannot take its early return and does create the pixel
    // buffer and the rasteriser.
    d->w_ = -1;
    d->resize(w, h);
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
    d->window_ = window;
    SDL_RendererInfo info{};
    // A failed query counts as not software and leaves info zeroed; max_tex_ is then 0, which
    // texture_for treats as no limit.
    bool software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // SDL does not support a renderer and the window surface on the same window, so the renderer
    // has to go before present() asks for the surface.
    if (software) {
        // Without a GPU our rasteriser draws into memory and the frame is copied to the
        // window's surface: much faster than SDL's software triangles.
        SDL_DestroyRenderer(r);
        d->software_ = true;
        d->w_ = -1;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        d->resize(w, h);
        return d;
    }
    d->renderer_ = r;
    // The smaller limit serves for both sides, so one comparison covers width and height.
    d->max_tex_ = std::min(info.max_texture_width, info.max_texture_height);
    SDL_GetRendererOutputSize(r, &d->w_, &d->h_);
    return d;
}

RenderDevice::~RenderDevice() {
    // The records belong to their Textures, which delete them later. Here they lose their SDL
    // texture and their owner, so that native_deleter does not call into a destroyed device. The
    // textures go before the renderer that made them.
    for (NativeTexture* nt : natives_) {
        if (nt->tex) SDL_DestroyTexture(nt->tex);
        nt->tex = nullptr;
        nt->owner = nullptr;
    }
    natives_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void RenderDevice::_forget(NativeTexture* nt) {
    // Queued triangles still refer to this texture, so they are drawn before it is destroyed.
    if (batch_tex_ == nt) flush();
    if (nt->tex) SDL_DestroyTexture(nt->tex);
    nt->tex = nullptr;
    nt->owner = nullptr;
    natives_.erase(nt);
}

void RenderDevice::resize(int w, int h) {
    flush();
    // The renderer knows its own output size, so the arguments are ignored on this path. The clip
    // is marked dirty because its rectangle is clamped to w_ and h_.
    if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &w_, &h_);
        clip_dirty_ = true;
        return;
    }
    // A window of size 0 becomes 1x1, so the buffer is never empty.
    w = std::clamp(w, 1, 16384);
    h = std::clamp(h, 1, 16384);
    if (w == w_ && h == h_) return;
    w_ = w;
    h_ = h;
    // The rasteriser holds a raw pointer into pixels_, and assign may move that storage, so a new
    // one is built and the filter setting carried over. The old contents are replaced by opaque
    // black.
    bool linear = raster_ && raster_->is_linear_filter();
    pixels_.assign(static_cast<size_t>(w) * h, 0xFF000000u);
    raster_ = std::make_unique<SoftwareRasterizer>(pixels_.data(), w, h, w);
    raster_->set_linear_filter(linear);
}

// Returns the record ready for drawing, uploading only when the owner or version differs. Null
// means the picture is empty or its upload failed, and draw_triangles then skips the draw.
NativeTexture* RenderDevice::texture_for(const Texture& tex) {
    auto* nt = static_cast<NativeTexture*>(tex.native());
    if (nt && nt->owner == this && nt->version == tex.version() && (raster_ || nt->tex)) return nt;
    // A failed version is turned away until the Texture reports a new one.
    if (nt && nt->failed && nt->version == tex.version()) return nullptr;
    const Image& img = tex.image();
    if (img.empty()) return nullptr;
    if (!nt) {
        nt = new NativeTexture();
        const_cast<Texture&>(tex).set_native(nt, &native_deleter);
    } else if (nt->owner && nt->owner != this) {
        // A Texture has one native slot, so the other device gives up its copy before this one
        // takes the record over.
        nt->owner->_forget(nt);
    }
    // Triangles already queued need the old SDL pixels, so they go out before the upload
    // overwrites them.
    if (batch_tex_ == nt) flush();
    nt->src = &tex;
    if (!raster_) {
        // Pictures past the GPU's limit are uploaded shrunk; UVs are normalised, so they still map.
        const Image* up = &img;
        Image shrunk;
        if (max_tex_ > 0 && (img.width() > max_tex_ || img.height() > max_tex_)) {
            // One factor for both sides keeps the proportions: with a limit of 4096, 8192x2048
            // gives k = 0.5 and 4096x1024. The max with 1 matters for thin pictures, as 8192x1
            // would otherwise get height 0.
            double k = std::min(static_cast<double>(max_tex_) / img.width(), static_cast<double>(max_tex_) / img.height());
            shrunk = img.resized(std::max(1, static_cast<int>(img.width() * k)), std::max(1, static_cast<int>(img.height() * k)));
            up = &shrunk;
        }
        // An SDL texture's size is fixed at creation, so a new size needs a new texture, while an
        // equal size reuses the old one.
        if (nt->tex && (nt->w != up->width() || nt->h != up->height())) {
            SDL_DestroyTexture(nt->tex);
            nt->tex = nullptr;
        }
        if (!nt->tex) {
            nt->tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, up->width(),
                                        up->height());
            if (!nt->tex) {
                log_error(std::string("[Render] texture upload failed for '") + tex.key() + "': " + SDL_GetError());
                nt->version = tex.version();
                nt->failed = true;
                nt->owner = nullptr;
                return nullptr;
            }
            SDL_SetTextureScaleMode(nt->tex, SDL_ScaleModeLinear);
            nt->w = up->width();
            nt->h = up->height();
        }
        SDL_UpdateTexture(nt->tex, nullptr, up->data().data(), up->width() * 4);
    }
    nt->owner = this;
    nt->version = tex.version();
    nt->failed = false;
    natives_.insert(nt);
    return nt;
}

void RenderDevice::set_linear_filter(bool on) {
    if (!raster_) return;
    // What is queued was drawn under the old filter and must be rasterised with it.
    flush();
    raster_->set_linear_filter(on);
}

void RenderDevice::clear(const Color& c) {
    // Left in the queue, earlier triangles would appear on top of the cleared target.
    flush();
    if (raster_) {
        raster_->clear(c);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
    SDL_RenderClear(renderer_);
}

void RenderDevice::set_clip(std::optional<Rect2> r) {
    // Setting the same clip again does not break the batch.
    if (r == clip_) return;
    flush();
    clip_ = r;
    clip_dirty_ = true;
    clip_empty_ = false;
    if (r) {
        // Edges round outwards and are cut to the target: 10.2 to 20.7 becomes 10 to 21. A clip
        // from -30 to -5 gives x0 = 0 and x1 = -5, which counts as empty, and draw_triangles then
        // returns at once.
        double x0 = std::max(0.0, std::floor(r->left())), y0 = std::max(0.0, std::floor(r->top()));
        double x1 = std::min<double>(w_, std::ceil(r->right())), y1 = std::min<double>(h_, std::ceil(r->bottom()));
        clip_empty_ = !(x1 > x0 && y1 > y0);
    }
}

void RenderDevice::apply_clip() {
    // Runs from flush, so several clip changes with no draws between them cost one call to the
    // backend.
    if (!clip_dirty_) return;
    clip_dirty_ = false;
    if (raster_) {
        raster_->set_clip(clip_empty_ ? std::nullopt : clip_);
        return;
    }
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
    NativeTexture* nt = nullptr;
    if (tex) {
        nt = texture_for(*tex);
        if (!nt) return;
    }
    // Plain colour has a null nt and batches with other plain colour. One call with more vertices
    // than the limit still goes out whole, in a batch that starts with it.
    if (nt != batch_tex_ || blend != batch_blend_ || verts_.size() + nverts > MAX_BATCH_VERTS) {
        flush();
        batch_tex_ = nt;
        batch_blend_ = blend;
    }
    // Indices arrive relative to this call's vertices and are shifted to their place in the batch:
    // with 4 vertices queued, index 2 becomes 6.
    int base = static_cast<int>(verts_.size());
    verts_.insert(verts_.end(), verts, verts + nverts);
    // Vertices far outside any target (or NaN, from a zero scale or a bad tween) are dropped
    // with their triangles before they reach a rasteriser.
    bad_.assign(static_cast<size_t>(nverts), 0);
    bool any_bad = false;
    for (int i = 0; i < nverts; ++i) {
        const DeviceVertex& v = verts[i];
        // Written as a negated less-than because comparisons with NaN are false, so NaN is caught
        // along with huge and infinite values.
        if (!(std::fabs(v.x) < 1e6f) || !(std::fabs(v.y) < 1e6f)) {
            bad_[i] = 1;
            any_bad = true;
        }
    }
    indices_.reserve(indices_.size() + nindices);
    // Leftover indices that do not make a full triangle are ignored: 7 indices give two triangles.
    for (int i = 0; i + 2 < nindices; i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // The range check comes first because the next line uses these values to index bad_.
        if (a < 0 || b < 0 || c < 0 || a >= nverts || b >= nverts || c >= nverts) continue;
        if (any_bad && (bad_[a] || bad_[b] || bad_[c])) continue;
        indices_.push_back(base + a);
        indices_.push_back(base + b);
        indices_.push_back(base + c);
    }
}

void RenderDevice::flush() {
    // Every triangle may have been dropped while its vertices stayed, so those are cleared to let
    // the next batch start from zero.
    if (indices_.empty()) {
        verts_.clear();
        return;
    }
    // The clip must reach the backend before the triangles it applies to.
    apply_clip();
    if (raster_) {
        raster_->draw_triangles(verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                                static_cast<int>(indices_.size()), batch_tex_ ? &batch_tex_->src->image() : nullptr,
                                batch_blend_);
    } else {
        if (software_ && !batch_tex_ && batch_blend_ == BlendMode::Add) {
            // SDL's software renderer turns uniform axis-aligned quads into FillRect calls with
            // the blend mode forced to mix. One vertex in four differing by 1/255 of alpha keeps
            // every quad on the triangle path, which honours additive blending.
            for (size_t i = 0; i < verts_.size(); i += 4) {
                uint8_t& a = verts_[i].a;
                a = a > 0 ? a - 1 : 1;
            }
        }
        SDL_Texture* st = batch_tex_ ? batch_tex_->tex : nullptr;
        SDL_BlendMode m = sdl_blend(batch_blend_);
        // SDL_RenderGeometry takes the blend mode from the texture if there is one, otherwise from
        // the renderer's draw state.
        if (st) {
            SDL_SetTextureBlendMode(st, m);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, m);
        }
        SDL_RenderGeometry(renderer_, st, reinterpret_cast<const SDL_Vertex*>(verts_.data()),
                           static_cast<int>(verts_.size()), indices_.data(), static_cast<int>(indices_.size()));
    }
    ++draw_calls_;
    verts_.clear();
    indices_.clear();
}

Image RenderDevice::read_pixels() {
    flush();
    Image img(w_, h_);
    if (raster_) {
        uint8_t* out = img.data().data();
        for (size_t i = 0; i < pixels_.size(); ++i) {
            // The buffer holds alpha in the top byte, then red, green and blue, while Image wants
            // R, G, B, A bytes: 0xFF336699 is written as 51, 102, 153, 255.
            uint32_t p = pixels_[i];
            out[i * 4] = static_cast<uint8_t>(p >> 16);
            out[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
            out[i * 4 + 2] = static_cast<uint8_t>(p);
            out[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
        }
        return img;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.data().data(), w_ * 4) != 0) {
        log_error(std::string("[Render] reading pixels failed: ") + SDL_GetError());
    }
    return img;
}

void RenderDevice::present() {
    flush();
    if (!window_) return;
    if (renderer_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws) return;
    // The window may have changed size before resize() was called, so only the area common to both
    // is copied.
    int w = std::min(w_, ws->w), h = std::min(h_, ws->h);
    if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), w_ * 4, ws->format->format, ws->pixels,
                      ws->pitch);
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    SDL_UpdateWindowSurface(window_);
}

}  // namespace eng
