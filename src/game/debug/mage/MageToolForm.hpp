// MageToolForm: the pieces both mage tools build their side panels from (their overlay layer, the
// mage drop-down, a caption over a row of numeric fields, the export box, the status strip) and the number rule their saves share: a value is kept and
// written with the decimals of its field's step, at least one.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {
class CanvasLayer;
class Control;
class GridContainer;
class Label;
class Node;
class OptionButton;
class Panel;
class SpinBox;
class TextEdit;
}  // namespace eng

namespace game {

class GameData;

class MageToolForm {
public:
    static constexpr double STATUS_HEIGHT = 60;  // px, the status strip along the bottom

    struct Field {
        const char* name;     // node name, e.g. "AnchorXSpin"
        const char* caption;  // short text above the field
        double min, max, step;
    };

    // Decimals of `step` (0.5 -> 1, 0.01 -> 2, 1 -> 0), at most 4.
    static int step_decimals(double step);
    // What a save writes: step_decimals but never fewer than one ("26.0").
    static int written_decimals(double step);
    // `value` rounded to the step's decimals (halves away from zero), so 1.2300000000000002 is
    // stored as 1.23.
    static double round_to_step(double value, double step);
    // The mage's "name" in the tower table, or its id when it has none (or no table is loaded).
    static std::string tower_name(const GameData* gd, const std::string& id);

    // The overlay "UI" under `tool`: above the HUD (10), below the developer overlays, and working
    // while the battle is paused.
    static eng::CanvasLayer* add_ui_layer(eng::Node& tool);
    // The mage drop-down "TowerSelect", `width` px wide.
    static eng::OptionButton* add_mage_select(eng::Control& parent, double width);
    // A caption and a grid named `grid_name` under `parent` holding one field per entry, in order.
    static std::vector<eng::SpinBox*> add_field_grid(eng::Control& parent, const char* grid_name, const char* caption,
                                                     const std::vector<Field>& fields, double width);
    static eng::Label* add_caption(eng::Control& parent, const char* name, const std::string& text);
    // "Export (pegar en TOWERS)" over the read-only "ExportBox", `width` x `height` px.
    static eng::TextEdit* add_export_box(eng::Control& parent, double width, double height);
    // The dark strip "BottomBar" with its "StatusLabel" in a pointer-transparent "BottomBarRoot"
    // under `ui`; the tool places the strip.
    static eng::Label* add_status_strip(eng::Node& ui);
    // The side panel over the right `panel_width` px of `size`, from the top down to the status
    // strip, and the strip (when there is one) along the bottom from x `strip_left` to the right.
    static void place_side_panel(eng::Control& panel, eng::Control* strip, const eng::Vector2& size, double panel_width,
                                 double strip_left);
};

}  // namespace game
