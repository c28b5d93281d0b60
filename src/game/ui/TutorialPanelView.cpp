// TutorialPanel: the node tree and its look, layout presets, the spotlight glide, the portrait
// pulse, the input rule and the typing blip.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioServer.hpp"
#include "engine/audio/AudioStreamPCM.hpp"
#include "engine/audio/AudioStreamPlayer.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/SpotlightOverlay.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/DarkMagePortrait.hpp"
#include "game/ui/TutorialPanel.hpp"
#include "game/ui/TutorialStep.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Side;
using eng::Vector2;

namespace {

// The dark mage's palette.
const Color BOX_FILL = Color::from_hex("140E22").with_alpha(0.95);
const Color BOX_GLOW = Color::from_hex("5A2DB8").with_alpha(0.55);
const Color NAME_COLOR = Color::from_hex("D8C4FF");
const Color TEXT_COLOR = Color::from_hex("F4F0FF");
const Color BUTTON_FILL = Color::from_hex("5B2FC9");
const Color BUTTON_HOVER = Color::from_hex("6F43E0");
const Color BUTTON_PRESSED = Color::from_hex("472399");
const Color BUTTON_DISABLED = Color::from_hex("2C2345");
const Color BUTTON_BORDER = Color::from_hex("B896FF");

// Design pixels `v` at the panel's scale `k` (1 from the design size up), whole pixels.
double px(double v, double k) { return k == 1.0 ? v : std::round(v * k); }
int line_px(int width, double k) { return k == 1.0 ? width : std::max(1, int(std::lround(width * k))); }

std::shared_ptr<eng::StyleBoxFlat> button_style(const Color& fill, const Color& border, double k) {
    auto s = framed_box(fill, 2, border, int(px(14, k)));
    s->set_content_margin(0, px(18, k));
    s->set_content_margin(2, px(18, k));
    s->set_content_margin(1, px(6, k));
    s->set_content_margin(3, px(6, k));
    return s;
}

std::shared_ptr<eng::StyleBoxFlat> box_style(double k) {
    auto s = framed_box(BOX_FILL, 3, DarkMagePortrait::VIOLET, int(px(24, k)), BOX_GLOW, int(px(22, k)));
    s->set_border_color_side(1, DarkMagePortrait::GOLD.with_alpha(0.85));
    s->set_shadow_offset({0, px(6, k)});
    return s;
}

void style_next_button(eng::Button* b, double k) {
    b->add_theme_stylebox_override("normal", button_style(BUTTON_FILL, BUTTON_BORDER, k));
    b->add_theme_stylebox_override("hover", button_style(BUTTON_HOVER, BUTTON_BORDER, k));
    b->add_theme_stylebox_override("pressed", button_style(BUTTON_PRESSED, BUTTON_BORDER, k));
    b->add_theme_stylebox_override("disabled", button_style(BUTTON_DISABLED, BUTTON_BORDER.with_alpha(0.35), k));
    b->add_theme_constant_override("outline_size", line_px(2, k));
}

double area_covered(const Rect2& f, const std::vector<Rect2>& regions) {
    double area = 0.0;
    for (const Rect2& r : regions)
        if (r.intersects(f)) area += std::max(0.0, r.intersection(f).area());
    return area;
}

// The decorative line under the box's top edge: a gold rule fading out to the right, with a
// small diamond at its start.
void draw_decor(eng::Canvas& c, const Vector2& size) {
    double mid = size.y * 0.5;
    double w = std::max(0.0, size.x);
    if (w < 4) return;
    std::vector<Vector2> pts = {Vector2(10, mid - 1.5), Vector2(w, mid - 0.5), Vector2(w, mid + 0.5),
                                Vector2(10, mid + 1.5)};
    constexpr Color gold = DarkMagePortrait::GOLD;
    std::vector<Color> cols = {gold, gold.with_alpha(0.0), gold.with_alpha(0.0), gold};
    c.draw_polygon(pts, cols);
    double d = std::min(6.0, size.y * 0.5 + 1);
    c.draw_colored_polygon({Vector2(0, mid), Vector2(d, mid - d), Vector2(2 * d, mid), Vector2(d, mid + d)},
                           gold);
}

// The box's button. During an action wait a press in an allowed region belongs to what lies
// under the panel, so the button does not pick it up there either (the input rule let it pass).
class NextButton : public eng::Button {
public:
    explicit NextButton(const TutorialPanel* panel)
        : eng::Button("NextButton", TutorialPanel::NEXT_TEXT), _panel(panel) {}
    bool has_point(const Vector2& local) const override {
        if (_panel->is_waiting_for_action() && _panel->is_in_allowed_region(get_screen_rect().position + local))
            return false;
        return eng::Button::has_point(local);
    }

private:
    const TutorialPanel* _panel;
};

}  // namespace

