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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/SpriteFrames.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/services/GameData.hpp"

namespace eng {
class SceneTree;
class AnimatedSprite2D;
class CPUParticles2D;
class FireOverlay;
class Label;
}  // namespace eng

namespace game {

class FloatingText;
class RunState;
class EnemyHpBar;
struct EnemyTypeDef;
struct EnemyLookDef;

// One status of an enemy: a small string-keyed record. burn {duration, dps, source},
// chill {duration, factor}, frozen {duration}, exposed {duration, multiplier}; durations in
// seconds of game time. An empty record means the status is absent.
using StatusEffect = eng::Dictionary;

class Enemy;

// The enemies of Enemy::GROUP in group order with their global positions. Enemies under one
// parent share its global transform, worked out once, so a mage's or a blast's search costs a
// multiply an enemy instead of a walk up the tree (the same sums as get_global_position).
void collect_enemy_positions(eng::SceneTree& tree, std::vector<std::pair<Enemy*, eng::Vector2>>& out);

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
    // 0..1, drives the white additive copy of the sprite. Burn ticks (every frame) leave it alone,
    // or a burning enemy would stay white and its burn tint would never show.
    double _hit_whiten = 0.0;
    double _visual_time = 0.0;       // s of game time
    double _trail_phase = 0.0;       // rad, per-enemy phase of the look's oscillations

    // ---- look fields (animation, pose, overrides) ----
    static constexpr double VISUAL_SCALE_MULT = 3.0;
    static inline const eng::Vector2 GOLEM_GROUND_OFFSET{0.0, -10.0};
    static constexpr int MAX_RUNTIME_FRAMES = 120;
    std::string _last_directional_anim_suffix = "front";
    std::string _last_animation;
    // What the last animation choice was made from (the set's names, state, facing).
    struct AnimChoice {
        uint64_t names_version = 0;
        State state{};
        bool directional = false;
        std::string suffix;
        bool operator==(const AnimChoice&) const = default;
    };
    AnimChoice _anim_choice;
    uint64_t _anim_serial = 0;  // the sprite's selection serial when the choice was made
    eng::Vector2 _base_scale{1, 1};
    eng::Vector2 _base_sprite_offset;
    eng::Color _base_sprite_tint{1, 1, 1, 1};
    double _current_visual_bob = 0.0;     // px, negative is up
    eng::Vector2 _current_visual_forward;  // px
    std::optional<eng::Vector2> _debug_sprite_offset_override, _debug_sprite_scale_override,
        _debug_shadow_offset_override, _debug_shadow_scale_override, _debug_fire_overlay_offset_override,
        _debug_fire_overlay_scale_override;

    // Makes the damage number; a test or a screen may swap it.
    std::function<std::unique_ptr<FloatingText>()> floating_text_scene;

    // ---- signals ----
    eng::Signal<Enemy*> died;         // 0.05 s after the killing hit, just before the free
    eng::Signal<Enemy*> reached_end;  // at once when the route's end is reached
    // After every hit that took hit points: the amount taken, whether it crit on a weakness and
    // whether it was a burn tick. The enemy's look shows the damage number and the flash from it.
    eng::Signal<double, bool, bool> damage_taken;

    // The kind record of enemy_type (the type is its own family without GameData).
    const EnemyKind& kind() const;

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

