/*
 * Maps a tower id to a record of behaviour flags, colours and picture names. build() starts from
 * the member defaults and each branch sets only what differs, so an id without a branch keeps all
 * the defaults. The helpers above it assemble the projectile style dictionary in layers: style()
 * gives the base colours, glowing_style() adds ember and trail, and shoots_picture() installs the
 * result with its picture and card art.
 */
#include "game/services/MageKind.hpp"

#include <utility>

namespace game {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full opacity: 0x5E1FE8 gives 94/255, 31/255 and
// 232/255, about 0.37, 0.12 and 0.91.
eng::Color hex(unsigned rgb) {
    return eng::Color(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0);
}

// Body, trail and core colours and the size of a drawn projectile.
eng::Dictionary style(unsigned body, unsigned trail, unsigned core, int size) {
    return eng::Dictionary{{"color", hex(body)}, {"trail", hex(trail)}, {"core", hex(core)}, {"size", size}};
}

// Filled by position in build(), so the order of the fields matters: {24, 10, 8, 5, 0.8} is length
// 24, mid 10, tip 8, width 5 and alpha 0.8.
struct Trail {
    double length, mid, tip, width, alpha;
};

// A glowing projectile: the drawn body with its ember and trail, and the flag that picks its
// shape ("meteor", "frost", "fireball", "ray").
eng::Dictionary glowing_style(unsigned body, unsigned trail, unsigned core, int size, unsigned ember, const Trail& t,
                              const char* shape) {
    eng::Dictionary s = style(body, trail, core, size);
    s.set("ember", hex(ember));
    s.set("trail_length", t.length);
    s.set("trail_mid", t.mid);
    s.set("trail_tip", t.tip);
    s.set("trail_width", t.width);
    s.set("trail_alpha", t.alpha);
    // The shape's name is itself the key, set to true, so a misspelt name would add an unrelated
    // key without any error.
    s.set(shape, true);
    return s;
}

// The dark mages' violet meteor.
eng::Dictionary dark_meteor_style() {
    return glowing_style(0x5E1FE8, 0xC177FF, 0xF6D8FF, 30, 0x8F2BFF, {40, 18, 12, 10, 0.92}, "meteor");
}

// A mage whose shot is a picture over its glowing style (the drawn trail hidden behind it), with
// the art of its reward card.
void shoots_picture(MageKind& k, eng::Dictionary look, const char* picture, double scale, const char* card_art) {
    // Replaces the whole style, so anything a branch put into projectile_style before this call
    // would be lost.
    k.projectile_style = std::move(look);
    k.projectile_style.set("hide_trail", true);
    k.projectile_picture = picture;
    k.projectile_picture_scale = scale;
    k.reward_card_art = card_art;
}

}  // namespace

