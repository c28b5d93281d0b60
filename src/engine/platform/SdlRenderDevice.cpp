/*
 * Draws finished batches through an SDL renderer, or hands the window to a WindowSurfaceDevice
 * when SDL would only be drawing in software. Pictures are uploaded either to a shared sheet page
 * or to a texture of their own, and submit adapts each batch's vertices to match. When
 * folds_blend() holds, colours are premultiplied in both upload and submit, so that one blend mode
 * can serve mixed and additive draws; the two places must stay in step.
 */
#include "engine/platform/SdlRenderDevice.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/GpuProbe.hpp"
#include "engine/platform/WindowSurfaceDevice.hpp"
#include "engine/render/TextureSheet.hpp"

namespace eng {

// submit passes vertices to SDL by reinterpret_cast, so the two layouts must be identical.
static_assert(sizeof(DeviceVertex) == sizeof(SDL_Vertex), "DeviceVertex must match SDL_Vertex");
static_assert(offsetof(DeviceVertex, r) == offsetof(SDL_Vertex, color), "colour offset");
static_assert(offsetof(DeviceVertex, u) == offsetof(SDL_Vertex, tex_coord), "uv offset");

namespace {

SDL_BlendMode sdl_blend(BlendMode b) { return b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

SDL_Texture* sdl_texture(const NativeTexture& nt) { return static_cast<SDL_Texture*>(nt.handle); }

// Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255
// leaves the colour unchanged and alpha 0 gives 0.
inline uint8_t premul(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

// The picture's pixels, premultiplied when asked, with `border` texels around repeating its edge.
void prepare_pixels(const Image& img, bool premultiply, int border, std::vector<uint8_t>& out) {
    const int w = img.width(), h = img.height(), ow = w + 2 * border, oh = h + 2 * border;
    out.resize(size_t(ow) * oh * 4);
    const uint8_t* src = img.data().data();
    for (int y = 0; y < oh; ++y) {
        // Clamping repeats the edge texels into the border: for a height of 2 and a border of 1,
        // the output rows read source rows 0, 0, 1, 1. The picture must not be empty, or the upper
        // bound would fall below the lower.
        const int sy = std::clamp(y - border, 0, h - 1);
        for (int x = 0; x < ow; ++x) {
            const int sx = std::clamp(x - border, 0, w - 1);
            const uint8_t* p = src + (size_t(sy) * w + sx) * 4;
            uint8_t* q = out.data() + (size_t(y) * ow + x) * 4;
            if (premultiply) {
                q[0] = premul(p[0], p[3]), q[1] = premul(p[1], p[3]), q[2] = premul(p[2], p[3]);
            } else {
                q[0] = p[0], q[1] = p[1], q[2] = p[2];
            }
            q[3] = p[3];
        }
    }
}

}  // namespace

std::unique_ptr<RenderDevice> SdlRenderDevice::create_for_window(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    // A GL drawn by the processor costs several times our rasteriser per frame, and a tenth of a
    // second to start: where that is known beforehand, no GL is made at all.
    if (GpuProbe::known_software_before_gl(window)) return std::make_unique<WindowSurfaceDevice>(window);
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // The -1 lets SDL pick the first driver that supports the flags.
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
    // An "accelerated" GL that turns out to be a software one (asked after it was made).
    if (!software && info.name && std::string(info.name).rfind("opengl", 0) == 0)
        software = GpuProbe::is_software_renderer_name(GpuProbe::current_gl_renderer());
    // The renderer is destroyed first, as SDL does not support a renderer and a window surface on
    // the same window.
    if (software) {
        // Without a GPU our rasteriser draws into memory and the frame is copied to the
        // window's surface: much faster than SDL's software triangles.
        SDL_DestroyRenderer(r);
        return std::make_unique<WindowSurfaceDevice>(window);
    }
    return std::unique_ptr<RenderDevice>(
        new SdlRenderDevice(r, std::min(info.max_texture_width, info.max_texture_height)));
}

// The returned device takes the renderer over and destroys it in its destructor, so the caller
// must not do so as well.
std::unique_ptr<SdlRenderDevice> SdlRenderDevice::create_for_renderer(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    return std::unique_ptr<SdlRenderDevice>(
        new SdlRenderDevice(renderer, std::min(info.max_texture_width, info.max_texture_height)));
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, int max_texture_side)
    : renderer_(renderer), max_tex_(max_texture_side) {
    SDL_GetRendererOutputSize(renderer_, &w_, &h_);
    // Result = source + target * (1 - source alpha), for colour and alpha alike. With
    // premultiplied colour this is normal mixing; with source alpha set to 0 it becomes plain
    // addition.
    const SDL_BlendMode pm = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Not every backend accepts a custom blend mode, so setting it once is the test.
    premultiplied_ = SDL_SetRenderDrawBlendMode(renderer_, pm) == 0;
    blend_mode_ = static_cast<int>(pm);
    // A limit of 0 or less is taken as no limit, here as in upload. Otherwise a whole page has to
    // fit in one texture.
    sheets_ = max_tex_ <= 0 || max_tex_ >= TextureSheet::PAGE_SIZE;
}

SdlRenderDevice::~SdlRenderDevice() {
    release_all();
    // Pages are not destroyed by release(), so they go here, before the renderer, which would take
    // its remaining textures with it.
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void SdlRenderDevice::release(NativeTexture& nt) {
    // A sheet page is shared: it goes with the device.
    if (nt.handle && nt.page < 0) SDL_DestroyTexture(sdl_texture(nt));
    nt.handle = nullptr;
    nt.page = -1;
}

// Pages are made on first use and kept. After a failure the slot stays null, so the next call
// tries again.
SDL_Texture* SdlRenderDevice::page_texture(int page) {
    if (page < 0 || page >= TextureSheet::MAX_PAGES) return nullptr;
    if (size_t(page) >= pages_.size()) pages_.resize(size_t(page) + 1, nullptr);
    if (pages_[size_t(page)]) return pages_[size_t(page)];
    const int n = TextureSheet::PAGE_SIZE;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, n, n);
    if (!t) {
        log_error(std::string("[Render] cannot make a sheet page: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // The white block that plain colour samples.
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    SDL_Rect r{0, 0, 4, 4};
    // Untextured runs in a sheet batch point their UVs here, and white times the vertex colour is
    // that colour. This lets them share a draw with pictures.
    SDL_UpdateTexture(t, &r, white.data(), 4 * 4);
    pages_[size_t(page)] = t;
    return t;
}

// The size is read from the renderer, since its output in pixels can differ from the window size
// on high-density screens.
void SdlRenderDevice::resize(int /*w*/, int /*h*/) {
    flush();
    SDL_GetRendererOutputSize(renderer_, &w_, &h_);
    mark_clip_dirty();
}

bool SdlRenderDevice::upload(NativeTexture& nt, const Texture& tex) {
    const Image& img = tex.image();
    // Sheets are tried first; if there is no place or no page texture, the picture falls through
    // to its own texture below.
    if (uses_sheets() && TextureSheet::place(const_cast<Texture&>(tex)) && tex.sheet_page() >= 0) {
        if (SDL_Texture* page = page_texture(tex.sheet_page())) {
            // The picture moves from its own texture to the page, so the old one is freed before
            // the handle is overwritten.
            if (nt.handle && nt.page < 0) SDL_DestroyTexture(sdl_texture(nt));
            prepare_pixels(img, folds_blend(), 1, upload_);
            // One texel of repeated edge on each side keeps linear filtering from blending in a
            // neighbour. A 30x20 picture placed at (5, 5) writes the rectangle at (4, 4) of size
            // 32x22.
            SDL_Rect r{tex.sheet_x() - 1, tex.sheet_y() - 1, img.width() + 2, img.height() + 2};
            SDL_UpdateTexture(page, &r, upload_.data(), r.w * 4);
            nt.handle = page;
            nt.page = tex.sheet_page();
            nt.w = img.width();
            nt.h = img.height();
            return true;
        }
    }
    if (nt.page >= 0) {
        nt.handle = nullptr;  // it left its page
        nt.page = -1;
    }
    // Pictures past the GPU's limit are uploaded shrunk; UVs are normalised, so they still map.
    const Image* up = &img;
    Image shrunk;
    if (max_tex_ > 0 && (img.width() > max_tex_ || img.height() > max_tex_)) {
        // The tighter side sets the scale: with a limit of 4096, 8192x2048 becomes 4096x1024. The
        // max with 1 keeps a thin picture from shrinking to nothing, as 8192x1 would.
        double k = std::min(static_cast<double>(max_tex_) / img.width(), static_cast<double>(max_tex_) / img.height());
        shrunk = img.resized(std::max(1, static_cast<int>(img.width() * k)), std::max(1, static_cast<int>(img.height() * k)));
        up = &shrunk;
    }
    // A texture of the right size is kept and just refilled.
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
    if (folds_blend()) {
        prepare_pixels(*up, true, 0, upload_);
        SDL_UpdateTexture(sdl_texture(nt), nullptr, upload_.data(), up->width() * 4);
    } else {
        SDL_UpdateTexture(sdl_texture(nt), nullptr, up->data().data(), up->width() * 4);
    }
    return true;
}

void SdlRenderDevice::clear(const Color& c) {
    // Triangles queued before the clear must be covered by it, not drawn over it.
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
    // Edges round outwards so that partly covered pixels stay visible: 10.2 to 20.1 becomes 10 to
    // 21, a width of 11.
    int x0 = static_cast<int>(std::max(0.0, std::floor(r.left())));
    int y0 = static_cast<int>(std::max(0.0, std::floor(r.top())));
    int x1 = static_cast<int>(std::min<double>(w_, std::ceil(r.right())));
    int y1 = static_cast<int>(std::min<double>(h_, std::ceil(r.bottom())));
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderDevice::submit(const DrawBatch& b) {
    SDL_Texture* st = nullptr;
    if (b.page >= 0) st = page_texture(b.page);
    else if (b.solo) st = sdl_texture(*b.solo);
    // A solo texture can itself live on a page, and its UVs then need the same conversion.
    const bool on_page = b.page >= 0 || (b.solo && b.solo->page >= 0);
    const DeviceVertex* verts = b.verts.data();
    const bool premultiplied = folds_blend();
    if (on_page || premultiplied) {
        // Sheet texels for each run's own UVs (plain colour samples the page's white block), and
        // premultiplied colour: an additive draw keeps no alpha, so it only adds.
        scratch_.assign(b.verts.begin(), b.verts.end());
        const float inv = 1.0f / TextureSheet::PAGE_SIZE;
        for (size_t r = 0; r < b.runs.size(); ++r) {
            const DrawRun& run = b.runs[r];
            const Texture* t = run.tex ? run.tex->src : nullptr;
            const uint32_t end = b.run_end_vert(r);
            for (uint32_t i = run.first_vert; i < end; ++i) {
                DeviceVertex& v = scratch_[i];
                if (on_page) {
                    if (t) {
                        // UVs run from 0 to 1 over the picture and become a fraction of the page:
                        // a 64 wide picture at sheet x 512 turns u = 0.5 into texel 544, divided
                        // by PAGE_SIZE. Values outside 0 to 1 would reach into neighbouring
                        // pictures.
                        v.u = (t->sheet_x() + v.u * t->width()) * inv;
                        v.v = (t->sheet_y() + v.v * t->height()) * inv;
                    } else {
                        v.u = TextureSheet::WHITE_X * inv;
                        v.v = TextureSheet::WHITE_Y * inv;
                    }
                }
                if (premultiplied) {
                    // Colour is scaled by alpha before an additive run sets alpha to 0; the other
                    // way round, the colour would vanish. Red 200 at alpha 128 becomes 100, and
                    // over a target of 50 gives 150 when added.
                    v.r = premul(v.r, v.a), v.g = premul(v.g, v.a), v.b = premul(v.b, v.a);
                    if (run.blend == BlendMode::Add) v.a = 0;
                }
            }
        }
        verts = scratch_.data();
    }
    // Without premultiplied colour the first run's blend mode applies to the whole batch, so such
    // a batch must not mix modes.
    const SDL_BlendMode m = premultiplied ? static_cast<SDL_BlendMode>(blend_mode_)
                                           : sdl_blend(b.runs.empty() ? BlendMode::Mix : b.runs.front().blend);
    // SDL_RenderGeometry reads the blend mode from the texture when one is given, and from the
    // renderer otherwise.
    if (st) {
        SDL_SetTextureBlendMode(st, m);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, m);
    }
    SDL_RenderGeometry(renderer_, st, reinterpret_cast<const SDL_Vertex*>(verts), static_cast<int>(b.verts.size()),
                       b.indices.data(), static_cast<int>(b.indices.size()));
}

Image SdlRenderDevice::read_pixels() {
    // Draws still in the queue would be missing from the picture without this.
    flush();
    Image img(w_, h_);
    // A failed read is logged and the image is still returned at full size, so callers cannot tell
    // from its size.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.data().data(), w_ * 4) != 0) {
        log_error(std::string("[Render] reading pixels failed: ") + SDL_GetError());
    }
    return img;
}

void SdlRenderDevice::present() {
    // The last batch of the frame is still waiting and has to be drawn before the buffers are
    // shown.
    flush();
    SDL_RenderPresent(renderer_);
}

}  // namespace eng
