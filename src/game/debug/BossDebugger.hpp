// BossDebugger: the hidden boss cheat panel (F1) of the boss arena debug scene. It skips the
// intro, forces the second phase, kills the boss at once, restarts the fight and makes the boss
// invulnerable, acting on the current scene and the boss found in it. Outside a development
// build it removes itself as soon as it enters the tree.
#pragma once

#include <string>
#include <vector>

#include "game/debug/DebugOverlay.hpp"

namespace eng {
class Button;
}

namespace game {

class BossDebugControls;

class BossDebugger : public DebugOverlay {
public:
    static const std::vector<eng::Key>& PANEL_TOGGLE_KEYS();
    static constexpr int OVERLAY_LAYER = 150;

    BossDebugger();
    const char* class_name() const override { return "BossDebugger"; }

    eng::Button* control(const std::string& name) const;

    // The controls' actions.
    void skip_intro();
    void set_phase_two();
    void instant_kill();
    void reset_fight();
    void set_invincible(bool on);
    // The label and the toggle from the boss's current values; only while visible.
    void refresh_status();

    // The boss actor of the current scene: the "enemies" group first, then anywhere below it.
    eng::Node* find_boss() const;

private:
    void opened() override;
    void toggled() override { refresh_status(); }
    void build();
    // The current boss's cheat hooks; without a boss, or with a boss that has none, the status
    // line says which and the answer is null.
    BossDebugControls* boss_controls(const char* no_boss, const char* unsupported);

    bool _built = false;
    eng::Button* _skip = nullptr;
    eng::Button* _phase_two = nullptr;
    eng::Button* _kill = nullptr;
    eng::Button* _reset = nullptr;
    eng::Button* _invincible = nullptr;
};

}  // namespace game
