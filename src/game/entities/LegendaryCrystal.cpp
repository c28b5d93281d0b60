/*
 * Builds the tappable crystal, its generated pictures and its idle motion. make_default assembles
 * the child nodes, and _ready later finds them by name or type, sets up light and sparks, and
 * starts the idle animation. A missing child is tolerated, since each set-up step checks its
 * pointer first. A left click or touch then emits the signal and queues the node for removal. The
 * pictures are computed pixel by pixel from simple distance and facet formulas, without reading
 * any file.
 */
#include "game/entities/LegendaryCrystal.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvent.hpp"
#include "engine/render/Animation.hpp"
#include "engine/render/AnimationPlayer.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/PointLight2D.hpp"
#include "engine/render/Sprite2D.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

LegendaryCrystal::LegendaryCrystal() : eng::Area2D("LegendaryCrystal") {}

// Child names matter here: the accessors look up "Sprite", "FragmentOverlay", "GlowLight" and
// "SparkParticles" by exactly these strings, and renaming one makes its set-up step skip it.
std::unique_ptr<LegendaryCrystal> LegendaryCrystal::make_default() {
    auto c = std::make_unique<LegendaryCrystal>();
    c->add_rect_shape(Vector2(64, 96), Vector2(0, -6));
    auto* light = c->add_child(std::make_unique<eng::PointLight2D>("GlowLight"));
    light->position = Vector2(0, -4);
    auto* sprite = c->add_child(std::make_unique<eng::Sprite2D>("Sprite"));
    sprite->set_texture(eng::Texture::from_image(make_crystal_image(), "gen:legendary_crystal"));
    sprite->position = Vector2(0, -6);
    auto* overlay = c->add_child(std::make_unique<eng::Sprite2D>("FragmentOverlay"));
    overlay->set_texture(eng::Texture::from_image(make_fragment_image(), "gen:legendary_crystal_fragment"));
    overlay->position = Vector2(0, -6);
    c->add_child(std::make_unique<eng::CPUParticles2D>("SparkParticles"));
    c->add_child(std::make_unique<eng::AnimationPlayer>("AnimationPlayer"));
    return c;
}

eng::Sprite2D* LegendaryCrystal::sprite() const { return dynamic_cast<eng::Sprite2D*>(find_child("Sprite")); }
eng::Sprite2D* LegendaryCrystal::fragment_overlay() const {
    return dynamic_cast<eng::Sprite2D*>(find_child("FragmentOverlay"));
}
eng::PointLight2D* LegendaryCrystal::glow_light() const {
    return dynamic_cast<eng::PointLight2D*>(find_child("GlowLight"));
}
eng::CPUParticles2D* LegendaryCrystal::spark_particles() const {
    return dynamic_cast<eng::CPUParticles2D*>(find_child("SparkParticles"));
}
eng::AnimationPlayer* LegendaryCrystal::animation_player() const {
    // Found by type, not by name, so a player under another name still works. The first one among
    // the direct children wins.
    for (const auto& ch : get_children())
        if (auto* p = dynamic_cast<eng::AnimationPlayer*>(ch.get())) return p;
    return nullptr;
}

void LegendaryCrystal::_ready() {
    // A second call does nothing, so the light, sparks and animation are set up a single time.
    if (_ready_done) return;
    _ready_done = true;
    set_pickable(true);
    set_z_index(Z_INDEX);
    _setup_glow();
    _setup_sparks();
    _setup_idle_animation();
    if (eng::AnimationPlayer* p = animation_player())
        if (p->has_animation(IDLE_ANIMATION)) p->play(IDLE_ANIMATION);
}

bool LegendaryCrystal::_input_event(const eng::InputEvent& ev) {
    // Releases and other mouse buttons return false, which leaves the event unclaimed.
    const bool press = ev.pressed && (ev.type == eng::InputType::Touch ||
                                      (ev.type == eng::InputType::MouseButton && ev.button == eng::MouseButton::Left));
    if (!press || _collected) return false;
    // Set before the signal goes out, so a press that arrives while listeners run, or before the
    // queued removal happens, can't collect the crystal twice.
    _collected = true;
    collected.emit(this);
    queue_free();
    return true;
}