const std::map<std::string, TutorialLayoutPreset>& TutorialPanel::PANEL_LAYOUTS() {
    static const std::map<std::string, TutorialLayoutPreset> presets = {
        {"default",
         {0.7, 1.0, 48, -8, -48, -34, 32, -74, 262, 190, 292, 18, -34, 28, 286, 30, -34, -24, 48, 48, 180, 260, 72,
          30}},
        {"combat_compact",
         {0.44, 0.72, 132, 0, -132, 0, 18, -48, 176, 132, 188, 16, -28, 24, 184, 24, -28, -18, 36, 30, 92, 220, 58,
          24}},
    };
    return presets;
}

// ---------------------------------------------------------------- nodes

void TutorialPanel::_build_nodes() {
    auto root = std::make_unique<eng::Control>("UIRoot");
    fill_parent_ignoring_pointer(root.get());
    _ui_root = add_child(std::move(root));

    auto bg = std::make_unique<eng::ColorRect>("BackgroundRect", Color::from_hex("0A0614").with_alpha(0.14));
    fill_parent_ignoring_pointer(bg.get());
    _background = _ui_root->add_child(std::move(bg));

    auto spot = std::make_unique<eng::SpotlightOverlay>("SpotlightRect");
    spot->dim_color = Color::from_hex("05020C").with_alpha(0.64);
    spot->softness = 34.0;
    spot->set_visible(false);
    eng::SpotlightOverlay* spot_ptr = spot.get();
    // A thin gold ring on the circle's edge draws the eye to it.
    spot->draw_callback = [spot_ptr](eng::Canvas& c) {
        double r = spot_ptr->radius;
        if (!std::isfinite(r) || r < 4) return;
        eng::Transform2D saved = c.get_transform();
        c.set_transform(eng::Transform2D());
        c.draw_ring(spot_ptr->center, r + 1, r + 4, DarkMagePortrait::GOLD.with_alpha(0.7), 96);
        c.draw_ring(spot_ptr->center, r + 4, r + 12, DarkMagePortrait::GOLD.with_alpha(0.16), 96);
        c.set_transform(saved);
    };
    _spotlight = _ui_root->add_child(std::move(spot));

    auto box = std::make_unique<eng::Panel>("Panel");
    box->add_theme_stylebox_override("panel", box_style(1.0));
    box->set_anchor(Side::Left, 0.0, true);
    box->set_anchor(Side::Right, 1.0, true);
    // The input rule takes every press on the box that is the panel's; the rest (inside an
    // allowed region) must reach the screen's controls below.
    box->set_mouse_filter(eng::MouseFilter::Ignore);
    _box = _ui_root->add_child(std::move(box));

    auto portrait = std::make_unique<eng::TextureRect>("PortraitRect");
    portrait->set_expand_mode(eng::ExpandMode::IgnoreSize);
    portrait->set_stretch_mode(eng::StretchMode::KeepAspectCentered);
    portrait->set_mouse_filter(eng::MouseFilter::Ignore);
    _portrait = _box->add_child(std::move(portrait));

    auto decor = std::make_unique<eng::Control>("DecorTopLine");
    decor->set_mouse_filter(eng::MouseFilter::Ignore);
    decor->set_anchor(Side::Right, 1.0, true);
    eng::Control* decor_ptr = decor.get();
    decor->draw_callback = [decor_ptr](eng::Canvas& c) { draw_decor(c, decor_ptr->get_size()); };
    _decor = _box->add_child(std::move(decor));

    auto column = std::make_unique<eng::VBoxContainer>("VBoxContainer");
    column->set_anchor(Side::Right, 1.0, true);
    column->set_anchor(Side::Bottom, 1.0, true);
    column->set_mouse_filter(eng::MouseFilter::Ignore);
    column->add_theme_constant_override("separation", 6);
    _column = _box->add_child(std::move(column));

    auto name = std::make_unique<eng::Label>("NameLabel");
    name->add_theme_color_override("font_color", NAME_COLOR);
    name->add_theme_color_override("font_outline_color", DarkMagePortrait::INK);
    name->add_theme_constant_override("outline_size", 4);
    name->set_mouse_filter(eng::MouseFilter::Ignore);
    _name_label = _column->add_child(std::move(name));

    auto msg = std::make_unique<eng::RichTextLabel>("MessageLabel");
    msg->add_theme_color_override("default_color", TEXT_COLOR);
    msg->add_theme_color_override("font_color", TEXT_COLOR);
    msg->add_theme_color_override("font_outline_color", DarkMagePortrait::INK);
    msg->add_theme_constant_override("outline_size", 3);
    msg->add_theme_constant_override("line_separation", 4);
    msg->size_flags_vertical = eng::SizeFlags::EXPAND_FILL;
    msg->set_mouse_filter(eng::MouseFilter::Ignore);
    _message_label = _column->add_child(std::move(msg));

    auto next = std::make_unique<NextButton>(this);
    style_next_button(next.get(), 1.0);
    next->add_theme_color_override("font_color", TEXT_COLOR);
    next->add_theme_color_override("font_hover_color", Color(1, 1, 1, 1));
    next->add_theme_color_override("font_disabled_color", NAME_COLOR.with_alpha(0.7));
    next->add_theme_color_override("font_outline_color", DarkMagePortrait::INK);
    next->size_flags_horizontal = eng::SizeFlags::SHRINK_END;
    _next_button = _column->add_child(std::move(next));
}

