// LayoutEditorFrame: the skeleton that the screen layout editors (reward screen, shop, start
// screens) share: a preview area, a dark side panel with a scrolling column and a bottom bar with
// the status line, all in the developer overlays' look, plus the small field builders of their
// forms. The editor owns the nodes; the frame only keeps pointers to them.
#pragma once

#include <string>

#include "engine/core/Math.hpp"

namespace eng {
class Button;
class ColorRect;
class Control;
class GridContainer;
class HBoxContainer;
class Label;
class LineEdit;
class OptionButton;
class PanelContainer;
class ScrollContainer;
class SpinBox;
class TextEdit;
class VBoxContainer;
}  // namespace eng

namespace game {

class LayoutEditorFrame {
public:
    static constexpr double BOTTOM_BAR_HEIGHT = 60.0;

    // PreviewRoot, Overlay (drawn above the preview, ignores the pointer), UI/Panel/Margin/Scroll/VBox
    // and UI/BottomBar/Margin/StatusLabel under `root`, which fills the window. The UI keeps
    // working while the tree is paused; the preview pauses with it.
    void build(eng::Control& root);
    // The panel over the right `panel_width` pixels from the top to the bottom bar, the bar over
    // the full width; the preview over the area left of the panel when `preview_beside_panel`,
    // else over the whole window. With `fit_height` the panel ends below its content (so less of a
    // full-window preview hides behind it).
    void place(const eng::Vector2& viewport, double panel_width, bool preview_beside_panel, bool fit_height = false);

    eng::Control* preview_root = nullptr;
    eng::Control* overlay = nullptr;
    eng::Control* ui = nullptr;
    eng::PanelContainer* panel = nullptr;
    eng::ScrollContainer* scroll = nullptr;
    eng::VBoxContainer* column = nullptr;
    eng::PanelContainer* bottom_bar = nullptr;
    eng::Label* status = nullptr;

    // ---- form pieces, added to `parent` ----
    static eng::Label* title(eng::Control* parent, const std::string& name, const std::string& text);
    static eng::Label* caption(eng::Control* parent, const std::string& name, const std::string& text);
    static eng::Label* help(eng::Control* parent, const std::string& name, const std::string& text);
    static eng::ColorRect* separator(eng::Control* parent, const std::string& name);
    static eng::SpinBox* spin(eng::Control* parent, const std::string& name, double lo, double hi, double step);
    static eng::LineEdit* line_edit(eng::Control* parent, const std::string& name);
    static eng::OptionButton* option(eng::Control* parent, const std::string& name);
    static eng::Button* button(eng::Control* parent, const std::string& name, const std::string& text);
    static eng::HBoxContainer* row(eng::Control* parent, const std::string& name, int separation);
    static eng::TextEdit* export_box(eng::Control* parent, const std::string& name, double min_height);
    // A grid of `columns` columns spaced 6 across and 4 down.
    static eng::GridContainer* grid(eng::Control* parent, const std::string& name, int columns);
    // Captions X, Y, W, H over the spins XSpin, YSpin, WSpin and HSpin, put in `spins`: positions
    // from -4096, sizes from 0, all up to 4096 in whole steps.
    static eng::GridContainer* rect_spins(eng::Control* parent, const std::string& name, eng::SpinBox* spins[4]);

    // The file actions of an editor's panel; a button the editor does not offer stays null.
    struct FileButtons {
        eng::Button* copy = nullptr;
        eng::Button* save = nullptr;
        eng::Button* save_reload = nullptr;
        eng::Button* reload = nullptr;
    };
    // ButtonRow with Copy, Save, Save + Reload (at least `save_reload_width` wide) and Reload.
    static FileButtons file_buttons(eng::Control* parent, int separation, double save_reload_width);
};

}  // namespace game
