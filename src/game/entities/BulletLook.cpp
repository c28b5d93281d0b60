// The projectile's look: a style per mage, its packaged picture or a texture drawn in code, and a
// scale pulse every frame.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/Image.hpp"
#include "engine/render/Sprite2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/Bullet.hpp"
#include "game/entities/ImpactBurst.hpp"
#include "game/services/ElementData.hpp"

namespace game {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xC8C0A0 gives 200/255, 192/255 and
// 160/255.
eng::Color hex(unsigned v) { return eng::Color(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, 1.0); }


// Packaged picture, remembered once found; a miss is tried again next time.
eng::TextureRef picture(const char* file) {
    return eng::TextureCache::try_load(std::string("res://assets/projectiles/") + file);
}

void put(eng::Image& img, int x, int y, const eng::Color& c) { img.set_pixel(x, y, c); }

}  // namespace

// Starts from a copy of the kind's style, so the additions here do not touch the shared record. A
// picture that loads sets has_texture, which also makes the record non-empty and so rules out the
// default colours below.
eng::Dictionary Bullet::_get_projectile_style() const {
    const MageKind& k = kind();
    eng::Dictionary s = k.projectile_style;
    if (!k.projectile_picture.empty() && picture(k.projectile_picture.c_str())) {
        s.set("has_texture", true);
        if (k.projectile_picture_scale > 0.0) s.set("sprite_scale", k.projectile_picture_scale);
    }
    // Neither a style nor a picture: the element's colour tints a plain projectile, and the beige
    // stays if the service, the element or its colour is missing.
    if (s.empty()) {
        eng::Color c = hex(0xC8C0A0);
        const eng::SceneTree* tree = get_tree();
        if (GameData* gd = tree ? tree->service<GameData>("GameData") : nullptr; gd && !tower_element.empty())
            c = gd->get_element_def(tower_element).color.value_or(c);
        s.set("color", c);
        s.set("trail", hex(0xEEE6D8));
        s.set("core", hex(0xFFFFFF));
        s.set("size", 16);
    }
    return s;
}

// The cache is keyed by the address of the kind alone. A change of element under the same kind
// goes unnoticed here, which is why _apply_look drops the key first.
const eng::Dictionary& Bullet::_style() const {
    const MageKind& k = kind();
    if (_style_kind.get() != &k) {
        _style_cache = _get_projectile_style();
        _style_look = StyleLook::from(_style_cache);
        _style_kind = _kind;
    }
    return _style_cache;
}

const Bullet::StyleLook& Bullet::_look() const {
    // Called for its side effect: it refreshes _style_look together with the dictionary, so the
    // two stay in step.
    _style();
    return _style_look;
}

Bullet::StyleLook Bullet::StyleLook::from(const eng::Dictionary& st) {
    // A finite number gives the same value whatever the default; anything else gives the default.
    auto number = [&st](const char* key) -> std::optional<double> {
        // A missing key reads as 0 and then as 1, which differ, so the result is empty. A stored 0
        // reads as 0 twice and is kept, so "unset" and "zero" stay distinct.
        const double a = st.get_float(key, 0.0), b = st.get_float(key, 1.0);
        return a == b ? std::optional<double>(a) : std::nullopt;
    };
    StyleLook l;
    l.arrow = st.get_bool("arrow");
    l.meteor = st.get_bool("meteor");
    l.fireball = st.get_bool("fireball");
    l.frost = st.get_bool("frost");
    l.ray = st.get_bool("ray");
    l.has_texture = st.get_bool("has_texture");
    l.hide_trail = st.get_bool("hide_trail");
    const eng::Color white(1, 1, 1, 1);
    l.trail = st.get_color("trail", white);
    // The ember colour falls back to the trail's, so the trail has to be read first.
    l.ember = st.get_color("ember", l.trail);
    l.color = st.get_color("color", white);
    l.size = number("size");
    l.trail_length = number("trail_length");
    l.trail_mid = number("trail_mid");
    l.trail_tip = number("trail_tip");
    l.trail_width = number("trail_width");
    l.trail_alpha = st.get_float("trail_alpha", 1.0);
    return l;
}

