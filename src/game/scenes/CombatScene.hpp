// CombatScene: the root of the battle screen ("scenes/CombatScene"). It hands the current map
// node to the battle controller, wires the controller to the HUD, keeps the HUD locked behind
// the enemy intel panel, turns presses on the battlefield into diamond pick-up, mage placement
// and removal, answers every leaked enemy with a shake, a red flash and an alarm, and opens the
// next screen 1.5 s after the battle ends. The boss arena and the developer battle scenes
// derive from it and override its hooks.
//
// Its children: "Grid" (the battlefield backdrop), "CombatManager" and "HUD" (an overlay layer
// with "HUD/FXLayer"). Its own position is the shake offset, so the field shakes and the HUD
// does not.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/Signal.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/EnemyIntelPanelView.hpp"

namespace eng {
class ColorRect;
class Control;
class Tween;
struct InputEvent;
}  // namespace eng

namespace game {

class CombatManager;
class FirstBattleTutorial;
class HUD;

// What a battle scene reads from the command line; a key is set only when its argument was given.
struct BattleDebugArgs {
    std::optional<int> battle_test;          // --battle-test=N, at least 1
    std::optional<std::string> focus_enemy;  // --focus-enemy=ID
    std::optional<bool> auto_start;          // --auto-start
    std::optional<double> speed;             // --speed=X, at least 0.1
};

constexpr double MIN_DEBUG_SPEED = 0.1;

class CombatScene : public eng::Node2D {
public:
    static constexpr double DAMAGE_SHAKE_DURATION = 0.264;        // seconds
    static constexpr double DAMAGE_OVERLAY_FADE_DURATION = 0.384;  // seconds
    static constexpr double END_HANDOFF_DELAY = 1.5;               // seconds of the game clock
    static constexpr const char* SCENE_PATH = ScenePaths::COMBAT_SCENE;

    CombatScene();
    explicit CombatScene(std::string name);
    ~CombatScene() override;
    const char* class_name() const override { return "CombatScene"; }

    CombatManager* combat = nullptr;
    HUD* hud = nullptr;
    eng::Control* fx_layer = nullptr;

    // The set-up runs once the children are ready.
    void _ready() override;
    void _process(double delta) override;
    bool _unhandled_input(const eng::InputEvent& ev) override;
    void _exit_tree() override;

    // ---- hooks ----
    virtual BattleDebugArgs _collect_debug_args();
    virtual void _apply_debug_battle_override(const BattleDebugArgs& args);
    virtual void _apply_debug_combat_override(const BattleDebugArgs& args);
    virtual void _on_combat_won();
    virtual void _on_combat_lost();
    virtual void _on_life_leaked(int damage);
    virtual void _on_enemy_intro_finished();
    virtual void _on_hud_tutorial_action(const std::string& action_id, const eng::Dictionary& payload);
    // The first-battle tutorial (FirstBattleTutorial); a subclass may turn it off.
    virtual bool _has_first_battle_tutorial() const { return true; }
    virtual void _start_first_battle_tutorial();
    virtual bool _should_block_battle_input(const eng::InputEvent& ev);
    virtual void _complete_battle_tutorial_action(const std::string& action_id);
    virtual bool _is_battle_tutorial_active() const;
    FirstBattleTutorial* battle_tutorial() const { return _battle_tutorial.get(); }

    // The user arguments in order; a later argument of the same kind wins.
    static BattleDebugArgs parse_debug_args(const std::vector<std::string>& args);

    // The press mapping; returns whether the event was a press it acted on (it never consumes it).
    bool map_press(const eng::InputEvent& ev);

    // ---- state (read by tests and subclasses) ----
    double get_shake_time() const { return _shake_time; }
    double get_shake_strength() const { return _shake_strength; }
    eng::ColorRect* get_damage_overlay() const { return _damage_overlay; }
    bool is_enemy_intro_ready() const { return _enemy_intro_ready; }
    bool is_ending() const { return _ending; }
    // Seeds the shake's jitter (tests).
    eng::RandomNumberGenerator& rng() { return _rng; }

protected:
    void _show_enemy_intro_panel(const eng::Dictionary& node_data);
    void _finish_enemy_intro_gate();
    void _ensure_damage_overlay();
    // Opens a scene at the end of the frame; a scene that is not there logs and the battle stays.
    void _switch_to(const std::string& path);

    eng::ColorRect* _damage_overlay = nullptr;
    std::shared_ptr<eng::Tween> _flash_tween;
    double _shake_time = 0.0;
    double _shake_strength = 0.0;
    eng::Vector2 _base_offset;
    eng::NodeRef<eng::Node> _enemy_intro_panel;
    bool _enemy_intro_ready = false;
    bool _pending_auto_start = false;
    double _pending_auto_start_speed = 1.0;
    bool _pending_first_battle_tutorial = false;
    bool _ending = false;

private:
    void build_children();
    std::unique_ptr<FirstBattleTutorial> _battle_tutorial;
    eng::RandomNumberGenerator _rng;
};

}  // namespace game
