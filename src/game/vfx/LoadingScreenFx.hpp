// LoadingScreenFx: the live effects over the loading screen's poster: torches and crystals, three
// element orbs, a bloom behind the logo, slanted magic rain, drifting particles and a spark that
// runs along the loading band with the progress. The clock moves on every second frame by twice
// the frame time; a preview freezes it at 0. Ignores the pointer; keeps no particle state.
#pragma once

#include "engine/ui/Control.hpp"

namespace eng {
class Canvas;
}

namespace game {

class LoadingScreenFx : public eng::Control {
public:
    LoadingScreenFx() : LoadingScreenFx("FxOverlay") {}
    explicit LoadingScreenFx(std::string name);
    const char* class_name() const override { return "LoadingScreenFx"; }

    // Clamped to 0..1.
    void set_progress_ratio(double ratio);
    double get_progress_ratio() const { return progress_ratio_; }
    // Frozen while set; setting it (either way) puts the clock back to 0.
    void set_debug_preview_mode(bool enabled);
    bool is_debug_preview_mode() const { return preview_; }
    double clock() const { return t_; }
    // Redraw requests so far (a frame that advances the clock, or a new progress ratio).
    int redraw_requests() const { return redraws_; }

    // The band the spark runs along, in layer pixels (landscape when w >= h).
    static eng::Rect2 spark_band(const eng::Vector2& size);
    eng::Vector2 spark_point() const;

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw(eng::Canvas& c) override;

private:
    void _draw_orb_glow(eng::Canvas& c, const eng::Vector2& center, const eng::Color& color, double r,
                        double phase) const;
    void _draw_logo_bloom(eng::Canvas& c) const;
    void _draw_magic_rain(eng::Canvas& c) const;
    void _draw_particles(eng::Canvas& c) const;
    void _draw_progress_spark(eng::Canvas& c) const;
    bool landscape() const { return get_size().x >= get_size().y; }

    double t_ = 0.0;
    double progress_ratio_ = 0.0;
    bool preview_ = false;
    bool odd_frame_ = false;
    int redraws_ = 0;
};

}  // namespace game
