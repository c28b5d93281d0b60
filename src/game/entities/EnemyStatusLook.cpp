// Enemy: status tints of the sprite, the drawn shadow, aura, hit ring and status looks, the burn
// flames and the soft disc picture.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/Canvas.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/ActorOverlaySheet.hpp"
#include "game/services/EnemyTypeDef.hpp"

namespace game {

namespace {
using eng::Color;
using eng::Vector2;

// Ground shadows are soft discs from the shared overlay sheet: one quad each.
void ellipse(eng::Canvas& c, const Vector2& at, double rx, double ry, double alpha) {
    // A disc with no size or no opacity is skipped before the sheet is asked for. The opacity is
    // capped at 1 because callers scale it by a strength taken from the type's look.
    if (rx <= 0 || ry <= 0 || alpha <= 0) return;
    const eng::TextureRef sheet = ActorOverlaySheet::texture();
    if (!sheet) return;
    ActorOverlaySheet::draw_ellipse(c, *sheet, at, rx, ry, Color(0, 0, 0, std::min(1.0, alpha)));
}
void ring(eng::Canvas& c, const Vector2& at, double r, int pts, const Color& col, double w) {
    c.draw_arc(at, r, 0.0, 2.0 * eng::PI, pts, col, w);
}
}  // namespace

// ---------------------------------------------------------------- intensities and tints

double Enemy::_get_burn_intensity() const {
    // Zero is kept for "not burning"; a running burn gives at least 0.35, so callers can test for
    // a value above zero.
    if (!has_burn()) return 0.0;
    double d = status_value(burn, "duration", 0.0), p = status_value(burn, "dps", 0.0);
    // The stronger of remaining time and damage rate counts: 2 s left at 3 dps gives max(0.67,
    // 0.5) = 0.67. A long weak burn and a short fierce one can therefore look equally strong.
    double v = std::max(std::clamp(d / 3.0, 0.35, 1.0), std::clamp(p / 6.0, 0.3, 1.0));
    // A NaN would pass through the clamp, so it is swapped for the minimum first.
    return std::clamp(std::isfinite(v) ? v : 0.35, 0.35, 1.0);
}

// Zero means neither chilled nor frozen, and only ice reaches 1.0, as a chill stops at 0.85.
double Enemy::_get_chill_intensity() const {
    if (is_frozen()) return 1.0;
    if (!has_chill()) return 0.0;
    // The factor is the share of speed left, so it is inverted: a factor of 0.6 gives 0.4. A
    // factor of 1.0 slows nothing but still shows at 0.18.
    return std::clamp(1.0 - status_value(chill, "factor", 1.0), 0.18, 0.85);
}

void Enemy::_apply_status_tints() {
    if (eng::AnimatedSprite2D* spr = get_sprite()) _apply_status_tints(*spr);
}

// Sets two colours on the sprite, the status tint as modulate and the type's own tint as
// self-modulate, then brings the whitening copy in line with the sprite's current frame.
void Enemy::_apply_status_tints(eng::AnimatedSprite2D& sprite) {
    eng::AnimatedSprite2D* spr = &sprite;
    const double ci = _get_chill_intensity(), bi = _get_burn_intensity();
    // One status wins: ice, then chill, then burn, then exposure. Several can run together, for
    // instance a burn without trigger damage on a chilled enemy, so the order decides which colour
    // shows.
    Color status(1, 1, 1, 1);
    if (is_frozen()) status = Color(0.62, 0.93, 1.0, 1);
    else if (has_chill()) status = Color(0.62, 0.88, 1.0, 1).lerp(Color(0.92, 0.98, 1.0, 1), 0.32 * ci);
    else if (has_burn()) status = Color(1.0, 0.62, 0.28, 1).lerp(Color(1.0, 0.88, 0.68, 1), 0.24 * bi);
    else if (has_exposed()) status = Color(1.0, 0.55, 1.0, 1);
    // A hit pulls the tint towards white without hiding it fully: a flash of 1.0 mixes in 65
    // percent, and the mix never passes 75.
    if (_hit_flash > 0.0) status = status.lerp(Color(1, 1, 1, 1), std::min(0.75, 0.65 * _hit_flash));
    spr->set_modulate(status);
    Color own = _base_sprite_tint;
    // The target colours carry the base tint's own alpha, so a status shifts the hue but not the
    // opacity. Ice mixes in 0.26 + 0.48 = 74 percent of the cold colour.
    if (ci > 0.0) own = own.lerp(Color(0.76, 0.95, 1.0, own.a), 0.26 + 0.48 * ci);
    else if (bi > 0.0) own = own.lerp(Color(1.0, 0.74, 0.5, own.a), 0.22 + 0.32 * bi);
    spr->set_self_modulate(own);
    // The additive copy whitens the whole figure for a moment after a hit.
    // Hidden by this step already and still nothing to whiten: not even looked up (the copy is
    // the sprite's child, a lookup by id every frame for every enemy otherwise).
    const bool whiten = _hit_whiten > 0.0 && spr->get_sprite_frames();
    // The flag becomes true only once a live copy was found and is being hidden, so a copy not yet
    // seen here is still looked up.
    if (!whiten && _flash_known_hidden) return;
    if (eng::AnimatedSprite2D* f = _flash_sprite.live()) {
        _flash_known_hidden = !whiten;
        if (whiten) {
            f->show();
            // Frame set, animation and frame are matched in that order, as an animation belongs to
            // its frame set and a frame to its animation. The copy is then paused, so it moves
            // only when this step copies the sprite's frame again.
            if (f->get_sprite_frames() != spr->get_sprite_frames()) f->set_sprite_frames(spr->get_sprite_frames());
            if (f->get_animation() != spr->get_animation()) f->set_animation(spr->get_animation());
            f->set_frame_and_progress(spr->get_frame(), spr->get_frame_progress());
            f->pause();
            f->flip_h = spr->flip_h;
            f->set_self_modulate(Color(1, 1, 1, 0.7 * _hit_whiten));
        } else {
            f->hide();
        }
    }
}

// ---------------------------------------------------------------- drawing

void Enemy::_draw(eng::Canvas& c) {
    // Later calls paint over earlier ones: shadow, type-coloured glow, hit ring, then the status
    // looks.
    const double t = _visual_time, phi = _trail_phase, h = _hit_flash;
    const bool golem = kind().body == EnemyKind::Body::STONE;
    const bool any_status = has_burn() || has_chill() || is_frozen() || has_exposed();
    const double p = 0.5 + 0.5 * std::sin(5.0 * t);
    // The shadow's pulse runs faster while walking than while standing; the phase offset shifts it
    // for this enemy.
    const double s = 0.5 + 0.5 * std::sin(t * (_is_moving() ? 7.0 : 2.2) + phi);
    // Y grows downwards, so a negative bob means the figure is raised. A downward bob counts as no
    // lift.
    const double lift = std::max(0.0, -_current_visual_bob);
    _draw_shadow(c, s, lift, any_status);
    (void)p;

    const Color col = _type_def().look.color.value_or(Color(1, 1, 1, 1));
    double pp = 0.5 + 0.5 * std::sin(5.0 * t);
    const double gr = 17.0 + 3.0 * pp;
    if (eng::TextureRef sheet = ActorOverlaySheet::texture())
        ActorOverlaySheet::draw_ellipse(c, *sheet, {0.0, golem ? -6.0 : -4.0}, gr, gr,
                                        Color(col.r, col.g, col.b, 0.08 + 0.08 * h));
    if (h > 0.0) ring(c, {0, -8}, 25.0 + 4.0 * h, 36, Color(1, 1, 1, 0.22 * h), 2.0);
    _draw_status_looks(c);
}

// Stacks soft discs from the widest and faintest to the smallest and darkest, which gives a dark
// core with a fading rim. Here s is the 0..1 pulse and lift the height of the figure above its
// rest position.
void Enemy::_draw_shadow(eng::Canvas& c, double s, double lift, bool any_status) {
    // Stone bodies use fixed discs: pulse, lift, the look's offset and scale and the debug
    // overrides have no effect on them.
    if (kind().body == EnemyKind::Body::STONE) {
        ellipse(c, {0, 33}, 44, 14.5, 0.08);
        ellipse(c, {0, 30}, 38, 10.5, 0.18);
        ellipse(c, {0, 27}, 34, 8.5, 0.28);
        return;
    }
    const EnemyLookDef& look = _type_def().look;
    const double p = 0.5 + 0.5 * std::sin(5.0 * _visual_time);
    Vector2 anchor = _is_route_anchored() ? Vector2(0, 27) : Vector2(0, 22);
    Vector2 off = _debug_shadow_offset_override.value_or(look.shadow_offset);
    Vector2 sc = _debug_shadow_scale_override.value_or(look.shadow_scale);
    double g = look.shadow_strength;
    const bool hop = look.hop_motion;
    Vector2 o = anchor + off;
    double kx = sc.x, ky = sc.y;
    // With a status running the shadow only pulses in place, without tilt, lift or forward shift.
    // The strength g scales opacity fully but size only slightly: 0.5 halves the opacity and
    // shrinks the radii by 3 percent.
    if (any_status) {
        Vector2 cc = o + Vector2(0, s);
        double rx = (25 + 2 * p) * kx * (0.94 + 0.06 * g), ry = (9 + 0.6 * p) * ky * (0.94 + 0.06 * g);
        ellipse(c, cc + Vector2(0, 3), rx + 9 * kx, ry + 4 * ky, 0.08 * g);
        ellipse(c, cc, rx, ry, 0.18 * g);
        return;
    }
    double tilt = std::clamp(move_direction.x * 6.0, -6.0, 6.0);
    // A raised figure gets a wider, flatter shadow. At a lift of 10 the height shrinks to 0.65 for
    // hopping types and 0.82 for others, while the width grows by 15 percent; the floor of 0.58
    // keeps the shadow from vanishing in a high hop.
    double squash = std::clamp(1.0 - lift * (hop ? 0.035 : 0.018), 0.58, 1.0);
    Vector2 cc = o + _current_visual_forward * 0.16 + Vector2(tilt, 1.5 * s);
    double rx = (22 + 4 * s) * kx * (1 + 0.015 * lift) * (0.92 + 0.08 * g);
    double ry = (8 + 1.2 * s) * ky * squash * (0.92 + 0.08 * g);
    // Flame bodies get two wider discs beneath the usual three.
    if (kind().body == EnemyKind::Body::FLAME) {
        ellipse(c, cc + Vector2(0, 5), rx + 12 * kx, ry + 5.5 * ky, 0.12 * g);
        ellipse(c, cc + Vector2(0, 2), rx + 6.5 * kx, ry + 2.6 * ky, 0.2 * g);
    }
    ellipse(c, cc + Vector2(0, 3), rx + 9 * kx, ry + 4 * ky, 0.08 * g);
    ellipse(c, cc + Vector2(0, 1), rx + 4 * kx, ry + 1.8 * ky, 0.14 * g);
    ellipse(c, cc, rx, ry, 0.22 * g);
}

// Burn and cold are tested separately, so both can show at once, with the cold painted over the
// fire. The shapes are computed from the visual time and the phase alone, so no particle state is
// kept between frames.
void Enemy::_draw_status_looks(eng::Canvas& c) {
    const double t = _visual_time, phi = _trail_phase;
    if (has_burn()) {
        const double b = _get_burn_intensity(), q = 0.5 + 0.5 * std::sin(8.2 * t + phi);
        c.draw_circle({0, -3}, 27 + 6.2 * q, Color(1.0, 0.22, 0.05, 0.12 + 0.18 * b));
        c.draw_circle({0, -12}, 20 + 4.4 * q, Color(1.0, 0.72, 0.24, 0.14 + 0.18 * b));
        c.draw_arc({0, 3}, 26 + 2.8 * q, -0.9 * eng::PI, 0.9 * eng::PI, 38, Color(1.0, 0.42, 0.1, 0.72 + 0.16 * b), 3.1);
        // Three flame tongues stand at x -11, 0 and 11. Each sways at its own speed, so they drift
        // out of step, and its discs sit at 40 and 78 percent of the height H.
        for (int i = 0; i < 3; ++i) {
            double psi = t * (4.4 + 0.45 * i) + 0.9 * i + phi;
            Vector2 B(-11 + 11 * i + 2.4 * std::sin(psi), -6 - 1.4 * std::cos(1.15 * psi));
            double H = 8.5 + 4.8 * b + 2.6 * q + 1.4 * i;
            c.draw_circle(B + Vector2(0, -0.4 * H), 6 + 1.4 * b, Color(1.0, 0.48, 0.12, 0.22 + 0.16 * b));
            c.draw_circle(B + Vector2(0, -0.78 * H), 4 + 1.2 * q, Color(1.0, 0.82, 0.46, 0.24 + 0.16 * b));
            c.draw_line(B + Vector2(0, 2), B + Vector2(0, -H), Color(1.0, 0.54, 0.16, 0.28 + 0.16 * b), 2.4);
        }
        // Ten sparks start 36 degrees apart and orbit at different speeds. The vertical part runs
        // at 1.6 times the angle, which bends the orbit into loops instead of an ellipse.
        for (int i = 0; i < 10; ++i) {
            double a = t * (2.7 + 0.16 * i) + i * 2.0 * eng::PI / 10.0 + 0.7 * phi;
            Vector2 at((7 + 1.8 * i) * std::cos(a), -16 + (7 + 2 * (i % 4)) * std::sin(1.6 * a) - 3 * q);
            c.draw_circle(at, 1.7 + 0.6 * (i % 3) + 0.9 * b, Color(1.0, 0.76, 0.28, 0.34 + 0.18 * q + 0.12 * b));
        }
        for (int i = 0; i < 4; ++i) {
            double sg = t * (1.4 + 0.14 * i) + 1.3 * i;
            c.draw_circle({-10 + 6.5 * i + 2.2 * std::sin(sg), -23 - 3.5 * i + 2 * std::cos(1.2 * sg)}, 4.8 + 1.4 * b,
                          Color(0.18, 0.08, 0.05, 0.08 + 0.08 * b));
        }
    }
    if (has_chill() || is_frozen()) {
        const double ci = _get_chill_intensity(), f = 0.5 + 0.5 * std::sin(4.4 * t + 0.7 * phi);
        c.draw_circle({0, -4}, 24 + 4.8 * f, Color(0.56, 0.9, 1.0, 0.14 + 0.08 * f + 0.14 * ci));
        c.draw_circle({0, -11}, 18 + 3 * f, Color(0.92, 1.0, 1.0, 0.12 + 0.13 * ci));
        ring(c, {0, -2}, 26 + 2.4 * f, 36, Color(0.78, 0.97, 1.0, 0.52 + 0.18 * ci), 2.2);
        for (int i = 0; i < 10; ++i) {
            double a = t * (1.2 + 0.07 * i) + i * 2.0 * eng::PI / 10.0 + 0.45 * phi;
            Vector2 P((13 + 4.5 * ci) * std::cos(a), -7 + (8.5 + 3.2 * ci) * std::sin(1.18 * a));
            double L = 2.4 + 2 * ci;
            c.draw_line(P - Vector2(L, 0), P + Vector2(L, 0), Color(0.92, 1.0, 1.0, 0.88), 1.2);
            c.draw_line(P - Vector2(0, L), P + Vector2(0, L), Color(0.92, 1.0, 1.0, 0.88), 1.2);
            c.draw_circle(P, 1.2 + 0.5 * ci, Color(0.9, 1.0, 1.0, 0.7));
            // Every second crystal gets diagonals too. An offset of 0.72 L per axis makes them
            // about as long as the straight arms, since 0.72 times the root of 2 is 1.02.
            if (i % 2 == 0) {
                double d = 0.72 * L;
                c.draw_line(P + Vector2(-d, -d), P + Vector2(d, d), Color(0.8, 0.96, 1.0, 0.58), 1.0);
                c.draw_line(P + Vector2(-d, d), P + Vector2(d, -d), Color(0.8, 0.96, 1.0, 0.58), 1.0);
            }
        }
        for (int i = 0; i < 5; ++i) {
            double mu = t * (1.35 + 0.12 * i) + 1.6 * i;
            c.draw_circle({-16 + 8 * i + 2.1 * std::sin(mu), 10 + 2.4 * std::cos(1.35 * mu)}, 4.2 + 1.9 * ci,
                          Color(0.74, 0.95, 1.0, 0.1 + 0.08 * ci));
        }
        for (int i = 0; i < 3; ++i) {
            Vector2 top(-12 + 12 * i, 2 + 1.2 * std::sin(2.4 * t + i));
            c.draw_line(top, top + Vector2(0, 12 + 6 * ci), Color(0.82, 0.98, 1.0, 0.32 + 0.18 * ci), 2.0);
        }
        if (is_frozen()) {
            ring(c, {0, 0}, 28.5 + 2.6 * f, 36, Color(0.9, 0.99, 1.0, 0.82), 2.8);
            // Ice adds four spokes fanning upwards from about -140 to -51 degrees in steps of 0.52
            // radians; the sine is negative for all of them, which means up on screen.
            for (int i = 0; i < 4; ++i) {
                double be = -0.78 * eng::PI + 0.52 * i;
                c.draw_line({0, -4}, {(16 + 3 * ci) * std::cos(be), -10 + 12 * std::sin(be)}, Color(0.86, 0.98, 1.0, 0.44),
                            1.8);
            }
        }
    }
    if (has_exposed()) ring(c, {0, -6}, 24, 28, Color(0.85, 0.45, 1.0, 0.65), 2.0);
}

// ---------------------------------------------------------------- burn flames

eng::CPUParticles2D* Enemy::get_burn_flames() const { return _fire.live(); }

// The request is stored apart from the burn, so switching it off during a burn leaves the flames
// on.
void Enemy::set_fire_wrap_particles_enabled(bool enabled) {
    _fire_wrap_requested = enabled;
    _show_burn_flames(enabled || has_burn());
}

// Switching off stops and hides the emitter but keeps the node, so the next burn reuses it. The
// node is built on the first switch-on, and an enemy never set alight does not carry one.
void Enemy::_show_burn_flames(bool enabled) {
    if (!enabled) {
        if (eng::CPUParticles2D* f = get_burn_flames()) {
            f->set_emitting(false);
            f->hide();
        }
        return;
    }
    if (!_fire.valid()) {
        auto* f = add_child(std::make_unique<eng::CPUParticles2D>("Fire"));
        f->set_z_index(1);
        f->set_blend_mode(eng::BlendMode::Add);
        f->texture = _get_soft_disc_texture(22);
        f->one_shot = false;
        f->explosiveness = 0.0;
        f->preprocess = 0.15;
        f->randomness = 0.45;
        f->direction = {0, -1};
        f->spread = 30.0;
        f->gravity = {0, 0};
        f->angular_velocity_min = -3.0;
        f->angular_velocity_max = 3.0;
        f->emission_shape = eng::CPUParticles2D::EmissionShape::Sphere;
        // Particles age from yellow through orange to dark red. The ramp stays opaque because the
        // fade to nothing is done by the alpha curve.
        f->color_ramp = eng::Gradient();
        f->color_ramp.add_point(0.0, Color(1, 1, 0, 1));
        f->color_ramp.add_point(0.5, Color(1, 0.5, 0, 1));
        f->color_ramp.add_point(1.0, Color(0.2, 0, 0, 1));
        f->alpha_curve.add_point(0.0, 1.0);
        f->alpha_curve.add_point(1.0, 0.0);
        // Emission stays off until the flames have been placed below, so the first particles
        // already use the amount, speed and radius for this burn.
        f->set_emitting(false);
        _fire = eng::ChildRef<eng::CPUParticles2D>(*this, f);
    }
    eng::CPUParticles2D* f = get_burn_flames();
    _place_burn_flames();
    f->show();
    // An emitter that is already running is left alone, so repeated calls only update its
    // placement and values.
    if (!f->is_emitting()) f->set_emitting(true);
}

// Derives the emitter's values from the burn intensity b and does nothing without flames or a
// sprite. Flames requested without a burn have b = 0 and use the base values, such as 42
// particles; a full burn gives 62.
void Enemy::_place_burn_flames() {
    eng::CPUParticles2D* f = get_burn_flames();
    eng::AnimatedSprite2D* spr = get_sprite();
    if (!f || !spr) return;
    const double b = _get_burn_intensity();
    f->position = spr->position + Vector2(0, -19 - 8 * b);
    // The floor keeps flames visible on small sprites. Even at full burn the factor is 0.26, so
    // the base scale must exceed about 3.15 before it has an effect.
    double s = std::max(0.82, _base_scale.y * (0.18 + 0.08 * b));
    f->set_scale({s, s});
    f->amount = 42 + int(std::lround(20 * b));
    f->lifetime = 0.52 + 0.22 * b;
    f->initial_velocity_min = 24 + 20 * b;
    f->initial_velocity_max = 62 + 34 * b;
    f->scale_amount_min = 0.24 + 0.08 * b;
    f->scale_amount_max = 0.56 + 0.18 * b;
    f->emission_sphere_radius = 9 + 5 * b;
}

// ---------------------------------------------------------------- soft disc

eng::Image Enemy::make_soft_disc_image(int size) {
    // The clamp turns zero or negative sizes into a one-pixel image and bounds the memory a large
    // size can take.
    size = std::clamp(size, 1, 1024);
    eng::Image img(size, size);
    // The radius is one pixel short of half the size, which leaves a clear margin at the edge:
    // size 22 has its centre at 11 and a radius of 10.
    const double c = size / 2.0, radius = size / 2.0 - 1.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The lower bound of 1 avoids dividing by zero or a negative radius at sizes 1 and 2.
            double r = std::hypot(x - c, y - c) / std::max(radius, 1.0);
            // Opacity falls from 1 at the centre to 0 at the rim, and is about 0.27 halfway out.
            // Pixels beyond the rim are skipped, as a negative base with a fractional exponent
            // would give NaN.
            if (r <= 1.0) img.set_pixel(x, y, Color(1, 1, 1, std::pow(1.0 - r, 1.9)));
        }
    return img;
}

// The size is part of the cache key because the picture depends on it; two sizes under one key
// would share an image.
eng::TextureRef Enemy::_get_soft_disc_texture(int size) {
    return eng::TextureCache::generated("soft_disc_" + std::to_string(size), [size] { return make_soft_disc_image(size); });
}

}  // namespace game
