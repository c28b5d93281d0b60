// DevTools: a global service, created before the first screen, that in a development build keeps
// the hidden scene switcher (F2). Its buttons put the run into a prepared shape and switch straight
// to the boss arena, the stage map or the first battle. In any other build it builds nothing and
// ignores every key. No other part of the program calls it.
#pragma once

#include <string>
#include <vector>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/Node.hpp"

namespace eng {
class Button;
class CanvasLayer;
class Label;
class PanelContainer;
}  // namespace eng

namespace game {

class RunState;

class DevTools : public eng::Node {
public:
    static const std::vector<eng::Key>& PANEL_TOGGLE_KEYS();
    static constexpr const char* STAGE2_SCENE_PATH = "";
    static constexpr int OVERLAY_LAYER = 120;
    static constexpr int BOSS_JUMP_GOLD = 500;
    static constexpr int LEVEL1_JUMP_GOLD = 180;

    enum class Prep { Boss, Map, Level1, Stage2 };

    DevTools();
    const char* class_name() const override { return "DevTools"; }

    void _enter_tree() override;
    bool _input(const eng::InputEvent& ev) override;

    // Builds the overlay once, in the tree of a development build; a second call does nothing.
    // The first F2 and the accessors below build it (a start does not pay for it).
    void build_overlay();
    bool is_overlay_visible() const;
    eng::CanvasLayer* layer();
    std::string status_text();
    // The switcher's button with this caption; null when absent.
    eng::Button* button(const std::string& caption);

    // Prepare, unpause, speed 1 and switch; a missing scene only reports.
    void jump(const std::string& scene_path, Prep prep);
    void prepare(Prep prep);

private:
    struct Entry {
        std::string caption;
        std::string path;
        Prep prep;
        bool always_disabled;
        eng::Button* button = nullptr;
    };

    RunState* run_state() const;
    void refresh_buttons();
    void set_status(const std::string& text);
    void prepare_boss(RunState& rs);
    void prepare_level1(RunState& rs);

    bool _built = false;
    eng::CanvasLayer* _layer = nullptr;
    eng::PanelContainer* _panel = nullptr;
    eng::Label* _status = nullptr;
    std::vector<Entry> _entries;
};

}  // namespace game
