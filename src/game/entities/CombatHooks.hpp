// Small interfaces through which the battle controller talks to actors and screens built
// elsewhere. Each is optional: the controller checks with dynamic_cast and skips what a node
// does not implement, so nothing is looked up by method name.
#pragma once

#include <string>

#include "engine/scene/Signal.hpp"
#include "game/entities/BattleLayoutData.hpp"
#include "game/entities/CellId.hpp"

namespace game {

// Actors that order their drawing by their height on screen (enemies, mages).
class DepthSortable {
public:
    virtual ~DepthSortable() = default;
    virtual void sync_depth_sort() = 0;
};

// Actors that walk one route of the controller (Enemy).
class RouteFollower {
public:
    virtual ~RouteFollower() = default;
    virtual int get_route_index() const = 0;
    // Takes a copy of `points` as its route; with keep_progress it walks on from where it stands.
    // new_route_index >= 0 also changes the route index. An empty list changes nothing.
    virtual void set_debug_path(const WorldRoute& points, bool keep_progress = true, int new_route_index = -1) = 0;
};

// A mage that the controller places from its tower scene (Tower).
class PlaceableTower {
public:
    virtual ~PlaceableTower() = default;
    // Called once the mage stands on its cell inside the mages container.
    virtual void setup(const std::string& tower_id, const CellId& cell) = 0;
    // The tower table id it was set up with; removal refunds from that id's price.
    virtual std::string get_tower_id() const = 0;
};

// The three signals of a boss (BossDorazuv) that the controller hands to the current scene's
// BossSceneHandlers.
class BossSignalSource {
public:
    virtual ~BossSignalSource() = default;
    eng::Signal<double, double> health_changed;  // current hp, max hp
    eng::Signal<> phase_two_activated;
    eng::Signal<> boss_outro_completed;
};

// The developer controls of a boss (BossDorazuv) that the boss cheat panel calls; a boss that
// does not implement them is reported as not supporting them.
class BossDebugControls {
public:
    virtual ~BossDebugControls() = default;
    virtual void set_debug_invincible(bool enabled) = 0;
    virtual bool is_debug_invincible() const = 0;
    virtual void force_phase_two_debug() = 0;
    virtual void instant_kill_debug() = 0;
    virtual double debug_hp_ratio() const = 0;  // hp / max hp, 0..1
};

// The HUD's message line (the scene child named "HUD").
class HudMessageTarget {
public:
    virtual ~HudMessageTarget() = default;
    // Replaces the text of the message line until the next call.
    virtual void set_message(const std::string& text) = 0;
};

// Handlers of the boss's signals offered by the current scene (the boss arena). Each does
// nothing unless overridden.
class BossSceneHandlers {
public:
    virtual ~BossSceneHandlers() = default;
    virtual void _on_boss_health_changed(double /*current_hp*/, double /*max_hp*/) {}
    virtual void _on_boss_phase_two_activated() {}
    virtual void _on_boss_outro_completed() {}
};

// The boss's outro overlay: emits outro_completed exactly once when its video (or fallback) ends.
class BossOutroView {
public:
    virtual ~BossOutroView() = default;
    eng::Signal<> outro_completed;
};

}  // namespace game
