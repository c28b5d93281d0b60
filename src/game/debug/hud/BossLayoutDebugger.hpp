// BossLayoutDebugger: the boss bar layout overlay (F3, layer 151) of the boss arena debug
// scene. It edits on the running arena the position and size of the bar's panel, the boss name,
// the health bar and the health value, and the font sizes of the two labels; Save writes the
// controls and font sizes that were edited into their node blocks of scenes/BossArena.scene
// (found by name and parent), so the arena opens with them from then on. Outside a development
// build it removes itself as soon as it enters the tree.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "game/debug/DebugOverlay.hpp"

namespace eng {
class Button;
class Control;
class OptionButton;
class SpinBox;
}  // namespace eng

namespace game {

class BossLayoutDebugger : public DebugOverlay {
public:
    static constexpr const char* SCENE_PATH = "scenes/BossLayoutDebugger";
    static constexpr int OVERLAY_LAYER = 151;
    static const std::vector<eng::Key>& PANEL_TOGGLE_KEYS();

    struct Target {
        std::string id;
        std::string label;
        std::string path;  // under the current scene
    };
    static const std::vector<Target>& TARGETS();

    BossLayoutDebugger();
    const char* class_name() const override { return "BossLayoutDebugger"; }

    // Shown from the start (the overlay's own developer scene); F3 still hides it.
    bool start_visible = false;

    // ---- operations ----
    void sync();
    void on_target_selected(int index);
    void on_rect_changed();
    void on_font_changed(bool name_label);
    void save();
    void reload();

    // ---- state, for tests ----
    const std::string& selected_target() const { return _selected; }
    eng::SpinBox* spin(const std::string& name) const;
    eng::Button* button(const std::string& name) const;
    eng::OptionButton* target_select() const { return _target_select; }
    // The control of a target under the current scene, or null.
    eng::Control* find_control(const std::string& id) const;
    // x, y, width, height as the form shows them: the panel in the scene's design pixels,
    // the others relative to the panel.
    eng::Rect2 control_rect(const std::string& id) const;
    const std::set<std::string>& edited() const { return _edited; }

private:
    void opened() override;
    void toggled() override;
    void build();
    void set_control_rect(const std::string& id, const eng::Rect2& r);

    bool _built = false;
    bool _syncing = false;
    std::string _selected = "boss_bar_panel";
    std::set<std::string> _edited;  // target ids, and "name_font" / "value_font"
    eng::OptionButton* _target_select = nullptr;
    std::map<std::string, eng::SpinBox*> _spins;
    std::map<std::string, eng::Button*> _buttons;
};

}  // namespace game
