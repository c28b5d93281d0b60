// DebugPanelLook: the shared dark look of the developer overlays (F1 and F2 panels), so the
// tools read as one family and never as part of the game's own art.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace eng {
class Button;
class Label;
class PanelContainer;
class StyleBoxFlat;
class VBoxContainer;
}  // namespace eng

namespace game {

class DebugPanelLook {
public:
    // The framed box (framed_box) every developer tool builds its panels, fields and buttons
    // with, the content padded by `pad_x` px left and right and `pad_y` px above and below.
    static std::shared_ptr<eng::StyleBoxFlat> box(const eng::Color& bg, const eng::Color& border, double border_width,
                                                  double radius, double pad_x, double pad_y,
                                                  const eng::Color& shadow = eng::Color(0, 0, 0, 0),
                                                  double shadow_size = 0);
    static void style_panel(eng::PanelContainer& panel);
    // Flat buttons; no hover look on mobile, where no pointer hovers.
    static void style_button(eng::Button& button);
    static void style_title(eng::Label& label);
    static void style_status(eng::Label& label, double width);
    // Styles `panel` and fills it: Margin (4 px), a Scroll when `scroll`, the VBox column
    // (`separation` px) and its Title. Returns the column.
    static eng::VBoxContainer* fill_panel(eng::PanelContainer& panel, const std::string& title, int separation,
                                          bool scroll = false);
};

}  // namespace game
