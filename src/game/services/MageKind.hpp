// MageKind: what one kind of mage does, apart from its numbers (those are its TowerDef): how it
// fires, what its hits do beyond damage, how it picks and aims at targets and how it looks.
// GameData builds one per tower-table id when the tables load; a mage (Tower) and its projectiles
// (Bullet) hold a pointer to theirs. An id that no kind below describes is a plain projectile
// mage, so a new table entry alone makes a mage that fires.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Variant.hpp"

namespace game {

struct MageKind {
    static constexpr double WATER_VS_BURN_MULT = 1.4;
    static constexpr double PRISM_HEALTHY_MULT = 1.25;
    // Upgrade card pictures of the reward chooser.
    static constexpr const char* DARK_CARD_ART_PATH = "res://assets/interface/card_mago_oscuro.png";
    static constexpr const char* FIRE_CARD_ART_PATH = "res://assets/interface/card_mago_fuego.png";
    static constexpr const char* ICE_CARD_ART_PATH = "res://assets/interface/card_mago_hielo.png";
    static constexpr const char* LIGHT_CARD_ART_PATH = "res://assets/interface/card_mago_luz.png";
    static constexpr const char* ARCHER_CARD_ART_PATH = "res://assets/interface/card_arquero.png";
    static constexpr const char* LANCER_CARD_ART_PATH = "res://assets/interface/card_lancero.png";

    std::string id;

    // ---- firing pattern ----
    enum class Firing {
        PROJECTILE,   // a projectile at its target on every fire timeout
        FREEZE_SEAL,  // no projectile: freezes everything around it once, refunds part of its price and goes
    };
    Firing firing = Firing::PROJECTILE;
    int multishot_cap = 3;          // most extra targets the multishot upgrade gives
    double attack_duration = 0.34;  // s of the attack pose after a shot

    // ---- targeting rule ----
    bool prefers_unchilled = false;  // targets enemies without a chill first
    bool aims = false;               // pitches its muzzle and pose towards the target
    double pitch_min = 0.0, pitch_max = 0.0;  // rad, y grows downward

    // ---- effect on hit ----
    bool execute = false;      // bonus at launch against weakened targets
    double vs_burning = 1.0;   // impact factor on a burning target
    double vs_healthy = 1.0;   // impact factor on a healthy target
    bool second_hit = false;   // the double-hit upgrade may strike twice
    enum class OnHit { NONE, TIDE_CHILL, PUSHBACK, EXPOSE };
    OnHit on_hit = OnHit::NONE;  // in addition to the table's status effect
    enum class ImpactFx { NONE, DARK_EXPLOSION, VOID_BURST, ARCHER_BURST };
    ImpactFx impact_fx = ImpactFx::NONE;

    // ---- look ----
    std::string default_sprite_key;  // art key when the entry names none
    enum class CardGlyph { LANCE, DARK_ORB, FLAME, SNOWFLAKE, LIGHT_GEM, ARROW };
    CardGlyph card_glyph = CardGlyph::LANCE;  // the sign on its HUD card
    bool back_view = false;          // has a back-facing idle picture
    enum class Flourish { NONE, FIRE, ICE, DARK };
    Flourish flourish = Flourish::NONE;  // the small motes drawn around the mage
    bool flame_crown = false;            // the fire mage's larger flames
    enum class ProjectileGlow { NONE, DARK, LIGHT };
    ProjectileGlow projectile_glow = ProjectileGlow::NONE;
    // The projectile's style record (colours, size, trail, shape flags); empty: tinted by element.
    eng::Dictionary projectile_style;
    std::string projectile_picture;         // file under the projectile pictures; "" for none
    double projectile_picture_scale = 0.0;  // set into the style when the picture loads; 0 keeps it
    std::string reward_card_art;  // its upgrade card's picture in the reward chooser; "" for none

    static MageKind build(const std::string& id);
};

using MageKindRef = std::shared_ptr<const MageKind>;

}  // namespace game