// Paints the projectile pixel by pixel, with its head towards +x and its tail towards x = 0.
// Measures are fractions of the side S, so the shape scales with the size: at S = 100 the meteor's
// body has its centre at x = 56 and a radius of 33. If several shape flags are set, the first in
// the order meteor, fireball, frost, ray wins; with none set the result is a round glow. Layers
// are laid over each other in px, and the pixel is written once at the end.
eng::Image Bullet::_build_projectile_texture(int size, const eng::Color& B, const eng::Color& C, const eng::Dictionary& st) {
    size = std::clamp(size, 2, 256);
    eng::Image img(size, size, eng::Color(0, 0, 0, 0));
    const double S = size, cy = 0.5 * S;
    auto dist = [](double x, double y, double cx, double cyy) { return std::hypot(x - cx, y - cyy); };
    const bool meteor = st.get_bool("meteor"), fireball = st.get_bool("fireball"), frost = st.get_bool("frost"), ray = st.get_bool("ray");
    const double ember_k = meteor ? 0.12 : fireball ? 0.18 : 0.2;
    const eng::Color E = st.get_color("ember", B.lightened(ember_k));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            eng::Color px(0, 0, 0, 0);
            if (meteor) {
                double ta = 0.0;
                if (x <= 0.56 * S) {
                    // u runs along the tail from 0 at its far end to 1 at the body: at S = 100, x
                    // = 8 gives 0, x = 32 gives 0.5 and x = 56 gives 1. The max with 1.0 keeps the
                    // divisor from shrinking below one pixel at tiny sizes.
                    const double u = std::clamp((x - 0.08 * S) / std::max(1.0, 0.48 * S), 0.0, 1.0);
                    // The tail widens towards the body, from a half-width of 8 to 24 at S = 100,
                    // and fades away from the axis. On the axis at u = 0.5 the alpha is 0.22 +
                    // 0.25 = 0.47.
                    if (std::fabs(y - cy) <= 0.08 * S + 0.16 * S * u)
                        ta = (1 - std::fabs(y - cy) / std::max(1.0, 0.42 * S)) * (0.22 + 0.5 * u);
                }
                double d = dist(x, y, 0.56 * S, cy);
                if (d <= 0.33 * S) {
                    // k is 1 at the centre of a disc and 0 at its rim; the other discs below use
                    // the same falloff.
                    const double k = 1 - d / (0.33 * S);
                    eng::Color c = B.darkened(0.12).lerp(B.lightened(0.08), 0.78 * k);
                    c.a = std::max(c.a, 0.45 + 0.55 * k);
                    px = c;
                } else if (ta > 0.02) {
                    px = eng::Color(E.r, 0.78 * E.g, E.b, ta);
                }
                d = dist(x, y, 0.64 * S, cy);
                if (d <= 0.16 * S) {
                    const double k = 1 - d / (0.16 * S);
                    eng::Color c = C.lerp(eng::Color(1, 1, 1, 1), 0.18 * k);
                    // Taking the larger alpha keeps a new layer from making a hole in what lies
                    // beneath it.
                    c.a = std::max(px.a, 0.68 + 0.3 * k);
                    px = c;
                }
                d = dist(x, y, 0.72 * S, cy);
                if (d <= 0.18 * S) {
                    const double k = 1 - d / (0.18 * S);
                    eng::Color c = C.lerp(E, 1 - k);
                    c.a = std::max(px.a, 0.3 + 0.7 * k);
                    px = c;
                } else if (d <= 0.28 * S) {
                    // A halo around the hot spot, falling from 0.36 at 0.18 S to 0 at 0.28 S. It
                    // replaces a pixel only where it is the more opaque of the two, so the body is
                    // not washed out.
                    const double a = 0.36 * (1 - (d - 0.18 * S) / (0.1 * S));
                    if (a > px.a) px = eng::Color(E.r, E.g, E.b, a);
                }
            } else if (fireball) {
                if (x <= 0.62 * S) {
                    const double u = std::clamp(x / std::max(1.0, 0.62 * S), 0.0, 1.0);
                    // Half-width of the flame tail: at S = 100 it grows from 6 at x = 0 to 22 at x
                    // = 62, before the sine adds a ripple of at most 0.6 pixel that makes the edge
                    // uneven.
                    const double h = 0.06 * S + 0.16 * S * u + 0.6 * std::sin(3 * M_PI * x / std::max(1.0, S));
                    if (std::fabs(y - cy) <= h)
                        px = eng::Color(B.r, 0.78 * B.g, 0.55 * B.b, (1 - std::fabs(y - cy) / std::max(1.0, h)) * (0.18 + 0.44 * u));
                }
                double d = dist(x, y, 0.58 * S, cy);
                if (d <= 0.28 * S) {
                    const double k = 1 - d / (0.28 * S);
                    eng::Color c = B.lerp(C, 0.68 * k);
                    c.a = std::max(px.a, 0.46 + 0.54 * k);
                    px = c;
                }
                d = dist(x, y, 0.68 * S, cy);
                if (d <= 0.14 * S) {
                    const double k = 1 - d / (0.14 * S);
                    eng::Color c = C.lerp(eng::Color(1, 1, 1, 1), 0.45 * k);
                    c.a = std::max(px.a, 0.72 + 0.28 * k);
                    px = c;
                } else if (d <= 0.22 * S) {
                    const double a = 0.3 * (1 - (d - 0.14 * S) / (0.08 * S));
                    if (a > px.a) px = eng::Color(E.r, E.g, E.b, a);
                }
            } else if (frost) {
                // Declared outside the range test because the glint further down also uses u
                // beyond 0.78 S, where the clamp holds it at 1.
                const double u = std::clamp((x - 0.22 * S) / std::max(1.0, 0.56 * S), 0.0, 1.0);
                if (x >= 0.22 * S && x <= 0.78 * S) {
                    // The shard narrows towards its tip, from a half-width of 18 to 5 at S = 100.
                    // Its centre line bows by up to 0.9 pixel and returns to the axis at both
                    // ends.
                    const double line = cy + 0.9 * std::sin(M_PI * u), hw = 0.18 * S - 0.13 * S * u;
                    const double dd = std::fabs(y - line);
                    if (dd <= hw) {
                        const double k = 1 - dd / std::max(1.0, hw);
                        eng::Color c = B.lerp(C, 0.72 * k);
                        c.a = 0.4 + 0.6 * k;
                        px = c;
                    }
                    // The bright spine replaces the pixel without comparing alpha, so it shows at
                    // 0.76 even over a more opaque body.
                    if (std::fabs(y - cy) <= 1 && x >= 0.44 * S) px = eng::Color(C.r, C.g, C.b, 0.76);
                }
                if (x > 0.52 * S && std::fabs(y - cy) <= 0.02 * S + 0.06 * S * (1 - u)) {
                    const double a = 0.18 + 0.46 * u;
                    if (a > px.a) px = eng::Color(E.r, E.g, E.b, a);
                }
            } else if (ray) {
                const double u = std::clamp((x - 0.12 * S) / std::max(1.0, 0.76 * S), 0.0, 1.0);
                if (x >= 0.12 * S && x <= 0.88 * S) {
                    const double h = 0.13 * S - 0.06 * S * u;
                    if (std::fabs(y - cy) <= h) {
                        const double k = 1 - std::fabs(y - cy) / std::max(1.0, h);
                        eng::Color c = B.lerp(C, 0.82 * k);
                        c.a = 0.28 + 0.72 * k;
                        px = c;
                    }
                    // The inner stripe brightens from 0.5 towards 0.9 at the head, and is drawn
                    // only where it beats the beam already there.
                    if (std::fabs(y - cy) <= 0.05 * S && x >= 0.2 * S && 0.5 + 0.4 * u > px.a)
                        px = eng::Color(C.r, C.g, C.b, 0.5 + 0.4 * u);
                }
                const double d = dist(x, y, 0.88 * S, cy);
                if (d <= 0.14 * S) {
                    const double k = 1 - d / (0.14 * S);
                    eng::Color c = C.lerp(eng::Color(1, 1, 1, 1), 0.3 * k);
                    c.a = std::max(px.a, 0.62 + 0.38 * k);
                    px = c;
                }
            } else {
                const double d = dist(x, y, 0.5 * S, 0.5 * S);
                // Solid core, then the body colour fading out: at S = 100 a pixel 32 from the
                // centre has alpha 1 - 10 / 20 = 0.5, and beyond 42 it stays clear.
                if (d <= 0.22 * S)
                    px = C;
                else if (d <= 0.42 * S)
                    px = eng::Color(B.r, B.g, B.b, 1 - (d - 0.22 * S) / (0.2 * S));
            }
            put(img, x, y, px);
        }
    // Small details come after the main loop, which writes every pixel and would paint over them.
    if (meteor) {
        // Three sparks in the tail. Their vertical offsets are whole pixels that do not scale with
        // S, so at small sizes they can fall outside the image; the bounds test drops those
        // pixels.
        for (auto [px, py] : {std::pair{0.18 * S, cy - 3}, {0.28 * S, cy + 4}, {0.38 * S, cy - 5}})
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = int(px) + dx, y = int(py) + dy;
                    if (x >= 0 && y >= 0 && x < size && y < size && std::hypot(x - px, y - py) <= 1.4)
                        put(img, x, y, eng::Color(C.r, C.g, C.b, 0.82));
                }
    } else if (frost) {
        for (auto [ax, ay] : {std::pair{0.42 * S, cy - 4}, {0.55 * S, cy + 4}})
            for (int j = -3; j <= 3; ++j) {
                // dy is 0, 0, 1, 1 for |j| = 0 to 3, so the two mirrored strokes form a flat
                // cross. Where dy is 0 both land on the same pixel.
                const int x = int(ax) + j, dy = int(0.6 * std::abs(j));
                for (int y : {int(ay) - dy, int(ay) + dy})
                    if (x >= 0 && y >= 0 && x < size && y < size) put(img, x, y, eng::Color(C.r, C.g, C.b, 0.62));
            }
    } else if (ray) {
        for (double f : {0.24, 0.48, 0.72}) {
            // Three cross bars on the beam: at S = 100 they stand at x = 30, 48 and 66, each
            // fading from 0.54 at the middle to 0.38 two pixels away.
            const int x = int(0.12 * S + f * 0.76 * S);
            for (int j = -2; j <= 2; ++j) {
                const int y = int(cy) + j;
                if (x >= 0 && y >= 0 && x < size && y < size) put(img, x, y, eng::Color(E.r, E.g, E.b, 0.54 - 0.08 * std::abs(j)));
            }
        }
    }
    return img;
}

