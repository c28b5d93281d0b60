// EditorPanelKit: the side panels, fields, buttons and status bars of the screen layout editors
// (result screens, battle HUD, boss bar), in the dark look of the developer overlays, so every
// tool reads as one family and never as part of the game's own art.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {
class Button;
class Control;
class GridContainer;
class Label;
class LineEdit;
class Node;
class OptionButton;
class Panel;
class SpinBox;
class TextEdit;
class VBoxContainer;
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
    // A label that wraps at words within `width`.
    static eng::Label* add_note(eng::Node& parent, const std::string& name, int size, double width);
    static eng::GridContainer* add_grid(eng::Node& parent, const std::string& name, int columns, int h_separation,
                                        int v_separation);

    // ---- the editors' skeleton ----
    // Panel "Panel" in the panel look with Margin (left, top, right, bottom), Scroll and the VBox
    // column `width` wide, `separation` px between rows; returns the column.
    static eng::VBoxContainer* add_side_panel(eng::Node& parent, eng::Control*& panel, const int margins[4], double width,
                                              int separation);
    // The caption `caption` over the unwrapped "ExportBox" of `height` px, text at `font_size`.
    static eng::TextEdit* add_export_box(eng::Node& column, const std::string& caption, double height, int font_size);
    // The file actions every editor offers, in the order their buttons stand: node name, caption.
    struct FileAction {
        const char* name;
        const char* caption;
    };
    static constexpr std::array<FileAction, 4> FILE_ACTIONS{{{"CopyButton", "Copy"},
                                                             {"SaveButton", "Save"},
                                                             {"SaveReloadButton", "Save + Reload"},
                                                             {"ReloadButton", "Reload"}}};
    // ButtonRow: the FILE_ACTIONS buttons in two columns, kept in `buttons` by name.
    static void add_file_buttons(eng::Node& column, std::map<std::string, eng::Button*>& buttons);
    // BottomBar with its StatusLabel; returns the label.
    static eng::Label* add_status_bar(eng::Node& parent, eng::Control*& bar);

    // The control kept under `key`, null when none is.
    template <class Map>
    static typename Map::mapped_type find(const Map& controls, const typename Map::key_type& key) {
        auto it = controls.find(key);
        return it == controls.end() ? nullptr : it->second;
    }

    // Puts a value into a field without its change signal, first widening the field's range
    // so the value is shown as it is, never clamped.
    static void show_value(eng::SpinBox& spin, double value);

    // An info panel's text: the lines one under another.
    static std::string lines_text(const std::vector<std::string>& lines);
};

}  // namespace game