void TutorialPanel::_ready() {
    if (_ready_done) return;
    _ready_done = true;
    // 1. Keep running while the tree is paused.
    set_process_mode(eng::ProcessMode::Always);
    set_process_input(true);
    // 2. Layout.
    _apply_layout_preset();
    _take_rest_position();
    _apply_portrait_base();
    // 3. Button, timer and voice.
    _next_button->pressed.connect(this, [this] { _on_next(); });
    _ensure_voice_player();
    // 4. The spotlight starts at the screen centre.
    _set_spotlight(get_tree() ? get_tree()->get_viewport_size() * 0.5 : Vector2(768, 512), DEFAULT_SPOTLIGHT_RADIUS);
    // 5. What is shown before the first step.
    _name_label->set_text("");
    _message_label->set_text("");
    _message_label->set_visible_characters(-1);
    _portrait->set_texture(nullptr);
    _ui_root->set_modulate(Color(1, 1, 1, 1));
    _box->set_position(_box_rest);
    _next_button->set_text(NEXT_TEXT);
    _allowed_regions.clear();
    _spotlight->set_visible(false);

    if (_start_pending) _begin_sequence();
}

void TutorialPanel::_set_button_enabled(bool enabled) { _next_button->set_disabled(!enabled); }

// ---------------------------------------------------------------- layout presets

void TutorialPanel::set_layout_preset(const std::string& preset_name) {
    _preset_name = PANEL_LAYOUTS().count(preset_name) ? preset_name : DEFAULT_PRESET;
    if (!_ready_done) return;
    if (_place_tween) _place_tween->kill();
    _place_tween.reset();
    _box_shift = 0.0;
    _apply_layout_preset();
    _take_rest_position();
    _apply_portrait_base();
}

// The preset's pixels are design pixels: below the 1536x1024 design size the whole box (edges,
// portrait, fonts, button, corners) shrinks with the window's UI scale, so it keeps the look it
// has at the design size instead of crowding a smaller window; from the design size up it is
// drawn as given.
double TutorialPanel::_layout_scale() const {
    if (!get_tree()) return 1.0;
    return DisplayProfile::ui_scale_for(get_tree()->get_viewport_size(), DisplayProfile::UI_REFERENCE_SIZE,
                                        UI_SCALE_MIN, 1.0);
}

