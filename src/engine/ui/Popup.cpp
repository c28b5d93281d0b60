/*
 * Shows and hides a control that starts hidden and is registered with the tree's GuiState each
 * time it opens.
 */
#include "engine/ui/Popup.hpp"

#include "engine/scene/SceneTree.hpp"
#include "engine/ui/GuiState.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/ThemeDefaults.hpp"

namespace eng {

Popup::Popup() : Popup("Popup") {}
Popup::Popup(std::string name) : Control(std::move(name)) {
    hide();
    // Drawn over the rest of its layer.
    set_z_as_relative(false);
    set_z_index(4000);
}

void Popup::popup(const Rect2& rect) {
    // Emitted before the rect is set, so handlers can still change the contents first.
    about_to_popup.emit();
    set_rect(rect);
    show();
    if (get_tree()) GuiState::of(get_tree()).set_popup(this);
}

void Popup::hide_popup() {
    // Closing a closed popup must not emit popup_hide again.
    if (!is_visible()) return;
    hide();
    popup_hide.emit();
}

void Popup::_draw(Canvas& c) { draw_style(c, "panel", theme_defaults::popup_panel(), Rect2(Vector2(), get_size())); }

}  // namespace eng