    // ---- look ----
    void apply_debug_visual_overrides(const eng::Vector2& sprite_offset, const eng::Vector2& sprite_scale,
                                      const eng::Vector2& shadow_offset, const eng::Vector2& shadow_scale,
                                      std::optional<eng::Vector2> fire_overlay_offset = std::nullopt,
                                      std::optional<eng::Vector2> fire_overlay_scale = std::nullopt);
    void clear_debug_visual_overrides();
    // Burn flames kept on (or no longer) whatever the burn; the frame update shows them while
    // this is on or the enemy burns.
    void set_fire_wrap_particles_enabled(bool enabled);
    bool is_fire_wrap_requested() const { return _fire_wrap_requested; }
    eng::AnimatedSprite2D* get_sprite() const;
    EnemyHpBar* get_hp_bar() const;
    eng::CPUParticles2D* get_burn_flames() const;
    // Numbered frames of a folder (frame_<n>.png, any digit count) in numeric order, at most
    // max_frames; without numbered frames every .png of the folder sorted by name. File names.
    static std::vector<std::string> _get_runtime_frame_files(const std::string& folder,
                                                             int max_frames = MAX_RUNTIME_FRAMES);
    // A picture from a path of the data folder (or absolute); null when missing or unreadable.
    static eng::TextureRef _load_texture_from_path(const std::string& path);
    // White disc with alpha (1 - d)^1.9, d the distance over the radius; one texture a size,
    // for the enemies' and the mages' particles.
    static eng::TextureRef _get_soft_disc_texture(int size);
    // Opaque bounds (alpha above 0.05) of a painted picture, measured once per picture and
    // change of its pixels: kept by the texture's serial, never by its address (a freed
    // texture's address is reused by the next one).
    static eng::Rect2 _painted_bounds(const eng::Texture& tex);
    static eng::TextureRef _get_fire_flame_texture(const std::string& kind, int width, int height);
    static eng::Image make_soft_disc_image(int size);
    static eng::Image make_fire_flame_image(int width, int height);
    // Class-wide animation-set cache (null when the key was never built).
    static eng::SpriteFramesRef cached_frames(const std::string& key);
    // The packaged explosion frames, else the generated burst (DeathBurstArt).
    static eng::SpriteFramesRef _get_death_fx_frames();
    static eng::SpriteFramesRef _get_generated_death_fx_frames();
    eng::Vector2 _get_current_frame_size() const;
    double _get_burn_intensity() const;
    double _get_chill_intensity() const;
    bool _is_route_anchored() const;
    std::string _get_directional_anim_suffix();
    double _get_animation_cycle_ratio() const;
    static double _sample_loop_profile(const std::vector<double>& profile, double ratio);
    void _apply_placeholder_sprite(const EnemyTypeDef& type);

protected:
    // ---- gameplay steps (the boss overrides some) ----
    virtual void _movement_step(double delta);
    void _update_status_timers(double delta);
    void _reach_end();
    virtual void _die();
    void _spread_burn();
    void _thermal_shock(double trigger_damage);
    void _on_damage_taken(double amount, bool is_weakness_hit, bool is_burn_tick);
    void _show_damage_number(double amount, bool is_weakness_hit, bool is_burn_tick);
    void _recompute_state();
    // Runs `done` once `seconds` of game time have passed, counted from the next frame.
    void _start_hold(double seconds, std::function<void()> done);
    void _update_facing_for_path(const eng::Vector2& direction);
    void _update_look_clocks(double delta);
    // The record of enemy_type (defaults without GameData or for a type without an entry).
    const EnemyTypeDef& _type_def() const;
    GameData* _game_data() const;
    RunState* _run_state() const;

    // ---- look hooks: the placeholder look below; the enemy's art replaces them ----
    // At set-up, once the enemy stands on its first route point.
    virtual void _setup_look();
    // Recomputes the state and picks the animation for it.
    virtual void _update_animation_state();
    // Once per frame after movement: pose, tints, effects, HP bar.
    virtual void _update_visuals();
    // When death begins: the look goes back to rest (statuses are already cleared).
    virtual void _finish_status_visuals();
    // After the death hold: hide the sprite and bar, spawn the death burst.
    virtual void _finish_death();

    // Burn ticks carry fractions of a hit point between frames, so the damage number grows with
    // the damage taken and not with the frame rate.
    bool _damage_is_burn_tick = false;
    double _burn_number_carry = 0.0;
    eng::NodeRef<FloatingText> _active_damage_text;
    mutable std::shared_ptr<const EnemyTypeDef> _type;
    mutable EnemyKindRef _kind;
    mutable bool _kind_from_data = false;

    void _ensure_look_nodes();
    bool _apply_runtime_sprite_frames(const EnemyLookDef& look);
    void _sync_animation();
    void _apply_animation_speed(eng::AnimatedSprite2D& spr);
    void _sync_visual_config();
    void _apply_status_tints();
    // The frame's steps with the sprite and bar the frame update looked up once.
    void _apply_status_tints(eng::AnimatedSprite2D& spr);
    void _anchor_hp_bar(EnemyHpBar& bar, const eng::AnimatedSprite2D& spr);
    void _sync_fire_overlay_fx(const eng::AnimatedSprite2D& spr);
    static eng::Vector2 _frame_size_of(const eng::AnimatedSprite2D& spr);
    static double _cycle_ratio_of(const eng::AnimatedSprite2D& spr);
    void _place_burn_flames();
    void _show_burn_flames(bool shown);
    bool _fire_wrap_requested = false;
    void _set_fire_overlay_enabled(bool enabled);
    void _sync_fire_overlay_fx();
    void _setup_hp_bar();
    void _anchor_hp_bar();
    void _spawn_death_fx();
    void _draw_shadow(eng::Canvas& c, double s, double lift, bool any_status);
    void _draw_status_looks(eng::Canvas& c);
    const eng::Dictionary* _look_entry = nullptr;
    // Own children, asked for every frame: kept as pointers while no child has left.
    eng::ChildRef<eng::AnimatedSprite2D> _sprite;
    eng::NodeRef<eng::AnimatedSprite2D> _flash_sprite;  // additive copy that whitens a hit (the sprite's child)
    bool _flash_known_hidden = false;                    // hid it last and nothing showed it since
    eng::ChildRef<EnemyHpBar> _hp_bar;
    eng::ChildRef<eng::CPUParticles2D> _fire;
    eng::ChildRef<eng::FireOverlay> _fire_glow, _fire_main;
    eng::ChildRef<eng::CPUParticles2D> _fire_particles;
    eng::ChildRef<eng::Label> _name_label;  // "NameLabel", placed with the bar every frame
};

}  // namespace game
