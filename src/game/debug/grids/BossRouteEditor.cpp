/*
 * Keeps three waypoint lists in design coordinates and edits one at a time. load_constants fills
 * the lists and notes which ones were read; from then on handles offers the points of the active
 * list, and move_handle writes a dragged one back. _current indexes the lists and the rows of
 * ROUTE_DEFINITIONS alike, so both must keep the same order. Exporting prints all three lists as
 * they stand in memory, while saving passes on just those that were read.
 */
#include "game/debug/grids/BossRouteEditor.hpp"

#include <algorithm>

#include "engine/core/ConstantsFile.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OptionButton.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/grids/BuildGridModel.hpp"
#include "game/scenes/BossArena.hpp"
#include "game/scenes/BossArenaGeometry.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

// Row order is the route index used by _routes, _read and the drop-down items, and
// build_export_text passes lists 0, 1 and 2 in it. Moving a row without the others would pair a
// list with the wrong constant.
const std::array<BossRouteEditor::RouteDefinition, 3>& BossRouteEditor::ROUTE_DEFINITIONS() {
    static const std::array<RouteDefinition, 3> defs = {{
        {"north", "Portal Norte", BossArenaGeometry::NORTH_ROUTE, Color(1.0, 0.42, 0.36, 0.96)},
        {"west", "Portal Oeste", BossArenaGeometry::WEST_ROUTE, Color(0.34, 1.0, 0.52, 0.96)},
        {"east", "Portal Este", BossArenaGeometry::EAST_ROUTE, Color(0.4, 0.72, 1.0, 0.96)},
    }};
    return defs;
}

BossRouteEditor::BossRouteEditor()
    : GeometryEditorFrame({.name = "BossRouteEditor", .panel_width = 380, .file_stem = "BossArena",
                           .constants_path = BossArenaGeometry::CONSTANTS_PATH,
                           .picture_path = BossArena::ARENA_TEXTURE_PATH,
                           .header = "Boss Route Editor (arrastra esta barra)", .canvas_is_window = true,
                           .ready_message = READY_MESSAGE,
                           .copy_message = "Rutas del boss copiadas al portapapeles.",
                           .saved_message = "Rutas guardadas en BossArena."}) {}

std::unique_ptr<eng::Node> BossRouteEditor::make() { return std::make_unique<BossRouteEditor>(); }

void BossRouteEditor::build_top(eng::VBoxContainer& vb) {
    _select = vb.add_child(std::make_unique<eng::OptionButton>("RouteSelect"));
    DebugPanelLook::style_button(*_select);
    _select->add_theme_font_size_override("font_size", 16);
    _select->set_custom_minimum_size({0, 38});
    // Items go in by table order, so the index item_selected delivers is the route index
    // select_route expects.
    for (const auto& d : ROUTE_DEFINITIONS()) _select->add_item(d.label);
    _select->select(0);
    _select->item_selected.connect([this](int index) { select_route(index); });
}

// ---------------------------------------------------------------- constants

void BossRouteEditor::load_constants(const eng::ConstantsFile& c) {
    const auto& defs = ROUTE_DEFINITIONS();
    for (size_t i = 0; i < defs.size(); ++i) _read[i] = read_points(c, defs[i].constant, _routes[i]);
    set_backdrop_routes({_routes.begin(), _routes.end()});
    // The indices go back to their start values because a reload may bring lists of other lengths.
    _current = 0;
    _selected = 0;
    _hovered = -1;
}

std::vector<std::string> BossRouteEditor::unread_constants() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < _read.size(); ++i)
        if (!_read[i]) out.push_back(ROUTE_DEFINITIONS()[i].constant);
    return out;
}

std::string BossRouteEditor::build_export_text() const {
    return GeometryBlocks::boss_routes_export({_routes[0], _routes[1], _routes[2]});
}

void BossRouteEditor::apply_save_rules(std::string& text, TextEditReport& report) const {
    std::vector<std::optional<PointList>> routes(3);
    // An unread list stays nullopt but keeps its place: if just west failed, the result is {north,
    // nullopt, east}, and no list in memory stands in for it.
    for (size_t i = 0; i < 3; ++i)
        if (_read[i]) routes[i] = _routes[i];
    GeometryBlocks::save_boss_routes(text, routes, report);
}

// ---------------------------------------------------------------- pointer

