// BossDorazuv: the boss of the boss battles, an Enemy that the battle controller spawns for
// every enemy type marked is_boss. It walks, takes damage and carries statuses like any enemy,
// and acts on the player's mages (the group "towers"): heat pulses at three hit-point
// thresholds disable the ice mages near it; at four breakpoints it halts for 1.5 s and locks
// the mage that dealt it the most damage in a Stone Prison; every 12 s its Ash Breath weakens
// the mages in a cone before it; at 30 % it overloads, walks faster and lays a heat aura on the
// mages around it. It tells the current scene about its health, its second phase and the end
// of its outro through the BossSignalSource signals, which the controller connects.
//
// Code is split by responsibility: BossDorazuv.cpp (set-up, frame update, damage, thresholds,
// abilities, developer hooks), BossDorazuvLook.cpp (sheet or generated figure, walk and idle
// animations, footsteps) and BossDorazuvDeath.cpp (the death sequence, burst and outro).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/Signal.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class AnimationPlayer;
class CanvasLayer;
class CPUParticles2D;
class Image;
class Sprite2D;
class Tween;
}  // namespace eng

namespace game {

class Tower;

class BossDorazuv : public Enemy, public BossSignalSource, public BossDebugControls {
public:
    BossDorazuv();
    const char* class_name() const override { return "BossDorazuv"; }

    // ---- abilities ----
    static constexpr double HEAT_PULSE_RADIUS = 250.0;             // px
    static constexpr double HEAT_PULSE_DISABLE_DURATION = 5.0;     // s
    static inline const std::vector<double> HEALTH_THRESHOLDS{0.75, 0.5, 0.25};
    static inline const std::vector<int> PHASE_BREAKPOINTS{80, 60, 40, 20};  // whole percent
    static constexpr double STONE_PRISON_RADIUS = 320.0;           // px
    static constexpr double STONE_PRISON_DISABLE_DURATION = 15.0;  // s
    static constexpr int STONE_PRISON_BREAK_CLICKS = 5;
    static constexpr double PHASE_PAUSE_DURATION = 1.5;            // s of game time
    static constexpr double ASH_BREATH_COOLDOWN = 12.0;            // s of game time
    static constexpr double ASH_BREATH_RANGE = 380.0;              // px
    static constexpr double ASH_BREATH_HALF_ANGLE_DEGREES = 22.5;
    static constexpr double ASH_BREATH_DURATION = 6.0;             // s
    static constexpr double PHASE_TWO_HEALTH_RATIO = 0.3;
    static constexpr double PHASE_TWO_SPEED_MULT = 1.4;
    static constexpr double PHASE_TWO_AURA_RADIUS = 310.0;         // px
    static constexpr double PHASE_TWO_AURA_REFRESH_INTERVAL = 0.16;  // s
    static inline const eng::Color PHASE_TWO_TINT{1.18, 0.58, 0.18, 1.0};
    // Damage totals are sums of many hits: two mages within this many hit points count as tied.
    static constexpr double DAMAGE_TIE_TOLERANCE = 1e-6;

    // ---- look and death ----
    static constexpr const char* BOSS_SPRITESHEET_PATH = "enemy/image_0.png";
    static inline const std::vector<std::string> BOSS_TEXTURE_EXTENSIONS{"webp", "png", "gif", "jpg", "jpeg"};
    static constexpr int BOSS_SPRITESHEET_HFRAMES = 4;
    static constexpr int BOSS_SPRITESHEET_VFRAMES = 2;
    static constexpr const char* BOSS_WALK_ANIMATION = "Walk";
    static constexpr const char* BOSS_IDLE_ANIMATION = "Idle";
    static inline const std::vector<double> WALK_STEP_TIMES{0.3, 0.9};  // s within a walk loop
    static constexpr int BOSS_DEATH_FLASH_COUNT = 4;
    static inline const eng::Vector2 BOSS_DEATH_SCALE{1.18, 1.18};
    static constexpr const char* ALERT_PRISON = "Prision de Piedra";
    static constexpr const char* ALERT_ASH = "Aliento de Ceniza";
    static constexpr const char* ALERT_PHASE_TWO = "Fase 2: Sobrecarga";
    static constexpr const char* ALERT_DEATH = "Dorazuv cae";
    // Height of the generated figure on screen, px: a head above the largest enemy.
    static constexpr double GENERATED_FIGURE_HEIGHT = 140.0;