// Can run more than once on a bullet: the sprite is created the first time and kept, and tint,
// offset and z-index go back to their defaults before the style sets its own.
void Bullet::_apply_look() {
    _style_kind.reset();  // set-up may have changed the element or the kind
    const eng::Dictionary st = _style();
    if (!look_sprite) look_sprite = add_child(std::make_unique<eng::Sprite2D>("Sprite"));
    look_sprite->set_self_modulate(eng::Color(1, 1, 1, 1));
    look_sprite->offset = eng::Vector2();
    look_sprite->set_z_index(2);
    const std::string& file = kind().projectile_picture;
    eng::TextureRef pic = st.get_bool("has_texture") && !file.empty() ? picture(file.c_str()) : nullptr;
    // Tested before the picture case because an arrow also needs its offset and a higher z-index.
    // An arrow does not use the texture drawn in code.
    if (st.get_bool("arrow")) {
        look_sprite->texture = pic;
        look_sprite->offset = st.get("sprite_offset", eng::Vector2(-170, 0)).as_vector2();
        _look_rest_scale = st.get_float("sprite_scale", 0.16);
        look_sprite->set_z_index(3);
    } else if (pic) {
        look_sprite->texture = pic;
        _look_rest_scale = st.get_float("sprite_scale", 1.0);
    } else {
        const int size = int(st.get_float("size", 18));
        const eng::Color body = st.get_color("color", hex(0xC8C0A0));
        const eng::Color core = st.get_color("core", body.lightened(0.25));
        // Bullets with the same tower id and size share one generated texture. Colours and shape
        // are not part of the key, so they have to follow from those two.
        const std::string key = "projectile/" + source_tower_id + "/" + std::to_string(size);
        look_sprite->texture = eng::TextureCache::generated(key, [&] { return _build_projectile_texture(size, body, core, st); });
        _look_rest_scale = 1.0;
    }
    look_sprite->scale = eng::Vector2(_look_rest_scale, _look_rest_scale);
}