// The one place that knows mages by id.
MageKind MageKind::build(const std::string& id) {
    // Fields a branch leaves alone keep their header defaults, such as the LANCE glyph and a
    // multishot cap of 3.
    MageKind k;
    k.id = id;
    if (id == "cannon") {
        k.card_glyph = CardGlyph::DARK_ORB;
        k.execute = true;
        k.impact_fx = ImpactFx::DARK_EXPLOSION;
        k.default_sprite_key = "magooscuro";
        k.back_view = true;
        k.flourish = Flourish::DARK;
        k.projectile_glow = ProjectileGlow::DARK;
        shoots_picture(k, dark_meteor_style(), "dark_mage_projectile.png", 0.5, DARK_CARD_ART_PATH);
    } else if (id == "freeze") {
        k.firing = Firing::FREEZE_SEAL;
        k.flourish = Flourish::ICE;
        k.projectile_style = style(0x9BE7FF, 0xE8FCFF, 0xFFFFFF, 22);
    } else if (id == "glacier") {
        k.card_glyph = CardGlyph::SNOWFLAKE;
        k.prefers_unchilled = true;
        k.default_sprite_key = "magoglaciar";
        k.back_view = true;
        k.flourish = Flourish::ICE;
        shoots_picture(k, glowing_style(0x67CBF8, 0xCFF6FF, 0xF8FEFF, 22, 0x93E8FF, {24, 10, 8, 5, 0.8}, "frost"),
                       "ice_mage_projectile.png", 0.5, ICE_CARD_ART_PATH);
    } else if (id == "lancer") {
        k.second_hit = true;
        // With y growing downward the negative limit is the upward one: about 19 degrees up and 16
        // down here.
        k.aims = true, k.pitch_min = -0.34, k.pitch_max = 0.28;
        k.default_sprite_key = "lancero";
        k.back_view = true;
        k.reward_card_art = LANCER_CARD_ART_PATH;
    } else if (id == "archer") {
        k.card_glyph = CardGlyph::ARROW;
        // A wider range than the lancer's, about 30 degrees up and 24 down.
        k.aims = true, k.pitch_min = -0.52, k.pitch_max = 0.42;
        k.impact_fx = ImpactFx::ARCHER_BURST;
        k.default_sprite_key = "arquero";
        // Built by hand because an arrow has neither ember nor glowing trail.
        // projectile_picture_scale stays 0, so the sprite_scale of 0.16 set here holds.
        k.projectile_style = eng::Dictionary{{"color", hex(0x63E655)},
                                             {"trail", hex(0xD4FF9B)},
                                             {"core", hex(0xFFFFFF)},
                                             {"arrow", true},
                                             {"sprite_scale", 0.16},
                                             {"sprite_offset", eng::Vector2(-170.0, 0.0)}};
        k.projectile_picture = "archer_arrow.png";
        k.reward_card_art = ARCHER_CARD_ART_PATH;
    } else if (id == "flamethrower") {
        k.card_glyph = CardGlyph::FLAME;
        // A shorter attack pose than the 0.34 s default.
        k.attack_duration = 0.24;
        k.aims = true, k.pitch_min = -0.24, k.pitch_max = 0.18;
        k.default_sprite_key = "magodefuego";
        k.back_view = true;
        k.flourish = Flourish::FIRE;
        k.flame_crown = true;
        shoots_picture(k,
                       glowing_style(0xDA4C1C, 0xFF9E42, 0xFFF0A6, 24, 0xFF6C21, {28, 12, 9, 7, 0.86}, "fireball"),
                       "fire_mage_fireball.png", 0.52, FIRE_CARD_ART_PATH);
    } else if (id == "tide") {
        k.on_hit = OnHit::TIDE_CHILL;
        k.projectile_style = style(0x2E9AD1, 0x8CCEFF, 0xE8FBFF, 18);
    } else if (id == "water_mage") {
        k.vs_burning = WATER_VS_BURN_MULT;
        k.projectile_style = style(0x1A7FC1, 0x8AD9FF, 0xDDF7FF, 18);
    } else if (id == "gale") {
        k.on_hit = OnHit::PUSHBACK;
        k.projectile_style = style(0x74D3B5, 0xD9FFF4, 0xFFFFFF, 16);
    } else if (id == "prism") {
        k.card_glyph = CardGlyph::LIGHT_GEM;
        // One extra target fewer than the default cap allows.
        k.multishot_cap = 2;
        k.vs_healthy = PRISM_HEALTHY_MULT;
        k.default_sprite_key = "magodeluz";
        k.back_view = true;
        k.projectile_glow = ProjectileGlow::LIGHT;
        shoots_picture(k, glowing_style(0xF7DB72, 0xFFF1A8, 0xFFFFFF, 26, 0xFFE68E, {36, 16, 14, 6, 0.84}, "ray"),
                       "light_mage_projectile.png", 0.48, LIGHT_CARD_ART_PATH);
    } else if (id == "void_t") {
        k.on_hit = OnHit::EXPOSE;
        k.impact_fx = ImpactFx::VOID_BURST;
        k.flourish = Flourish::DARK;
        k.projectile_glow = ProjectileGlow::DARK;
        // The same meteor as the cannon's, but without a picture, so its drawn trail is not
        // hidden.
        k.projectile_style = dark_meteor_style();
    }
    return k;
}

}  // namespace game
