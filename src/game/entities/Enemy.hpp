// Enemy: one walker of the battlefield. The battle controller creates it in its enemy container,
// adds it to the group "enemies" and calls setup with the type, the wave's hit points and speed
// and a copy of one route. It walks the route point by point, carries up to four timed statuses
// (burn, chill, frozen, exposed) that projectiles and mages hand it, takes damage, and leaves the
// battle either by reaching the end of its route (reached_end, freed 0.18 s later) or by being
// killed (pays the kill gold at once, died 0.05 s later, then freed). The boss extends it.
//
// Code is split by responsibility: Enemy.cpp (set-up, frame update, damage, death and leak),
// EnemyMovement.cpp (route walking, speed, push-back, route swap, depth order), EnemyStatus.cpp
// (status records, timers, burn spread, thermal shock) and EnemyDraw.cpp (the look hooks and the
// placeholder drawing that stands until the enemy's art and effects are built).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"
#include "game/combat/CombatHooks.hpp"
#include "game/services/GameData.hpp"

namespace game {

class FloatingText;
class RunState;

// One status of an enemy: a small string-keyed record. burn {duration, dps, source},
// chill {duration, factor}, frozen {duration}, exposed {duration, multiplier}; durations in
// seconds of game time. An empty record means the status is absent.
using StatusEffect = eng::Dictionary;

class Enemy : public eng::Node2D, public DepthSortable, public RouteFollower {
public:
    // Animation state, derived every time it is recomputed; it only chooses the look.
    enum class State { WALK, FROZEN, ATTACK, DEAD };

    Enemy();
    explicit Enemy(std::string name);
    const char* class_name() const override { return "Enemy"; }

    // ---- constants ----
    static constexpr const char* GROUP = "enemies";
    static constexpr double THERMAL_SHOCK_MULTIPLIER = 2.5;
    static constexpr double GOLEM_SPEED_AT_1X = 2.0;
    static constexpr double GOLEM_SPEED_AT_2X = 2.5;
    static constexpr double GOLEM_SPEED_AT_3X = 3.0;
    static constexpr double DEATH_HOLD_TIME = 0.05;   // s of game time from the killing hit to died
    static constexpr double ATTACK_HOLD_TIME = 0.18;  // s of game time from reached_end to the free
    static constexpr double BURN_SPREAD_INTERVAL = 0.75;  // s
    static constexpr double BURN_SPREAD_RADIUS = 42.0;    // px
    static constexpr double BURN_SPREAD_DPS_FACTOR = 0.35;
    static constexpr double BURN_SPREAD_DURATION = 1.25;  // s
    static constexpr double DEPTH_SORT_MULTIPLIER = 10.0;
    static constexpr int DEPTH_SORT_TIE_BREAKER = 0;
    static constexpr double INITIAL_RIGHT_FACING_TIME = 0.16;  // s
    static constexpr double HIT_FLASH_DECAY = 4.5;             // per second
    static inline const eng::Vector2 DAMAGE_TEXT_OFFSET{57.0, -46.0};

    // ---- gameplay fields (read directly by mages, projectiles and the controller) ----
    std::string enemy_type = "earth";
    double max_hp = 10.0;
    double hp = 10.0;          // never below 0
    double base_speed = 80.0;  // px/s before statuses and the golem factor
    std::vector<eng::Vector2> path_points;  // own copy of the route, battlefield coordinates
    int route_index = 0;
    int path_index = 0;  // route point walked toward; equals the point count once done
    eng::Vector2 move_direction{1, 0};
    State current_state = State::WALK;
    StatusEffect burn, chill, frozen, exposed;
    double _burn_spread_tick = 0.0;
    bool _is_dying = false;
    bool _has_reached_end = false;

    // ---- look fields the gameplay side sets or reads ----
    bool facing_right = true;
    double _facing_lock_time = 0.0;  // s; faces right while above 0
    double _hit_flash = 0.0;         // 0..1, set to 1 by every hit
    double _visual_time = 0.0;       // s of game time
    double _trail_phase = 0.0;       // rad, per-enemy phase of the look's oscillations

