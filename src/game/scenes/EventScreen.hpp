// EventScreen: one random event of four on a map node (scene "scenes/EventScreen"), with two or
// three choices that change gold, lives, relics or the lasting mage multipliers through RunState.
// One choice a visit: it completes the current node and returns to the map 0.35 s later. A
// choice that cannot take effect (too little gold, too few lives) is shown disabled with its
// reason rather than spending the node. Reached from the stage node debugger, which enters the
// event node first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "game/services/ScenePaths.hpp"

namespace eng {
class Button;
class ColorRect;
class Label;
class Panel;
class VBoxContainer;
}  // namespace eng

namespace game {

class RunState;

class EventScreen : public eng::Node2D {
public:
    static constexpr const char* SCENE_PATH = ScenePaths::EVENT_SCREEN;
    static constexpr double RETURN_DELAY = 0.35;  // seconds from the choice to the map
    static constexpr int BUY_COST = 50;
    static constexpr int SACRIFICE_LIVES = 4;

    enum class Effect { None, Absorb, Pray, Buy, Steal, Sacrifice, AskGold, AskHealth, AskPower };

    struct EventOption {
        std::string tag;
        std::string text;
        Effect fn = Effect::None;
    };
    struct EventDef {
        std::string icon;
        std::string title;
        std::string desc;
        std::vector<EventOption> opts;
    };
    static const std::vector<EventDef>& EVENTS();
    // The mage ids an upgrade draw prefers, in table order.
    static const std::vector<std::string>& BUFF_TOWER_IDS();

    EventScreen();
    ~EventScreen() override;
    const char* class_name() const override { return "EventScreen"; }

    // Tests seed the draws, or pick the event, before the screen enters the tree.
    eng::RandomNumberGenerator& rng() { return _rng; }
    void set_event_index(int index) { _forced_event = index; }

    int get_event_index() const { return _event_index; }
    bool has_chosen() const { return _chosen; }
    size_t get_option_count() const { return _buttons.size(); }
    eng::Button* get_option_button(size_t i) const { return i < _buttons.size() ? _buttons[i] : nullptr; }
    std::string get_option_caption(size_t i) const;
    // Why an option cannot take effect now; empty when it can.
    std::string blocked_reason(const EventOption& opt) const;

    void _on_option_pressed(size_t index);
    // The upgrade draw: among BUFF_TOWER_IDS that the run has unlocked, else every unlocked mage.
    std::vector<std::string> buff_candidates() const;
    std::string _random_tower_buff(double dmg_mul, double rate_mul);

protected:
    void _enter_tree() override;
    void _draw(eng::Canvas& c) override;

private:
    void _ensure_visuals();
    void _build_options();
    void _layout_screen();
    void _apply(Effect fn);
    void _try_random_relic(double chance);
    void _buy_upgrade(int cost);
    void _steal_upgrade();
    void _sacrifice();
    void _done();
    RunState* _run_state() const;

    eng::RandomNumberGenerator _rng;
    int _forced_event = -1;
    int _event_index = -1;
    bool _chosen = false;
    eng::ColorRect* _backdrop = nullptr;
    eng::Panel* _panel = nullptr;
    eng::Label* _icon = nullptr;
    eng::Label* _title = nullptr;
    eng::Label* _desc = nullptr;
    eng::VBoxContainer* _options = nullptr;
    std::vector<eng::Button*> _buttons;
};

}  // namespace game
