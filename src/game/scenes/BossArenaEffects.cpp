// BossArena: the boss bar, the overload look, the field's tremble, the ash and the lava bursts.
#include <algorithm>
#include <cmath>

#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/ProgressBar.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/services/AudioManager.hpp"
#include "game/ui/HUD.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

// The four radii go clockwise from the top left (tl, tr, br, bl), matching corner indices 0 to 3.
std::shared_ptr<eng::StyleBoxFlat> box(Color fill, Color border, double width, double tl, double tr, double br, double bl) {
    auto s = eng::StyleBoxFlat::make(fill);
    s->set_border_width_all(width);
    s->set_border_color(border);
    s->set_corner_radius(0, tl);
    s->set_corner_radius(1, tr);
    s->set_corner_radius(2, br);
    s->set_corner_radius(3, bl);
    return s;
}

// A font size the scene sets wins over ours.
void font_size_unless_set(eng::Control* c, int size) {
    // The -1 is the fallback for a label without a size, so a negative result is what lets our
    // size in.
    if (c->get_theme_font_size("font_size", -1) < 0) c->add_theme_font_size_override("font_size", size);
}

}  // namespace

// This and the getters below look the node up by path on each call and give null when it is absent
// or of another type, so callers test the result before use.
eng::Control* BossArena::boss_hud_root() const { return dynamic_cast<eng::Control*>(get_node("BossHUDLayer/BossHUDRoot")); }
eng::Control* BossArena::boss_bar_panel() const {
    return dynamic_cast<eng::Control*>(get_node("BossHUDLayer/BossHUDRoot/BossBarPanel"));
}
eng::ProgressBar* BossArena::boss_health_bar() const {
    return dynamic_cast<eng::ProgressBar*>(get_node("BossHUDLayer/BossHUDRoot/BossBarPanel/BossHealthBar"));
}
eng::Label* BossArena::boss_health_value() const {
    return dynamic_cast<eng::Label*>(get_node("BossHUDLayer/BossHUDRoot/BossBarPanel/BossHealthValue"));
}
eng::Label* BossArena::boss_name_label() const {
    return dynamic_cast<eng::Label*>(get_node("BossHUDLayer/BossHUDRoot/BossBarPanel/BossNameLabel"));
}
eng::ColorRect* BossArena::phase_heat_overlay() const {
    return dynamic_cast<eng::ColorRect*>(get_node("BossHUDLayer/BossHUDRoot/PhaseHeatOverlay"));
}

// Rounding up keeps a boss with a fraction of a point left from reading 0: 349.2 of 900 gives "350
// / 900". Negative or non-finite health reads 0, and a non-finite maximum counts as 1.
std::string BossArena::format_health(double current_hp, double max_hp) {
    // The small 1e-9 slack keeps floating-point noise from adding a point: 120.0000000001 stays
    // 120 instead of becoming 121.
    auto up = [](double v) { return std::isfinite(v) ? static_cast<long long>(std::ceil(v - 1e-9)) : 0LL; };
    const double max_v = std::max(1.0, std::isfinite(max_hp) ? max_hp : 1.0);
    return std::to_string(std::max(0LL, up(current_hp))) + " / " + std::to_string(up(max_v));
}

// ---------------------------------------------------------------- bar

