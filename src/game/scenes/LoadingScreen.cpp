/*
 * Plays a timed interlude: entering the tree builds or adopts the nodes, styles them, picks a tip
 * and lays everything out; then each frame adds to a clock, turns it into a ratio and draws that
 * ratio until it reaches 1 and the map scene is requested. All node pointers are filled in by the
 * skeleton step, so styling, layout and progress must come after it. Layout maps poster rectangles
 * to window pixels with separate x and y scales and runs again on each window resize. Preview mode
 * stops the clock and shows one fixed state.
 */
#include "game/scenes/LoadingScreen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/scenes/DebugPreviewToggle.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/vfx/LoadingScreenFx.hpp"
#include "game/vfx/PosterArt.hpp"

namespace game {

using eng::Color;
using eng::Control;
using eng::Rect2;
using eng::Vector2;

namespace {

// Frames whose clock lands within this of the end count as having reached it (60 steps of
// 1/60 s add up to a hair under one second).
constexpr double TIME_EPSILON = 1e-9;

// Handed to the child-building helpers as the owner name for this screen.
constexpr const char* OWNER = "LoadingScreen";

// Anchors as fractions of the parent plus pixel offsets, for parts built in code.
void place_frac(Control* c, double l, double t, double r, double b, double ol = 0, double ot = 0, double orr = 0,
                double ob = 0) {
    // Offsets are measured from the anchors, so the four anchors go first and set_offsets then
    // fixes the final edges.
    c->set_anchor(eng::Side::Left, l, true);
    c->set_anchor(eng::Side::Top, t, true);
    c->set_anchor(eng::Side::Right, r, true);
    c->set_anchor(eng::Side::Bottom, b, true);
    c->set_offsets(ol, ot, orr, ob);
}

}  // namespace

// The list must keep at least one entry: entry 0 is the preview text, and the random pick runs up
// to size minus 1.
const std::array<const char*, 3>& LoadingScreen::tips() {
    static const std::array<const char*, 3> t = {"Combina elementos para contrarrestar cada oleada.",
                                                 "Los magos de agua brillan en la Tierra del Fuego.",
                                                 "Reubicar magos entre oleadas puede salvar la defensa."};
    return t;
}

LoadingScreen::LoadingScreen() : eng::Control("LoadingScreen") {}
LoadingScreen::~LoadingScreen() = default;

// The strings are the names the rectangles are registered under, so renaming one also affects
// whatever sets it by name. The effects class is registered here too, since this screen is what
// places it.
void LoadingScreen::register_class(eng::ClassRegistry& reg) {
    reg.add_class<LoadingScreen>("LoadingScreen", "Control")
        .field("progress_rect", &LoadingScreen::progress_rect)
        .field("progress_text_rect", &LoadingScreen::progress_text_rect)
        .field("tip_rect", &LoadingScreen::tip_rect);
    reg.add_class<LoadingScreenFx>("LoadingScreenFx", "Control");
}

// Linear share of LOAD_TIME. Half way, at 0.675 s, it gives 0.5; after 81 steps of 1/60 s the sum
// may fall just short of 1.35, and the epsilon makes that frame return exactly 1.0 instead of
// costing one more frame.
double LoadingScreen::get_ratio() const {
    if (_elapsed + TIME_EPSILON >= LOAD_TIME) return 1.0;
    return eng::clampd(_elapsed / LOAD_TIME, 0.0, 1.0);
}

// ---------------------------------------------------------------- entry

void LoadingScreen::_enter_tree() {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // Nodes first, then styles, since styling works on the pointers set here.
    _ensure_skeleton();
    _style_parts();
    // A preview stays silent; only a real run asks for the menu music.
    if (!_preview && get_tree())
        if (auto* audio = get_tree()->service<AudioManager>("AudioManager")) audio->play_menu_music();
    if (_bar_fill) _bar_fill->set_offset(eng::Side::Right, 0.0);
    // Both ends of the range are inclusive, hence size minus 1: three tips give 0, 1 or 2. It is
    // drawn before the preview state is applied below, because that step reads _tip_index again.
    _tip_index = int(eng::RandomNumberGenerator::global().randi_range(0, int64_t(tips().size()) - 1));
    if (_tip_label) _tip_label->set_text(tips()[size_t(_tip_index)]);
    if (get_tree()) get_tree()->size_changed.connect(this, [this] { _layout_screen(); });
    _layout_screen();
    if (_skeleton.poster) {
        _skeleton.poster->set_scale(Vector2(1, 1));
        _skeleton.poster->set_modulate(Color(1, 1, 1, 1));
    }
    // Set only once nodes and layout exist. A preview flag that was already on takes effect
    // through the call that follows.
    _entered = true;
    _apply_debug_preview_state();
}

// Finds each part in the scene or creates it. Where made is passed, it guards the default
// placement, so parts that came with the scene keep their own anchors. Pointers may stay null,
// which is why the later methods test them one by one.
void LoadingScreen::_ensure_skeleton() {
    set_mouse_filter(eng::MouseFilter::Ignore);
    _skeleton = PosterFrame::ensure(this, OWNER, "PosterWrap", "Background", &PosterArt::loading_poster);
    bool made = false;
    _overlay = ensure_scene_child<Control>(_skeleton.poster_wrap, "Overlay", OWNER);
    // Everything below hangs from the overlay; without it the remaining pointers stay null and the
    // screen runs with the poster and its clock alone.
    if (!_overlay) return;
    _overlay->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _overlay->mouse_filter = eng::MouseFilter::Ignore;
    // The title is written only when no packaged poster is present. Text already given by the
    // scene is kept.
    if (!PosterArt::has_packaged_loading_poster()) {
        _title = ensure_scene_child<eng::Label>(_skeleton.poster_wrap, "Title", OWNER);
        if (_title) {
            _title->mouse_filter = eng::MouseFilter::Ignore;
            _title->horizontal_alignment = eng::HAlign::Center;
            _title->vertical_alignment = eng::VAlign::Center;
            if (_title->get_text().empty()) _title->set_text("GUARDIANES DE LOS ELEMENTOS");
            // A title just added comes after the overlay; taking the overlay's index puts it
            // directly beneath, so the overlay's parts draw over it.
            _skeleton.poster_wrap->move_child(_title, size_t(_overlay->get_index()));
        }
    }

    _progress_wrap = ensure_scene_child<Control>(_overlay, "ProgressWrap", OWNER, &made);
    if (_progress_wrap) {
        _progress_wrap->mouse_filter = eng::MouseFilter::Ignore;
        _bar_back = ensure_scene_child<eng::Panel>(_progress_wrap, "BarBack", OWNER, &made);
        // The mask below spans 0.20 to 0.95 across and 0.38 to 0.70 down, inside this plate's 0.18
        // to 0.97 and 0.30 to 0.78, which leaves the plate visible as a rim. Change the two
        // together.
        if (_bar_back && made) place_frac(_bar_back, 0.18, 0.3, 0.97, 0.78);
        _fill_mask = ensure_scene_child<Control>(_progress_wrap, "FillMask", OWNER, &made);
        if (_fill_mask && made) place_frac(_fill_mask, 0.2, 0.38, 0.95, 0.7);
        if (_fill_mask) {
            // Clipping confines the fill and the layers parented to it to the mask.
            _fill_mask->set_clip_contents(true);
            _fill_mask->mouse_filter = eng::MouseFilter::Ignore;
        }
        _bar_fill = ensure_scene_child<eng::ColorRect>(_fill_mask, "BarFill", OWNER, &made);
        // Both side anchors sit at 0, so the width comes from the right offset alone, and that is
        // what the progress step writes.
        if (_bar_fill && made) place_frac(_bar_fill, 0, 0, 0, 1);
        _bar_glow = ensure_scene_child<eng::ColorRect>(_bar_fill, "BarGlow", OWNER, &made);
        if (_bar_glow && made) place_frac(_bar_glow, 0, 0, 1, 1, 0, -4, 0, 4);
        _top_shine = ensure_scene_child<eng::ColorRect>(_bar_fill, "TopShine", OWNER, &made);
        if (_top_shine && made) place_frac(_top_shine, 0, 0, 1, 0.3);
        _mid_sheen = ensure_scene_child<eng::ColorRect>(_bar_fill, "MidSheen", OWNER, &made);
        if (_mid_sheen && made) place_frac(_mid_sheen, 0, 0.42, 1, 0.58);
        _bottom_shade = ensure_scene_child<eng::ColorRect>(_bar_fill, "BottomShade", OWNER, &made);
        if (_bottom_shade && made) place_frac(_bottom_shade, 0, 0.72, 1, 1);
        _progress_text = ensure_scene_child<eng::Label>(_progress_wrap, "ProgressText", OWNER);
        _shimmer = ensure_scene_child<eng::ColorRect>(_progress_wrap, "Shimmer", OWNER, &made);
        // With all anchors at 0 these offsets are plain pixels: 60 wide and 36 high, from y 52 to
        // 88. Later only x is moved.
        if (_shimmer && made) place_frac(_shimmer, 0, 0, 0, 0, 0, 52, 60, 88);
    }
    _tip_panel = ensure_scene_child<eng::Panel>(_overlay, "TipPanel", OWNER);
    _tip_label = ensure_scene_child<eng::Label>(_tip_panel, "TipLabel", OWNER, &made);
    if (_tip_label && made) _tip_label->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect, 6);
    _fx = ensure_scene_child<LoadingScreenFx>(_overlay, "FxOverlay", OWNER, &made);
    if (_fx) {
        _fx->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
        _fx->mouse_filter = eng::MouseFilter::Ignore;
    }
}

