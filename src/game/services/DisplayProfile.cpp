/*
 * Turns a viewport size into a scale and a centred, whole-pixel frame for the design canvas. The
 * member getters resolve the viewport first and pass it to the static forms, which hold the
 * arithmetic. Fit, cover and kept frames differ in how they pick the scale and share one helper
 * for placement.
 */
#include "game/services/DisplayProfile.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"

namespace game {

using eng::Rect2;
using eng::Vector2;

namespace {
// Halves away from zero, as the layouts expect.
double snap(double v) { return std::round(v); }

// A 1920x1080 viewport with the 1536x1024 canvas at scale 1.0546875 gives a 1620x1080 frame at
// (150, 0). A canvas larger than the viewport gets a negative position.
Rect2 frame_with_scale(Vector2 vp, Vector2 design, double s) {
    return Rect2(snap((vp.x - design.x * s) / 2.0), snap((vp.y - design.y * s) / 2.0), snap(design.x * s),
                 snap(design.y * s));
}
bool degenerate(Vector2 vp, Vector2 design) { return vp.x <= 0 || vp.y <= 0 || design.x <= 0 || design.y <= 0; }
}  // namespace

bool DisplayProfile::is_mobile_runtime() const { return eng::OS::is_mobile(); }

Vector2 DisplayProfile::resolve_viewport_size(Vector2 viewport_size) const {
    // One component at or below 0 discards both, so (800, 0) becomes the tree's size.
    if (viewport_size.x > 0 && viewport_size.y > 0) return viewport_size;
    if (auto* t = get_tree()) return t->get_viewport_size();
    return {};
}

bool DisplayProfile::compact_for(Vector2 vp, bool mobile) {
    if (vp.x <= 0 || vp.y <= 0) return mobile;
    if (mobile) return true;
    if (std::min(vp.x, vp.y) <= COMPACT_SHORTEST_SIDE_MAX) return true;
    // A 1100x1400 portrait window is compact, while 1400x1100 is not.
    return vp.y > vp.x && vp.x <= PORTRAIT_PREVIEW_WIDTH_MAX;
}

bool DisplayProfile::is_compact_layout(Vector2 viewport_size) const {
    return compact_for(resolve_viewport_size(viewport_size), is_mobile_runtime());
}

int DisplayProfile::shrunk_font_size(int size, double scale) {
    if (!(scale < 1.0)) return size;
    // The small addend keeps a product that lands a hair under a whole number from losing a pixel.
    return std::max(9, int(std::floor(size * scale + 1e-9)));
}

double DisplayProfile::ui_scale_for(Vector2 vp, Vector2 design, double min_scale, double max_scale) {
    if (degenerate(vp, design)) return 1.0;
    // The smaller ratio fits both axes, but the clamp wins: 600x400 needs about 0.39, gets 0.5,
    // and the 768x512 frame overflows.
    return std::clamp(std::min(vp.x / design.x, vp.y / design.y), min_scale, max_scale);
}

Rect2 DisplayProfile::design_frame_for(Vector2 vp, Vector2 design, double min_scale, double max_scale) {
    return frame_with_scale(vp, design, ui_scale_for(vp, design, min_scale, max_scale));
}

Rect2 DisplayProfile::cover_frame_for(Vector2 vp, Vector2 design, double min_scale, double max_scale) {
    if (degenerate(vp, design)) return Rect2(Vector2(), design);
    // The larger ratio leaves no gap unless clamped: 1920x1080 takes 1.25, a 1920x1280 frame at y
    // -100.
    double s = std::clamp(std::max(vp.x / design.x, vp.y / design.y), min_scale, max_scale);
    return frame_with_scale(vp, design, s);
}

Rect2 DisplayProfile::kept_frame_for(Vector2 vp, Vector2 design, Vector2 kept, double min_scale, double max_scale) {
    if (degenerate(vp, design) || kept.x <= 0 || kept.y <= 0) return Rect2(Vector2(), design);
    // The scale comes from the kept part, the frame from the whole canvas: 1080x1920 keeping
    // 1024x1024 gives 1620x1080 at (-270, 420).
    return frame_with_scale(vp, design, ui_scale_for(vp, kept, min_scale, max_scale));
}

double DisplayProfile::get_ui_scale(Vector2 viewport_size, Vector2 design_size, double min_scale,
                                    double max_scale) const {
    return ui_scale_for(resolve_viewport_size(viewport_size), design_size, min_scale, max_scale);
}

Rect2 DisplayProfile::get_design_frame(Vector2 viewport_size, Vector2 design_size, double min_scale,
                                       double max_scale) const {
    return design_frame_for(resolve_viewport_size(viewport_size), design_size, min_scale, max_scale);
}

Rect2 DisplayProfile::get_cover_frame(Vector2 viewport_size, Vector2 design_size, double min_scale,
                                      double max_scale) const {
    return cover_frame_for(resolve_viewport_size(viewport_size), design_size, min_scale, max_scale);
}

Rect2 DisplayProfile::get_scaled_rect_in_frame(const Rect2& r, const Rect2& frame, Vector2 design) {
    if (design.x <= 0 || design.y <= 0) return Rect2(frame.position + r.position, r.size);
    // Each axis has its own scale because the frame's sides were rounded separately; the result is
    // not snapped.
    double sx = frame.size.x / design.x, sy = frame.size.y / design.y;
    return Rect2(frame.position.x + r.position.x * sx, frame.position.y + r.position.y * sy, r.size.x * sx,
                 r.size.y * sy);
}

int DisplayProfile::scale_int(int value, double scale, int minimum) {
    // The minimum applies after rounding, so 3 at 0.5 gives 2 unless the minimum is higher.
    return std::max(minimum, static_cast<int>(std::round(value * scale)));
}

}  // namespace game
