/*
 * Edits a grid of build cells held in _grid, which also keeps the selected cell, the shared
 * placement offset and the hitbox size. Numeric fields and menu entries change _grid first, then
 * call sync(true) and redraw; dragged handles change it through move_handle and sync on release.
 * Cells are addressed as {column, row}, both counted from 1, so row r is build_rows[r - 1]. The
 * names of the constants are themselves fields, and named_block hands them to loading, export and
 * saving.
 */
#include "game/debug/grids/BuildGridEditor.hpp"

#include "engine/core/ConstantsFile.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MenuButton.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/PopupMenu.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/text/GeometryBlocks.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

BuildGridEditor::BuildGridEditor()
    : GeometryEditorFrame({.name = "BuildGridEditor", .panel_width = 360, .file_stem = "CombatManager",
                           .constants_path = CombatManager::CONSTANTS_PATH, .ready_message = READY_MESSAGE}) {}

std::unique_ptr<eng::Node> BuildGridEditor::make() { return std::make_unique<BuildGridEditor>(); }

// Registers the texts and constant names as fields of the class. build_top copies header_text and
// title_text into labels once, so a value set after the panel is built does not reach them.
void BuildGridEditor::register_class(eng::ClassRegistry& reg) {
    reg.add_class<BuildGridEditor>("BuildGridEditor", "Control")
        .field("battle_texture_path", &BuildGridEditor::battle_texture_path)
        .field("tile_rows_const_name", &BuildGridEditor::tile_rows_const_name)
        .field("placement_rows_const_name", &BuildGridEditor::placement_rows_const_name)
        .field("cell_size_const_name", &BuildGridEditor::cell_size_const_name)
        .field("placement_offset_const_name", &BuildGridEditor::placement_offset_const_name)
        .field("header_text", &BuildGridEditor::header_text)
        .field("title_text", &BuildGridEditor::title_text)
        .field("editor_intro_text", &BuildGridEditor::editor_intro_text);
}

// The name alone picks the container: the two offset names look in OffsetGrid, and every other
// name in SizeGrid, so "WidthSpin" becomes "SizeGrid/WidthSpin". Gives null before the panel box
// exists or when the node is not a SpinBox; a field placed in a third container would need a
// branch here.
eng::SpinBox* BuildGridEditor::spin(const std::string& name) const {
    const std::string grid = (name == "OffsetXSpin" || name == "OffsetYSpin") ? "OffsetGrid" : "SizeGrid";
    return vbox() ? dynamic_cast<eng::SpinBox*>(vbox()->get_node(grid + "/" + name)) : nullptr;
}

// ---------------------------------------------------------------- panel

void BuildGridEditor::build_top(eng::VBoxContainer& vb) {
    // The header is set here, not in the constructor, because header_text is a field that can
    // change between construction and the building of the panel.
    if (header_label()) header_label()->set_text(header_text);
    auto* title = vb.add_child(std::make_unique<eng::Label>("Title"));
    title->set_text(title_text);
    DebugPanelLook::style_title(*title);
}

void BuildGridEditor::build_controls(eng::VBoxContainer& vb) {
    auto* menu_row = vb.add_child(std::make_unique<eng::HBoxContainer>("MenuRow"));
    menu_row->mouse_filter = eng::MouseFilter::Ignore;
    _menu = menu_row->add_child(std::make_unique<eng::MenuButton>("CellMenuButton", "Casillas"));
    DebugPanelLook::style_button(*_menu);
    _menu->add_theme_font_size_override("font_size", 15);
    _menu->set_custom_minimum_size({0, 36});
    _menu->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    eng::PopupMenu* popup = _menu->get_popup();
    popup->clear();
    // The ids given to the items come back through id_pressed and are the cases of menu_action; an
    // id without a case there does nothing.
    popup->add_item("Agregar izquierda", ADD_LEFT);
    popup->add_item("Agregar derecha", ADD_RIGHT);
    popup->add_separator();
    popup->add_item("Agregar fila arriba", ROW_ABOVE);
    popup->add_item("Agregar fila abajo", ROW_BELOW);
    popup->add_separator();
    popup->add_item("Eliminar seleccionada", REMOVE);
    popup->id_pressed.connect([this](int id) { menu_action(id); });

    add_field_pair(vb, "OffsetGrid", "Offset X", "Y", "OffsetXSpin", "OffsetYSpin", -400, 400, 1, 100);
    add_field_pair(vb, "SizeGrid", "Ancho", "Alto", "WidthSpin", "HeightSpin", 4, 400, 0.5, 100);
    // spin finds the boxes by node name, so this must follow add_field_pair; earlier, the lookup
    // would find no box to connect.
    for (const char* n : {"OffsetXSpin", "OffsetYSpin"})
        if (eng::SpinBox* s = spin(n)) s->value_changed.connect([this](double) { on_offset_spin(); });
    for (const char* n : {"WidthSpin", "HeightSpin"})
        if (eng::SpinBox* s = spin(n)) s->value_changed.connect([this](double) { on_size_spin(); });
}

