// EditorPanelKit: the side panels, fields, buttons and status bars of the screen layout editors
// (result screens, battle HUD, boss bar), in the dark look of the developer overlays, so every
// tool reads as one family and never as part of the game's own art.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace eng {
class Button;
class Control;
class Label;
class LineEdit;
class Node;
class OptionButton;
class SpinBox;
class TextEdit;
}  // namespace eng

namespace game {

class EditorPanelKit {
public:
    static constexpr int FIELD_FONT_SIZE = 15;

    static void style_panel(eng::Control& panel);
    static void style_bottom_bar(eng::Control& bar);
    static eng::Label* add_label(eng::Node& parent, const std::string& name, const std::string& text, int size = 15);
    static eng::Label* add_title(eng::Node& parent, const std::string& name, const std::string& text);
    static eng::SpinBox* add_spin(eng::Node& parent, const std::string& name, double min, double max, double step,
                                  double width = 104);
    static eng::LineEdit* add_line_edit(eng::Node& parent, const std::string& name);
    static eng::TextEdit* add_text_edit(eng::Node& parent, const std::string& name, double height);
    static eng::OptionButton* add_option(eng::Node& parent, const std::string& name);
    static eng::Button* add_button(eng::Node& parent, const std::string& name, const std::string& caption);
    // An empty cell of a grid row.
    static eng::Control* add_spacer(eng::Node& parent, const std::string& name);

    // Puts a value into a field without its change signal, first widening the field's range
    // so the value is shown as it is, never clamped.
    static void show_value(eng::SpinBox& spin, double value);
};

}  // namespace game
