/*
 * Gives a hidden layer its life cycle: tree entry either removes it or sets up its input and calls
 * opened, and a matching key press flips visibility and then calls toggled. Subclasses fill both
 * hooks.
 */
#include "game/debug/DebugOverlay.hpp"

#include "engine/core/OS.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "game/debug/DebugPanelLook.hpp"

namespace game {

DebugOverlay::DebugOverlay(std::string name, int layer_number, const std::vector<eng::Key>& toggle_keys)
    : eng::CanvasLayer(std::move(name)), _toggle_keys(toggle_keys) {
    layer = layer_number;
    visible = false;
}

void DebugOverlay::_enter_tree() {
    if (!eng::OS::is_debug_build()) {
        // Returns before opened, so outside a debug build no panel is built and input is not
        // switched on.
        queue_free();
        return;
    }
    set_process_mode(eng::ProcessMode::Always);
    set_process_input(true);
    set_input_first(true);
    opened();
}

bool DebugOverlay::_input(const eng::InputEvent& ev) {
    // Echo events are skipped, or holding the key down would make the panel flicker.
    if (ev.type != eng::InputType::Key || !ev.pressed || ev.echo) return false;
    bool toggle_key = false;
    for (eng::Key k : _toggle_keys) toggle_key = toggle_key || ev.key == k;
    if (!toggle_key) return false;
    // Flipped before toggled, whose handlers read the new visibility. Returning true reports the
    // key as handled.
    visible = !visible;
    toggled();
    return true;
}

eng::VBoxContainer* DebugOverlay::add_panel(const std::string& title) {
    _panel = add_child(std::make_unique<eng::PanelContainer>("Panel"));
    return DebugPanelLook::fill_panel(*_panel, title, 8);
}

void DebugOverlay::add_status(eng::VBoxContainer& column) {
    _status = column.add_child(std::make_unique<eng::Label>("StatusLabel", ""));
    DebugPanelLook::style_status(*_status, 280);
}

std::string DebugOverlay::status_text() const { return _status ? _status->get_text() : std::string(); }

void DebugOverlay::set_status(const std::string& text) {
    if (_status) _status->set_text(text);
}

}  // namespace game
