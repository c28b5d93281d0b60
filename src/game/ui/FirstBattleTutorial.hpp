// FirstBattleTutorial: the battle scene's side of the first-battle tutorial, owned by
// CombatScene. Six steps spoken by the dark mage (a welcome, four actions on the real battle:
// start the waves, change the speed, choose the dark mage's card, place it; then the element
// affinities), the spotlight and allowed regions taken from the HUD's targets, the matching of
// the HUD's reported actions, the gate that holds the scene's press mapping back while it runs,
// and the flag recorded in RunState at the end.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "engine/scene/Node.hpp"

namespace eng {
class Node2D;
struct InputEvent;
}  // namespace eng

namespace game {

class HUD;
class TutorialPanel;

class FirstBattleTutorial {
public:
    static constexpr const char* TUTORIAL_ACTION_START_WAVE = "battle_start_wave";
    static constexpr const char* TUTORIAL_ACTION_SPEED = "battle_speed_changed";
    static constexpr const char* TUTORIAL_ACTION_SELECT_DARK_MAGE = "battle_select_dark_mage";
    static constexpr const char* TUTORIAL_ACTION_PLACE_DARK_MAGE = "battle_place_dark_mage";
    static constexpr const char* ANCHOR_NAME = "BattleTutorialAnchor";
    static constexpr const char* DARK_MAGE_TOWER_ID = "cannon";
    static constexpr double DEFAULT_SPOTLIGHT_RADIUS = 120.0;  // px
    static constexpr double ALLOWED_REGION_GROWTH = 12.0;      // px on every side

    // `scene_root` is the battle scene (parent of the panel and the anchor); `hud` its HUD.
    FirstBattleTutorial(eng::Node2D* scene_root, HUD* hud);

    // Creates the spotlight anchor (once) as a child of the scene root.
    void _ensure_battle_tutorial_anchor();
    // Starts the tutorial; nothing while a panel of this scene still exists. The caller has
    // paused the tree.
    void _start_first_battle_tutorial();
    static eng::Array _build_first_battle_tutorial_steps();
    void _on_battle_tutorial_step_changed(const eng::Dictionary& step_data);
    void _on_battle_tutorial_finished();
    void _on_hud_tutorial_action(const std::string& action_id, const eng::Dictionary& payload);
    // Acts only while the panel exists and `action_id` is the awaited one.
    void _complete_battle_tutorial_action(const std::string& action_id);
    void _move_battle_tutorial_spotlight_to_target(const std::string& target_id, double radius);
    void _set_battle_tutorial_allowed_targets(const eng::Array& target_ids);
    void _clear_battle_tutorial_guidance();
    // Asked by the press mapping for every event while the tutorial is active.
    bool _should_block_battle_input(const eng::InputEvent& ev) const;
    // The event's position, or infinity for an event without one.
    static eng::Vector2 _get_pointer_position(const eng::InputEvent& ev);

    bool is_active() const { return _battle_tutorial_active; }
    const std::string& get_wait_action() const { return _battle_tutorial_wait_action; }
    TutorialPanel* get_panel() const;
    eng::Node2D* get_anchor() const;

private:
    eng::NodeRef<eng::Node2D> _scene;
    eng::NodeRef<HUD> _hud;
    eng::NodeRef<TutorialPanel> _battle_tutorial_panel;
    eng::NodeRef<eng::Node2D> _battle_tutorial_anchor;
    std::string _battle_tutorial_wait_action;
    bool _battle_tutorial_active = false;
};

}  // namespace game