void BuildGridEditor::on_offset_spin() {
    // Both boxes are read whichever one changed, because set_offset takes the whole pair; the
    // untouched axis keeps the number its box shows.
    _grid.set_offset(Vector2(spin("OffsetXSpin")->get_value(), spin("OffsetYSpin")->get_value()));
    sync(true);
    redraw();
}

void BuildGridEditor::on_size_spin() {
    _grid.set_cell_size(Vector2(spin("WidthSpin")->get_value(), spin("HeightSpin")->get_value()));
    sync(true);
    redraw();
}

void BuildGridEditor::update_panel_texts() {
    set_info_text(editor_intro_text + "\n\n" +
                  "Arrastra la barra superior del panel para moverlo libremente.\n"
                  "Arrastra el punto azul para mover una celda puntual.\n"
                  "Arrastra cualquier punto dorado para mover juntos todos los puntos de colocacion.\n"
                  "Usa el menu Casillas para agregar o quitar celdas y filas.\n" +
                  strf("Guardar escribe %s, %s, %s y %s en CombatManager.", tile_rows_const_name.c_str(),
                       placement_rows_const_name.c_str(), cell_size_const_name.c_str(),
                       placement_offset_const_name.c_str()));
    const GridCell sel = _grid.selected;
    const Vector2 c = _grid.centre(sel);
    const Vector2 p = _grid.placement(sel);
    const Vector2 o = _grid.placement_offset;
    const Vector2 s = _grid.cell_size;
    set_selected_text(strf("Celda seleccionada: %d,%d\nCentro: (%.0f, %.0f)\nPunto mago: (%.0f, %.0f)\n"
                           "Offset global de magos: (%.0f, %.0f)\nTamano hitbox: (%.0f, %.0f)",
                           sel.col, sel.row, c.x, c.y, p.x, p.y, o.x, o.y, s.x, s.y));
    // Written without a signal because these boxes feed on_offset_spin and on_size_spin. If a drag
    // took the offset from (10, 20) to (15, 25), a signal from X would run the handler while Y
    // still showed 20 and put (15, 20) into the grid.
    if (eng::SpinBox* x = spin("OffsetXSpin")) x->set_value_no_signal(o.x);
    if (eng::SpinBox* y = spin("OffsetYSpin")) y->set_value_no_signal(o.y);
    if (eng::SpinBox* w = spin("WidthSpin")) w->set_value_no_signal(s.x);
    if (eng::SpinBox* h = spin("HeightSpin")) h->set_value_no_signal(s.y);
    // The menu goes grey while no cell is selected.
    if (_menu) _menu->set_disabled(sel == BuildGridModel::NO_CELL);
}

// ---------------------------------------------------------------- constants

void BuildGridEditor::load_constants(const eng::ConstantsFile& c) {
    _grid.load(c, named_block());
    // This route is just a backdrop: build_export_text and apply_save_rules pass on grid data
    // alone.
    set_backdrop_routes(read_routes(c, {"WAYPOINT_PX"}));
}

// Tests three flags for four names. The placement rows have no flag of their own; apply_save_rules
// counts them as known when both the rows and the offset were read.
std::vector<std::string> BuildGridEditor::unread_constants() const {
    std::vector<std::string> out;
    if (!_grid.rows_read) out.push_back(tile_rows_const_name);
    if (!_grid.size_read) out.push_back(cell_size_const_name);
    if (!_grid.offset_read) out.push_back(placement_offset_const_name);
    return out;
}