void TutorialPanel::_apply_layout_preset() {
    const TutorialLayoutPreset& p = PANEL_LAYOUTS().at(_preset_name);
    const double k = _ui_scale = _layout_scale();
    auto e = [k](double v) { return px(v, k); };
    _ui_root->update_layout();  // the window may just have changed size
    _box->add_theme_stylebox_override("panel", box_style(k));
    _box->set_anchor(Side::Top, p.panel_anchor_top, true);
    _box->set_anchor(Side::Bottom, p.panel_anchor_bottom, true);
    const double left = e(p.panel_offset_left), top = e(p.panel_offset_top), right = e(p.panel_offset_right),
                 bottom = e(p.panel_offset_bottom);
    _box->set_offsets(left, top, right, bottom);
    _portrait->set_offsets(e(p.portrait_left), e(p.portrait_top), e(p.portrait_right), e(p.portrait_bottom));
    _decor->set_offsets(e(p.decor_left), e(p.decor_top), e(p.decor_right), e(p.decor_bottom));
    const double vbox_top = e(p.vbox_top), vbox_bottom = e(p.vbox_bottom);
    _column->set_offsets(e(p.vbox_left), vbox_top, e(p.vbox_right), vbox_bottom);
    _column->add_theme_constant_override("separation", int(e(6)));
    _name_label->add_theme_font_size_override("font_size", DisplayProfile::shrunk_font_size(p.name_font_size, k));
    _name_label->add_theme_constant_override("outline_size", line_px(4, k));
    _message_label->add_theme_font_size_override("font_size", DisplayProfile::shrunk_font_size(p.message_font_size, k));
    _message_label->add_theme_constant_override("outline_size", line_px(3, k));
    _message_label->add_theme_constant_override("line_separation", int(e(4)));
    _message_label->set_custom_minimum_size({0, e(p.message_min_height)});
    style_next_button(_next_button, k);
    _next_button->set_custom_minimum_size({e(p.next_button_width), e(p.next_button_height)});
    _next_button->add_theme_font_size_override("font_size", DisplayProfile::shrunk_font_size(p.next_button_font_size, k));
    _box->update_layout();
    // Room for the tallest line of the sequence, wrapped at the column's width, so no line runs
    // under the button (one height for the whole tutorial: the box does not jump between lines).
    const double tallest = _tallest_line_height();
    if (tallest > _message_label->get_size().y + 0.5) {
        _message_label->set_custom_minimum_size({0, std::max(e(p.message_min_height), tallest)});
        _box->update_layout();
    }
    // At the default preset's large fonts the column needs more height than the box gives; the
    // box then grows upwards, so the button never hangs below it (or off the screen).
    double need = _column->get_combined_minimum_size().y;
    double have = _box->get_size().y - vbox_top + vbox_bottom;
    if (need > have + 0.5) _box->set_offsets(left, top - std::ceil(need - have), right, bottom);
}

// The wrapped height of the sequence's longest line at the line label's current width (0
// before any step is known).
double TutorialPanel::_tallest_line_height() {
    if (_steps.empty() || _message_label->get_size().x < 1.0) return 0.0;
    const std::string shown = _message_label->get_text();
    const int visible = _message_label->visible_characters;
    double tallest = 0.0;
    for (const eng::Dictionary& step : _steps)
        for (const std::string& line : TutorialStep::from_dictionary(step).shown_lines()) {
            _message_label->set_text(line);
            tallest = std::max(tallest, _message_label->get_content_height());
        }
    _message_label->set_text(shown);
    _message_label->set_visible_characters(visible);
    return std::ceil(tallest);
}

// A new window size: the preset is laid out again at the new scale, the rest position taken
// anew and the box put straight where it belongs there (the owners move their guidance after).
void TutorialPanel::_notification_resized() {
    if (!_ready_done) return;
    if (_place_tween) _place_tween->kill();
    _place_tween.reset();
    _apply_layout_preset();
    _take_rest_position();
    _portrait->set_pivot_offset(_portrait->get_size() * 0.5);
    // The entrance ends on the rest position and the exit only fades: both keep the box.
    if (!_started || _transition) return;
    _box_shift = _guidance_clear_shift();
    _box->set_position(_box_rest + Vector2(0, _box_shift));
}