void LegendaryCrystal::_setup_glow() {
    eng::PointLight2D* light = glow_light();
    if (!light) return;
    // This holds until the idle animation plays; its own track then drives the energy between 1.6
    // and 2.0.
    light->energy = 2.0;
    light->color = Color(1.0, 0.56, 0.24, 1.0);
    light->texture_scale = 3.4;
    light->texture = eng::Texture::from_image(make_glow_image(160), "gen:crystal_glow_160");
}

void LegendaryCrystal::_setup_sparks() {
    eng::CPUParticles2D* p = spark_particles();
    if (!p) return;
    p->set_emitting(true);
    p->amount = 22;
    p->lifetime = 1.1;
    p->explosiveness = 0.0;
    p->randomness = 0.45;
    p->direction = Vector2(0, -1);
    p->spread = 24.0;
    p->initial_velocity_min = 18.0;
    p->initial_velocity_max = 34.0;
    p->gravity = Vector2(0, -6);
    p->scale_amount_min = 0.22;
    p->scale_amount_max = 0.46;
    p->texture = eng::Texture::from_image(make_glow_image(18), "gen:crystal_glow_18");
    // Cleared first so that points already in the ramp don't mix with these three. The last point
    // has alpha 0, which lets a spark fade out instead of vanishing abruptly.
    p->color_ramp.clear();
    p->color_ramp.add_point(0.0, Color(1.0, 0.96, 0.74, 0.95));
    p->color_ramp.add_point(0.45, Color(1.0, 0.78, 0.24, 0.7));
    p->color_ramp.add_point(1.0, Color(0.35, 0.14, 0.02, 0.0));
}

void LegendaryCrystal::_setup_idle_animation() {
    eng::AnimationPlayer* player = animation_player();
    // An "Idle" animation that already exists is kept as it is, so one supplied with the scene
    // takes precedence over the generated motion.
    if (!player || player->has_animation(IDLE_ANIMATION)) return;
    eng::Animation& idle = player->create_animation(IDLE_ANIMATION, IDLE_LENGTH, true);
    // A quarter of 2.4 s is 0.6 s. With a rest height of -6 the keys read -6, -11, -6, -4.75 and
    // -6; y points down, so -11 is the top of the bob. First and last values match, so a repeat
    // joins without a jump.
    const double q = IDLE_LENGTH / 4.0;
    // Rest, bob up, rest, a quarter of the bob down, rest.
    auto bob = [&](eng::Node2D* n, double rest) {
        if (!n) return;
        // The track writes y alone and leaves x as placed.
        const int t = idle.add_value_track<double, eng::Node2D>(n, [](eng::Node2D& node, const double& y) { node.position.y = y; });
        idle.add_key(t, 0.0, rest);
        idle.add_key(t, q, rest - IDLE_BOB_DISTANCE);
        idle.add_key(t, 2 * q, rest);
        idle.add_key(t, 3 * q, rest + IDLE_BOB_DISTANCE / 4.0);
        idle.add_key(t, IDLE_LENGTH, rest);
    };
    // These rest heights repeat the y positions from make_default. The tracks overwrite y, so
    // moving a child there also needs the matching number changed here.
    bob(sprite(), -6.0);
    bob(fragment_overlay(), -6.0);
    bob(glow_light(), -4.0);
    if (eng::PointLight2D* light = glow_light()) {
        const int e = idle.add_value_track<double, eng::PointLight2D>(
            light, [](eng::PointLight2D& l, const double& v) { l.energy = v; });
        idle.add_key(e, 0.0, 1.6);
        idle.add_key(e, IDLE_LENGTH / 2.0, 2.0);
        idle.add_key(e, IDLE_LENGTH, 1.6);
    }
    if (eng::Sprite2D* overlay = fragment_overlay()) {
        // Only alpha is replaced; reading the modulate colour back first preserves any tint on the
        // overlay.
        const int o = idle.add_value_track<double, eng::Sprite2D>(overlay, [](eng::Sprite2D& s, const double& a) {
            Color m = s.get_modulate();
            m.a = a;
            s.set_modulate(m);
        });
        idle.add_key(o, 0.0, 0.8);
        idle.add_key(o, IDLE_LENGTH / 2.0, 1.0);
        idle.add_key(o, IDLE_LENGTH, 0.8);
    }
}

