// Tower: one mage on the battlefield. The battle controller creates it in its mage container,
// moves it to a cell's stand point and calls setup. From then on it takes its effective stats from
// ElementData, picks a target among the enemies in range each time its fire timer runs out and
// launches projectiles (Bullet) whose damage already carries the world's element bonus and the
// cannon's execute bonus. The one-shot freeze seal fires nothing: when its timer runs out it
// freezes every enemy around it, refunds part of its cost and removes itself. The boss acts on
// mages (found through the group "towers") with the disable, stone prison, ash and heat aura calls.
//
// Code is split by responsibility: Tower.cpp (set-up, stats, frame update, boss-facing states),
// TowerTargeting.cpp (range, target choice, priorities, aim), TowerFiring.cpp (fire cycle,
// projectiles, damage multiplier, upgrade levels, freeze seal), TowerLook.cpp (animation sets,
// ground anchoring, pose) and TowerDraw.cpp (shadows, glow and flourishes beneath the picture).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/render/SpriteFrames.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/entities/CellId.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/entities/DamageRule.hpp"
#include "game/services/ElementKind.hpp"
#include "game/services/MageKind.hpp"
#include "game/services/TowerDef.hpp"

namespace eng {
class AnimatedSprite2D;
class Area2D;
class Image;
class Tween;
struct InputEvent;
}

namespace game {

class Bullet;
class Enemy;
class ElementData;
class RunState;

class Tower : public eng::Node2D, public DepthSortable, public PlaceableTower {
public:
    enum class TargetMode { WEAKEST = 0, STRONGEST = 1, FIRST = 2, CLOSEST = 3 };

    // A repeating countdown on the game clock (the global time scale); at most one timeout a
    // frame. A new wait_time applies from the next cycle.
    struct RepeatingTimer {
        double wait_time = 1.0;  // s
        double time_left = 0.0;  // s
        bool running = false;
        void start() {
            time_left = wait_time;
            running = true;
        }
        void stop() { running = false; }
        // Counts delta down; true when the countdown ran out in this call.
        bool advance(double delta);
    };

    Tower();
    const char* class_name() const override { return "Tower"; }

    // ---- constants ----
    static constexpr const char* GROUP = "towers";
    static constexpr double VISUAL_SCALE_MULT = 2.4;
    static constexpr double ASH_DEBUFF_RANGE_MULT = 0.6;
    static constexpr double ASH_DEBUFF_RATE_MULT = 0.7;
    static constexpr double ASH_DEBUFF_DURATION = 6.0;  // s
    static constexpr double HEAT_AURA_RATE_MULT = 1.5;
    static constexpr double HEAT_AURA_OVERHEAT_CHANCE = 0.2;
    static constexpr double HEAT_AURA_OVERHEAT_DURATION = 1.0;  // s
    static constexpr double EXECUTE_HP_RATIO = DamageRule::EXECUTE_HP_RATIO;
    static constexpr double EXECUTE_MULT = DamageRule::EXECUTE_MULT;
    static constexpr double EXECUTE_EXPOSED_MULT = DamageRule::EXECUTE_EXPOSED_MULT;
    static constexpr double FREEZE_REFUND_SHARE = 0.4;
    static constexpr double CAST_FLASH_DECAY = 3.2;  // per second
    // Lowest share of its speed a chilled enemy keeps however far the slow upgrade goes.
    static constexpr double MIN_CHILL_FACTOR = 0.2;

    // ---- combat fields ----
    std::string tower_id = "cannon";
    // The kind of tower_id: firing pattern, hit rules, targeting rule and look.
    const MageKind& kind() const;
    // The kind of its element (a plain one for none).
    const ElementKind& element_kind() const;
    CellId cell{0, 0};
    double dmg = 0.0;  // per projectile before per-target multipliers; fixed at setup
    double base_rate = 0.0;         // shots per second at setup
    double base_range_cells = 0.0;  // cells at setup
    double rate = 0.0;              // base_rate x the state multipliers
    double range_cells = 0.0;       // base_range_cells x the state multipliers
    std::string effect;             // burn, chill, frozen or empty
    std::string element;            // element id; empty = none
    TargetMode target_mode = TargetMode::WEAKEST;
    bool facing_right = true;
    eng::NodeRef<Enemy> focus_target;
    double total_damage_dealt = 0.0;
    double _aim_pitch = 0.0;  // rad
    eng::Vector2 _base_bullet_spawn_offset{20.0, 0.0};  // muzzle, facing right, local px