// Fills in the names and leaves the values at their defaults, so each caller adds just the values
// it wants handled.
GeometryBlocks::BuildGrid BuildGridEditor::named_block() const {
    GeometryBlocks::BuildGrid g;
    g.tile_rows_name = tile_rows_const_name;
    g.placement_rows_name = placement_rows_const_name;
    g.cell_size_name = cell_size_const_name;
    g.offset_name = placement_offset_const_name;
    return g;
}

// Copies all four values whatever the read flags say, unlike apply_save_rules.
std::string BuildGridEditor::build_export_text() const {
    GeometryBlocks::BuildGrid g = named_block();
    g.centres = _grid.build_rows;
    g.placements = _grid.placement_rows;
    g.cell_size = _grid.cell_size;
    g.offset = _grid.placement_offset;
    return GeometryBlocks::build_grid_export(g);
}

void BuildGridEditor::apply_save_rules(std::string& text, TextEditReport& report) const {
    GeometryBlocks::BuildGrid g = named_block();
    if (_grid.rows_read) g.centres = _grid.build_rows;
    // A placement point belongs to a cell centre and the shared offset, so both must have been
    // read. If just the offset failed, centres and cell size are still passed on, while placements
    // and offset stay as named_block left them.
    if (_grid.rows_read && _grid.offset_read) g.placements = _grid.placement_rows;
    if (_grid.size_read) g.cell_size = _grid.cell_size;
    if (_grid.offset_read) g.offset = _grid.placement_offset;
    GeometryBlocks::save_build_grid(text, g, report);
}

// ---------------------------------------------------------------- pointer

Rect2 BuildGridEditor::hitbox_on_screen(const GridCell& cell) const {
    const Rect2 r = battle_rect();
    // Each axis is scaled on its own, from design units to the size of the battle rectangle on
    // screen. With a rectangle half the design width and half the design height, an 80 x 60 cell
    // gets a 40 x 30 hitbox.
    const Vector2 size(_grid.cell_size.x * r.size.x / DESIGN_WIDTH, _grid.cell_size.y * r.size.y / DESIGN_HEIGHT);
    const Vector2 centre = design_to_screen(_grid.centre(cell));
    return Rect2(centre - size * 0.5, size);
}

// Searches row by row from {1, 1} and stops at the first hit, so where hitboxes overlap the lower
// row number wins, then the lower column. Returns NO_CELL outside every box.
GridCell BuildGridEditor::cell_under(const Vector2& at) const {
    for (int r = 1; r <= int(_grid.build_rows.size()); ++r)
        for (int c = 1; c <= int(_grid.build_rows[r - 1].size()); ++c)
            if (hitbox_on_screen({c, r}).has_point(at)) return {c, r};
    return BuildGridModel::NO_CELL;
}

std::vector<GeometryEditorFrame::Handle> BuildGridEditor::handles() const {
    std::vector<Handle> out;
    for (int r = 1; r <= int(_grid.build_rows.size()); ++r)
        for (int c = 1; c <= int(_grid.build_rows[r - 1].size()); ++c) {
            const GridCell cell{c, r};
            // Each cell yields two handles with the same column and row; the kind alone tells the
            // centre from the placement point, and move_handle branches on it.
            out.push_back({int(DragMode::Cell), c, r, design_to_screen(_grid.centre(cell)), HANDLE_RADIUS + PICK_SLACK});
            out.push_back({int(DragMode::Mage), c, r, design_to_screen(_grid.placement(cell)), MAGE_RADIUS + PICK_SLACK});
        }
    return out;
}

void BuildGridEditor::select_handle(const Handle& h) { _grid.selected = {h.index, h.row}; }

// A press that hits no handle can still land inside a hitbox and select that cell. Outside all
// boxes the earlier selection stays.
void BuildGridEditor::pick_missed(const Vector2& at) {
    const GridCell under = cell_under(at);
    if (under != BuildGridModel::NO_CELL) _grid.selected = under;
    sync(true);
    redraw();
}

// Kind Cell moves one centre; the other kind goes to move_placements, which is told whose point
// was grabbed. The dragged cell ends up selected either way.
bool BuildGridEditor::move_handle(const Handle& h, const Vector2& target) {
    const GridCell cell{h.index, h.row};
    if (h.kind == int(DragMode::Cell))
        _grid.move_centre(cell, target);
    else
        _grid.move_placements(cell, target);
    _grid.selected = cell;
    return true;
}

