/*
 * Supplies the two-route specifics for the shared route editor scene: panel controls, texts,
 * drawing and saving. _active_route_index is the state that ties them together, because the
 * dropdown sets it through set_active_route and the labels, hints and handles read it. Nodes live
 * in the inherited _routes, whose positions match the dropdown items. save_changes copies the
 * first two routes, has them rewritten in one pass over the combat constants, and reloads those
 * constants only after a successful write.
 */
#include "game/debug/routes/BattleDualRouteEditor.hpp"

#include <algorithm>

#include "engine/render/Canvas.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/OptionButton.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/text/DataFileWriter.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/services/ConstantsFiles.hpp"
#include "game/services/WorldData.hpp"

namespace game {

using eng::Color;

// Battle 4's field with the route editor's default set-up (preview waves, first enemy, gold, panel).
BattleDualRouteEditor::BattleDualRouteEditor() : RouteEditorScene("BattleDualRouteEditor", {}) {}

std::string BattleDualRouteEditor::route_name(int index) {
    if (index == 0) return "Ruta A";
    if (index == 1) return "Ruta B";
    return "Ruta " + std::to_string(index + 1);
}

std::string BattleDualRouteEditor::short_name(int index) { return index == 0 ? "A" : "B"; }

std::vector<std::string> BattleDualRouteEditor::_route_constants() const { return GeometryBlocks::DUAL_ROUTE_NAMES(); }

void BattleDualRouteEditor::_build_panel_body(eng::VBoxContainer& box) {
    add_panel_label(box, "Ruta Activa");
    _route_dropdown = box.add_child(std::make_unique<eng::OptionButton>("RouteOption"));
    DebugPanelLook::style_button(*_route_dropdown);
    _route_dropdown->add_theme_font_size_override("font_size", 15);
    _route_dropdown->set_custom_minimum_size({PANEL_WIDTH - 44, 32});
    // Items go in by route position, so the index that item_selected delivers can be passed to
    // set_active_route unchanged. The handler is connected only after the list is filled and the
    // first item chosen, so neither step can restart the preview.
    for (size_t i = 0; i < _routes.size(); ++i) _route_dropdown->add_item(route_name(int(i)));
    if (!_routes.empty()) _route_dropdown->select(_active_route_index);
    _route_dropdown->item_selected.connect(this, [this](int index) { set_active_route(index); });
    add_panel_label(box, "Enemigo Preview");
    add_enemy_dropdown(box);
    add_panel_button(box, "Respawn")->pressed.connect(this, [this] { restart_preview(); });
    add_panel_button(box, "Restaurar Ruta")->pressed.connect(this, [this] { reset_active_route(); });
    add_panel_button(box, "Guardar Rutas")->pressed.connect(this, [this] { save_changes(); });
}

void BattleDualRouteEditor::set_active_route(int index) {
    // An index outside _routes leaves everything as it was; with two routes only 0 and 1 pass. The
    // negative test must come first, since the cast to size_t would turn -1 into a huge number.
    if (index < 0 || size_t(index) >= _routes.size()) return;
    _active_route_index = index;
    // Keeps the dropdown in step when the route is changed from code and not by a click. The
    // pointer is null until the panel body has been built.
    if (_route_dropdown) _route_dropdown->select(index);
    // A selected node belongs to the route being left, and its index may not even exist in the new
    // one.
    clear_selection();
    apply_routes_to_combat(false);
    refresh_labels();
    // Comes after the new index is stored, because the restart texts name the route from
    // _active_route_index.
    restart_preview();
}

// Counts nodes for each route, not just the active one. With 5 and 7 nodes and route 1 active, the
// text after the layout name is "Preview fijado en Ruta B | Ruta A=5 nodos | Ruta B=7 nodos".
std::string BattleDualRouteEditor::_status_summary() const {
    std::string counts;
    for (size_t i = 0; i < _routes.size(); ++i) {
        if (i > 0) counts += " | ";
        counts += route_name(int(i)) + "=" + std::to_string(_routes[i].size()) + " nodos";
    }
    return std::string("Layout: ") + WorldData::LAYOUT_DUAL_ROUTE + " | Preview fijado en " + route_name(_active_route_index) + " | " +
           counts;
}

std::string BattleDualRouteEditor::_edit_status(EditKind kind, int index) const {
    const std::string name = route_name(_active_route_index);
    switch (kind) {
        case EditKind::Selected: return "Nodo " + std::to_string(index) + " seleccionado en " + name;
        case EditKind::Inserted: return "Nodo " + std::to_string(index) + " insertado en " + name;
        case EditKind::Removed: return "Nodo " + std::to_string(index) + " eliminado de " + name;
        case EditKind::Reset: return name + " restaurada";
    }
    return {};
}

std::string BattleDualRouteEditor::_preview_hint() const {
    return "Preview de " + _selected_enemy_id + " por " + route_name(_active_route_index) + ".";
}

std::string BattleDualRouteEditor::_restart_status() const {
    return "Preview reiniciado con " + enemy_display_name(_selected_enemy_id) + " en " + route_name(_active_route_index);
}

std::string BattleDualRouteEditor::_restart_hud_message() const {
    return "Preview activo: " + enemy_display_name(_selected_enemy_id) + " recorriendo " +
           route_name(_active_route_index) + ".";
}

std::string BattleDualRouteEditor::_point_label_text(int index, int count) const {
    const std::string s = short_name(_active_route_index);
    // The entry test runs before the exit test, so a route with a single point is labelled as an
    // entry. Five points on route B read "B IN", "B1", "B2", "B3", "OUT"; the exit carries no
    // route letter.
    if (index == 0) return s + " IN";
    if (index == count - 1) return "OUT";
    return s + std::to_string(index);
}

void BattleDualRouteEditor::_draw_routes(eng::Canvas& c) const {
    const std::vector<WorldRoute> screen = screen_routes();
    for (size_t i = 0; i < screen.size(); ++i) {
        const bool active = int(i) == _active_route_index;
        Color color = i == 0 ? Color::from_hex("42E67A") : Color::from_hex("3ED6F0");
        // The active route stands out by opacity and width while its hue stays fixed, so a route
        // keeps its colour when the selection changes.
        color.a = active ? 0.92 : 0.38;
        draw_route_line(c, screen[i], color, active ? 4.0 : 2.5);
    }
    // Handles are drawn after the loop so that they lie above both lines, and only for the active
    // route. The range test covers an empty route list.
    if (_active_route_index >= 0 && size_t(_active_route_index) < screen.size())
        draw_handles(c, screen[size_t(_active_route_index)]);
}

bool BattleDualRouteEditor::save_changes() {
    // Cleared before anything else so that the status can't show the reason of an earlier failed
    // save.
    _last_save_error.clear();
    bool ok = false;
    if (battle_rect_usable()) {
        // The file has two route blocks, so at most two routes are copied; a shorter list stays
        // short and avoids reading past its end.
        const size_t n = std::min<size_t>(_routes.size(), 2);
        std::vector<PointList> routes(_routes.begin(), _routes.begin() + long(n));
        const DataFileWriter::Result result =
            DataFileWriter::rewrite(ConstantsFiles::COMBAT_MANAGER, [&](std::string& text, TextEditReport& report) {
                // The invented fallback route is never written over the file's route A.
                for (size_t i = 0; i < n; ++i)
                    if (!route_was_read(int(i))) report.unread(route_name(int(i)));
                // Leaves before the text is touched, so one unread route also keeps the other from
                // being changed in this pass.
                if (!report.ok()) return;
                GeometryBlocks::save_dual_routes(text, routes, report);
            });
        switch (result.status) {
            case DataFileWriter::Status::Saved: ok = true; break;
            case DataFileWriter::Status::OutsideDataFolder:
            case DataFileWriter::Status::CantOpen:
            case DataFileWriter::Status::CantWrite: _last_save_error = result.file_failure("CombatManager"); break;
            case DataFileWriter::Status::NotFound: {
                // Blocks reported missing are listed by name, joined as "X, Y". With an empty list
                // the failure has another cause, and the report's own message is used.
                const auto& missing = result.report.missing();
                if (!missing.empty()) {
                    std::string names;
                    for (size_t i = 0; i < missing.size(); ++i) names += (i ? ", " : "") + missing[i];
                    _last_save_error = "No encontre el bloque de " + names;
                } else {
                    _last_save_error = result.report.message("CombatManager");
                }
                break;
            }
        }
    }
    if (ok) {
        // The next battle reads the saved routes.
        CombatManager::reload_layout_constants();
        set_status("Rutas guardadas en CombatManager");
    } else {
        // The reason is appended only when there is one, so the text never ends in a bare
        // separator.
        set_status("No se pudieron guardar las rutas" + (_last_save_error.empty() ? "" : " | " + _last_save_error));
    }
    return ok;
}

}  // namespace game