    // ---- states set by the boss ----
    double _disabled_time_left = 0.0;  // s
    int _stone_prison_clicks_remaining = 0;
    double _ash_debuff_time_left = 0.0;  // s
    bool _heat_aura_active = false;
    // Their looks (TowerBossStates.cpp): children of the mage, and the prison's looping shake.
    eng::NodeRef<eng::Node2D> _stone_prison_fx_root;
    eng::NodeRef<eng::Node2D> _ash_fx_root;
    std::shared_ptr<eng::Tween> _stone_prison_shake_tween;

    // ---- look clocks ----
    double _visual_time = 0.0;       // s of game time
    double _cast_flash = 0.0;        // 1 at a shot, decays to 0
    double _attack_anim_time = 0.0;  // s left of the attack pose

    // ---- exported settings ----
    // Makes the projectiles; the default makes a Bullet.
    std::function<std::unique_ptr<Bullet>()> bullet_scene;

    // ---- children of the scene ----
    eng::Node2D* sprite = nullptr;          // "Sprite"
    eng::Node2D* bullet_spawn = nullptr;    // "BulletSpawn"
    eng::Area2D* click_area = nullptr;      // "ClickArea"
    eng::Area2D* range_area = nullptr;      // "RangeArea"
    RepeatingTimer fire_timer;    // "FireTimer"
    RepeatingTimer freeze_timer;  // "FreezeTimer"

    // ---- operations ----
    // Once, after the mage is in the tree and positioned.
    void setup(const std::string& id, const CellId& grid_cell) override;
    std::string get_tower_id() const override { return tower_id; }
    int get_multishot_extra_targets() const;
    double get_double_hit_chance() const;
    // Amounts of 0 or less are ignored.
    void report_damage_dealt(double amount);
    double get_total_damage_dealt() const { return total_damage_dealt; }

    // ---- boss-facing calls ----
    void disable_for_duration(double duration);
    bool is_disabled() const { return _disabled_time_left > 0.0; }
    void enable();
    void apply_stone_prison(double duration, int clicks_needed = 5);
    bool has_stone_prison() const { return _stone_prison_clicks_remaining > 0; }
    void clear_stone_prison();
    void apply_ash_debuff(double duration = ASH_DEBUFF_DURATION);
    bool has_ash_debuff() const { return _ash_debuff_time_left > 0.0; }
    void set_heat_aura_enabled(bool enabled);
    // A press on the mage while it is imprisoned counts a tap and is consumed here, before the
    // battlefield's own tap handling sees it.
    bool _unhandled_input(const eng::InputEvent& ev) override;

    // ---- targeting (TowerTargeting.cpp) ----
    std::vector<Enemy*> _get_targets_in_range(const std::vector<Enemy*>& excluded = {}) const;
    Enemy* _pick_target() const;
    bool _is_target_higher_priority(const Enemy* a, const Enemy* b) const;
    static double _get_target_progress(const Enemy* e);
    double range_px() const { return range_cells * TowerDef::CELL_SIZE; }

    // ---- firing (TowerFiring.cpp) ----
    void _on_fire_timer_timeout();
    void _on_freeze_timer_timeout();
    void _fire(Enemy* target);
    Bullet* _spawn_projectile_at_target(Enemy* target, const TowerDef& stats);
    double _get_target_damage_multiplier(const Enemy* target) const;
    // Status power handed to a projectile: the table's power times the run's multiplier, except
    // for a chill, where a stronger upgrade lowers the speed share the enemy keeps.
    double _get_projectile_status_power(const TowerDef& stats) const;
    int _get_upgrade_level(const std::string& kind) const;

    void _on_click_area_input(const eng::InputEvent& ev);
    void _refresh_combat_stats();
    void _update_target_pose(const Enemy* target);
    void _update_click_area_shape();
    void sync_depth_sort() override;

    void _process(double delta) override;
    void _draw(eng::Canvas& canvas) override;

protected:
    ElementData* _element_data() const;
    RunState* _run_state() const;
    // TowerStats of this run as a record (the defaults for an id without a table entry).
    TowerDef _current_stats() const;
    void _enter_tree() override;

