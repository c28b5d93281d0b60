// DebugOverlay: a developer overlay layer of a battle screen, hidden until one of its keys shows
// it (F1 for the boss cheats, F3 for the boss bar layout). It keeps working while the game is
// paused and sees keys before the game. Outside a development build it removes itself as soon
// as it enters the tree. A subclass builds its panel once with add_panel and add_status.
#pragma once

#include <string>
#include <vector>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/CanvasItem.hpp"

namespace eng {
class Label;
class PanelContainer;
class VBoxContainer;
}  // namespace eng

namespace game {

class DebugOverlay : public eng::CanvasLayer {
public:
    // `toggle_keys` must outlive the overlay (each overlay's static list).
    DebugOverlay(std::string name, int layer, const std::vector<eng::Key>& toggle_keys);

    void _enter_tree() override;
    bool _input(const eng::InputEvent& ev) override;

    bool is_panel_visible() const { return visible; }
    std::string status_text() const;

protected:
    // Once the overlay may stay: builds (the first time) and refreshes what it shows.
    virtual void opened() = 0;
    // After a toggle key showed or hid the overlay.
    virtual void toggled() = 0;

    // The panel in the overlays' look: PanelContainer "Panel", Margin, VBox with the title on
    // top; returns the column.
    eng::VBoxContainer* add_panel(const std::string& title);
    eng::PanelContainer* panel() const { return _panel; }
    // StatusLabel at the bottom of the column.
    void add_status(eng::VBoxContainer& column);
    void set_status(const std::string& text);

private:
    const std::vector<eng::Key>& _toggle_keys;
    eng::PanelContainer* _panel = nullptr;
    eng::Label* _status = nullptr;
};

}  // namespace game
