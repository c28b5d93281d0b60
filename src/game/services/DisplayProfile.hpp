// DisplayProfile: the 1536x1024 design canvas every screen is laid out on, and the arithmetic
// that fits or covers the real viewport with it. Keeps no state; a global service named
// "DisplayProfile". A viewport size with a component at or below 0 means "the current viewport".
#pragma once

#include "engine/core/Math.hpp"
#include "engine/scene/Node.hpp"

namespace game {

class DisplayProfile : public eng::Node {
public:
    static constexpr eng::Vector2 UI_REFERENCE_SIZE{1536.0, 1024.0};
    static constexpr double COMPACT_SHORTEST_SIDE_MAX = 760.0;
    static constexpr double PORTRAIT_PREVIEW_WIDTH_MAX = 1200.0;

    DisplayProfile() : eng::Node("DisplayProfile") {}
    const char* class_name() const override { return "DisplayProfile"; }

    bool is_mobile_runtime() const;
    bool is_compact_layout(eng::Vector2 viewport_size = {}) const;
    double get_ui_scale(eng::Vector2 viewport_size = {}, eng::Vector2 design_size = UI_REFERENCE_SIZE,
                        double min_scale = 0.5, double max_scale = 4.0) const;
    eng::Rect2 get_design_frame(eng::Vector2 viewport_size = {}, eng::Vector2 design_size = UI_REFERENCE_SIZE,
                                double min_scale = 0.5, double max_scale = 4.0) const;
    eng::Rect2 get_cover_frame(eng::Vector2 viewport_size = {}, eng::Vector2 design_size = UI_REFERENCE_SIZE,
                               double min_scale = 0.5, double max_scale = 4.0) const;

    // Pure forms with an explicit viewport (w or h <= 0 is answered neutrally).
    static bool compact_for(eng::Vector2 viewport, bool mobile);
    static double ui_scale_for(eng::Vector2 viewport, eng::Vector2 design_size = UI_REFERENCE_SIZE,
                               double min_scale = 0.5, double max_scale = 4.0);
    static eng::Rect2 design_frame_for(eng::Vector2 viewport, eng::Vector2 design_size = UI_REFERENCE_SIZE,
                                       double min_scale = 0.5, double max_scale = 4.0);
    static eng::Rect2 cover_frame_for(eng::Vector2 viewport, eng::Vector2 design_size = UI_REFERENCE_SIZE,
                                      double min_scale = 0.5, double max_scale = 4.0);
    // The design canvas scaled so that its centred part of `kept_size` fits the viewport whole
    // (scale clamped), centred and snapped like the fit frame; on a viewport of another shape
    // the rest of the canvas may overflow, never the kept part. A degenerate size gives the
    // design canvas at (0, 0).
    static eng::Rect2 kept_frame_for(eng::Vector2 viewport, eng::Vector2 design_size, eng::Vector2 kept_size,
                                     double min_scale = 0.5, double max_scale = 4.0);

    static eng::Rect2 get_scaled_rect_in_frame(const eng::Rect2& design_rect, const eng::Rect2& frame_rect,
                                               eng::Vector2 design_size = UI_REFERENCE_SIZE);
    static eng::Vector2 scale_vector(eng::Vector2 value, double scale) { return value * scale; }
    static double scale_float(double value, double scale) { return value * scale; }
    static int scale_int(int value, double scale, int minimum = 0);
    // A design font size on a layout drawn at `scale`: whole pixels, shrinking (never below 9 px)
    // only below the design size, exact from it up.
    static int shrunk_font_size(int size, double scale);

    // The size of the root viewport, (0, 0) outside a tree.
    eng::Vector2 resolve_viewport_size(eng::Vector2 viewport_size) const;
};

}  // namespace game
