// BossArena: the battle screen of the stage's boss node ("scenes/BossArena",
// data/scenes/BossArena.scene). A CombatScene whose field is the arena: three routes (north, west,
// east) to one exit and 24 build cells on pads from data/constants/BossArena.consts, enemies at
// half speed and a slower, sparser north route. The battle opens only after the boss intro
// video; a boss bar, falling ash, lava bursts and the overload look go with the fight; a won
// battle leads nowhere: after the boss's outro the legendary crystal waits on the field, and its
// tap completes the node, unlocks stage 2 and leaves.
//
// Scene nodes beside the base's: "TowerPads", "Path_North", "Path_West", "Path_East",
// "BossHUDLayer/BossHUDRoot" with "BossBarPanel" (BossNameLabel, BossHealthBar,
// BossHealthValue) and "PhaseHeatOverlay". BossArena.cpp holds the set-up, geometry, intro gate
// and ending; BossArenaEffects.cpp the boss bar, overload, tremble, ash and lava.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/scenes/BossArenaGeometry.hpp"
#include "game/scenes/CombatScene.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class CanvasLayer;
class ColorRect;
class Control;
class CPUParticles2D;
class Image;
class Label;
class ProgressBar;
class Tween;
}  // namespace eng

namespace game {

class BossIntro;
class LegendaryCrystal;

class BossArena : public CombatScene, public BossSceneHandlers {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::BOSS_ARENA;
    static constexpr const char* ARENA_TEXTURE_PATH = "assets/boss/dorazuv_arena_reference.png";

    static constexpr double BOSS_ENEMY_SPEED_MULTIPLIER = 0.5;
    static constexpr int BOSS_SHORT_ROUTE_INDEX = 0;
    static constexpr int BOSS_MID_ROUTE_INDEX = 1;
    static constexpr int BOSS_LONG_ROUTE_INDEX = 2;
    static constexpr double BOSS_SHORT_ROUTE_SPEED_MULTIPLIER = 0.72;
    static constexpr double BOSS_SHORT_ROUTE_SPAWN_INTERVAL_MULTIPLIER = 1.22;
    static constexpr double BOSS_SHORT_ROUTE_SPAWN_GAP_MULTIPLIER = 1.35;
    static constexpr eng::Vector2 BOSS_PAD_CELL_SIZE_PX{76.0, 76.0};
    static constexpr eng::Vector2 BOSS_PAD_STEP_PX{82.0, 81.0};
    static constexpr double INTRO_FADE_DURATION = 0.5;  // s
    static constexpr int INTRO_LAYER = 100;
    static constexpr double ROUTE_SAMPLE_STEP = 5.0;  // px between route samples
    static constexpr eng::Color SCORCHED_GROUND_TINT{1.0, 0.58, 0.46, 1.0};

    static constexpr const char* REVEAL_MESSAGE = "Dorazuv emerge de la oscuridad. La arena tiembla bajo sus pasos.";
    static constexpr const char* CRYSTAL_MESSAGE = "El nucleo se ha estabilizado... el camino al Norte esta abierto.";
    static constexpr const char* OVERLOAD_MESSAGE = "Dorazuv entra en Sobrecarga. La arena hierve a su alrededor.";

    // Boss bar and effects.
    static constexpr double LAVA_BURST_INTERVAL_MIN = 1.6;  // s
    static constexpr double LAVA_BURST_INTERVAL_MAX = 3.1;
    static constexpr double LAVA_BURST_INTERVAL_MIN_OVERLOAD = 0.9;
    static constexpr double LAVA_BURST_INTERVAL_MAX_OVERLOAD = 1.8;
    static constexpr int ASH_PARTICLE_SIZE = 10;  // px
    static constexpr double BOSS_HEALTH_GLIDE = 0.28;  // s
    static constexpr double LAVA_EDGE_MARGIN = 28.0;   // px
    static constexpr double LAVA_BURST_LIFETIME = 1.3;  // s of game time until the burst is freed

    BossArena();
    explicit BossArena(std::string name);
    ~BossArena() override;
    const char* class_name() const override { return "BossArena"; }

    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;
    void _on_combat_won() override;
    // A run that is not at a boss node is seeded at the stage's boss node first.
    void _apply_debug_battle_override(const BattleDebugArgs& args) override;
    bool _has_first_battle_tutorial() const override { return false; }

    // The arena's own set-up after the base's; a developer variant calls it where it needs it.
    virtual void _setup_boss_arena();