void BossArena::_configure_boss_hud() {
    // Without the panel the design rectangle is not read either, and _layout_boss_hud then does
    // nothing.
    eng::Control* panel = boss_bar_panel();
    if (!panel) return;
    auto panel_box = box(Color(0.08, 0.02, 0.02, 0.88), Color(0.96, 0.52, 0.16, 1.0), 3, 22, 22, 18, 18);
    panel_box->set_shadow_color(Color(0, 0, 0, 0.45));
    panel_box->shadow_size = 12;
    panel->add_theme_stylebox_override("panel", panel_box);
    if (eng::Label* name = boss_name_label()) {
        font_size_unless_set(name, 32);
        name->add_theme_color_override("font_color", Color::from_hex("FFD7A8"));
        name->add_theme_color_override("font_outline_color", Color(0.12, 0.03, 0.02, 0.94));
        name->add_theme_constant_override("outline_size", 3);
    }
    if (eng::Label* value = boss_health_value()) {
        font_size_unless_set(value, 18);
        value->add_theme_color_override("font_color", Color::from_hex("FFF4D8"));
    }
    if (eng::ProgressBar* bar = boss_health_bar()) {
        bar->add_theme_stylebox_override("background", box(Color(0.16, 0.05, 0.04, 1.0), Color(1.0, 0.76, 0.34, 0.65), 2, 14, 14, 14, 14));
        bar->add_theme_stylebox_override("fill", box(Color(0.89, 0.33, 0.12, 1.0), Color(1.0, 0.93, 0.72, 0.4), 1, 12, 12, 12, 12));
        // The bar stands full at 1 of 1 until the boss reports. _boss_health_displayed is left
        // alone, so while it is still 0 the first report sets the bar at once instead of gliding.
        bar->set_max(1.0);
        bar->set_value(1.0);
    }
    _update_boss_health_label(1.0);
    // The offsets are read only once, because _layout_boss_hud then overwrites the panel's
    // placement; a second reading would take the scaled position for the design one.
    if (!_bar_rect_read) {
        _bar_rect_read = true;
        _bar_design_rect = eng::Rect2(panel->get_offset(eng::Side::Left), panel->get_offset(eng::Side::Top),
                                      panel->get_offset(eng::Side::Right) - panel->get_offset(eng::Side::Left),
                                      panel->get_offset(eng::Side::Bottom) - panel->get_offset(eng::Side::Top));
    }
    _layout_boss_hud();
}

void BossArena::_layout_boss_hud() {
    // The scene places the bar in design pixels; it goes with the battlefield like the HUD.
    eng::Control* panel = boss_bar_panel();
    // Needs the combat node for the battlefield's rectangle and a design rectangle that was read
    // or set before.
    if (!panel || !combat || !_bar_rect_read) return;
    const eng::Rect2 r = combat->get_battle_rect();
    const Vector2 d = combat->get_design_size();
    if (d.x <= 0 || d.y <= 0) return;
    // The height ratio scales the bar evenly on both axes, while its x position follows the width
    // ratio. With a design of 1000x500 and a battlefield of 1500x1000 at the origin, k is 2 and a
    // bar at (100, 20) goes to (150, 40) at double scale.
    const double k = r.size.y / d.y;
    panel->set_anchors_preset(eng::LayoutPreset::TopLeft, true);
    panel->set_position(r.position + Vector2(_bar_design_rect.position.x * (r.size.x / d.x), _bar_design_rect.position.y * k));
    // The size stays in design pixels; the scale set next does the enlarging, so borders and text
    // grow with the panel. Multiplying the size by k as well would enlarge it twice.
    panel->set_size(_bar_design_rect.size);
    panel->set_scale(Vector2(k, k));
}

void BossArena::set_boss_bar_design_rect(const eng::Rect2& rect) {
    _bar_design_rect = rect;
    // Marks the rectangle as known, so a later _configure_boss_hud keeps this one instead of
    // reading the node's offsets.
    _bar_rect_read = true;
    _layout_boss_hud();
}

void BossArena::_update_boss_health_label(double current_hp) {
    if (eng::Label* value = boss_health_value()) value->set_text(format_health(current_hp, _boss_health_max));
}