// Plate styles are added only where the scene has set no override of its own; the layer colours
// and text settings are written regardless.
void LoadingScreen::_style_parts() {
    if (_bar_back && !_bar_back->has_theme_stylebox_override("panel")) {
        _bar_back->add_theme_stylebox_override("panel",
                                               framed_box(Color(0.05, 0.03, 0.06, 0.9), 2, Color(0.9, 0.68, 0.3, 0.95), 10));
    }
    if (_bar_glow) _bar_glow->set_color(Color(1.0, 0.6, 0.16, 0.35));
    if (_top_shine) _top_shine->set_color(Color(1.0, 0.93, 0.7, 0.55));
    if (_mid_sheen) _mid_sheen->set_color(Color(1.0, 0.78, 0.3, 0.9));
    if (_bottom_shade) _bottom_shade->set_color(Color(0.55, 0.24, 0.05, 0.7));
    if (_shimmer) _shimmer->set_color(Color(1, 1, 1, 1));
    if (_progress_text) {
        _progress_text->horizontal_alignment = eng::HAlign::Center;
        _progress_text->vertical_alignment = eng::VAlign::Center;
        style_text(_progress_text, 15, Color::from_hex("FFE7AA"), 2, Color(0.08, 0.05, 0.02, 0.95));
    }
    if (_tip_panel && !_tip_panel->has_theme_stylebox_override("panel")) {
        _tip_panel->add_theme_stylebox_override("panel",
                                                framed_box(Color(0.08, 0.05, 0.03, 0.88), 2, Color(0.95, 0.74, 0.32, 0.9), 12));
    }
    if (_tip_label) {
        _tip_label->set_autowrap_mode(eng::AutowrapMode::Word);
        _tip_label->horizontal_alignment = eng::HAlign::Center;
        _tip_label->vertical_alignment = eng::VAlign::Center;
        _tip_label->add_theme_color_override("font_color", Color::from_hex("FFF2DA"));
        _tip_label->add_theme_font_size_override("font_size", 14);
    }
}