void BuildGridEditor::hover(const Vector2& at) {
    const GridCell under = cell_under(at);
    // Away from all boxes the hover falls back to the selected cell. draw_marks gives the selected
    // colours priority, so no other cell then looks hovered.
    _hovered = under != BuildGridModel::NO_CELL ? under : _grid.selected;
}

void BuildGridEditor::after_release(bool, bool was_handle) {
    // After a panel move the status text stays until the next change.
    if (was_handle) sync(true);
    redraw();
}

void BuildGridEditor::menu_action(int id) {
    switch (id) {
        case ADD_LEFT:
        case ADD_RIGHT:
            // The flag is true for the right side, and for below in add_row. When the grid
            // declines, the early return skips sync, as nothing has changed.
            if (!_grid.add_cell(id == ADD_RIGHT)) return;
            break;
        case ROW_ABOVE:
        case ROW_BELOW:
            if (!_grid.add_row(id == ROW_BELOW)) return;
            break;
        case REMOVE:
            switch (_grid.remove_selected()) {
                case BuildGridModel::RemoveResult::Refused:
                    // Returning here keeps the message on show, because the sync(true) at the end
                    // would report a change that did not happen.
                    set_status(REMOVE_REFUSED_MESSAGE);
                    return;
                case BuildGridModel::RemoveResult::NoCell:
                    return;
                case BuildGridModel::RemoveResult::Removed:
                    break;
            }
            // The break inside the Removed case leaves just the inner switch; this one leaves the
            // outer switch and leads on to sync and redraw.
            break;
        default:
            return;
    }
    sync(true);
    redraw();
}

// ---------------------------------------------------------------- drawing

void BuildGridEditor::draw_marks(eng::Canvas& c) {
    for (int r = 1; r <= int(_grid.build_rows.size()); ++r) {
        for (int col = 1; col <= int(_grid.build_rows[r - 1].size()); ++col) {
            const GridCell cell{col, r};
            const bool selected = cell == _grid.selected;
            const bool hovered = cell == _hovered;
            const Rect2 box = hitbox_on_screen(cell);
            const Vector2 centre = design_to_screen(_grid.centre(cell));
            const Vector2 mage = design_to_screen(_grid.placement(cell));
            c.draw_rect(box, selected ? Color(0.18, 0.56, 1.0, 0.16) : Color(0.14, 0.78, 0.28, 0.10));
            c.draw_rect(box,
                        selected ? Color(0.62, 0.85, 1.0, 0.98) : Color(0.78, 1.0, 0.8, hovered ? 0.9 : 0.55),
                        false, 2.0);
            c.draw_circle(centre, HANDLE_RADIUS, Color(0.18, 0.82, 1.0, selected ? 0.9 : 0.74));
            c.draw_circle(centre, 4, Color(1, 1, 1, 1));
            // Drawn after the blue disc and before the gold one, so the link starts visibly at the
            // centre and its far end is hidden under the gold disc.
            c.draw_line(centre, mage, Color(1.0, 0.84, 0.32, 0.45), 2.0);
            c.draw_circle(mage, MAGE_RADIUS, Color(1.0, 0.76, 0.2, 0.95));
            c.draw_circle(mage, 4, Color(0.35, 0.18, 0.02, 0.9));
            c.draw_text_baseline(box.position + Vector2(6, 18), strf("%d,%d", col, r), mark_text(15, 0.96));
            if (selected)
                c.draw_arc(centre, 20 + 4 * pulse(), 0, 2 * M_PI, 40, Color(0.62, 0.85, 1.0, 0.8), 2.0);
        }
    }
}

void BuildGridEditor::draw_legend(eng::Canvas& c, const Vector2& start) {
    // The swatches repeat the red, green and blue values of the discs in draw_marks; a colour
    // changed there must change here too.
    legend_disc(c, start, 0, Color(0.18, 0.82, 1.0, 0.95), "Arrastra el punto azul para mover una celda");
    legend_disc(c, start, 1, Color(1.0, 0.76, 0.2, 0.95),
                "Arrastra un punto dorado para mover todos los puntos de magos juntos");
}

}  // namespace game