// Stores the new maximum, then moves the bar either at once or by a glide, while the label shows
// the reported number immediately.
void BossArena::_on_boss_health_changed(double current_hp, double max_hp) {
    _boss_seen = true;
    if (!std::isfinite(current_hp)) current_hp = 0.0;
    _boss_health_max = std::max(1.0, std::isfinite(max_hp) ? max_hp : 1.0);
    eng::ProgressBar* bar = boss_health_bar();
    // The maximum goes in before any value, since the bar may still have the placeholder range of
    // 1.
    if (bar) bar->set_max(_boss_health_max);
    // Nothing is shown yet on the first report, or the bar has sunk to 0, so it jumps to the
    // value. Otherwise it glides: after 900, a report of 700 takes 0.28 s to run down.
    if (_boss_health_displayed <= 0.0) {
        if (_boss_health_tween) _boss_health_tween->kill();
        _boss_health_displayed = current_hp;
        if (bar) bar->set_value(current_hp);
    } else {
        // A glide still under way must stop, or two tweens would write the bar. The new one starts
        // from the value on show: if a hit to 500 arrives while the bar passes 780, it runs from
        // 780 to 500.
        if (_boss_health_tween) _boss_health_tween->kill();
        _boss_health_tween = get_tree()->create_tween(this);
        eng::NodeRef<eng::ProgressBar> bar_ref(bar);
        _boss_health_tween
            ->tween_method<double>(
                [this, bar_ref](const double& v) {
                    // Kept up to date on each step even when the bar is gone, because the next
                    // report starts its glide here.
                    _boss_health_displayed = v;
                    if (eng::ProgressBar* b = bar_ref.get()) b->set_value(v);
                },
                _boss_health_displayed, current_hp, BOSS_HEALTH_GLIDE)
            .set_trans(eng::Trans::Cubic)
            .set_ease(eng::Ease::Out);
    }
    _update_boss_health_label(current_hp);
}

// ---------------------------------------------------------------- overload

void BossArena::_on_boss_phase_two_activated() {
    // This flag also turns on the tremble in _tick_effects and the shorter intervals in
    // _schedule_next_lava_burst. A lava countdown already running is not shortened; the new range
    // applies from the next draw.
    _phase_two_visual_active = true;
    hud->set_message(OVERLOAD_MESSAGE);
    if (_phase_heat_tween) _phase_heat_tween->kill();
    if (eng::ColorRect* heat = phase_heat_overlay()) {
        // Starts fully transparent, so showing the overlay does not flash before the tween raises
        // its alpha.
        heat->set_color(Color(1.0, 0.42, 0.14, 0.0));
        heat->show();
        _phase_heat_tween = get_tree()->create_tween(this);
        eng::NodeRef<eng::ColorRect> ref(heat);
        auto alpha = [ref](const double& a) {
            if (eng::ColorRect* h = ref.get()) h->color.a = a;
        };
        // The heat flares to 0.16 in 0.35 s, and the second step starts from that value and
        // settles at 0.06 over 1.1 s. The overlay is not hidden afterwards, so a faint glow
        // remains.
        _phase_heat_tween->tween_method<double>(alpha, 0.0, 0.16, 0.35).set_trans(eng::Trans::Sine).set_ease(eng::Ease::Out);
        _phase_heat_tween->tween_method<double>(alpha, 0.16, 0.06, 1.1).set_trans(eng::Trans::Sine).set_ease(eng::Ease::InOut);
    }
    if (eng::CPUParticles2D* ash = _ash_particles.get()) {
        ash->amount = 260;
        ash->initial_velocity_min = 58.0;
        ash->initial_velocity_max = 98.0;
    }
    // These three bursts come on top of the timed ones and leave the countdown untouched.
    for (int i = 0; i < 3; ++i) _spawn_lava_burst(_pick_lava_edge_position());
    if (auto* audio = get_tree()->service<AudioManager>("AudioManager")) audio->play_boss_music();
}

void BossArena::_tick_effects(double delta) {
    _tremble_offset = Vector2();
    if (_phase_two_visual_active && _intro_finished) {
        // The tremble has its own clock, which stands still at delta 0, so the offset holds its
        // value during a pause.
        if (delta > 0.0) _phase_heat_time += delta;
        // The sway stays within 0.55 px sideways and 0.32 px up or down; the differing rates, 16
        // and 13, keep the two axes from moving in step.
        _tremble_offset = Vector2(0.55 * std::sin(16.0 * _phase_heat_time), 0.32 * std::cos(13.0 * _phase_heat_time));
    }
    // The offset is added and not taken back here, so position has to be set afresh before each
    // tick, or the offsets would pile up.
    position += _tremble_offset;
    // The burst timer follows the game clock (delta is 0 while paused or at speed 0).
    if (_lava_time_left >= 0.0 && delta > 0.0) {
        _lava_time_left -= delta;
        if (_lava_time_left <= 0.0) {
            // Stops the countdown before the burst; _schedule_next_lava_burst then starts it again
            // with a new interval. A long frame gives one burst at most, and its overshoot is
            // dropped.
            _lava_time_left = -1.0;
            _spawn_lava_burst(_pick_lava_edge_position());
            _schedule_next_lava_burst();
        }
    }
}