// ---------------------------------------------------------------- layout

void LoadingScreen::refresh_layout() { _layout_screen(); }

// Turns a poster rectangle into parent pixels. At a 1920x1080 window sx is 1.25 and sy about
// 1.055, so progress_rect (368, 760, 798, 130) lands near (460, 801.6) with size 997.5 by 137.1.
void LoadingScreen::_apply_rect(Control* c, const Rect2& r, double sx, double sy) {
    if (!c) return;
    anchor_top_left(c);
    double left = r.position.x * sx, top = r.position.y * sy;
    c->set_offsets(left, top, left + r.size.x * sx, top + r.size.y * sy);
    c->set_custom_minimum_size(Vector2(r.size.x * sx, r.size.y * sy));
}

// Same mapping for a child whose rectangle is given in poster space: the parent's offsets are
// subtracted to make it local. At 1920x1080 the text's left edge is 721 * 1.25 = 901.25, less the
// block's 460, giving 441.25. This counts on a parent anchored top left that already has its
// offsets.
void LoadingScreen::_apply_absolute_rect_to_child(Control* c, const Rect2& r, double sx, double sy) {
    if (!c) return;
    anchor_top_left(c);
    auto* parent = dynamic_cast<Control*>(c->get_parent());
    double pl = parent ? parent->get_offset(eng::Side::Left) : 0.0;
    double pt = parent ? parent->get_offset(eng::Side::Top) : 0.0;
    double left = r.position.x * sx - pl, top = r.position.y * sy - pt;
    c->set_offsets(left, top, left + r.size.x * sx, top + r.size.y * sy);
    c->set_custom_minimum_size(Vector2(r.size.x * sx, r.size.y * sy));
}

void LoadingScreen::_layout_screen() {
    if (!get_tree() || !_skeleton.poster_wrap) return;
    Vector2 vp = get_tree()->get_viewport_size();
    // The floor of 320x240 keeps the scales above zero for a tiny or empty window.
    Vector2 P(std::max(320.0, vp.x), std::max(240.0, vp.y));
    double sx = P.x / LOADING_DESIGN_SIZE.x, sy = P.y / LOADING_DESIGN_SIZE.y;
    // Only the uniform fit is clamped, to 0.62 through 2.4; it drives the text and the frame.
    // Rectangles use the raw sx and sy and so keep their place on the stretched poster.
    double fit = eng::clampd(std::min(sx, sy), LOADING_SCALE_MIN, LOADING_SCALE_MAX);
    Vector2 whole(std::round(P.x), std::round(P.y));

    _skeleton.place(Rect2(0, 0, whole.x, whole.y), P, fit);
    if (_skeleton.poster) _skeleton.poster->set_pivot_offset(P * 0.5);
    if (_title) {
        _apply_rect(_title, Rect2(268, 606, 1000, 80), sx, sy);
        style_text(_title, int(std::lround(50 * fit)), Color::from_hex("FFD98A"), std::max(2, int(std::lround(6 * fit))),
                   Color(0.16, 0.06, 0.02, 1.0));
    }
    _apply_rect(_progress_wrap, progress_rect, sx, sy);
    _apply_rect(_tip_panel, tip_rect, sx, sy);
    // Must follow the placing of _progress_wrap, whose fresh offsets it reads.
    _apply_absolute_rect_to_child(_progress_text, progress_text_rect, sx, sy);
}

