// ShopLayoutDebugger: developer scene (scenes/ShopLayoutDebugger) for the upgrade shop's layout.
// A live shop fills the window behind a side panel with X/Y/W/H of one of its six layout
// rectangles and the five card-grid settings; each change is set on the preview and the shop lays
// itself out again. Save writes the shop's eleven root values (ScreenRectEditorUtils), then the
// anchors and offsets of the six placed nodes and the grid's columns and separations into their
// own blocks of ShopScreen.scene. The preview ignores the pointer: nothing is bought.
#pragma once

#include <string>
#include <vector>

#include "game/debug/layout/LayoutEditorScreen.hpp"

namespace eng {
class OptionButton;
class SpinBox;
}  // namespace eng

namespace game {

class ShopScreen;
class TextEditReport;

class ShopLayoutDebugger : public LayoutEditorScreen {
public:
    static constexpr const char* SCENE_PATH = "scenes/ShopLayoutDebugger";
    static constexpr double PANEL_WIDTH = 380.0;

    struct Target {
        std::string id, text, path;
    };
    static const std::vector<Target>& TARGETS();
    static const std::vector<std::string>& ROOT_PROPERTIES();
    // The node layout save over a scene text: the eight anchor and offset lines of each target
    // node found in `shop` (name and parent path matched), then the grid's three lines. A block
    // that is not there is recorded in the report.
    static void write_node_layout(std::string& text, const ShopScreen& shop, TextEditReport& report);

    ShopLayoutDebugger();
    const char* class_name() const override { return "ShopLayoutDebugger"; }

    ShopScreen* preview() const;
    const std::string& selected_target() const { return _selected; }

    // ---- the panel's actions ----
    void select_target(int index);
    void apply_rect_fields();
    void apply_grid_fields();
    void save_layout();
    void reload_preview();

    eng::OptionButton* target_select() const { return _target_select; }
    eng::SpinBox* rect_spin(int i) const { return _rect[i]; }  // x, y, w, h
    // grid x, grid y, scale, columns, h separation, v separation
    eng::SpinBox* grid_spin(int i) const { return _grid[i]; }

    void _enter_tree() override;

private:
    bool _mount_preview();
    void _write_fields();

    std::string _selected = "top_bar_rect";
    eng::OptionButton* _target_select = nullptr;
    eng::SpinBox* _rect[4] = {};
    eng::SpinBox* _grid[6] = {};
};

}  // namespace game