void TutorialPanel::_take_rest_position() { _box_rest = _box->get_position(); }

void TutorialPanel::_apply_portrait_base() {
    _portrait->set_pivot_offset(_portrait->get_size() * 0.5);
    _portrait->set_scale({_portrait_base_scale, _portrait_base_scale});
}

void TutorialPanel::set_portrait_scale(double scale_value) {
    _portrait_base_scale = std::isfinite(scale_value) ? std::max(0.1, scale_value) : 1.0;
    if (_ready_done) _portrait->set_scale({_portrait_base_scale, _portrait_base_scale});
}

void TutorialPanel::_show_speaker(const std::string& name, const eng::TextureRef& portrait) {
    _name_label->set_text(name);
    _portrait->set_texture(portrait);
}

// ---------------------------------------------------------------- spotlight

bool TutorialPanel::is_spotlight_visible() const { return _spotlight->is_visible(); }

eng::Node2D* TutorialPanel::get_spotlight_target() const {
    eng::Node* n = _target_node_id ? eng::Node::from_instance_id(_target_node_id) : nullptr;
    return dynamic_cast<eng::Node2D*>(n);
}

void TutorialPanel::_set_spotlight(const Vector2& center, double radius) {
    _spot_center = center;
    _spot_radius = radius;
    _spotlight->set_center(center);
    _spotlight->set_radius(radius);
}

