/*
 * Gathers triangle draws into batches so that a backend gets fewer, larger calls. draw_triangles()
 * checks a draw and adds it to the open batch; close_batch() clips that batch's bounds and joins
 * it to an earlier queued one or queues it; flush() draws the queue at once or hands it over to be
 * drawn while the next frame is queued. Batches keep raw pointers to texture records, so a texture
 * that changes or dies first forces out the batches using it and waits for a drawing that still
 * reads it.
 */
#include "engine/render/RenderDevice.hpp"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "engine/render/RenderDeviceScan.hpp"
#include "engine/render/SoftwareRenderDevice.hpp"
#include "engine/render/TextureSheet.hpp"

namespace eng {

namespace {

// The owner must drop the record before it is deleted, since its queue, the batches being drawn
// and natives_ may still point at it.
void native_deleter(void* p) {
    auto* nt = static_cast<NativeTexture*>(p);
    if (!nt) return;
    if (nt->owner) nt->owner->_forget(nt);
    delete nt;
}

void native_changing(void* p) {
    auto* nt = static_cast<NativeTexture*>(p);
    if (nt && nt->owner) nt->owner->_changing(nt);
}

// Appends n plain values in one copy: insert() through the unset allocator copies them one by
// one, as it must for an allocator of its own.
template <class T>
void append_raw(std::vector<T, UnsetAllocator<T>>& v, const T* src, size_t n) {
    const size_t at = v.size();
    v.resize(at + n);
    // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
    if (n) std::memcpy(v.data() + at, src, n * sizeof(T));
}

// Closing a batch earlier than this keeps one call's arrays small enough for every backend.
constexpr size_t MAX_BATCH_VERTS = 65536;
// How many queued batches back a batch looks for one to join.
constexpr size_t MERGE_LOOKBACK = 64;

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::create_offscreen(int w, int h) {
    return std::make_unique<SoftwareRenderDevice>(w, h);
}

void RenderDevice::Batch::reset() {
    verts.clear();
    indices.clear();
    runs.clear();
    page = -1;
    solo = nullptr;
    any_page = true;
    blend = BlendMode::Mix;
    clip.reset();
    clip_empty = false;
    x0 = y0 = x1 = y1 = 0;
}

// Cuts the back links, so a texture that outlives the device finds no owner in native_deleter().
// The copies themselves are given back in release_all(), not here.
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

// Looks through the runs and not at solo, because a page batch can hold several textures. Batches
// already handed over are not covered; wait_if_drawing() deals with those.
bool RenderDevice::queue_uses(const NativeTexture* nt) const {
    auto uses = [nt](const Batch& b) {
        for (const DrawRun& r : b.runs)
            if (r.tex == nt) return true;
        return false;
    };
    if (!open_.empty() && uses(open_)) return true;
    for (size_t i = 0; i < queued_; ++i)
        if (uses(queue_[i])) return true;
    return false;
}

// Tells whether a draw or batch b can go into a. A plain colour batch can take a draw from page 2,
// which makes it a page 2 batch, but not a solo texture; two solo draws match only on the same
// record.
bool RenderDevice::compatible(const Batch& a, bool b_any, int b_page, const NativeTexture* b_solo,
                              BlendMode b_blend) const {
    if (!folds_blend() && a.blend != b_blend) return false;
    // Plain colour samples a page's white block, so it shares page batches but not a texture
    // of its own.
    if (a.any_page) return b_any || !b_solo;
    if (b_any) return !a.solo;
    return a.page == b_page && a.solo == b_solo;
}

// Waits only if the texture was stamped at the latest hand-over. Older drawings are finished, as
// flush() waits for one before it starts the next.
void RenderDevice::wait_if_drawing(const NativeTexture* nt) {
    if (nt && nt->handed == handed_serial_ && handed_serial_ != 0 && drawing()) wait_drawn();
}

// The flush comes first because queued runs point at nt. It may hand those batches over and stamp
// nt, so the wait has to follow, and only then can the copy be released.
void RenderDevice::_forget(NativeTexture* nt) {
    if (queue_uses(nt)) flush();
    wait_if_drawing(nt);
    release(*nt);
    nt->owner = nullptr;
    natives_.erase(nt);
}

void RenderDevice::_changing(NativeTexture* nt) {
    // Queued batches must still see the old pixels.
    if (queue_uses(nt)) flush();
    wait_if_drawing(nt);
}

// Returns this device's current copy of tex, uploading it when needed, or null when there is
// nothing to draw with. The record lives with the texture and has one owner at a time.
NativeTexture* RenderDevice::texture_for(const Texture& tex) {
    auto* nt = static_cast<NativeTexture*>(tex.native());
    if (nt && nt->owner == this && nt->version == tex.version() && holds_copy(*nt)) return nt;
    // A failed upload is not tried again on each draw, only once the versions differ.
    if (nt && nt->failed && nt->version == tex.version()) return nullptr;
    if (tex.image().empty()) return nullptr;
    if (!nt) {
        nt = new NativeTexture();
        const_cast<Texture&>(tex).set_native(nt, &native_deleter, &native_changing);
    } else if (nt->owner && nt->owner != this) {
        // Another device holds the copy, so it must draw what it has queued with it and release it
        // before this one takes over the record.
        nt->owner->_forget(nt);
    }
    if (queue_uses(nt)) flush();
    wait_if_drawing(nt);
    static uint64_t next_serial = 0;
    // The serial names the picture in the bytes queued_frame_is_last() compares, so a record that
    // comes to serve a different Texture needs a new one.
    if (nt->src != &tex || nt->serial == 0) nt->serial = ++next_serial;
    nt->src = &tex;
    if (uses_sheets()) TextureSheet::place(const_cast<Texture&>(tex));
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

// The textures are checked before the first draw, so a false result means nothing was drawn.
// alive() is asked first because the recorded pointer may be dangling, and version() must not be
// read through it then. A successful replay leaves the last draw's clip set.
bool RenderDevice::replay(const RecordedDraws& rec) {
    for (const RecordedDraws::Draw& d : rec.draws)
        if (d.tex && (!Texture::alive(d.tex, d.tex_serial) || d.tex->version() != d.tex_version)) return false;
    for (const RecordedDraws::Draw& d : rec.draws) {
        set_clip(d.clip);
        draw_triangles(rec.verts.data() + d.first_vert, static_cast<int>(d.nverts), rec.indices.data() + d.first_index,
                       static_cast<int>(d.nindices), d.tex, d.blend);
    }
    return true;
}

void RenderDevice::set_grouping(bool on) {
    if (on == grouping_) return;
    flush();
    grouping_ = on;
    // Copies made for the other grouping (on a page or not) are made again.
    for (NativeTexture* nt : natives_) nt->version = 0;
}

void RenderDevice::set_clip(std::optional<Rect2> r) {
    if (r == clip_) return;
    // A batch has one clip for its triangles, so the open one ends here.
    close_batch();
    clip_ = r;
    clip_empty_ = false;
    if (r) {
        double x0 = std::max(0.0, std::floor(r->left())), y0 = std::max(0.0, std::floor(r->top()));
        double x1 = std::min<double>(w_, std::ceil(r->right())), y1 = std::min<double>(h_, std::ceil(r->bottom()));
        // On a target 100 wide, a clip from 100.5 to 110 gives x0 = 100 and x1 = 100, so it is
        // empty and draw_triangles() skips its draws.
        clip_empty_ = !(x1 > x0 && y1 > y0);
    }
}

// Indices are stored relative to their own draw, so replay() can pass the slices straight to
// draw_triangles(). The texture is kept as a raw pointer, with its serial and version to tell
// later whether it is still the same.
void RenderDevice::record(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                          const Texture* tex, BlendMode blend) {
    RecordedDraws::Draw& d = record_->draws.emplace_back();
    d.first_vert = static_cast<uint32_t>(record_->verts.size());
    d.nverts = static_cast<uint32_t>(nverts);
    d.first_index = static_cast<uint32_t>(record_->indices.size());
    d.nindices = static_cast<uint32_t>(nindices);
    record_->verts.insert(record_->verts.end(), verts, verts + nverts);
    record_->indices.insert(record_->indices.end(), indices, indices + nindices);
    d.tex = tex;
    d.tex_serial = tex ? tex->serial() : 0;
    d.tex_version = tex ? tex->version() : 0;
    d.blend = blend;
    d.clip = clip_;
}

void RenderDevice::draw_triangles(const DeviceVertex* verts, int nverts, const int* indices, int nindices,
                                  const Texture* tex, BlendMode blend) {
    if (record_ && nverts > 0 && nindices >= 3) record(verts, nverts, indices, nindices, tex, blend);
    if (clip_empty_ || nverts <= 0 || nindices < 3) return;
    NativeTexture* nt = nullptr;
    if (tex) {
        nt = texture_for(*tex);
        if (!nt) return;
    }
    // Vertices far outside any target (or NaN, from a zero scale or a bad tween) are dropped
    // with their triangles before they reach a rasteriser. One pass finds them, the bounds and
    // whether the texture coordinates stay inside the picture; only a draw with a bad vertex
    // takes a second pass, which leaves the bad ones out of the bounds.
    const device_scan::VertexScan scan = device_scan::scan_vertices(verts, nverts);
    const bool any_bad = scan.any_bad;
    bool uv_out = scan.uv_out;
    float bx0 = scan.x0, by0 = scan.y0, bx1 = scan.x1, by1 = scan.y1;
    if (any_bad) {
        bad_.assign(static_cast<size_t>(nverts), 0);
        uv_out = false;
        bx0 = by0 = std::numeric_limits<float>::max();
        bx1 = by1 = std::numeric_limits<float>::lowest();
        for (int i = 0; i < nverts; ++i) {
            const DeviceVertex& v = verts[i];
            // The negated comparison also catches NaN, for which fabs(x) < 1e6f is false.
            if (!(std::fabs(v.x) < 1e6f) || !(std::fabs(v.y) < 1e6f)) {
                bad_[i] = 1;
                continue;
            }
            bx0 = std::min(bx0, v.x), by0 = std::min(by0, v.y);
            bx1 = std::max(bx1, v.x), by1 = std::max(by1, v.y);
            uv_out |= !(v.u >= -1e-4f && v.u <= 1.0001f && v.v >= -1e-4f && v.v <= 1.0001f);
        }
    }
    const bool uv_inside = !uv_out;
    const bool any = nt == nullptr;
    // Coordinates outside the picture would read its neighbours on a shared page, so such a draw
    // is batched solo: page stays -1 and solo is set.
    const int page = nt && uv_inside && uses_sheets() ? tex->sheet_page() : -1;
    NativeTexture* solo = nt && page < 0 ? nt : nullptr;
    // With 65,000 vertices open, a draw of 600 would make 65,600 and so starts a new batch. One
    // draw is never split, so a larger one still goes into a single batch.
    if (open_.verts.size() + nverts > MAX_BATCH_VERTS || !compatible(open_, any, page, solo, blend)) close_batch();
    if (open_.indices.empty()) {
        open_.clip = clip_;
        open_.clip_empty = clip_empty_;
        open_.blend = blend;
    }
    const int base = static_cast<int>(open_.verts.size());
    const size_t before = open_.indices.size();
    bool copied = false;
    if (!any_bad && nindices % 3 == 0) {
        // Copied and checked in one pass; a draw with an index out of range is copied again,
        // triangle by triangle, below.
        open_.indices.resize(before + nindices);
        copied = device_scan::rebase_indices(indices, nindices, nverts, base, open_.indices.data() + before);
        if (!copied) open_.indices.resize(before);
    }
    // Leftover indices that make no whole triangle are ignored: with 7, the loop takes two
    // triangles and drops the last index.
    for (int i = 0; !copied && i + 2 < nindices; i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= nverts || b >= nverts || c >= nverts) continue;
        if (any_bad && (bad_[a] || bad_[b] || bad_[c])) continue;
        open_.indices.push_back(base + a);
        open_.indices.push_back(base + b);
        open_.indices.push_back(base + c);
    }
    // No triangle was kept, so the draw must leave no trace: its vertices and run are added only
    // below.
    if (open_.indices.size() == before) return;
    const bool first = before == 0;
    if (first) {
        open_.x0 = open_.y0 = std::numeric_limits<float>::max();
        open_.x1 = open_.y1 = std::numeric_limits<float>::lowest();
    }
    if (!any && open_.any_page) {
        open_.any_page = false;
        open_.page = page;
        open_.solo = solo;
    }
    // A run marks where a texture or blend mode starts within the batch; it lasts until the next
    // run's first index.
    if (open_.runs.empty() || open_.runs.back().tex != nt || open_.runs.back().blend != blend)
        open_.runs.push_back(DrawRun{static_cast<uint32_t>(before), static_cast<uint32_t>(base), nt, blend});
    open_.x0 = std::min(open_.x0, bx0);
    open_.y0 = std::min(open_.y0, by0);
    open_.x1 = std::max(open_.x1, bx1);
    open_.y1 = std::max(open_.y1, by1);
    // Bad vertices are copied too, though no index refers to them, so base + i still holds for the
    // good ones.
    append_raw(open_.verts, verts, size_t(nverts));
}

void RenderDevice::close_batch() {
    if (open_.indices.empty()) {
        open_.verts.clear();
        return;
    }
    Batch& b = open_;
    // Bounds in whole pixels, a pixel wider on every side, inside the clip and the target.
    b.x0 = std::floor(b.x0) - 1, b.y0 = std::floor(b.y0) - 1;
    // A draw from x = 10.4 to 20.2 gets the bounds 9 to 22 before the clip is applied.
    b.x1 = std::ceil(b.x1) + 1, b.y1 = std::ceil(b.y1) + 1;
    float cx0 = 0, cy0 = 0, cx1 = float(w_), cy1 = float(h_);
    if (b.clip) {
        cx0 = std::max(cx0, float(std::floor(b.clip->left())));
        cy0 = std::max(cy0, float(std::floor(b.clip->top())));
        cx1 = std::min(cx1, float(std::ceil(b.clip->right())));
        cy1 = std::min(cy1, float(std::ceil(b.clip->bottom())));
    }
    b.x0 = std::max(b.x0, cx0), b.y0 = std::max(b.y0, cy0);
    b.x1 = std::min(b.x1, cx1), b.y1 = std::min(b.y1, cy1);
    if (!(b.x1 > b.x0 && b.y1 > b.y0)) {
        b.reset();  // nothing of it can show
        return;
    }
    // Join the latest queued batch of the same state unless a batch after it overlaps this one.
    const size_t lookback = std::min<size_t>(queued_, MERGE_LOOKBACK);
    for (size_t k = queued_; k > queued_ - lookback; --k) {
        Batch& q = queue_[k - 1];
        if (q.clip == b.clip && compatible(q, b.any_page, b.page, b.solo, b.blend) &&
            q.verts.size() + b.verts.size() <= MAX_BATCH_VERTS) {
            const int base = static_cast<int>(q.verts.size());
            const uint32_t ibase = static_cast<uint32_t>(q.indices.size());
            for (const DrawRun& r : b.runs) {
                if (!q.runs.empty() && q.runs.back().tex == r.tex && q.runs.back().blend == r.blend &&
                    &r == &b.runs.front())
                    continue;  // carries on the last run of q
                // Run starts move by what q already holds: with 6 indices and 4 vertices in q, a
                // run at 0 and 0 becomes 6 and 4.
                q.runs.push_back(DrawRun{ibase + r.first_index, uint32_t(base) + r.first_vert, r.tex, r.blend});
            }
            if (q.any_page && !b.any_page) {
                q.any_page = false;
                q.page = b.page;
                q.solo = b.solo;
            }
            append_raw(q.verts, b.verts.data(), b.verts.size());
            const size_t at = q.indices.size();
            q.indices.resize(at + b.indices.size());
            int* out = q.indices.data() + at;
            for (size_t i = 0; i < b.indices.size(); ++i) out[i] = base + b.indices[i];
            q.x0 = std::min(q.x0, b.x0), q.y0 = std::min(q.y0, b.y0);
            q.x1 = std::max(q.x1, b.x1), q.y1 = std::max(q.y1, b.y1);
            b.reset();
            return;
        }
        // Joining a batch older than q would paint b under q, and where they overlap that would
        // change the picture.
        if (q.overlaps(b)) break;
    }
    // Slots from queued_ on are empty batches that keep their old capacity. The swap puts the
    // filled batch in the slot and gives open_ that spare storage.
    if (queued_ == queue_.size()) queue_.emplace_back();
    std::swap(queue_[queued_], open_);
    ++queued_;
    open_.reset();
}

void RenderDevice::drop_queued() {
    open_.reset();
    for (size_t i = 0; i < queued_; ++i) queue_[i].reset();
    queued_ = 0;
}

void RenderDevice::draw_batches(std::vector<Batch>& batches, size_t count) {
    begin();
    for (size_t i = 0; i < count; ++i) {
        Batch& b = batches[i];
        const std::optional<Rect2> clip = b.clip_empty ? std::nullopt : b.clip;
        if (clip_dirty_ || clip != applied_clip_) {
            clip_dirty_ = false;
            applied_clip_ = clip;
            apply_clip(clip);
        }
        submit(b);
    }
    finish();
}

// Works on handed_, which flush() leaves alone until wait_drawn() has returned, so new batches can
// gather in queue_ meanwhile.
void RenderDevice::draw_handed() { draw_batches(handed_, handed_count_); }

void RenderDevice::flush() {
    ++flushes_;
    close_batch();
    if (deferred_clear_) {
        // Under what was queued since: the queue is set aside while the target clears.
        const Color c = *deferred_clear_;
        // Emptied before clear() runs, so a flush() from inside it would not clear a second time.
        deferred_clear_.reset();
        std::vector<Batch> kept;
        kept.swap(queue_);
        const size_t n = queued_;
        queued_ = 0;
        clear(c);
        queue_.swap(kept);
        queued_ = n;
    }
    if (!defers()) {
        take_pending();
        draw_batches(queue_, queued_);
        draw_calls_ += queued_;
        drop_queued();
        return;
    }
    // Nothing to hand over: the frame being drawn goes on (present() after the frame's own flush
    // must not wait for its pixels, or drawing never overlaps the next frame).
    if (queued_ == 0 && !has_pending()) return;
    // Swapping handed_ during a drawing would pull the batches from under it, so the last frame
    // has to finish first; the time lost goes into wait_s_.
    if (drawing()) {
        const auto t0 = std::chrono::steady_clock::now();
        wait_drawn();
        wait_s_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    take_pending();
    // The textures this frame reads: changing or dropping one waits until it is drawn.
    ++handed_serial_;
    for (size_t i = 0; i < queued_; ++i)
        for (const DrawRun& r : queue_[i].runs)
            if (r.tex) r.tex->handed = handed_serial_;
    std::swap(queue_, handed_);
    handed_count_ = queued_;
    draw_calls_ += queued_;
    for (Batch& b : queue_) b.reset();  // drawn long ago: their capacity is kept for the next frame
    queued_ = 0;
    open_.reset();
    // Comes last, since draw_handed() reads handed_ and handed_count_ as set above.
    start_drawing();
}

namespace {
template <class T>
void put_raw(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}
// The length goes in first, so two frames that split the same bytes differently between arrays
// don't compare equal.
template <class T, class A>
void put_all(std::vector<unsigned char>& out, const std::vector<T, A>& v) {
    put_raw(out, v.size());
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    out.insert(out.end(), p, p + v.size() * sizeof(T));
}
}  // namespace

// Writes the target size, clear colour and queued batches into this_frame_ and compares the bytes
// with last_frame_. Textures count by serial and version, not by pixels. Equal values with
// different bytes, such as 0.0 and -0.0, count as a change. An empty last_frame_ matches nothing,
// so the first call returns false.
bool RenderDevice::queued_frame_is_last(const Color& clear) {
    close_batch();
    std::vector<unsigned char>& f = this_frame_;
    f.clear();
    put_raw(f, w_);
    put_raw(f, h_);
    for (double c : {clear.r, clear.g, clear.b, clear.a}) put_raw(f, c);
    for (size_t i = 0; i < queued_; ++i) {
        const Batch& b = queue_[i];
        put_raw(f, b.page);
        put_raw(f, b.solo ? b.solo->serial : uint64_t(0));
        put_raw(f, b.solo ? b.solo->version : uint64_t(0));
        put_raw(f, int(b.blend));
        for (const DrawRun& r : b.runs) {
            put_raw(f, r.first_index);
            put_raw(f, r.first_vert);
            put_raw(f, r.tex ? r.tex->serial : uint64_t(0));
            put_raw(f, r.tex ? r.tex->version : uint64_t(0));
            put_raw(f, int(r.blend));
        }
        put_raw(f, b.runs.size());
        put_raw(f, b.clip_empty);
        put_raw(f, b.clip.has_value());
        if (b.clip)
            for (double v : {b.clip->position.x, b.clip->position.y, b.clip->size.x, b.clip->size.y}) put_raw(f, v);
        put_all(f, b.verts);
        put_all(f, b.indices);
    }
    const bool same = !last_frame_.empty() && last_frame_.size() == f.size() &&
                      std::memcmp(last_frame_.data(), f.data(), f.size()) == 0;
    // The swap keeps both buffers' storage, so later frames of the same size need no allocation.
    if (!same) last_frame_.swap(this_frame_);
    return same;
}

// The clear would cover what has been queued so far, so that is dropped; flush() clears the target
// under the batches queued after this call.
void RenderDevice::defer_clear(const Color& c) {
    drop_queued();
    deferred_clear_ = c;
}

// Forgets a deferred clear as well, so the next flush() won't clear the target on its account.
void RenderDevice::discard_queued() {
    drop_queued();
    deferred_clear_.reset();
}

}  // namespace eng