// Pulse factors of the style's kind; a picture's own scale multiplies them so that pictured
// projectiles keep their size in flight.
eng::Vector2 Bullet::_look_scale_factors() const {
    const StyleLook& st = _look();
    const double t = _visual_time;
    // Swings between 0.88 and 1.12. The meteor multiplies it with a second wave in x for a
    // restless stretch, while fireballs and plain projectiles use it evenly on both axes.
    const double P = 1.0 + 0.12 * std::sin(18 * t);
    if (st.arrow)
        return eng::Vector2(1.02 + 0.04 * std::sin(24 * t + 0.3), 0.98 - 0.25 * 0.035 * std::sin(19 * t));
    if (st.meteor) return eng::Vector2(P * (1.0 + 0.18 * std::sin(15 * t + 0.4)), P * 0.92);
    if (st.ray) return eng::Vector2(1.06 + 0.08 * std::sin(22 * t), 0.94 + 0.04 * std::sin(16 * t));
    if (st.frost) {
        const double F = 1.0 + 0.06 * std::sin(16 * t + 0.8);
        return eng::Vector2(1.06 * F, 0.98 * F);
    }
    return eng::Vector2(P, P);
}

void Bullet::_update_look(double) {
    // Computed from the rest scale, not from the current scale; otherwise the pulse would build up
    // from frame to frame.
    if (look_sprite) look_sprite->scale = _look_scale_factors() * _look_rest_scale;
    queue_redraw();
}

