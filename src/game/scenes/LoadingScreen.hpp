// LoadingScreen: stands between the main menu and the stage map for a fixed 1.35 s, then opens
// the map by itself. It loads nothing: a poster stretched over the whole window, a progress that
// runs linearly from 0 to 1, shown through the shimmer and the effects layer, and a random tip.
// The bar block, its percentage text and the tip panel are placed from exported rectangles of
// the poster's 1536x1024 space; the layout editor previews the screen frozen at 76 %.
// Root of scenes/LoadingScreen; the scene gives the skeleton, missing nodes are built here.
#pragma once

#include <array>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/ui/Control.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/PosterFrame.hpp"

namespace eng {
class ClassRegistry;
class ColorRect;
class Label;
class Panel;
class TextureRect;
}  // namespace eng

namespace game {

class LoadingScreenFx;

class LoadingScreen : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::LOADING_SCREEN;
    static constexpr double LOAD_TIME = 1.35;  // seconds
    static constexpr eng::Vector2 LOADING_DESIGN_SIZE{1536.0, 1024.0};
    static constexpr double LOADING_SCALE_MIN = 0.62;
    static constexpr double LOADING_SCALE_MAX = 2.4;
    static constexpr double PREVIEW_RATIO = 0.76;
    static const std::array<const char*, 3>& tips();

    LoadingScreen();
    ~LoadingScreen() override;
    const char* class_name() const override { return "LoadingScreen"; }
    static void register_class(eng::ClassRegistry& reg);

    // ---- exported design rectangles (poster pixels) ----
    eng::Rect2 progress_rect{368, 760, 798, 130};
    eng::Rect2 progress_text_rect{721, 900, 92, 18};  // poster coordinates, though a child of the bar block
    eng::Rect2 tip_rect{-320, -120, 220, 40};          // off the poster by default

    void refresh_layout();
    void set_debug_preview_mode(bool enabled);
    bool is_debug_preview_mode() const { return _preview; }
    double get_elapsed() const { return _elapsed; }
    double get_ratio() const;
    bool has_switched() const { return _switched; }

    eng::Control* progress_wrap() const { return _progress_wrap; }
    eng::Control* fill_mask() const { return _fill_mask; }
    eng::ColorRect* bar_fill() const { return _bar_fill; }
    eng::ColorRect* shimmer() const { return _shimmer; }
    eng::Label* progress_text() const { return _progress_text; }
    eng::Panel* tip_panel() const { return _tip_panel; }
    eng::Label* tip_label() const { return _tip_label; }
    eng::TextureRect* poster() const { return _skeleton.poster; }
    eng::Control* poster_wrap() const { return _skeleton.poster_wrap; }
    eng::ColorRect* shadow() const { return _skeleton.shadow; }
    LoadingScreenFx* fx() const { return _fx; }

    void _enter_tree() override;
    void _process(double delta) override;

private:
    void _ensure_skeleton();
    void _layout_screen();
    void _apply_rect(eng::Control* c, const eng::Rect2& r, double sx, double sy);
    void _apply_absolute_rect_to_child(eng::Control* c, const eng::Rect2& r, double sx, double sy);
    void _apply_progress_visuals(double ratio, bool animated);
    void _apply_debug_preview_state();
    void _style_parts();

    double _elapsed = 0.0;      // seconds since entry, drives the progress
    double _effect_time = 0.0;  // seconds, drives the shimmer and the poster pulse
    bool _preview = false;
    bool _entered = false;
    bool _switched = false;
    int _tip_index = 0;

    PosterFrame _skeleton;  // CenterWrap, PosterWrap, PosterShadow, Background
    eng::Label* _title = nullptr;  // only over the generated poster
    eng::Control* _overlay = nullptr;
    eng::Control* _progress_wrap = nullptr;
    eng::Panel* _bar_back = nullptr;
    eng::Control* _fill_mask = nullptr;
    eng::ColorRect* _bar_fill = nullptr;
    eng::ColorRect* _bar_glow = nullptr;
    eng::ColorRect* _top_shine = nullptr;
    eng::ColorRect* _mid_sheen = nullptr;
    eng::ColorRect* _bottom_shade = nullptr;
    eng::Label* _progress_text = nullptr;
    eng::ColorRect* _shimmer = nullptr;
    eng::Panel* _tip_panel = nullptr;
    eng::Label* _tip_label = nullptr;
    LoadingScreenFx* _fx = nullptr;
};

}  // namespace game
