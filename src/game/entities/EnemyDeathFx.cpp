// Enemy: the Ifrit's fire overlay, the HP bar's set-up and anchoring, the look reset when death
// begins and the death burst left where an enemy dies.
#include <algorithm>
#include <typeinfo>
#include <cmath>
#include <unordered_map>

#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/FireOverlay.hpp"
#include "engine/render/Sprite2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Label.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/EnemyHpBar.hpp"
#include "game/services/EnemyTypeDef.hpp"
#include "game/vfx/DeathBurstArt.hpp"

namespace game {

namespace {
using eng::Color;
using eng::Vector2;

// Names the animation in both the packaged and the generated set, so _spawn_death_fx can play
// either without knowing which it got.
const char* DEATH_FX_KEY = "enemy_death_explosion";
const char* DEATH_FX_FRAMES_DIR = "assets/efectos/explosion_frames";
constexpr double DEATH_FX_SCALE = 1.1;
constexpr double DEATH_FX_SPEED = 20.0;  // frames per second
const Vector2 DEATH_FX_OFFSET{0, -35};
// This and the flash offset are measured from the effect's root, which already sits 35 px above
// the enemy's position, so the shadow lands 9 px above that position and the flash 15 px.
const Vector2 DEATH_SHADOW_OFFSET{0, 26};
const Vector2 DEATH_GROUND_FLASH_OFFSET{0, 20};

// One set shared by all deaths for the life of the program, created on first use. It stays null
// until packaged frames have really loaded.
eng::SpriteFramesRef& death_fx_cache() {
    static eng::SpriteFramesRef c;
    return c;
}

// The generated stand-in, kept apart from the packaged set so packaged frames that turn up later
// still win.
eng::SpriteFramesRef& generated_death_fx_cache() {
    static eng::SpriteFramesRef c;
    return c;
}


// Milliseconds of the tree's real frame time (the overlay's float keeps its pace at any game
// speed and in pause, and a run with the same frames shows the same flames).
double overlay_ms(const eng::Node& n) {
    const eng::SceneTree* tree = n.get_tree();
    // Outside a tree the time is 0, which puts the sine terms of the overlay at rest.
    return tree ? tree->get_elapsed_real() * 1000.0 : 0.0;
}

// A textured soft disc as a sprite.
eng::Sprite2D* disc(eng::Node* parent, const char* name, int size, Vector2 at, Vector2 scale, Color c, int z,
                    bool additive) {
    // The parent takes ownership; the pointer returned is a plain view that lasts only as long as
    // the parent keeps the child.
    auto* s = parent->add_child(std::make_unique<eng::Sprite2D>(name));
    s->set_texture(Enemy::_get_soft_disc_texture(size));
    s->position = at;
    s->set_scale(scale);
    s->set_self_modulate(c);
    s->set_z_index(z);
    if (additive) s->set_blend_mode(eng::BlendMode::Add);
    return s;
}

// A one-shot additive burst thrown from a disc around the death point, mostly upwards.
struct BurstSpec {
    // The callers fill this with designated initialisers, which must follow the declaration order,
    // so moving a field here means reordering both calls.
    const char* name;
    int amount;
    double explosiveness, randomness;
    double lifetime;  // seconds
    Vector2 position;
    double scale;
    int z;
    double radius;                // px of the emission disc
    double spread;                // degrees either side of straight up
    double speed_min, speed_max;  // px/s
    double gravity;               // px/s^2, downwards
    double size_min, size_max;    // times the texture size
    double spin;                  // degrees/s either way
    Color color;
    Color ramp[3];    // at birth, at ramp_mid of the life, at its end
    double ramp_mid;  // 0..1
    eng::TextureRef texture;
};

// Sets up the emitter but does not start it; the caller switches emission on once the whole effect
// is assembled.
eng::CPUParticles2D* burst(eng::Node* parent, const BurstSpec& b) {
    auto* p = parent->add_child(std::make_unique<eng::CPUParticles2D>(b.name));
    p->amount = b.amount;
    p->one_shot = true;
    p->explosiveness = b.explosiveness;
    p->randomness = b.randomness;
    p->lifetime = b.lifetime;
    p->position = b.position;
    p->set_scale({b.scale, b.scale});
    p->set_z_index(b.z);
    p->set_blend_mode(eng::BlendMode::Add);
    p->emission_shape = eng::CPUParticles2D::EmissionShape::Sphere;
    p->emission_sphere_radius = b.radius;
    p->direction = {0, -1};
    p->spread = b.spread;
    p->initial_velocity_min = b.speed_min;
    p->initial_velocity_max = b.speed_max;
    p->gravity = {0, b.gravity};
    p->scale_amount_min = b.size_min;
    p->scale_amount_max = b.size_max;
    // One figure is used with both signs, so particles turn either way.
    p->angular_velocity_min = -b.spin;
    p->angular_velocity_max = b.spin;
    p->color = b.color;
    p->color_ramp.add_point(0.0, b.ramp[0]);
    p->color_ramp.add_point(b.ramp_mid, b.ramp[1]);
    p->color_ramp.add_point(1.0, b.ramp[2]);
    p->texture = b.texture;
    return p;
}

// A spark: a hard white core in a faint halo, 12 px.
eng::TextureRef spark_texture() {
    eng::Image spark(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Distances are taken from index 6, so along row 6 the pixels 4 to 8 are solid and 2,
            // 3, 9 and 10 form the halo. Everything further out is left unpainted.
            double d = std::hypot(x - 6.0, y - 6.0);
            if (d <= 2.2) spark.set_pixel(x, y, Color(1, 1, 1, 1));
            else if (d <= 4.5) spark.set_pixel(x, y, Color(1, 1, 1, 0.45));
        }
    return eng::Texture::from_image(spark, "enemy_death_spark");
}
}  // namespace

// ---------------------------------------------------------------- flame pictures

eng::Image Enemy::make_fire_flame_image(int W, int H) {
    W = std::clamp(W, 1, 1024);
    H = std::clamp(H, 1, 1024);
    eng::Image img(W, H);
    for (int y = 0; y < H; ++y) {
        // v runs from 0 at the top row to 1 at the bottom. The max keeps a one-row picture from
        // dividing by zero.
        double v = double(y) / std::max(1, H - 1);
        // Half-width of the flame as a fraction of the picture: 0.07 at the tip, about 0.25
        // halfway down and 0.34 at the base. The two sines on the next line ripple the edge so
        // that it does not look like a plain cone.
        double w = 0.07 + 0.27 * std::pow(v, 0.62);
        double outer = w + 0.02 * std::sin(14 * v) + 0.012 * std::sin(31 * v + 0.8);
        double core = 0.48 * w;
        for (int x = 0; x < W; ++x) {
            double u = double(x) / std::max(1, W - 1), dx = std::fabs(u - 0.5);
            if (dx > outer) continue;
            double edge = std::clamp((outer - dx) / std::max(0.001, outer), 0.0, 1.0);
            // Opacity falls to 0 at the sides and at the top and bottom rows. The inner max
            // matters at the bottom, where rounding could make the sine slightly negative and pow
            // would then return NaN.
            double a = std::pow(edge, 1.45) * std::pow(std::max(0.0, std::sin(eng::PI * v)), 0.72);
            // The lowest 18 percent fades further, by up to 32 percent at the last row.
            if (v > 0.82) a *= 1.0 - 0.32 * (v - 0.82) / 0.18;
            Color c(1.0, 0.45, 0.08, 0.85 * a);
            // The pale core is blended in by 0.78 on the axis and by 0 at the core's edge, so
            // there is no visible seam between the two colours.
            if (dx <= core) c = c.lerp(Color(1.0, 0.9, 0.55, a), 0.78 * (1.0 - dx / std::max(0.001, core)));
            img.set_pixel(x, y, c);
        }
    }
    return img;
}

eng::TextureRef Enemy::_get_fire_flame_texture(const std::string& kind, int w, int h) {
    // The key joins the kind and the size, for example fire_flame_core_72x116. The kind does not
    // alter the picture, it only keeps separate entries.
    return eng::TextureCache::generated("fire_flame_" + kind + "_" + std::to_string(w) + "x" + std::to_string(h),
                                        [w, h] { return make_fire_flame_image(w, h); });
}

// ---------------------------------------------------------------- fire overlay

void Enemy::_set_fire_overlay_enabled(bool enabled) {
    // The three nodes are built on the first enable only, and _fire_main stands for all of them in
    // the checks here. Later calls just show or hide them.
    if (enabled && !_fire_main.valid()) {
        eng::TextureRef core = _get_fire_flame_texture("core", 72, 116);
        eng::TextureRef glow = _get_fire_flame_texture("glow", 96, 136);
        // Nothing has been added yet, so _fire_main stays invalid and the next enable tries again.
        if (!core || !glow) return;
        auto make = [&](const char* name, eng::TextureRef tex, Vector2 size, Color col, double ts, double dist,
                        double amul, int z, bool as_glow) {
            auto* o = add_child(std::make_unique<eng::FireOverlay>(name));
            o->flicker = 0.0;
            eng::FireOverlay::Layer layer{tex, size, {0, 0}, 1.0, col, ts, dist, amul};
            // Each overlay draws one layer only; the other gets the same settings with a fully
            // transparent colour. That lets the glow sit at z -1 and the flames at z 1 as separate
            // nodes.
            eng::FireOverlay::Layer none{tex, size, {0, 0}, 1.0, Color(0, 0, 0, 0), ts, dist, amul};
            o->glow = as_glow ? layer : none;
            o->core = as_glow ? none : layer;
            o->set_z_index(z);
            return eng::ChildRef<eng::FireOverlay>(*this, o);
        };
        _fire_glow = make("FireGlow", glow, {96, 136}, Color(1.0, 0.72, 0.22, 0.14), 1.8, 0.026, 0.38, -1, true);
        _fire_main = make("FireMain", core, {72, 116}, Color(1.0, 0.9, 0.72, 0.22), 2.2, 0.018, 0.82, 1, false);
        auto* p = add_child(std::make_unique<eng::CPUParticles2D>("FireParticles"));
        p->amount = 12;
        p->lifetime = 0.62;
        p->preprocess = 0.18;
        p->randomness = 0.42;
        p->set_blend_mode(eng::BlendMode::Add);
        p->direction = {0, -1};
        p->spread = 34;
        p->initial_velocity_min = 14;
        p->initial_velocity_max = 34;
        p->scale_amount_min = 0.08;
        p->scale_amount_max = 0.22;
        p->gravity = {0, -8};
        p->angular_velocity_min = -3;
        p->angular_velocity_max = 3;
        p->emission_shape = eng::CPUParticles2D::EmissionShape::Sphere;
        p->emission_sphere_radius = 6;
        p->texture = _get_soft_disc_texture(16);
        p->color_ramp.add_point(0.0, Color(1.0, 0.96, 0.72, 0.92));
        p->color_ramp.add_point(0.4, Color(1.0, 0.66, 0.22, 0.62));
        p->color_ramp.add_point(1.0, Color(0.22, 0.04, 0.01, 0.0));
        p->set_z_index(2);
        _fire_particles = eng::ChildRef<eng::CPUParticles2D>(*this, p);
    }
    if (enabled && _fire_main.valid()) {
        // Placed before being shown, so the fire does not appear for a moment at its old or
        // default position.
        _sync_fire_overlay_fx();
        _fire_main->show();
        _fire_glow->show();
        _fire_particles->show();
        _fire_particles->set_emitting(true);
    } else if (!enabled && _fire_main.valid()) {
        _fire_main->hide();
        _fire_glow->hide();
        _fire_particles->hide();
        _fire_particles->set_emitting(false);
    }
}

// For callers without the sprite at hand. The other overload repeats the body check because it can
// also be called directly.
void Enemy::_sync_fire_overlay_fx() {
    if (kind().body != EnemyKind::Body::FLAME) return;
    if (const eng::AnimatedSprite2D* spr = get_sprite()) _sync_fire_overlay_fx(*spr);
}

void Enemy::_sync_fire_overlay_fx(const eng::AnimatedSprite2D& spr) {
    if (kind().body != EnemyKind::Body::FLAME) return;
    // Each handle looked up once (every frame for every fire enemy).
    eng::FireOverlay* main = _fire_main.live();
    eng::FireOverlay* glow = _fire_glow.live();
    eng::CPUParticles2D* sparks = _fire_particles.live();
    // The three parts are moved together or not at all; if one node is gone the others stay as
    // they are.
    if (!main || !glow || !sparks) return;
    const EnemyLookDef& look = _type_def().look;
    // A debug override, when set, replaces the type's own value entirely.
    Vector2 o = _debug_fire_overlay_offset_override.value_or(look.fire_overlay_offset);
    Vector2 sc = _debug_fire_overlay_scale_override.value_or(look.fire_overlay_scale);
    const double tau = overlay_ms(*this);
    // pulse repeats about every 1.26 s and changes the glow's scale by 0.05 either way; fl repeats
    // about every 0.94 s and moves the flames by half a pixel before rounding.
    const double pulse = 0.05 * std::sin(tau / 200.0), fl = 0.5 * std::sin(tau / 150.0);
    const Vector2 P = spr.position;
    auto snap = [](Vector2 v) { return Vector2(std::round(v.x), std::round(v.y)); };
    main->position = snap(P + o + Vector2(0, fl));
    glow->position = snap(P + o + Vector2(0, 6 + 0.35 * fl));
    // The look's scale is not a width and height pair: x sizes the flames and the sparks, y sizes
    // the glow, and each multiplies both axes of _base_scale.
    main->set_scale(_base_scale * sc.x);
    glow->set_scale(_base_scale * (sc.y * (1.2 + pulse)));
    // These four values repeat the ones given at creation and are written on each sync, so a
    // change made only in _set_fire_overlay_enabled would be overwritten at once.
    main->core.color.a = 0.22;
    main->core.alpha_mul = 0.82;
    glow->glow.color.a = 0.14;
    glow->glow.alpha_mul = 0.38;
    sparks->position = snap(P + o + Vector2(0, 18));
    // The sparks follow the flame size only above sc.x = 1.5; at 2.0 they get 0.6, and below 1.5
    // they stay at 0.45.
    double ps = std::max(0.45, 0.3 * sc.x);
    sparks->set_scale({ps, ps});
}

// ---------------------------------------------------------------- HP bar

void Enemy::_setup_hp_bar() {
    EnemyHpBar* bar = get_hp_bar();
    // Without a bar the name label is not set up either.
    if (!bar) return;
    bar->max_value = max_hp;
    bar->value = hp;
    bar->set_modulate(Color(0.95, 1.0, 0.95, 1.0));
    bar->set_z_index(20);
    bar->show();
    bar->update_look(get_hp_ratio(), _visual_time, _trail_phase, _hit_flash);
    // The name label carries the type's name and stays hidden on ordinary enemies.
    auto* label = dynamic_cast<eng::Label*>(find_child("NameLabel"));
    if (!label) label = add_child(std::make_unique<eng::Label>("NameLabel"));
    // Placed by the enemy; a plain label has no frame work (one call less a frame per enemy).
    if (typeid(*label) == typeid(eng::Label)) label->set_process(false);
    _name_label = eng::ChildRef<eng::Label>(*this, label);
    GameData* gd = _game_data();
    // Falls back to the raw type id when there is no game data.
    label->set_text(gd ? gd->get_enemy_name(enemy_type) : enemy_type);
    // Hidden before anchoring, which skips hidden labels and so avoids a needless layout.
    label->hide();
    _anchor_hp_bar();
    queue_redraw();
}

// Measuring scans the picture, so the result is kept per texture serial and reused while the
// version matches. A changed picture is measured again into its existing entry.
eng::Rect2 Enemy::_painted_bounds(const eng::Texture& tex) {
    struct Measured {
        uint64_t version = 0;
        eng::Rect2 used;
    };
    static std::unordered_map<uint64_t, Measured> by_serial;  // main thread only
    auto it = by_serial.find(tex.serial());
    if (it != by_serial.end() && it->second.version == tex.version()) return it->second.used;
    // The table is emptied only when a new picture would be added to 4096 entries. This has to
    // come before the reference below is taken, because clearing would leave that reference
    // dangling.
    if (it == by_serial.end() && by_serial.size() >= 4096) by_serial.clear();  // many pictures came and went
    Measured& m = by_serial[tex.serial()];
    m.version = tex.version();
    m.used = tex.image().get_used_rect(0.05);
    return m.used;
}

void Enemy::_anchor_hp_bar() {
    EnemyHpBar* bar = get_hp_bar();
    const eng::AnimatedSprite2D* spr = get_sprite();
    if (bar && spr) _anchor_hp_bar(*bar, *spr);
}

void Enemy::_anchor_hp_bar(EnemyHpBar& bar, const eng::AnimatedSprite2D& spr) {
    Vector2 fs = _frame_size_of(spr);
    Vector2 sca = spr.get_scale();
    // Absolute values, because a mirrored sprite has a negative scale and its size must stay
    // positive.
    double sh = fs.y * std::fabs(sca.y), sw = fs.x * std::fabs(sca.x);
    Vector2 P = spr.position;
    double top = P.y - sh / 2.0;
    // Nudges the bar sideways by 8 percent of the difference in width: a sprite 50 px wider than
    // the bar moves it 4 px right, and beyond 75 px it stops at 6.
    double bias = std::clamp((sw - EnemyHpBar::WIDTH) * 0.08, -6.0, 6.0);
    // Starts from the frame's top edge, taking the sprite's position as its centre, and sets the
    // bar's lower edge 36 px below that edge.
    Vector2 place(P.x - EnemyHpBar::WIDTH / 2.0 + bias, top - EnemyHpBar::HEIGHT + 36.0);
    // Generated figures stand in a padded picture: the bar goes just over the painted figure.
    if (spr.get_animation().rfind("enemy_placeholder_", 0) == 0) {
        const eng::SpriteFrame* f = spr.get_current_frame();
        if (f && f->texture && !f->texture->image().empty()) {
            const eng::Rect2 used = _painted_bounds(*f->texture);
            // A picture with nothing painted keeps the ordinary placement.
            if (used.size.y > 0) {
                // Converts the figure's top row from frame pixels to a height relative to the
                // sprite's centre. With a 100 px frame, a top row of 20 and scale 0.5 this is P.y
                // - 15, and the bar's lower edge ends 6 px above it.
                double fig_top = P.y + (used.position.y - fs.y / 2.0) * std::fabs(sca.y);
                place.y = fig_top - EnemyHpBar::HEIGHT - 6.0;
            }
        }
    }
    // The bar takes up only 8 percent of the body's bob, and is then rounded to whole pixels.
    Vector2 at = place + Vector2(0, 0.08 * _current_visual_bob);
    bar.position = {std::round(at.x), std::round(at.y)};
    // A hidden name label is not moved (moving lays it out again); it is placed again on the
    // first frame update that finds it shown.
    if (eng::Label* label = _name_label.get(); label && label->is_visible()) {
        Vector2 lp = Vector2(P.x - 42.0, place.y - 16.0) + Vector2(0, 0.05 * _current_visual_bob);
        const Vector2 to(std::round(lp.x), std::round(lp.y));
        // Moving a label lays it out again (text measuring): only when it really moves.
        if (label->get_position() != to) label->set_position(to);
    }
}

// ---------------------------------------------------------------- death

void Enemy::_finish_status_visuals() {
    burn.clear();
    chill.clear();
    frozen.clear();
    exposed.clear();
    _hit_flash = 0.0;
    _hit_whiten = 0.0;
    _current_visual_bob = 0.0;
    _current_visual_forward = {0, 0};
    if (eng::AnimatedSprite2D* spr = get_sprite()) {
        spr->set_rotation(0.0);
        spr->set_scale(_base_scale);
        spr->position = _base_sprite_offset;
        spr->set_modulate(Color(1, 1, 1, 1));
        spr->set_self_modulate(_base_sprite_tint);
    }
    if (_flash_sprite.valid()) _flash_sprite->hide();
    set_fire_wrap_particles_enabled(false);
    queue_redraw();
}

void Enemy::_finish_death() {
    if (eng::AnimatedSprite2D* spr = get_sprite()) spr->hide();
    if (EnemyHpBar* bar = get_hp_bar()) bar->hide();
    // Looked up by name and hidden as any canvas item, so it works even if _name_label was never
    // set or the node is not a label.
    if (eng::Node* label = find_child("NameLabel"))
        if (auto* ci = dynamic_cast<eng::CanvasItem*>(label)) ci->hide();
    // The burst is added to the enemy's parent, not to the enemy, so it can play on after the
    // enemy is removed.
    _spawn_death_fx();
}

eng::SpriteFramesRef Enemy::_get_death_fx_frames() {
    if (death_fx_cache()) return death_fx_cache();
    std::vector<std::string> files = _get_runtime_frame_files(DEATH_FX_FRAMES_DIR);
    // Returns the generated set without filling the packaged cache, so the next death searches the
    // folder again.
    if (files.empty()) return _get_generated_death_fx_frames();
    auto set = std::make_shared<eng::SpriteFrames>();
    set->add_animation(DEATH_FX_KEY);
    set->set_animation_speed(DEATH_FX_KEY, DEATH_FX_SPEED);
    // Looping must be off, because the effect is removed when its animation finishes.
    set->set_animation_loop(DEATH_FX_KEY, false);
    // Frames are added in the order of the file list, and files that fail to load are skipped. If
    // none loads, the generated set is used instead.
    for (const std::string& f : files)
        if (eng::TextureRef t = _load_texture_from_path(std::string(DEATH_FX_FRAMES_DIR) + "/" + f))
            set->add_frame(DEATH_FX_KEY, t);
    if (set->get_frame_count(DEATH_FX_KEY) == 0) return _get_generated_death_fx_frames();
    death_fx_cache() = set;
    return set;
}

eng::SpriteFramesRef Enemy::_get_generated_death_fx_frames() {
    if (generated_death_fx_cache()) return generated_death_fx_cache();
    auto set = std::make_shared<eng::SpriteFrames>();
    set->add_animation(DEATH_FX_KEY);
    set->set_animation_speed(DEATH_FX_KEY, DEATH_FX_SPEED);
    set->set_animation_loop(DEATH_FX_KEY, false);
    for (const eng::TextureRef& t : DeathBurstArt::frames())
        if (t) set->add_frame(DEATH_FX_KEY, t);
    // An empty set is not cached, and null tells _spawn_death_fx to leave the burst out.
    if (set->get_frame_count(DEATH_FX_KEY) == 0) return nullptr;
    generated_death_fx_cache() = set;
    return set;
}

void Enemy::_spawn_death_fx() {
    eng::Node* parent = get_parent();
    if (!parent) return;
    eng::SpriteFramesRef frames = _get_death_fx_frames();
    // Checked before the root is added, since a root without an animation would have nothing to
    // free it.
    if (!frames) return;
    auto* root = parent->add_child(std::make_unique<eng::Node2D>("EnemyDeathFx"));
    auto* parent2d = dynamic_cast<eng::Node2D*>(parent);
    Vector2 gp = get_global_position() + DEATH_FX_OFFSET;
    // A parent that is not a Node2D has no 2D transform of its own, so the global point can be
    // used directly as the local position.
    if (parent2d) root->set_global_position(gp);
    else root->position = gp;
    root->set_z_index(get_z_index() + 2);

    disc(root, "Shadow", 72, DEATH_SHADOW_OFFSET, {2.25, 0.78}, Color(0, 0, 0, 0.34), -4, false);
    disc(root, "GroundFlash", 64, DEATH_GROUND_FLASH_OFFSET, {1.85, 0.92}, Color(1.0, 0.58, 0.18, 0.28), -3, true);
    auto* boom = root->add_child(std::make_unique<eng::AnimatedSprite2D>("Explosion"));
    boom->set_sprite_frames(frames);
    boom->centered = true;
    boom->set_scale({DEATH_FX_SCALE, DEATH_FX_SCALE});

    // Sparks: one burst in every direction, pulled down; then slower cinders drifting up.
    auto* sparks = burst(root, {.name = "Sparks", .amount = 24, .explosiveness = 1.0, .randomness = 0.7, .lifetime = 0.42,
                                .position = {0, 6}, .scale = 0.9, .z = -1, .radius = 16, .spread = 180, .speed_min = 55,
                                .speed_max = 110, .gravity = 160, .size_min = 1.6, .size_max = 3.2, .spin = 6,
                                .color = Color(1.0, 0.48, 0.14, 1.0),
                                .ramp = {Color(1.0, 0.95, 0.7, 0.95), Color(1.0, 0.45, 0.12, 0.8), Color(0.22, 0.02, 0.01, 0.0)},
                                .ramp_mid = 0.45, .texture = spark_texture()});
    // Cinders leave within 34 degrees of straight up, against 180 for the sparks. Their gravity
    // still points down: over 0.78 s it takes about 27 px/s off the rise, so the slowest, thrown
    // at 22 px/s, begin to sink just before they fade.
    auto* cinders = burst(root, {.name = "Cinders", .amount = 16, .explosiveness = 0.88, .randomness = 0.8, .lifetime = 0.78,
                                 .position = {0, 8}, .scale = 0.82, .z = 2, .radius = 14, .spread = 34, .speed_min = 22,
                                 .speed_max = 58, .gravity = 34, .size_min = 1.4, .size_max = 2.8, .spin = 5,
                                 .color = Color(1.0, 0.62, 0.22, 1.0),
                                 .ramp = {Color(1.0, 0.98, 0.82, 0.92), Color(1.0, 0.56, 0.18, 0.75), Color(0.28, 0.06, 0.02, 0.0)},
                                 .ramp_mid = 0.42, .texture = _get_soft_disc_texture(18)});

    sparks->set_emitting(true);
    cinders->set_emitting(true);
    boom->play(DEATH_FX_KEY);
    // Freeing the root takes the discs, the explosion and both bursts with it, so the animation's
    // length limits them all. At 20 frames per second a set shorter than 16 frames ends before a
    // cinder's full 0.78 s life. The connection is made on root, the same node the callback frees.
    boom->animation_finished.connect(root, [root] { root->queue_free(); });
}

}  // namespace game
