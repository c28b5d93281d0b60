// The built-in look of controls that have no theme override: dark, flat, slightly rounded.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace eng {

class StyleBoxFlat;

namespace theme_defaults {

constexpr int FONT_SIZE = 16;
// Shared, immutable-by-convention boxes ("normal", "hover", "pressed", "disabled", "focus").
std::shared_ptr<StyleBoxFlat> button(const std::string& state);
std::shared_ptr<StyleBoxFlat> panel();
std::shared_ptr<StyleBoxFlat> popup_panel();
std::shared_ptr<StyleBoxFlat> field();         // LineEdit / SpinBox background
std::shared_ptr<StyleBoxFlat> field_focus();
std::shared_ptr<StyleBoxFlat> progress_background();
std::shared_ptr<StyleBoxFlat> progress_fill();
std::shared_ptr<StyleBoxFlat> slider_track();
std::shared_ptr<StyleBoxFlat> slider_fill();
std::shared_ptr<StyleBoxFlat> tooltip();
Color font_color();
Color font_hover_color();
Color font_pressed_color();
Color font_disabled_color();
Color accent();

}  // namespace theme_defaults
}  // namespace eng
