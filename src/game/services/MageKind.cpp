#include "game/services/MageKind.hpp"

namespace game {

namespace {

eng::Color hex(unsigned rgb) {
    return eng::Color(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0);
}

// Body, trail and core colours and the size of a drawn projectile.
eng::Dictionary style(unsigned body, unsigned trail, unsigned core, int size) {
    return eng::Dictionary{{"color", hex(body)}, {"trail", hex(trail)}, {"core", hex(core)}, {"size", size}};
}

void trail(eng::Dictionary& s, double len, double mid, double tip, double w, double a) {
    s.set("trail_length", len);
    s.set("trail_mid", mid);
    s.set("trail_tip", tip);
    s.set("trail_width", w);
    s.set("trail_alpha", a);
}

// The dark mages' violet meteor.
eng::Dictionary dark_meteor_style() {
    eng::Dictionary s = style(0x5E1FE8, 0xC177FF, 0xF6D8FF, 30);
    s.set("ember", hex(0x8F2BFF));
    trail(s, 40, 18, 12, 10, 0.92);
    s.set("meteor", true);
    return s;
}

}  // namespace

// The one place that knows mages by id.
MageKind MageKind::build(const std::string& id) {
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
        k.projectile_style = dark_meteor_style();
        k.projectile_style.set("hide_trail", true);
        k.projectile_picture = "dark_mage_projectile.png";
        k.reward_card_art = DARK_CARD_ART_PATH;
        k.projectile_picture_scale = 0.5;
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
        k.projectile_style = style(0x67CBF8, 0xCFF6FF, 0xF8FEFF, 22);
        k.projectile_style.set("ember", hex(0x93E8FF));
        trail(k.projectile_style, 24, 10, 8, 5, 0.8);
        k.projectile_style.set("frost", true);
        k.projectile_style.set("hide_trail", true);
        k.projectile_picture = "ice_mage_projectile.png";
        k.reward_card_art = ICE_CARD_ART_PATH;
        k.projectile_picture_scale = 0.5;
    } else if (id == "lancer") {
        k.second_hit = true;
        k.aims = true, k.pitch_min = -0.34, k.pitch_max = 0.28;
        k.default_sprite_key = "lancero";
        k.back_view = true;
        k.reward_card_art = LANCER_CARD_ART_PATH;
    } else if (id == "archer") {
        k.card_glyph = CardGlyph::ARROW;
        k.aims = true, k.pitch_min = -0.52, k.pitch_max = 0.42;
        k.impact_fx = ImpactFx::ARCHER_BURST;
        k.default_sprite_key = "arquero";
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
        k.attack_duration = 0.24;
        k.aims = true, k.pitch_min = -0.24, k.pitch_max = 0.18;
        k.default_sprite_key = "magodefuego";
        k.back_view = true;
        k.flourish = Flourish::FIRE;
        k.flame_crown = true;
        k.projectile_style = style(0xDA4C1C, 0xFF9E42, 0xFFF0A6, 24);
        k.projectile_style.set("ember", hex(0xFF6C21));
        trail(k.projectile_style, 28, 12, 9, 7, 0.86);
        k.projectile_style.set("fireball", true);
        k.projectile_style.set("hide_trail", true);
        k.projectile_picture = "fire_mage_fireball.png";
        k.reward_card_art = FIRE_CARD_ART_PATH;
        k.projectile_picture_scale = 0.52;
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
        k.multishot_cap = 2;
        k.vs_healthy = PRISM_HEALTHY_MULT;
        k.default_sprite_key = "magodeluz";
        k.back_view = true;
        k.projectile_glow = ProjectileGlow::LIGHT;
        k.projectile_style = style(0xF7DB72, 0xFFF1A8, 0xFFFFFF, 26);
        k.projectile_style.set("ember", hex(0xFFE68E));
        trail(k.projectile_style, 36, 16, 14, 6, 0.84);
        k.projectile_style.set("ray", true);
        k.projectile_style.set("hide_trail", true);
        k.projectile_picture = "light_mage_projectile.png";
        k.reward_card_art = LIGHT_CARD_ART_PATH;
        k.projectile_picture_scale = 0.48;
    } else if (id == "void_t") {
        k.on_hit = OnHit::EXPOSE;
        k.impact_fx = ImpactFx::VOID_BURST;
        k.flourish = Flourish::DARK;
        k.projectile_glow = ProjectileGlow::DARK;
        k.projectile_style = dark_meteor_style();
    }
    return k;
}

}  // namespace game