eng::Image LegendaryCrystal::make_glow_image(int s) {
    eng::Image img(std::max(1, s), std::max(1, s), Color(0, 0, 0, 0));
    const double c = s / 2.0;
    // The radius stops 2 px short of the half size, leaving a transparent rim: 160 px gives r = 78
    // and 18 px gives r = 7. Sizes of 4 or less leave no radius and return a blank picture, which
    // also avoids dividing by zero below.
    const double r = s / 2.0 - 2.0;
    if (r <= 0) return img;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const double d = std::hypot(x - c, y - c);
            if (d <= r) img.set_pixel(x, y, Color(1, 1, 1, std::pow(1.0 - d / r, 1.8)));
        }
    return img;
}

namespace {

// A tall gem: a hexagon with a pointed top and bottom, split into lit and shaded facets.
Color crystal_pixel(double x, double y, double w, double h, bool inner) {
    // For the 48 x 84 picture the gem runs from y = 4 to 80, widens down to 25.2, keeps a half
    // width of 21 until 52.08, then narrows to the lower tip.
    const double cx = w / 2.0, top = 4.0, bottom = h - 4.0, shoulder = h * 0.30, waist = h * 0.62;
    const double half = w / 2.0 - 3.0;
    double limit;
    if (y < top || y > bottom) return Color(0, 0, 0, 0);
    if (y < shoulder)
        limit = half * (y - top) / (shoulder - top);
    else if (y < waist)
        limit = half;
    else
        limit = half * (bottom - y) / (bottom - waist);
    const double dx = x - cx;
    if (std::abs(dx) > limit) return Color(0, 0, 0, 0);
    // Alpha rises from 0 at the outline to 1 two pixels inside it, which softens the slanted
    // sides.
    const double edge = std::min(1.0, (limit - std::abs(dx)) / 2.0);
    if (inner) {
        const double k = 1.0 - std::abs(dx) / std::max(1.0, limit);
        return Color(1.0, 0.93, 0.7, 0.55 * k * edge);
    }
    // Facets: left lit, right in shade, the upper band brightest, a thin ridge in the middle.
    double light = dx < 0 ? 1.0 : 0.7;
    // A left pixel in the upper band reaches 1.15, so red would be 1.127 and is capped at 1, while
    // green becomes 0.589.
    if (y < shoulder) light += 0.15;
    if (y > waist) light -= 0.12;
    // With samples at half pixels this catches the two columns at dx = -0.5 and 0.5.
    if (std::abs(dx) < 1.5) light += 0.2;
    return Color(std::min(1.0, 0.98 * light), std::min(1.0, 0.46 * light + 0.06), 0.12 * light, edge);
}

}  // namespace

eng::Image LegendaryCrystal::make_crystal_image() {
    constexpr int W = 48, H = 84;
    eng::Image img(W, H, Color(0, 0, 0, 0));
    // Sampling at pixel centres, hence the added 0.5, makes the outline symmetric about x = 24.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.set_pixel(x, y, crystal_pixel(x + 0.5, y + 0.5, W, H, false));
    return img;
}

eng::Image LegendaryCrystal::make_fragment_image() {
    constexpr int W = 48, H = 84;
    eng::Image img(W, H, Color(0, 0, 0, 0));
    // Stretching the sample coordinates shrinks the gem to 1/1.6 of its width and 1/1.25 of its
    // height. The offset keeps it centred across: x = 24 samples 38.4 - 14.4 = 24.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.set_pixel(x, y, crystal_pixel(x * 1.6 - W * 0.3, y * 1.25 - H * 0.12, W, H, true));
    return img;
}

}  // namespace game