// ---------------------------------------------------------------- ash

eng::Image BossArena::_make_ash_image() {
    eng::Image img(ASH_PARTICLE_SIZE, ASH_PARTICLE_SIZE, Color(0, 0, 0, 0));
    for (int y = 0; y < ASH_PARTICLE_SIZE; ++y)
        for (int x = 0; x < ASH_PARTICLE_SIZE; ++x) {
            // Draws a soft disc around pixel (5, 5): alpha is 0.72 at the centre, 0.36 at distance
            // 2.2 and 0 at 4.4. Pixels farther out, such as (0, 5), stay transparent.
            const double dist = std::hypot(x - 5.0, y - 5.0);
            if (dist <= 4.4) img.set_pixel(x, y, Color(0.78, 0.72, 0.66, 0.72 * (1.0 - dist / 4.4)));
        }
    return img;
}

void BossArena::_ensure_ash_particles() {
    // A repeated call only fits the existing emitter to the viewport, so there is no second ash
    // layer.
    if (_ash_particles.valid()) {
        _layout_ash_particles();
        return;
    }
    auto* layer = add_child(std::make_unique<eng::CanvasLayer>("AshLayer"));
    layer->layer = 4;
    _ash_layer = eng::NodeRef<eng::CanvasLayer>(layer);
    auto* p = layer->add_child(std::make_unique<eng::CPUParticles2D>("AshParticles"));
    _ash_particles = eng::NodeRef<eng::CPUParticles2D>(p);
    p->amount = 180;
    p->lifetime = 6.5;
    p->preprocess = 1.5;
    p->randomness = 0.42;
    p->texture = eng::Texture::from_image(_make_ash_image());
    p->emission_shape = eng::CPUParticles2D::EmissionShape::Box;
    p->direction = Vector2(0, 1);
    p->spread = 10.0;
    p->initial_velocity_min = 42.0;
    p->initial_velocity_max = 78.0;
    p->gravity = Vector2(0, 32);
    p->scale_amount_min = 0.35;
    p->scale_amount_max = 0.8;
    p->angular_velocity_min = -0.6;
    p->angular_velocity_max = 0.6;
    p->alpha_curve.clear();
    // Each flake fades in over the first 15% of its life, about 1 s of 6.5, then out to nothing,
    // so none pops in or vanishes abruptly.
    p->alpha_curve.add_point(0.0, 0.0);
    p->alpha_curve.add_point(0.15, 0.8);
    p->alpha_curve.add_point(1.0, 0.0);
    p->color_ramp.clear();
    p->color_ramp.add_point(0.0, Color(0.95, 0.72, 0.52, 0.36));
    p->color_ramp.add_point(0.5, Color(0.32, 0.28, 0.27, 0.32));
    p->color_ramp.add_point(1.0, Color(0.08, 0.06, 0.06, 0.0));
    // Works through _ash_particles, so the reference has to be stored before this call.
    _layout_ash_particles();
}

void BossArena::_layout_ash_particles() {
    eng::CPUParticles2D* p = _ash_particles.get();
    if (!p || !get_tree()) return;
    const Vector2 v = get_tree()->get_viewport_size();
    // The emitter sits 30 px above the top edge, and its box is 12% wider than the viewport. At a
    // width of 1000 the centre is x = 500 and the half-width 560, so flakes start between -60 and
    // 1060 and the side edges do not look bare.
    p->position = Vector2(v.x / 2.0, -30.0);
    p->emission_rect_extents = Vector2(1.12 * v.x / 2.0, 12.0);
    // Relative to the emitter, so its left edge is negative; it reaches below the viewport's
    // bottom to cover flakes on their whole fall.
    p->visibility_rect = eng::Rect2(-0.6 * v.x, -80.0, 1.2 * v.x, v.y + 180.0);
}

// ---------------------------------------------------------------- lava