// ---------------------------------------------------------------- progress

void LoadingScreen::_apply_progress_visuals(double ratio, bool animated) {
    double fill_w = 0.0;
    if (_bar_fill && _fill_mask) {
        // With the anchors set here and the block at its 798 design width, the mask is 598.5 wide
        // and a ratio of 0.76 gives a fill of about 454.9.
        fill_w = std::max(0.0, _fill_mask->get_size().x * ratio);
        // Pins the right anchor to 0 even if the scene gave another, so that the offset equals the
        // width. Top and bottom offsets are passed back unchanged.
        _bar_fill->set_anchor(eng::Side::Right, 0.0, true);
        _bar_fill->set_offsets(0.0, _bar_fill->get_offset(eng::Side::Top), fill_w, _bar_fill->get_offset(eng::Side::Bottom));
        _bar_fill->set_color(Color(1.0, 0.64, 0.12, 0.0));  // seen only through its children
    }
    if (_shimmer && _progress_wrap) {
        double sw = _shimmer->get_size().x;
        // 0.2 is the mask's left edge within the block, so it must match the FillMask anchor. The
        // shimmer trails the fill's end by 35 % of its own width, 21 px at 60; the max holds it at
        // the start while the fill is still shorter than that.
        double x = 0.2 * _progress_wrap->get_size().x + std::max(0.0, fill_w - 0.35 * sw);
        _shimmer->set_position(Vector2(x, _shimmer->get_position().y));
        // Animated alpha swings between 0.06 and 0.30; the still picture uses a fixed 0.28 so that
        // it does not depend on the clock.
        double a = animated ? 0.18 + 0.12 * std::sin(8.0 * _effect_time) : 0.28;
        _shimmer->set_modulate(Color(1.0, 0.76, 0.22, a));
    }
    if (_skeleton.poster) {
        _skeleton.poster->set_scale(Vector2(1, 1));
        double a = animated ? 0.985 + 0.015 * std::sin(0.9 * _effect_time) : 1.0;
        _skeleton.poster->set_modulate(Color(1, 1, 1, a));
    }
    if (_fx) _fx->set_progress_ratio(ratio);
}

void LoadingScreen::_process(double delta) {
    // Preview freezes both clocks, so it can never open the map, and after the request no further
    // frame may ask again.
    if (_preview || _switched) return;
    _elapsed += delta;
    _effect_time += delta;
    double ratio = get_ratio();
    _apply_progress_visuals(ratio, true);
    if (ratio >= 1.0 && get_tree()) {
        _switched = true;  // one request; the switch happens at the end of this frame
        get_tree()->change_scene(ScenePaths::MAP);
    }
}

// ---------------------------------------------------------------- preview

void LoadingScreen::set_debug_preview_mode(bool enabled) {
    // The third argument is true only once the nodes are built and the screen is in a tree.
    toggle_debug_preview(_preview, enabled, _entered && get_tree(), [this] { _apply_debug_preview_state(); },
                         [this] { _layout_screen(); });
}

void LoadingScreen::_apply_debug_preview_state() {
    // These parts show in preview only. In a real run the shimmer and the effects layer carry the
    // progress.
    for (Control* c : std::initializer_list<Control*>{_progress_text, _bar_back, _bar_glow, _top_shine, _mid_sheen,
                                                      _bottom_shade, _tip_panel})
        if (c) c->set_visible(_preview);
    if (_fx) _fx->set_debug_preview_mode(_preview);
    // The preview always takes tip 0, so its picture is the same each time; leaving it brings back
    // the tip drawn on entry.
    if (_tip_label) _tip_label->set_text(tips()[_preview ? 0 : size_t(_tip_index)]);
    // The text is fixed, so it has to be changed along with PREVIEW_RATIO.
    if (_progress_text) _progress_text->set_text(_preview ? "76%" : "0%");
    if (_preview) {
        _apply_progress_visuals(PREVIEW_RATIO, false);
    } else {
        // A still start state; in a running scene the next _process draws over it with the real
        // ratio.
        _apply_progress_visuals(0.0, false);
    }
}

}  // namespace game
