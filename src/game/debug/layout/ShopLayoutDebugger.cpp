/*
 * Edits the shop's layout on a live instance and writes the result back into its scene file.
 * _mount_preview builds the shop, _write_fields copies its values into the spin boxes, and the two
 * apply methods copy them back and let the shop lay itself out. The shop instance holds the values
 * being edited, with no second copy beside it, so these methods go through preview() and stop when
 * it is null. save_layout applies the fields once more, then writes the root values and after them
 * the node blocks.
 */
#include "game/debug/layout/ShopLayoutDebugger.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "engine/ui/SpinBox.hpp"
#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/SceneVariantRules.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/shop/ShopScreen.hpp"
#include "game/shop/ShopScreenBase.hpp"

namespace game {

using eng::Rect2;
using eng::Variant;
using eng::Vector2;

namespace {

// Maps a target id to the shop member of the same name and returns a copy. An id outside the list
// gives an empty Rect2.
eng::Rect2 shop_rect(const ShopScreen& s, const std::string& id) {
    if (id == "top_bar_rect") return s.top_bar_rect;
    if (id == "top_bar_frame_rect") return s.top_bar_frame_rect;
    if (id == "title_rect") return s.title_rect;
    if (id == "diamonds_panel_rect") return s.diamonds_panel_rect;
    if (id == "cards_area_rect") return s.cards_area_rect;
    if (id == "back_button_rect") return s.back_button_rect;
    return {};
}

// Counterpart of shop_rect; an unknown id changes nothing. A new rectangle needs a branch in both
// functions, a row in TARGETS and a name in ROOT_PROPERTIES to be selectable, shown and saved.
void set_shop_rect(ShopScreen& s, const std::string& id, const Rect2& r) {
    if (id == "top_bar_rect") s.top_bar_rect = r;
    else if (id == "top_bar_frame_rect") s.top_bar_frame_rect = r;
    else if (id == "title_rect") s.title_rect = r;
    else if (id == "diamonds_panel_rect") s.diamonds_panel_rect = r;
    else if (id == "cards_area_rect") s.cards_area_rect = r;
    else if (id == "back_button_rect") s.back_button_rect = r;
}

}  // namespace

// The row order is also the order of the selection list, so select_target can use the list index
// directly. Paths are relative to the shop's root; write_node_layout splits them to find the block
// in the scene text.
const std::vector<ShopLayoutDebugger::Target>& ShopLayoutDebugger::TARGETS() {
    static const std::vector<Target> t{
        {"top_bar_rect", "TopBar", "TopBar"},
        {"top_bar_frame_rect", "Marco topbar", "TopBar/Frame"},
        {"title_rect", "Titulo", "TopBar/Content/Title"},
        {"diamonds_panel_rect", "Panel diamantes", "TopBar/Content/DiamondsPanel"},
        {"cards_area_rect", "Area cartas", "CardsArea"},
        {"back_button_rect", "Boton volver", "BackButton"},
    };
    return t;
}

// save_layout looks these names up on the shop through ClassRegistry, so each must match a
// registered property. The rectangles carry the same names as the ids in TARGETS.
const std::vector<std::string>& ShopLayoutDebugger::ROOT_PROPERTIES() {
    static const std::vector<std::string> p{"top_bar_rect",        "top_bar_frame_rect",      "title_rect",
                                            "diamonds_panel_rect", "cards_area_rect",         "back_button_rect",
                                            "cards_grid_position", "cards_grid_scale",        "cards_grid_columns",
                                            "cards_grid_h_separation", "cards_grid_v_separation"};
    return p;
}

ShopLayoutDebugger::ShopLayoutDebugger()
    : LayoutEditorScreen("ShopLayoutDebugger", {.panel_width = PANEL_WIDTH, .fit_height = true}) {}

// Null when nothing is mounted or the mounted control is not a ShopScreen, so callers must test
// the result.
ShopScreen* ShopLayoutDebugger::preview() const { return dynamic_cast<ShopScreen*>(preview_control()); }

// ---------------------------------------------------------------- start-up

void ShopLayoutDebugger::_enter_tree() {
    if (!begin_build()) return;

    using F = LayoutEditorFrame;
    eng::VBoxContainer* col = _frame.column;
    F::title(col, "Title", "Shop Layout");
    F::help(col, "InfoLabel", "Preview vivo de ShopScreen. Guarda las propiedades raiz y el layout de sus nodos.");
    F::separator(col, "Sep0");
    F::caption(col, "TargetLabel", "Rectangulo");
    _target_select = F::option(col, "TargetSelect");
    for (const Target& t : TARGETS()) _target_select->add_item(t.text);
    // Row 0 agrees with the initial value of _selected, "top_bar_rect"; a different first row in
    // TARGETS needs a different initial value too.
    _target_select->select(0);

    F::rect_spins(col, "RectGrid", _rect);

    F::separator(col, "Sep1");
    F::caption(col, "GridLabel", "Grid de cartas");
    eng::GridContainer* grid = F::grid(col, "GridSettings", 2);
    struct Field {
        const char *name, *caption;
        double lo, hi, step;
    };
    // The position in this table becomes the index in _grid, and _write_fields and
    // apply_grid_fields rely on it: 0 and 1 position, 2 scale, 3 columns, 4 and 5 separations.
    // Reordering rows here means reordering both of them.
    const Field fields[6] = {{"GridXSpin", "Grid X", -2048, 2048, 1},    {"GridYSpin", "Grid Y", -2048, 2048, 1},
                             {"GridScaleSpin", "Escala", 0.2, 4, 0.01}, {"GridColumnsSpin", "Columnas", 1, 6, 1},
                             {"GridHSepSpin", "Sep H", 0, 80, 1},        {"GridVSepSpin", "Sep V", 0, 80, 1}};
    for (int i = 0; i < 6; ++i) {
        auto* cell = grid->add_child(std::make_unique<eng::VBoxContainer>(std::string(fields[i].name) + "Cell"));
        cell->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
        F::caption(cell, std::string(fields[i].name) + "Caption", fields[i].caption);
        _grid[i] = F::spin(cell, fields[i].name, fields[i].lo, fields[i].hi, fields[i].step);
    }

    auto* buttons = F::row(col, "ButtonRow", 8);
    _files.save = F::button(buttons, "SaveButton", "Save");
    _files.reload = F::button(buttons, "ReloadButton", "Reload");

    follow_window();

    // The shop is mounted before _write_fields reads it. When mounting fails the panel is still
    // built, its handlers find no preview and return, and the error status stays because the
    // closing message depends on this flag.
    const bool mounted = _mount_preview();
    _target_select->item_selected.connect(this, [this](int i) { select_target(i); });
    for (eng::SpinBox* s : _rect)
        s->value_changed.connect(this, [this](double) {
            if (!_syncing) apply_rect_fields();
        });
    for (eng::SpinBox* s : _grid)
        s->value_changed.connect(this, [this](double) {
            // Edits are ignored while _write_fields fills the boxes; otherwise half-updated fields
            // could be applied to the shop.
            if (!_syncing) apply_grid_fields();
        });
    _files.save->pressed.connect(this, [this] { save_layout(); });
    _files.reload->pressed.connect(this, [this] { reload_preview(); });
    _write_fields();
    if (mounted) set_status("Nuevo debugger listo. Guarda solo propiedades raiz estables.");
}

bool ShopLayoutDebugger::_mount_preview() {
    // The old shop is let go before the new one is loaded, so a failed load leaves the editor
    // without a preview instead of showing outdated values.
    if (eng::Node* old = preview_control()) old->queue_free();
    forget_preview();
    eng::SceneFile::reload(ScenePaths::SHOP_SCREEN);  // what is on disk now, not an earlier copy
    std::shared_ptr<const eng::SceneFile> file = eng::SceneFile::get(ScenePaths::SHOP_SCREEN);
    // A missing file, a file without a root and a root of another class all end in the same failed
    // cast below, since dynamic_cast of null is null. Past that check the static_cast is known to
    // fit, and ownership moves on to mount_preview.
    std::unique_ptr<eng::Node> inst = file && file->root() ? file->instantiate() : nullptr;
    if (!dynamic_cast<ShopScreen*>(inst.get())) {
        set_status("No pude cargar ShopScreen.");
        return false;
    }
    // The shop adds its cards after entering the tree (over several frames on a phone), which
    // the passthrough of every frame catches.
    mount_preview(std::unique_ptr<eng::Control>(static_cast<ShopScreen*>(inst.release())), false);
    return true;
}

// ---------------------------------------------------------------- fields

void ShopLayoutDebugger::_write_fields() {
    ShopScreen* s = preview();
    if (!s) return;
    // The fields show the rectangle of the current target but the grid settings of the whole shop,
    // so only the first four depend on _selected.
    _syncing = true;
    const Rect2 r = shop_rect(*s, _selected);
    _rect[0]->set_value_no_signal(r.position.x);
    _rect[1]->set_value_no_signal(r.position.y);
    _rect[2]->set_value_no_signal(r.size.x);
    _rect[3]->set_value_no_signal(r.size.y);
    _grid[0]->set_value_no_signal(s->cards_grid_position.x);
    _grid[1]->set_value_no_signal(s->cards_grid_position.y);
    _grid[2]->set_value_no_signal(s->cards_grid_scale);
    _grid[3]->set_value_no_signal(s->cards_grid_columns);
    _grid[4]->set_value_no_signal(s->cards_grid_h_separation);
    _grid[5]->set_value_no_signal(s->cards_grid_v_separation);
    _syncing = false;
}

// Switches the target by list index: 4 selects "cards_area_rect", while -1 or 6 is ignored. The
// list is only touched when it shows another row, so a call that came from the list itself does
// not select again.
void ShopLayoutDebugger::select_target(int index) {
    if (index < 0 || index >= int(TARGETS().size())) return;
    _selected = TARGETS()[size_t(index)].id;
    if (_target_select && _target_select->get_selected() != index) _target_select->select(index);
    _write_fields();
}

// Builds the whole rectangle from all four boxes, whichever one changed. Storing it only sets the
// shop's member; _apply_manual_layout is what moves the nodes.
void ShopLayoutDebugger::apply_rect_fields() {
    ShopScreen* s = preview();
    if (!s) return;
    set_shop_rect(*s, _selected,
                  Rect2(_rect[0]->get_value(), _rect[1]->get_value(), _rect[2]->get_value(), _rect[3]->get_value()));
    s->_apply_manual_layout();
    set_status("Cambio aplicado en preview.");
}

void ShopLayoutDebugger::apply_grid_fields() {
    ShopScreen* s = preview();
    if (!s) return;
    s->cards_grid_position = Vector2(_grid[0]->get_value(), _grid[1]->get_value());
    s->cards_grid_scale = _grid[2]->get_value();
    // The spin boxes hold doubles, and the casts drop any fraction for the shop's whole-number
    // settings.
    s->cards_grid_columns = int(_grid[3]->get_value());
    s->cards_grid_h_separation = int(_grid[4]->get_value());
    s->cards_grid_v_separation = int(_grid[5]->get_value());
    s->_apply_manual_layout();
    set_status("Grid aplicado en preview.");
}

// ---------------------------------------------------------------- save

void ShopLayoutDebugger::write_node_layout(std::string& text, const ShopScreen& shop, TextEditReport& report) {
    // Positions and sizes are read from the laid-out nodes, not from the root rectangles, so the
    // shop must have applied its layout before this runs.
    for (const Target& t : TARGETS()) {
        auto* c = dynamic_cast<const eng::Control*>(shop.get_node(t.path));
        if (!c) continue;  // nothing placed, nothing to write
        // For "TopBar/Content/Title" the block sought is the one named "Title" under the parent
        // "TopBar/Content"; the name alone would not tell apart nodes with equal names under
        // different parents.
        const auto [name, parent] = SceneVariantRules::split_node_path(t.path);
        SceneVariantRules::save_child_lines(text, name, parent,
                                            SceneVariantRules::control_layout_lines(Rect2(c->get_position(), c->get_size())),
                                            report);
    }
    // The column count comes from the live grid, raised to at least 1, so a grid reporting 0 is
    // written as 1. The separations come from the shop's own settings.
    if (auto* grid = dynamic_cast<const eng::GridContainer*>(shop.get_node("CardsArea/Scroll/CardsGrid")))
        SceneVariantRules::save_child_lines(
            text, "CardsGrid", "CardsArea/Scroll",
            SceneVariantRules::grid_lines(std::max(1, grid->get_columns()), shop.cards_grid_h_separation,
                                          shop.cards_grid_v_separation),
            report);
}

void ShopLayoutDebugger::save_layout() {
    // A value typed but not confirmed counts: every field gives up its focus first.
    for (eng::SpinBox* s : _rect) s->release_focus();
    for (eng::SpinBox* s : _grid) s->release_focus();
    ShopScreen* shop = preview();
    if (!shop) return;
    // Both applies must come before anything is read: the root values are taken from the shop's
    // members and the node blocks from its placed nodes.
    apply_rect_fields();
    apply_grid_fields();

    RootPropertySettings settings;
    for (const std::string& name : ROOT_PROPERTIES())
        settings.set(name, eng::ClassRegistry::global().get_property(*shop, name));
    // The root values go first. If that fails, the node blocks are left alone, so the file does
    // not get node positions that disagree with its root rectangles.
    if (ScreenRectEditorUtils::save_root_properties(ScenePaths::SHOP_SCREEN, ShopScreenBase::ROOT_NAME, settings,
                                                    ROOT_PROPERTIES()) !=
        eng::Error::OK) {
        set_status("No pude guardar.");
        return;
    }
    // A second pass over the same scene file, now holding the new root values. The callback edits
    // the text in place and records problems in the report.
    const DataFileWriter::Result res = DataFileWriter::rewrite(
        eng::SceneFile::resolve_path(ScenePaths::SHOP_SCREEN),
        [shop](std::string& text, TextEditReport& report) { write_node_layout(text, *shop, report); });
    // Runs whether or not the second pass worked, because the root block on disk has changed in
    // either case and the loaded scene must follow it.
    eng::SceneFile::reload(ScenePaths::SHOP_SCREEN);
    if (res.ok()) {
        set_status("Guardado.");
        return;
    }
    // An empty report message adds nothing, not even the separating space.
    const std::string why = res.report.message("ShopScreen");
    set_status(std::string("Guarde el root, pero fallo el layout de nodos.") + (why.empty() ? "" : " " + why));
}

// Replaces the preview with the shop as saved on disk, dropping unsaved edits, while the selected
// target stays. On failure the message set by _mount_preview is kept.
void ShopLayoutDebugger::reload_preview() {
    if (!_mount_preview()) return;
    _write_fields();
    set_status("Preview recargado.");
}

}  // namespace game