// ---------------------------------------------------------------- impact bursts

namespace {

// Callers pass the bullet's parent, not the bullet, so the burst outlives the bullet's queue_free.
// Returns null without a parent, which callers must check. The parent owns the burst; the pointer
// is for filling in its parts.
ImpactBurst* new_burst(eng::Node* parent, const eng::Vector2& global_pos, double lifetime) {
    if (!parent) return nullptr;
    ImpactBurst* b = parent->add_child(std::make_unique<ImpactBurst>("ImpactBurst"));
    b->set_global_position(global_pos);  // not rotated: screen directions
    b->lifetime = lifetime;
    return b;
}

ImpactBurst::Part disc(int size, eng::Color c, eng::Vector2 s0, eng::Vector2 s1, double dur, int layer) {
    ImpactBurst::Part p;
    p.disc = ImpactBurst::soft_disc(size);
    p.color = c;
    p.from_scale = s0;
    p.to_scale = s1;
    p.duration = dur;
    p.layer = layer;
    return p;
}

// streak() reads just the width and colour. Direction and length are turned into points by the
// callers, who normalise dir first, so its size does not matter.
struct Streak {
    eng::Vector2 dir;
    double length, width;
    eng::Color color;
};

// A stroke along `points` that grows to `s1` while it fades.
ImpactBurst::Part streak(std::vector<eng::Vector2> points, const Streak& s, eng::Vector2 s1, double dur, int layer) {
    ImpactBurst::Part p;
    p.streak = true;
    p.points = std::move(points);
    p.width = s.width;
    p.color = s.color;
    p.to_scale = s1;
    p.duration = dur;
    p.layer = layer;
    return p;
}

}  // namespace

