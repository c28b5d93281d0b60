#include "engine/render/RenderDevice.hpp"

#include <cmath>
#include <cstddef>

#include "engine/render/SoftwareRenderDevice.hpp"

namespace eng {

namespace {

void native_deleter(void* p) {
    auto* nt = static_cast<NativeTexture*>(p);
    if (!nt) return;
    if (nt->owner) nt->owner->_forget(nt);
    delete nt;
}

// Flushing earlier than this keeps one call's arrays small enough for every backend.
constexpr size_t MAX_BATCH_VERTS = 65536;

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::create_offscreen(int w, int h) {
    return std::make_unique<SoftwareRenderDevice>(w, h);
}

RenderDevice::~RenderDevice() {
    for (NativeTexture* nt : natives_) nt->owner = nullptr;
}

void RenderDevice::release_all() {
    for (NativeTexture* nt : natives_) {
        release(*nt);
        nt->owner = nullptr;
    }
    natives_.clear();
}

void RenderDevice::_forget(NativeTexture* nt) {
    if (batch_tex_ == nt) flush();
    release(*nt);
    nt->owner = nullptr;
    natives_.erase(nt);
}

NativeTexture* RenderDevice::texture_for(const Texture& tex) {
    auto* nt = static_cast<NativeTexture*>(tex.native());
    if (nt && nt->owner == this && nt->version == tex.version() && holds_copy(*nt)) return nt;
    if (nt && nt->failed && nt->version == tex.version()) return nullptr;
    if (tex.image().empty()) return nullptr;
    if (!nt) {
        nt = new NativeTexture();
        const_cast<Texture&>(tex).set_native(nt, &native_deleter);
    } else if (nt->owner && nt->owner != this) {
        nt->owner->_forget(nt);
    }
    if (batch_tex_ == nt) flush();
    nt->src = &tex;
    if (!upload(*nt, tex)) {
        nt->version = tex.version();
        nt->failed = true;
        nt->owner = nullptr;
        return nullptr;
    }
    nt->owner = this;
    nt->version = tex.version();
    nt->failed = false;
    natives_.insert(nt);
    return nt;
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

void RenderDevice::draw_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                                  const Texture* tex, BlendMode blend) {
    if (clip_empty_ || nverts <= 0 || nindices < 3) return;
    NativeTexture* nt = nullptr;
    if (tex) {
        nt = texture_for(*tex);
        if (!nt) return;
    }
    if (nt != batch_tex_ || blend != batch_blend_ || verts_.size() + nverts > MAX_BATCH_VERTS) {
        flush();
        batch_tex_ = nt;
        batch_blend_ = blend;
    }
    int base = static_cast<int>(verts_.size());
    verts_.insert(verts_.end(), verts, verts + nverts);
    // Vertices far outside any target (or NaN, from a zero scale or a bad tween) are dropped
    // with their triangles before they reach a rasteriser.
    bad_.assign(static_cast<size_t>(nverts), 0);
    bool any_bad = false;
    for (int i = 0; i < nverts; ++i) {
        const DeviceVertex& v = verts[i];
        if (!(std::fabs(v.x) < 1e6f) || !(std::fabs(v.y) < 1e6f)) {
            bad_[i] = 1;
            any_bad = true;
        }
    }
    indices_.reserve(indices_.size() + nindices);
    for (int i = 0; i + 2 < nindices; i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= nverts || b >= nverts || c >= nverts) continue;
        if (any_bad && (bad_[a] || bad_[b] || bad_[c])) continue;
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
    if (clip_dirty_) {
        clip_dirty_ = false;
        apply_clip(clip_empty_ ? std::nullopt : clip_);
    }
    submit(verts_, indices_, batch_tex_, batch_blend_);
    ++draw_calls_;
    verts_.clear();
    indices_.clear();
}

}  // namespace eng