    // ---- look hooks (TowerLook.cpp) ----
    // At setup: sprite scale and offset, animations or placeholder art, ground anchor.
    virtual void _build_look();
    // Every frame after the pose is set; has_target tells the animation choice.
    virtual void _update_visuals(bool has_target);
    // Turns the picture to facing_right.
    virtual void _apply_sprite_facing();
    // The ash puffs while the debuff lasts (built on demand, freed when it ends). TowerBossStates.cpp.
    virtual void _update_ash_fx();
    virtual void _clear_ash_fx();
    // The prison shards and tap counter (built when missing); the looping shake.
    virtual void _update_stone_prison_fx();
    virtual void _clear_stone_prison_fx();
    // The dust burst of one counted tap; `breaking` for the last one.
    virtual void _on_stone_prison_tap(bool breaking);
    void _ensure_stone_prison_fx();
    void _start_stone_prison_shake();
    void _stop_stone_prison_shake();
    void _spawn_stone_dust_burst(bool breaking);
    void _ensure_ash_fx();
    // Size of the first idle frame of the picture, (72, 72) without art.
    virtual eng::Vector2 _get_sprite_frame_size() const;
    // Attack pose length in seconds.
    double _attack_duration() const { return kind().attack_duration; }

public:
    // ---- look (TowerLook.cpp, TowerDraw.cpp; art painted by TowerArt) ----
    static constexpr double TOWER_VISUAL_SHIFT_Y = 0.0;  // px
    static constexpr double ATTACK_ANIM_DURATION = 0.34;  // s
    static constexpr double FIRE_MAGE_ATTACK_ANIM_DURATION = 0.24;  // s
    static constexpr double FIRE_MAGE_VERTICAL_DIRECTION_THRESHOLD = 0.2;
    static constexpr double FRONT_IDLE_TARGET_Y_MARGIN = 8.0;  // px

    eng::AnimatedSprite2D* anim_sprite = nullptr;  // the "Sprite" child
    eng::Vector2 _base_scale{1.0, 1.0};
    eng::Vector2 _base_sprite_offset;
    eng::Vector2 _grounded_sprite_offset;
    eng::Vector2 _stone_prison_shake_offset;  // px, set by the prison look
    double _idle_phase = 0.0;
    bool _use_sprite_color_modulate = true;
    // Set and cleared through apply_/clear_debug_visual_overrides only (the drawn record follows).
    eng::Dictionary _debug_visual_overrides;
    std::string _animation_mode;

    // Empty key: the whole shared cache; else only that key's entry.
    static void clear_runtime_frame_cache(const std::string& sprite_key = {});
    static bool runtime_frames_cached(const std::string& key);
    void apply_debug_visual_overrides(const eng::Dictionary& override_data);
    void clear_debug_visual_overrides();
    void _apply_ground_anchor(const TowerDef& data);
    bool _apply_runtime_sprite_frames(const std::string& key);
    bool _apply_gif_fallback(const std::string& key);
    void _apply_placeholder_sprite(const TowerDef& data);
    void _sync_tower_animation(bool has_target);
    bool _should_use_directional_back_idle() const;
    // The table entry with the developer visual overrides over it.
    eng::Dictionary _get_draw_tower_data() const;
    // The same, read as a record; read again only after the table or the overrides changed.
    const TowerDef& _get_draw_tower_def() const;
    // The table entry alone as a record, kept the same way.
    const TowerDef& _get_table_tower_def() const;
    bool has_back_view() const;
    static double idle_fps_for_key(const std::string& key);
    static std::string back_idle_picture_for_key(const std::string& key);
    // Start and end frame of the attack for n frames.
    static std::pair<int, int> _get_attack_frame_range(int n);
    // Smallest rectangle of pixels with alpha above 0.05; the whole picture when none.
    static eng::Rect2 _get_opaque_bounds(const eng::Image& img);

private:
    bool _click_connected = false;
    mutable MageKindRef _kind;
    mutable ElementKindRef _element_kind;
    eng::Dictionary _raw_tower_def() const;
    void _apply_visual_values(const TowerDef& data);

    uint64_t _overrides_version = 0;  // moves with every change of the overrides
    // A record read from the tower table, and what it was read from.
    struct KeptDef {
        uint64_t table_version = 0, overrides_version = 0;
        std::string id;
        std::optional<TowerDef> def;
    };
    mutable KeptDef _drawn_def, _table_def;
    const TowerDef& _kept_def(KeptDef& kept, bool with_overrides) const;
};

}  // namespace game