void BossArena::_ensure_lava_burst_timer() {
    // Later calls must not draw a new interval, or they would keep putting off the pending burst.
    if (_lava_timer_made) return;
    _lava_timer_made = true;
    _schedule_next_lava_burst();
}

void BossArena::_schedule_next_lava_burst() {
    const bool hot = _phase_two_visual_active;
    _last_lava_interval = _fx_rng.randf_range(hot ? LAVA_BURST_INTERVAL_MIN_OVERLOAD : LAVA_BURST_INTERVAL_MIN,
                                              hot ? LAVA_BURST_INTERVAL_MAX_OVERLOAD : LAVA_BURST_INTERVAL_MAX);
    // Setting a value of 0 or more is what starts the countdown in _tick_effects.
    _lava_time_left = _last_lava_interval;
}

// Picks one of the four edges with equal chance, then a random point along it, moved inward by the
// margin. On a battlefield of 1000x600 at the origin, the bottom edge gives y = 572 and any x from
// 0 to 1000. Without a combat node the viewport serves as the field.
Vector2 BossArena::_pick_lava_edge_position() {
    const eng::Rect2 r = combat ? combat->get_battle_rect() : eng::Rect2(Vector2(), get_tree()->get_viewport_size());
    const double m = LAVA_EDGE_MARGIN;
    const double left = r.position.x, top = r.position.y, right = r.position.x + r.size.x, bottom = r.position.y + r.size.y;
    switch (_fx_rng.randi_range(0, 3)) {
        case 0: return Vector2(_fx_rng.randf_range(left, right), top + m);
        case 1: return Vector2(_fx_rng.randf_range(left, right), bottom - m);
        case 2: return Vector2(left + m, _fx_rng.randf_range(top, bottom));
        default: return Vector2(right - m, _fx_rng.randf_range(top, bottom));
    }
}

// Adds a one-shot burst that frees itself, so the returned pointer is good only until its timer
// runs out.
eng::CPUParticles2D* BossArena::_spawn_lava_burst(const Vector2& at) {
    auto* p = add_child(std::make_unique<eng::CPUParticles2D>("LavaBurst"));
    p->position = at;
    p->set_z_index(2);
    p->one_shot = true;
    p->amount = 34;
    p->explosiveness = 1.0;
    p->lifetime = 0.95;
    p->randomness = 0.38;
    p->visibility_rect = eng::Rect2(-90, -120, 180, 220);
    p->texture = eng::Texture::from_image(_make_ash_image());
    p->emission_shape = eng::CPUParticles2D::EmissionShape::Sphere;
    p->emission_sphere_radius = 10.0;
    // Y grows downward, so sparks leave upward and gravity pulls them back: the fastest, at 125
    // px/s against 180 px/s², turns after about 0.7 s, within its 0.95 s life.
    p->direction = Vector2(0, -1);
    p->spread = 34.0;
    p->initial_velocity_min = 55.0;
    p->initial_velocity_max = 125.0;
    p->gravity = Vector2(0, 180);
    p->scale_amount_min = 0.65;
    p->scale_amount_max = 1.35;
    p->color_ramp.clear();
    p->color_ramp.add_point(0.0, Color(1.0, 0.9, 0.7, 0.95));
    p->color_ramp.add_point(0.25, Color(1.0, 0.46, 0.08, 0.85));
    p->color_ramp.add_point(0.7, Color(0.44, 0.08, 0.02, 0.45));
    p->color_ramp.add_point(1.0, Color(0.08, 0.04, 0.03, 0.0));
    // Comes after all the settings, so the single emission starts with them in place.
    p->restart();
    eng::NodeRef<eng::CPUParticles2D> ref(p);
    // The 1.3 s outlast the particles' 0.95 s, so the node is not removed while sparks are still
    // visible.
    auto timer = get_tree()->create_timer(LAVA_BURST_LIFETIME, true, false);
    // The timer can outlive the burst, for instance when the scene is torn down first, so the
    // callback goes through the reference and not the raw pointer.
    timer->timeout.connect(p, [ref] {
        if (eng::CPUParticles2D* b = ref.get()) b->queue_free();
    });
    return p;
}

}  // namespace game