void BossRouteEditor::select_route(int index) {
    // Accepts 0 to 2; for -1 or 3 the active route, selection and drag stay as they were.
    if (index < 0 || index >= int(_routes.size())) return;
    _current = index;
    _selected = 0;
    _hovered = -1;
    // A handle carries a point number but no route, so a drag left running would move the point of
    // that number in the newly chosen route.
    cancel_handle_drag();
    sync(true);
    redraw();
}

std::vector<GeometryEditorFrame::Handle> BossRouteEditor::handles() const {
    std::vector<Handle> out;
    const PointList& r = _routes[size_t(_current)];
    // Kind 1 is non-zero because drag_waypoint reads 0 as no drag. The position is in screen
    // coordinates, and the slack makes the grab area wider than the disc.
    for (int i = 0; i < int(r.size()); ++i) out.push_back({1, i, -1, design_to_screen(r[size_t(i)]), WAYPOINT_RADIUS + WAYPOINT_SLACK});
    return out;
}

bool BossRouteEditor::move_handle(const Handle& h, const Vector2& target) {
    PointList& r = _routes[size_t(_current)];
    if (h.index >= 0 && h.index < int(r.size())) r[size_t(h.index)] = BuildGridModel::round(target);
    return true;
}

// ---------------------------------------------------------------- texts

void BossRouteEditor::update_panel_texts() {
    const RouteDefinition& d = ROUTE_DEFINITIONS()[size_t(_current)];
    set_info_text(strf("Editor visual de rutas del final boss.\n\nRuta activa: %s.\n", d.label) +
                  "Arrastra los puntos sobre el mapa nuevo y guarda para escribir las tres rutas en BossArena.");
    const PointList& r = _routes[size_t(_current)];
    // The inner max keeps the upper bound at 0 for an empty route, since std::clamp needs low <=
    // high. With 4 points a selection of 6 becomes 3.
    _selected = std::clamp(_selected, 0, std::max(int(r.size()) - 1, 0));
    const Vector2 p = r.empty() ? Vector2() : r[size_t(_selected)];
    set_selected_text(strf("Waypoint: %d\nPosicion: (%.0f, %.0f)\n\nWaypoints: %d", _selected, p.x, p.y, int(r.size())));
    if (_select && _select->get_selected() != _current) _select->select(_current);
}

// ---------------------------------------------------------------- drawing

void BossRouteEditor::draw_route(eng::Canvas& c, int index) const {
    const PointList& route = _routes[size_t(index)];
    if (route.empty()) return;
    const bool active = index == _current;
    const Color base = ROUTE_DEFINITIONS()[size_t(index)].color;
    std::vector<Vector2> pts;
    for (const auto& p : route) pts.push_back(design_to_screen(p));
    route_lines(c, pts, base.with_alpha(active ? 0.92 : 0.35), active ? 6.0 : 4.0, base.with_alpha(active ? 0.26 : 0.12),
                active ? 12.0 : 8.0);
    const int last = int(pts.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const bool selected = active && i == _selected;
        Color fill = base.with_alpha(active ? 0.96 : 0.55);
        // Hover wins over the end colours, and the start test comes before the end test, so a
        // route of one point is green and labelled IN.
        if (active && i == _hovered)
            fill = Color(1, 1, 1, 1);
        else if (i == 0)
            fill = Color(0.38, 1.0, 0.58, active ? 0.96 : 0.7);
        else if (i == last)
            fill = Color(1.0, 0.38, 0.32, active ? 0.96 : 0.7);
        const std::string label = !active ? "" : i == 0 ? "IN" : i == last ? "OUT" : strf("%d", i);
        waypoint_mark(c, pts[size_t(i)], fill, selected, active ? 1.0 : 0.7, label);
    }
}

void BossRouteEditor::draw_marks(eng::Canvas& c) {
    // Index order decides what lies on top: where marks overlap, a later route covers an earlier
    // one, whichever is active.
    for (int i = 0; i < int(_routes.size()); ++i) draw_route(c, i);
}

void BossRouteEditor::draw_legend(eng::Canvas& c, const Vector2& start) {
    legend_disc(c, start, 0, ROUTE_DEFINITIONS()[size_t(_current)].color,
                "Arrastra los puntos para editar la ruta seleccionada");
}

}  // namespace game