    // Makes the damage number; a test or a screen may swap it.
    std::function<std::unique_ptr<FloatingText>()> floating_text_scene;

    // ---- signals ----
    eng::Signal<Enemy*> died;         // 0.05 s after the killing hit, just before the free
    eng::Signal<Enemy*> reached_end;  // at once when the route's end is reached

    // ---- operations ----
    virtual void setup(const std::string& type, double base_hp_value, double speed,
                       const std::vector<eng::Vector2>& points, int new_route_index = 0);
    virtual void take_damage(double amount, GameData::Element element = GameData::Element::NONE);
    void apply_burn(double dps, double duration, const std::string& source_tower_id = "",
                    double trigger_damage = 0.0);
    void apply_chill(double factor, double duration, double trigger_damage = 0.0);
    void apply_frozen(double duration);
    void apply_exposed(double duration, double multiplier);
    void apply_pushback(double distance);
    bool has_burn() const { return !burn.empty(); }
    bool has_chill() const { return !chill.empty(); }
    bool has_exposed() const { return !exposed.empty(); }
    // A frozen record with time left.
    bool is_frozen() const;
    double get_hp_ratio() const;
    int get_route_index() const override { return route_index; }
    void sync_depth_sort() override;
    void set_debug_path(const WorldRoute& points, bool keep_progress = true, int new_route_index = -1) override;

    // Speed factor of the statuses: 0 frozen, the chill's factor while chilled, else 1.
    double get_speed_factor() const;
    // The golem's own pace correction against the game speed; 1 for every other type.
    double get_golem_factor() const;
    // Walking: not dying, not arrived, not frozen and a next route point exists.
    bool _is_moving() const;
    // The damage number now shown for this enemy, or null.
    FloatingText* get_active_damage_text() const;

    // A field of a status record, `def` when the key is missing.
    static double status_value(const StatusEffect& s, const char* key, double def = 0.0);

    void _process(double delta) override;
    void _draw(eng::Canvas& canvas) override;

protected:
    // ---- gameplay steps (the boss overrides some) ----
    virtual void _movement_step(double delta);
    void _update_status_timers(double delta);
    void _reach_end();
    virtual void _die();
    void _spread_burn();
    void _thermal_shock(double trigger_damage);
    void _show_damage_number(double amount, bool is_weakness_hit);
    void _recompute_state();
    // Runs `done` once `seconds` of game time have passed, counted from the next frame.
    void _start_hold(double seconds, std::function<void()> done);
    void _update_facing_for_path(const eng::Vector2& direction);
    void _update_look_clocks(double delta);
    const eng::Dictionary& _type_entry() const;
    GameData* _game_data() const;
    RunState* _run_state() const;

    // ---- look hooks: the placeholder look below; the enemy's art replaces them ----
    // At set-up, once the enemy stands on its first route point.
    virtual void _setup_look();
    // Recomputes the state and picks the animation for it.
    virtual void _update_animation_state();
    // Once per frame after movement: pose, tints, effects, HP bar.
    virtual void _update_visuals() {}
    // When death begins: the look goes back to rest (statuses are already cleared).
    virtual void _finish_status_visuals();
    // After the death hold: hide the sprite and bar, spawn the death burst.
    virtual void _finish_death() {}

    // Burn ticks carry fractions of a hit point between frames, so the damage number grows with
    // the damage taken and not with the frame rate.
    bool _damage_is_burn_tick = false;
    double _burn_number_carry = 0.0;
    eng::NodeRef<FloatingText> _active_damage_text;

private:
    // Placeholder look: a disc in the type's colour ringed in its family's colour.
    eng::Color _placeholder_fill{1, 1, 1, 1};
    eng::Color _placeholder_ring{0.2, 0.2, 0.2, 1};
};

}  // namespace game