void TutorialPanel::move_spotlight(eng::Node2D* to_node, double radius) {
    if (!to_node || to_node->is_queued_for_deletion() || !to_node->is_inside_tree() || !get_tree()) return;
    _target_node_id = to_node->get_instance_id();
    _spotlight->set_visible(true);
    Vector2 target = eng::canvas_to_screen(to_node).xform(to_node->get_global_position());
    if (!std::isfinite(radius) || radius < 0) radius = DEFAULT_SPOTLIGHT_RADIUS;
    _spot_goal_center = target;
    _spot_goal_radius = radius;

    if (_glide_tween) _glide_tween->kill();
    _glide_tween = get_tree()->create_tween(this);
    _glide_tween->set_pause_mode(eng::TweenPauseMode::Process);
    _glide_tween->set_parallel(true);
    _glide_tween
        ->tween_method<Vector2>([this](const Vector2& c) { _set_spotlight(c, _spot_radius); }, _spot_center, target,
                                SPOTLIGHT_GLIDE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
    _glide_tween
        ->tween_method<double>([this](const double& r) { _set_spotlight(_spot_center, r); }, _spot_radius, radius,
                               SPOTLIGHT_GLIDE_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
}

void TutorialPanel::clear_spotlight() {
    _target_node_id = 0;
    if (_glide_tween) _glide_tween->kill();
    _glide_tween.reset();
    _spotlight->set_visible(false);
}

// ---------------------------------------------------------------- allowed regions and input

void TutorialPanel::set_blocking_enabled(bool enabled) { _blocking = enabled; }

void TutorialPanel::set_allowed_input_regions(const eng::Array& regions) {
    _allowed_regions.clear();
    for (const auto& r : regions)
        if (r.is_rect2()) _allowed_regions.push_back(r.as_rect2());
}

void TutorialPanel::set_allowed_input_regions(const std::vector<Rect2>& regions) { _allowed_regions = regions; }

void TutorialPanel::clear_allowed_input_regions() { _allowed_regions.clear(); }

void TutorialPanel::clear_guidance() {
    clear_spotlight();
    clear_allowed_input_regions();
}

bool TutorialPanel::_panel_visible() const { return is_visible() && _ui_root->is_visible(); }

Rect2 TutorialPanel::get_box_screen_rect() const { return _box->get_screen_rect(); }

bool TutorialPanel::is_in_allowed_region(const Vector2& screen_point) const {
    for (const Rect2& r : _allowed_regions)
        if (r.has_point(screen_point)) return true;
    return false;
}

bool TutorialPanel::_input(const eng::InputEvent& ev) {
    // Only presses count; releases, motion, other buttons and keys pass untouched.
    if (!ev.is_press() || !_panel_visible()) return false;
    // While an action is awaited an allowed region is what the player is asked to press, and a
    // box tap does nothing: the region wins over the box, which may still cover part of it (on a
    // short screen, or while the box moves off it). While lines show, the box pages as ever.
    if (!_awaited_action.empty() && is_in_allowed_region(ev.position)) return false;
    if (get_box_screen_rect().has_point(ev.position)) {
        _on_next();
        return true;
    }
    // The listed rectangles let presses through in a dialogue step too (the shop lets the player
    // try the + it shows while the lines are read).
    if (is_in_allowed_region(ev.position)) return false;
    return _blocking;
}

// ---------------------------------------------------------------- box placement

// The box and the portrait that juts out of it, in window pixels, with the box `shift` px
// below its rest position.
Rect2 TutorialPanel::_box_footprint(double shift) const {
    const Rect2 box = _box->get_screen_rect();
    const Vector2 rest = box.position - (_box->get_position() - _box_rest) + Vector2(0, shift);
    Rect2 out(rest, box.size);
    if (_portrait->is_visible()) {
        const Rect2 p = _portrait->get_screen_rect();
        out = out.merge(Rect2(p.position - box.position + rest, p.size));
    }
    return out;
}

void TutorialPanel::set_keep_clear_regions(const std::vector<Rect2>& regions) { _keep_clear = regions; }

// 0 (the rest position) unless the box there covers an allowed region or the middle of the
// spotlight. Then the box goes where it covers the least of those, and among such places the
// least of the owner's keep-clear regions (a screen's top bar), nearest to the mirror of the
// rest position in the other half of the window. The places tried: that mirror, the top edge,
// and just above or just below each region.
double TutorialPanel::_guidance_clear_shift() const {
    std::vector<Rect2> focus = _allowed_regions;
    if (_spotlight->is_visible()) {
        const double half = std::max(8.0, _spot_goal_radius * 0.5);
        focus.emplace_back(_spot_goal_center - Vector2(half, half), Vector2(2 * half, 2 * half));
    }
    const Rect2 rest = _box_footprint(0.0);
    const double at_rest = area_covered(rest, focus);
    if (at_rest <= 0.0 || !get_tree()) return 0.0;
    const double height = get_tree()->get_viewport_size().y;
    const double lowest = std::max(0.0, height - rest.size.y);
    const double mirror = std::clamp(height - rest.end().y, 0.0, lowest);
    const double gap = px(BOX_CLEARANCE, _ui_scale);
    std::vector<double> tops{mirror, 0.0};
    for (const std::vector<Rect2>* list : std::initializer_list<const std::vector<Rect2>*>{&focus, &_keep_clear})
        for (const Rect2& r : *list) {
            tops.push_back(r.end().y + gap);
            tops.push_back(r.position.y - gap - rest.size.y);
        }
    double best = 0.0, best_focus = at_rest, best_keep = 0.0, best_dist = 0.0;
    bool found = false;
    for (double top : tops) {
        top = std::clamp(top, 0.0, lowest);
        const double shift = top - rest.position.y;
        const Rect2 f = _box_footprint(shift);
        const double c = area_covered(f, focus);
        if (c >= at_rest - 0.5) continue;  // no better than staying
        const double keep = area_covered(f, _keep_clear), dist = std::abs(top - mirror);
        const bool better = !found || c < best_focus - 0.5 ||
                            (c <= best_focus + 0.5 && (keep < best_keep - 0.5 ||
                                                       (keep <= best_keep + 0.5 && dist < best_dist)));
        if (!better) continue;
        found = true;
        best = shift;
        best_focus = c;
        best_keep = keep;
        best_dist = dist;
    }
    return best;
}

void TutorialPanel::_update_box_placement() {
    // The entrance and the exit own the box's motion; the placement follows between them.
    if (!_started || _transition || !_ready_done || !get_tree()) return;
    const double want = _guidance_clear_shift();
    if (std::abs(want - _box_shift) < 0.5) return;
    _box_shift = want;
    if (_place_tween) _place_tween->kill();
    _place_tween = get_tree()->create_tween(this);
    _place_tween->set_pause_mode(eng::TweenPauseMode::Process);
    _place_tween
        ->tween_property(_box, &eng::Control::get_position, &eng::Control::set_position,
                         _box_rest + Vector2(0, want), BOX_PLACEMENT_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::InOut);
}

// ---------------------------------------------------------------- portrait pulse

void TutorialPanel::play_portrait_power_pulse() {
    if (!_portrait || !get_tree()) return;
    _portrait->set_pivot_offset(_portrait->get_size() * 0.5);
    if (_pulse_tween) _pulse_tween->kill();
    Vector2 base(_portrait_base_scale, _portrait_base_scale);
    _portrait->set_scale(base);
    _portrait->set_self_modulate(Color(1, 1, 1, 1));

    _pulse_tween = get_tree()->create_tween(this);
    _pulse_tween->set_pause_mode(eng::TweenPauseMode::Process);
    _pulse_tween
        ->tween_property(_portrait, &eng::Control::get_scale, &eng::Control::set_scale, base * 1.15, 0.14)
        .set_trans(eng::Trans::Elastic)
        .set_ease(eng::Ease::Out);
    _pulse_tween->parallel()
        .tween_property(_portrait, &eng::CanvasItem::get_self_modulate, &eng::CanvasItem::set_self_modulate,
                        Color(1.18, 1.08, 1.28, 1.0), 0.1)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
    _pulse_tween->chain()
        .tween_property(_portrait, &eng::Control::get_scale, &eng::Control::set_scale, base, 0.24)
        .set_trans(eng::Trans::Elastic)
        .set_ease(eng::Ease::Out);
    _pulse_tween->parallel()
        .tween_property(_portrait, &eng::CanvasItem::get_self_modulate, &eng::CanvasItem::set_self_modulate,
                        Color(1, 1, 1, 1), 0.24)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
}

// ---------------------------------------------------------------- voice blip

eng::AudioStreamRef TutorialPanel::make_blip_stream() {
    // 45 ms: a soft sine at 720 Hz with a quieter octave, a 3 ms attack and an exponential decay,
    // so consecutive blips read as a voice rather than clicks.
    constexpr int rate = AudioManager::SAMPLE_RATE;
    constexpr double duration = 0.045;
    const int n = static_cast<int>(duration * rate);
    std::vector<int16_t> samples(static_cast<size_t>(n));
    const double tau = 2.0 * std::numbers::pi;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        double attack = std::min(1.0, t / 0.003);
        double release = std::min(1.0, (duration - t) / 0.006);
        double env = attack * std::max(0.0, release) * std::exp(-t * 38.0);
        double f = 720.0 - 900.0 * t;  // a slight downward glide
        double s = 0.62 * std::sin(tau * f * t) + 0.18 * std::sin(tau * 2.0 * f * t);
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(std::clamp(s * env, -1.0, 1.0) * 32767.0));
    }
    return eng::AudioStreamPCM::from_samples(std::move(samples), rate, false);
}

