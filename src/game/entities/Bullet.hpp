// Bullet: one projectile that a mage launches at one enemy. It chases its target at a guaranteed
// minimum speed; on arrival it deals the damage the mage gave it (to the target alone or to every
// enemy within its area), adds the impact bonuses of a few mages, hands over the mage's status
// effect, reports the damage to its mage, plays the impact sound, spawns its mage's impact effect
// and frees itself. When its target vanishes it flies on, harmless, until it leaves the screen.
// Owned by the node it was added to (the battle controller's "Bullets" container).
//
// Code is split by responsibility: Bullet.cpp (set-up and flight), BulletHit.cpp (impact, area
// and single hits, effects, reporting, the dark mage's explosion) and BulletDraw.cpp (look hooks
// and the placeholder glow that stands until the projectile's art is built).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/ui/Area2D.hpp"
#include "game/entities/DamageRule.hpp"
#include "game/services/GameData.hpp"
#include "game/services/MageKind.hpp"

namespace eng {
class Image;
class Sprite2D;
}

namespace game {

class Enemy;
class Tower;

class Bullet : public eng::Area2D {
public:
    Bullet();
    const char* class_name() const override { return "Bullet"; }

    // ---- constants ----
    static constexpr double MIN_CHASE_SPEED = 520.0;  // px/s
    static constexpr double HIT_MARGIN = 18.0;        // px added to radius
    static constexpr double OFFSCREEN_MARGIN = 60.0;  // px
    static constexpr double WATER_VS_BURN_MULT = MageKind::WATER_VS_BURN_MULT;
    static constexpr double PRISM_HEALTHY_RATIO = DamageRule::HEALTHY_RATIO;
    static constexpr double PRISM_HEALTHY_MULT = MageKind::PRISM_HEALTHY_MULT;
    static constexpr double TIDE_CHILL_FACTOR = 0.82;
    static constexpr double TIDE_CHILL_DURATION = 0.9;  // s
    static constexpr double GALE_PUSHBACK = 18.0;       // px
    static constexpr double VOID_EXPOSE_DURATION = 2.8;  // s
    static constexpr double VOID_EXPOSE_MULT = 1.18;
    static constexpr double DARK_IMPACT_SHAKE_INTENSITY = 6.0;  // px
    static constexpr double DARK_IMPACT_SHAKE_DURATION = 0.25;  // s
    static constexpr double DARK_IMPACT_PITCH = 0.55;
    static inline const eng::Color DARK_IMPACT_TINT{0.4, 0.0, 0.6, 1.0};

    // The impact explosion of the dark mage (cannon); by default an Explosion.
    static std::function<std::unique_ptr<eng::Node2D>()> DARK_MAGE_IMPACT_SCENE;

    // ---- fields ----
    eng::NodeRef<Enemy> target;
    double damage = 0.0;  // per hit, as the mage computed it at launch
    double speed = 300.0;  // launch speed, px/s
    double radius = 4.0;   // px
    double aoe_range = 0.0;  // cells; 0 or less = single-target hit
    std::string effect;          // burn, chill, frozen or empty
    std::string tower_element;   // element id of the mage, empty = none
    double status_duration = 0.0;  // s
    double status_power = 0.0;
    std::string source_tower_id;
    // The kind of source_tower_id: its hit rules and its look.
    const MageKind& kind() const;
    eng::NodeRef<Tower> source_tower;  // not owned; may be removed during the flight
    eng::Vector2 velocity;  // px/s
    bool _dead = false;
    double _visual_time = 0.0;  // s of flight
    mutable MageKindRef _kind;
    mutable MageKindRef _style_kind;  // the kind _style_cache was built for
    mutable eng::Dictionary _style_cache;
    // The style's values the drawing reads every frame, read from it once when it is built (a
    // number the style lacks, or holds as no finite number, is empty: its reader's default).
    struct StyleLook {
        bool arrow = false, meteor = false, fireball = false, frost = false, ray = false;
        bool has_texture = false, hide_trail = false;
        eng::Color trail, ember, color;
        std::optional<double> size, trail_length, trail_mid, trail_tip, trail_width;
        double trail_alpha = 1.0;
        static StyleLook from(const eng::Dictionary& style);
    };
    mutable StyleLook _style_look;

    // Once, right after the projectile entered the tree.
    void setup(const eng::Vector2& start_pos, Enemy* tgt, double dmg, double spd, double rad, double aoe,
               const std::string& eff, const std::string& element, double eff_duration, double eff_power,
               const std::string& tower_id);

    bool has_target() const;
    void _process(double delta) override;
    void _draw(eng::Canvas& canvas) override;

    // ---- impact (BulletHit.cpp) ----
    void _hit(Enemy* tgt);

protected:
    void _single_hit(Enemy* tgt, GameData::Element element);
    void _area_hit(GameData::Element element);
    void _apply_effect(Enemy* enemy, double applied_damage);
    void _report_damage_to_source(double amount);
    static bool _takes_damage(const Enemy* e);
    void _spawn_impact_effect(Enemy* tgt);
    void _spawn_dark_mage_impact_fx(const eng::Vector2& impact_global);
    bool _is_offscreen() const;

    // ---- look hooks (BulletDraw.cpp) ----
    // At setup, from source_tower_id: style, pictures, trail.
    virtual void _apply_look();
    // Every frame after the move: the look's scale and trail.
    virtual void _update_look(double delta);
    // Impact bursts of the void mage and the archer, added to the projectile's parent.
    virtual void _spawn_void_burst();
    virtual void _spawn_archer_burst();

public:
    // ---- look (BulletLook.cpp) ----
    eng::Sprite2D* look_sprite = nullptr;  // the picture or drawn texture
    double _look_rest_scale = 1.0;         // the picture's own scale the pulse multiplies
    // Style record of source_tower_id (colours, size, kind flags, picture, trail values).
    eng::Dictionary _get_projectile_style() const;
    // The style above, built once per projectile and kind: the flight and the drawing read it
    // every frame, and building it looks for the packaged picture on disk.
    const eng::Dictionary& _style() const;
    const StyleLook& _look() const;  // of _style()
    static eng::Image _build_projectile_texture(int size, const eng::Color& body, const eng::Color& core,
                                                const eng::Dictionary& style);
    eng::Vector2 _look_scale_factors() const;
};

}  // namespace game