    // ---- boss handlers (the boss's signals through the battle controller) ----
    void _on_boss_health_changed(double current_hp, double max_hp) override;
    void _on_boss_phase_two_activated() override;
    void _on_boss_outro_completed() override;

    // ---- steps, open to the developer tools ----
    void _on_boss_intro_video_finished();
    void _apply_boss_arena_texture();
    void _apply_boss_build_layout();
    void _rebuild_tower_pads();
    void _build_boss_paths();
    void _apply_boss_paths_to_combat(bool update_existing);
    void _start_boss_intro_video();
    void _reveal_boss_battle();
    void _spawn_legendary_crystal();
    void _on_legendary_crystal_collected(LegendaryCrystal* crystal);
    void _on_boss_viewport_size_changed();
    // Reads the constants file again (after the boss route or pad editor saved it).
    void reload_geometry();

    // ---- boss bar and effects (BossArenaEffects.cpp) ----
    void _configure_boss_hud();
    void _layout_boss_hud();
    void _update_boss_health_label(double current_hp);
    // The bar panel's rectangle in design pixels, as the scene places it; setting it places the
    // bar again (the boss HUD layout editor).
    eng::Rect2 boss_bar_design_rect() const { return _bar_design_rect; }
    void set_boss_bar_design_rect(const eng::Rect2& rect);
    void _ensure_ash_particles();
    void _layout_ash_particles();
    void _ensure_lava_burst_timer();
    void _schedule_next_lava_burst();
    eng::Vector2 _pick_lava_edge_position();
    eng::CPUParticles2D* _spawn_lava_burst(const eng::Vector2& at);
    static eng::Image _make_ash_image();
    // "%d / %d", each raised to the next whole number, the maximum at least 1.
    static std::string format_health(double current_hp, double max_hp);

    // ---- state (read by tests and tools) ----
    const BossArenaGeometry& geometry() const { return _geometry; }
    bool is_intro_finished() const { return _intro_finished; }
    bool is_boss_outro_seen() const { return _boss_outro_seen; }
    BossIntro* intro() const;
    eng::CanvasLayer* intro_layer() const { return _boss_intro_layer.get(); }
    LegendaryCrystal* legendary_crystal() const;
    eng::Control* boss_hud_root() const;
    eng::Control* boss_bar_panel() const;
    eng::ProgressBar* boss_health_bar() const;
    eng::Label* boss_health_value() const;
    eng::Label* boss_name_label() const;
    eng::ColorRect* phase_heat_overlay() const;
    eng::CPUParticles2D* ash_particles() const { return _ash_particles.get(); }
    double boss_health_displayed() const { return _boss_health_displayed; }
    double boss_health_max() const { return _boss_health_max; }
    bool is_phase_two_visual_active() const { return _phase_two_visual_active; }
    double lava_time_left() const { return _lava_time_left; }
    double last_lava_interval() const { return _last_lava_interval; }
    eng::Vector2 tremble_offset() const { return _tremble_offset; }
    eng::RandomNumberGenerator& effects_rng() { return _fx_rng; }

protected:
    BossArenaGeometry _geometry;
    bool _intro_finished = false;
    bool _boss_outro_seen = false;
    bool _boss_seen = false;   // a first health report came
    bool _leaving = false;     // the crystal was tapped
    bool _arena_ready = false;
    eng::NodeRef<eng::CanvasLayer> _boss_intro_layer;
    eng::NodeRef<eng::Node> _boss_intro_video;
    eng::NodeRef<eng::Node> _legendary_crystal;
    bool _size_connected = false;

    // Boss bar and effects.
    double _boss_health_displayed = 0.0;
    double _boss_health_max = 1.0;
    std::shared_ptr<eng::Tween> _boss_health_tween;
    bool _phase_two_visual_active = false;
    std::shared_ptr<eng::Tween> _phase_heat_tween;
    double _phase_heat_time = 0.0;
    eng::Vector2 _tremble_offset;
    eng::NodeRef<eng::CanvasLayer> _ash_layer;
    eng::NodeRef<eng::CPUParticles2D> _ash_particles;
    bool _lava_timer_made = false;
    double _lava_time_left = -1.0;  // s of game time; below 0: not running
    double _last_lava_interval = 0.0;
    eng::Rect2 _bar_design_rect;  // BossBarPanel as the scene places it, design px
    bool _bar_rect_read = false;
    eng::RandomNumberGenerator _fx_rng;

private:
    void _set_battle_controls_visible(bool visible);
    void _tick_effects(double delta);
};

}  // namespace game