void TutorialPanel::_ensure_voice_player() {
    if (_voice_player) return;
    auto* am = get_tree() ? get_tree()->service<AudioManager>("AudioManager") : nullptr;
    eng::AudioServer& server = am ? am->audio_server() : eng::AudioServer::get_singleton();
    auto player = std::make_unique<eng::AudioStreamPlayer>("VoicePlayer", server);
    player->set_volume_db(BLIP_VOLUME_DB);
    eng::AudioStreamRef stream;
    const std::string res = std::string("res://") + VOICE_TICK_STREAM;
    if (eng::OS::file_exists(res)) stream = eng::AudioStream::load(res, false);
    player->set_stream(stream ? stream : make_blip_stream());
    _voice_player = add_child(std::move(player));
}

void TutorialPanel::_play_blip() {
    ++_blip_count;
    _last_blip_pitch = _rng.randf_range(BLIP_PITCH_MIN, BLIP_PITCH_MAX);
    // Sound goes through the game's audio service: none in a headless run or without it.
    auto* am = get_tree() ? get_tree()->service<AudioManager>("AudioManager") : nullptr;
    if (!am || am->is_audio_disabled() || !_voice_player) return;
    _voice_player->set_pitch_scale(_last_blip_pitch);
    _voice_player->stop();
    _voice_player->play();
}

}  // namespace game