void Bullet::_spawn_void_burst() {
    ImpactBurst* b = new_burst(get_parent(), get_global_position(), 0.22);
    if (!b) return;
    b->parts.push_back(disc(72, {0.58, 0.22, 1.0, 0.46}, {0.18, 0.14}, {1.25, 0.95}, 0.22, 5));
    b->parts.push_back(disc(54, {0.96, 0.78, 1.0, 0.38}, {0.12, 0.1}, {0.9, 0.74}, 0.18, 6));
    const Streak streaks[] = {{{1.0, -0.2}, 26.0, 4.2, {0.92, 0.68, 1.0, 0.72}},
                              {{0.74, 0.42}, 23.0, 3.4, {0.72, 0.36, 1.0, 0.62}},
                              {{-0.2, -0.9}, 21.0, 3.0, {0.82, 0.54, 1.0, 0.56}},
                              {{-0.72, 0.3}, 19.0, 2.8, {0.66, 0.28, 1.0, 0.52}},
                              {{0.34, 0.92}, 18.0, 2.6, {0.86, 0.64, 1.0, 0.5}}};
    for (const Streak& s : streaks) {
        const eng::Vector2 d = s.dir.normalized();
        // A bent stroke: the middle point lies at 45% of the length and is pushed 2.2 to the side.
        // For d = (1, 0) and length 20 the points are (0, 0), (9, 2.2) and (20, 0).
        b->parts.push_back(streak({{0, 0}, d * (0.45 * s.length) + eng::Vector2(-d.y, d.x) * 2.2, d * s.length}, s,
                                  {1.45, 1.18}, 0.28, 7));
    }
    // Four shrinking sparks, each fainter than the one before: alpha 0.7, 0.58, 0.46 and 0.34.
    for (int i = 0; i < 4; ++i) {
        ImpactBurst::Part p = disc(22, {0.98, 0.8, 1.0, 0.7 - 0.12 * i}, eng::Vector2(1, 1) * (0.16 + 0.02 * i),
                                   eng::Vector2(1, 1) * (0.04 + 0.01 * i), 0.24, 8);
        p.from_pos = {-2.0 + 2.0 * i, 0.0};
        const double a = 0.9 + 1.2 * i;
        // The angles 0.9, 2.1, 3.3 and 4.5 radians spread the sparks around the centre, and they
        // travel 12, 16, 20 and 24 from their own starting points.
        p.to_pos = p.from_pos + eng::Vector2(std::cos(a), std::sin(a)) * (12.0 + 4.0 * i);
        b->parts.push_back(p);
    }
}

void Bullet::_spawn_archer_burst() {
    ImpactBurst* b = new_burst(get_parent(), get_global_position(), 0.2);
    if (!b) return;
    b->parts.push_back(disc(48, {1, 1, 1, 0.78}, {0.12, 0.1}, {0.76, 0.34}, 0.14, 8));
    b->parts.push_back(disc(64, {0.63, 0.98, 0.48, 0.4}, {0.16, 0.11}, {1.05, 0.48}, 0.2, 7));
    const Streak streaks[] = {{{1.0, -0.12}, 28.0, 3.2, {1.0, 1.0, 1.0, 0.72}},
                              {{0.86, 0.34}, 22.0, 2.4, {0.74, 1.0, 0.6, 0.58}},
                              {{0.62, -0.54}, 18.0, 2.2, {0.86, 1.0, 0.72, 0.48}}};
    for (const Streak& s : streaks) {
        // Straight two-point strokes, unlike the bent ones of the void burst. All three lean to
        // the right of the screen whatever the bullet's flight direction, since the burst is not
        // rotated.
        b->parts.push_back(streak({{0, 0}, s.dir.normalized() * s.length}, s, {1.28, 1.0}, 0.2, 9));
    }
    for (int i = 0; i < 5; ++i) {
        ImpactBurst::Part p = disc(18, {0.76, 1.0, 0.6, 0.56 - 0.08 * i}, eng::Vector2(1, 1) * (0.12 + 0.015 * i),
                                   {0.03, 0.03}, 0.22, 8);
        // The angles run from -0.8 to 1.4 radians in steps of 0.55, so the five sparks fan out on
        // the right-hand side, travelling 8, 11, 14, 17 and 20.
        const double a = -0.8 + 0.55 * i;
        p.to_pos = eng::Vector2(std::cos(a), std::sin(a)) * (8.0 + 3.0 * i);
        b->parts.push_back(p);
    }
}

}  // namespace game
