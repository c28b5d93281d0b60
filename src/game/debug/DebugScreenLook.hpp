// DebugScreenLook: the look of the full-screen developer launchers (battle selector, stage node
// debugger): a dark rounded gold-bordered side panel, outlined labels and rounded flat buttons in
// their own colours. The F1/F2 overlays keep their own look (DebugPanelLook).
#pragma once

#include "engine/core/Math.hpp"

namespace eng {
class Button;
class Label;
class Control;
}  // namespace eng

namespace game {

class DebugScreenLook {
public:
    static constexpr const char* GOLD = "D9B25F";
    static void style_panel(eng::Control& panel);
    static void style_bottom_bar(eng::Control& bar);
    static void style_title(eng::Label& label);
    // Smaller outlined label, wrapping at words when `wrap`.
    static void style_label(eng::Label& label, bool wrap = true, int size = 17);
    // Caption-like label of a row ("Tipo", "Layout").
    static void style_caption(eng::Label& label);
    // Flat rounded button in `base`, lighter on hover (none on mobile), darker pressed.
    static void style_button(eng::Button& button, const eng::Color& base);
    // The world's theme colour, C84A24 when the world has none.
    static eng::Color world_tint(const eng::Color* theme, double alpha);
};

}  // namespace game