    // ---- signals (health_changed, phase_two_activated, boss_outro_completed: BossSignalSource) ----
    eng::Signal<double> on_health_threshold;  // the crossed ratio, just before its heat pulse

    // ---- state ----
    std::vector<double> _pending_thresholds;
    int last_threshold_reached = 100;
    bool _phase_action_active = false;
    bool _phase_two_active = false;
    std::vector<eng::NodeRef<Tower>> _phase_two_towers;
    double _phase_two_aura_refresh_time = 0.0;  // s
    bool _debug_invincible = false;
    // Invincibility only works in development builds; tests switch this to try a release build.
    bool development_build;

    // The look and the death sequence.
    bool _using_custom_visual = false;
    // True when the sheet is the generated figure rather than packaged art.
    bool _using_generated_visual = false;
    int _walk_step_index = 0;
    bool _death_sequence_started = false;
    eng::NodeRef<eng::CanvasLayer> _boss_outro_layer;
    eng::NodeRef<eng::Node> _boss_outro_overlay;
    // Makes the outro overlay; empty asks the scene registry for ScenePaths::BOSS_OUTRO. The overlay
    // tells its end through BossOutroView.
    std::function<std::unique_ptr<eng::Node>()> boss_outro_scene;

    // ---- operations ----
    void setup(const std::string& type, double base_hp_value, double speed, const std::vector<eng::Vector2>& points,
               int new_route_index = 0) override;
    void take_damage(double amount, GameData::Element element = GameData::Element::NONE) override;
    void heat_pulse();
    // The imprisoned mage, or null.
    Tower* stone_prison();
    void ash_breath();
    // The unit direction the Ash Breath points to (last step, else the next route point, else left).
    eng::Vector2 ash_breath_facing() const;
    bool is_phase_two_active() const { return _phase_two_active; }
    bool is_death_sequence_started() const { return _death_sequence_started; }

    // ---- developer hooks (the boss cheat panel) ----
    void set_debug_invincible(bool enabled) override { _debug_invincible = enabled; }
    bool is_debug_invincible() const override { return _debug_invincible; }
    void force_phase_two_debug() override;
    void instant_kill_debug() override;
    double debug_hp_ratio() const override { return get_hp_ratio(); }

    // ---- look ----
    eng::Sprite2D* get_boss_visual() const;
    eng::AnimationPlayer* get_animation_player() const;
    eng::CPUParticles2D* get_footprint_particles() const;
    void _on_walk_step();
    // Eight cells (4 x 2) of the generated giant: the walk left to right, top row first; cell 0
    // is also the rest pose. cell_w x cell_h pixels a cell.
    static eng::Image make_generated_sheet(int cell_w, int cell_h, const eng::Rect2& figure_box);
    // The soft burst dot of the footsteps and the death burst: 18 x 18, alpha 1 - d / 8.5.
    static eng::Image make_burst_image();

    void _process(double delta) override;
    void _enter_tree() override;
    void _exit_tree() override;

protected:
    void _movement_step(double delta) override;
    void _die() override;
    void _setup_look() override;

private:
    bool _ash_breath_running = false;

    void _check_thresholds(double r0, double r1);
    void _check_phase_pause();
    void _start_phase_pause();
    void _check_phase_two();
    void _refresh_heat_aura(double delta);
    void _clear_heat_aura();
    void _start_ash_breath_timer();
    void _schedule_ash_breath();
    void _on_ash_breath_timeout();
    void _shake(double intensity, double duration);
    // The name over the boss, rising and fading, and "Dorazuv usa %s." on the HUD's message line.
    void _show_alert(const std::string& name);
    void _emit_health();
    std::vector<Tower*> _live_towers() const;

    // Look (BossDorazuvLook.cpp).
    void _ensure_boss_nodes();
    void _configure_footprints();
    eng::TextureRef _find_sheet_picture(bool& packaged_sheet) const;
    eng::TextureRef _generated_sheet();
    void _setup_boss_look();
    void _build_boss_animations();
    void _sync_boss_visual();
    void _update_boss_look();
    void _hide_boss_hud_parts();

    // Death (BossDorazuvDeath.cpp).
    void _play_death_animation();
    void _after_death_animation();
    void _spawn_death_burst();
    void _wait_for_music_fade();
    void _after_music_fade();
    void _begin_outro();
    void _on_boss_outro_completed();
    void _finish_outro();
    eng::CanvasItem* _active_visual() const;
    bool _outro_finishing = false;
};

}  // namespace game
