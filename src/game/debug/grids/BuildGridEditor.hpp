// BuildGridEditor: developer screen for the build cells of the classic battlefield. Draws every
// cell's hitbox with its blue centre handle and gold mage placement point over the battlefield
// picture, moves single cells or all placement points together, adds and removes cells and rows,
// edits the hitbox size and the global offset, and writes the four constants back into
// CombatManager.consts. Opens as scenes/BuildGridEditor; the scene may name other constants of
// the same file with the same shapes.
#pragma once

#include <memory>
#include <string>

#include "game/debug/grids/BuildGridModel.hpp"
#include "game/debug/grids/GeometryEditorFrame.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/services/AssetPaths.hpp"

namespace eng {
class ClassRegistry;
class MenuButton;
class SpinBox;
}  // namespace eng

namespace game {

class BuildGridEditor : public GeometryEditorFrame {
public:
    static constexpr const char* SCENE_PATH = "scenes/BuildGridEditor";
    static constexpr double HANDLE_RADIUS = 12.0;
    static constexpr double MAGE_RADIUS = 10.0;
    static constexpr double PICK_SLACK = 4.0;
    static constexpr const char* READY_MESSAGE = GeometryEditorFrame::CONSTANTS_READY_MESSAGE;
    static constexpr const char* REMOVE_REFUSED_MESSAGE = "Debe quedar al menos una casilla para seguir editando.";
    enum MenuId { ADD_LEFT = 0, ADD_RIGHT = 1, ROW_ABOVE = 2, ROW_BELOW = 3, REMOVE = 4 };
    enum class DragMode { None, Cell, Mage };  // also the kinds of the editor's handles

    BuildGridEditor();
    const char* class_name() const override { return "BuildGridEditor"; }
    static std::unique_ptr<eng::Node> make();
    static void register_class(eng::ClassRegistry& reg);

    // ---- exported settings ----
    std::string battle_texture_path = AssetPaths::BATTLEFIELD.path();
    std::string tile_rows_const_name = GeometryBlocks::BUILD_TILE_ROWS;
    std::string placement_rows_const_name = GeometryBlocks::BUILD_PLACEMENT_ROWS;
    std::string cell_size_const_name = GeometryBlocks::BUILD_CELL_SIZE;
    std::string placement_offset_const_name = GeometryBlocks::BUILD_PLACEMENT_OFFSET;
    std::string header_text = "Build Grid Editor (arrastra esta barra)";
    std::string title_text = "Build Grid Editor";
    std::string editor_intro_text = "Editor visual de celdas buildables.";

    const BuildGridModel& model() const { return _grid; }
    GridCell hovered_cell() const { return _hovered; }
    DragMode drag_mode() const { return DragMode(dragged().kind); }
    // The cell menu's actions, by item id.
    void menu_action(int id);
    eng::MenuButton* cell_menu_button() const { return _menu; }
    eng::SpinBox* spin(const std::string& name) const;
    // The hitbox of a cell on screen.
    eng::Rect2 hitbox_on_screen(const GridCell& c) const;

    std::string build_export_text() const override;

protected:
    std::string picture_path() const override { return battle_texture_path; }
    void build_top(eng::VBoxContainer& vbox) override;
    void build_controls(eng::VBoxContainer& vbox) override;
    void load_constants(const eng::ConstantsFile& constants) override;
    std::vector<std::string> unread_constants() const override;
    void apply_save_rules(std::string& text, TextEditReport& report) const override;
    std::vector<Handle> handles() const override;
    void select_handle(const Handle& h) override;
    void pick_missed(const eng::Vector2& at) override;
    bool move_handle(const Handle& h, const eng::Vector2& design_target) override;
    void hover(const eng::Vector2& at) override;
    void after_release(bool was_panel, bool was_handle) override;
    void update_panel_texts() override;
    void draw_marks(eng::Canvas& c) override;
    void draw_legend(eng::Canvas& c, const eng::Vector2& start) override;

private:
    // The block with the four constant names and no values.
    GeometryBlocks::BuildGrid named_block() const;
    GridCell cell_under(const eng::Vector2& at) const;
    void on_offset_spin();
    void on_size_spin();

    BuildGridModel _grid;
    GridCell _hovered = BuildGridModel::NO_CELL;
    eng::MenuButton* _menu = nullptr;
};

}  // namespace game
