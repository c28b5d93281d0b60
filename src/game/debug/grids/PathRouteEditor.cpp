/*
 * Edits two lists in design pixels: the route's ordered waypoints and the path tiles, each a cell
 * key with a centre. Loading fills both lists and the flags that say whether each was read whole.
 * After that the frame asks for handles, passes back the one taken to select or move, and draws
 * and exports from the same lists. A handle carries a position in its list, so it holds only while
 * that list keeps its order.
 */
#include "game/debug/grids/PathRouteEditor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/ConstantsFile.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Label.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/grids/BuildGridModel.hpp"
#include "game/services/AssetPaths.hpp"

namespace game {

using eng::Color;
using eng::Rect2;
using eng::Vector2;

// Designated initializers must follow the order in which Setup declares its fields. The empty
// saved_message falls back to the text built from file_stem.
PathRouteEditor::PathRouteEditor()
    : GeometryEditorFrame({.name = "PathRouteEditor", .panel_width = 380, .file_stem = "CombatManager",
                           .constants_path = CombatManager::CONSTANTS_PATH, .picture_path = AssetPaths::BATTLEFIELD.path(),
                           .header = "Path Route Editor (arrastra esta barra)", .ready_message = READY_MESSAGE}) {}

std::unique_ptr<eng::Node> PathRouteEditor::make() { return std::make_unique<PathRouteEditor>(); }

// ---------------------------------------------------------------- constants

void PathRouteEditor::load_constants(const eng::ConstantsFile& c) {
    _waypoints_read = read_points(c, ROUTE_CONST, _waypoints);
    _cells.clear();
    _cells_read = false;
    if (const eng::Variant* v = c.find(CELLS_CONST); v && v->is_dict()) {
        _cells_read = true;
        for (const auto& [key, value] : v->as_dict()) {
            // One bad entry marks the whole constant as unread, which keeps Save off, but the good
            // entries are still loaded and shown.
            if (!key.is_vector2() || !value.is_vector2()) {
                _cells_read = false;
                continue;
            }
            const Vector2 k = key.as_vector2();
            _cells.push_back({{std::llround(k.x), std::llround(k.y)}, BuildGridModel::round(value.as_vector2())});
        }
    }
    set_backdrop_routes({_waypoints});
    _selected_type = Kind::Waypoint;
    _selected_waypoint = 0;
    if (!_cells.empty()) {
        CellKey first = _cells.front().first;
        // Lowest second number, then lowest first: of (4,0), (0,1) and (2,0) it takes (2,0),
        // whatever order the dictionary gives.
        for (const auto& [id, centre] : _cells)
            if (id.second < first.second || (id.second == first.second && id.first < first.first)) first = id;
        _selected_cell = first;
    }
}

std::vector<std::string> PathRouteEditor::unread_constants() const {
    std::vector<std::string> out;
    if (!_waypoints_read) out.push_back(ROUTE_CONST);
    if (!_cells_read) out.push_back(CELLS_CONST);
    return out;
}

std::string PathRouteEditor::build_export_text() const {
    return GeometryBlocks::path_route_export({_waypoints, _cells});
}

void PathRouteEditor::apply_save_rules(std::string& text, TextEditReport& report) const {
    // A list that was not read whole leaves its member of r at the default, so the writer never
    // gets a partial one.
    GeometryBlocks::PathRoute r;
    if (_waypoints_read) r.waypoints = _waypoints;
    if (_cells_read) r.cells = _cells;
    GeometryBlocks::save_path_route(text, r, report);
}

// ---------------------------------------------------------------- pointer

std::vector<GeometryEditorFrame::Handle> PathRouteEditor::handles() const {
    // The order settles overlaps: waypoints come first, so a press within reach of both takes the
    // waypoint. Reach is 13 + 5 = 18 screen pixels for a waypoint and 18 + 6 = 24 for a tile,
    // whose corners lie about 25.5 from the centre, so their very tips miss.
    std::vector<Handle> out;
    for (int i = 0; i < int(_waypoints.size()); ++i)
        out.push_back({int(DragMode::Waypoint), i, -1, design_to_screen(_waypoints[i]), WAYPOINT_RADIUS + WAYPOINT_SLACK});
    // A circle, although the tile is drawn as a square.
    for (int i = 0; i < int(_cells.size()); ++i)
        out.push_back({int(DragMode::Tile), i, -1, design_to_screen(_cells[i].second), PATH_CELL_RADIUS + CELL_SLACK});
    return out;
}

int PathRouteEditor::cell_index(const CellKey& key) const {
    for (int i = 0; i < int(_cells.size()); ++i)
        if (_cells[i].first == key) return i;
    return -1;
}

void PathRouteEditor::select_handle(const Handle& h) {
    if (h.kind == int(DragMode::Waypoint)) {
        _selected_type = Kind::Waypoint;
        _selected_waypoint = h.index;
    } else {
        _selected_type = Kind::Tile;
        // The index is used unchecked, so h must come from handles() over the current list.
        _selected_cell = _cells[size_t(h.index)].first;
    }
}

// Only a tile's centre moves; its key stays. The drag keeps the handle taken at the press, so the
// index is checked and one out of range changes nothing.
bool PathRouteEditor::move_handle(const Handle& h, const Vector2& target) {
    if (h.kind == int(DragMode::Waypoint)) {
        if (h.index >= 0 && h.index < int(_waypoints.size())) _waypoints[size_t(h.index)] = BuildGridModel::round(target);
    } else if (h.index >= 0 && h.index < int(_cells.size())) {
        _cells[size_t(h.index)].second = BuildGridModel::round(target);
    }
    return true;
}

// Asks once per kind, so an overlapping waypoint and tile can both light up, while a press takes
// only one. Without a hit, the index of -1 matches no waypoint.
void PathRouteEditor::hover(const Vector2& at) {
    _hovered_waypoint = handle_under(at, int(DragMode::Waypoint)).index;
    const Handle tile = handle_under(at, int(DragMode::Tile));
    _hovered_cell = tile.kind ? _cells[size_t(tile.index)].first : NO_CELL_KEY;
}

// ---------------------------------------------------------------- texts

void PathRouteEditor::update_panel_texts() {
    set_info_text(
        "Editor visual de la ruta enemiga.\n\n"
        "Arrastra puntos naranjas para la trayectoria.\n"
        "Arrastra cuadros celestes para los tiles del camino.\n"
        "Guardar escribe WAYPOINT_PX y PATH_CELL_CENTERS_PX en CombatManager.");
    const int waypoints = int(_waypoints.size());
    const int tiles = int(_cells.size());
    if (_selected_type == Kind::Tile) {
        if (const int i = cell_index(_selected_cell); i >= 0) {
            const Vector2 c = _cells[i].second;
            set_selected_text(strf("Tile de ruta: %lld,%lld\nCentro: (%.0f, %.0f)\n\nWaypoints: %d\nTiles de ruta: %d",
                                   _selected_cell.first, _selected_cell.second, c.x, c.y, waypoints, tiles));
            return;
        }
    }
    // Keeps the number inside a list that has shrunk: 7 with five waypoints becomes 4. The inner
    // max gives an empty list the bounds 0 to 0, as std::clamp needs them in order; the text then
    // shows (0, 0).
    _selected_waypoint = std::clamp(_selected_waypoint, 0, std::max(waypoints - 1, 0));
    const Vector2 p = waypoints > 0 ? _waypoints[_selected_waypoint] : Vector2();
    set_selected_text(strf("Waypoint: %d\nPosicion: (%.0f, %.0f)\n\nWaypoints: %d\nTiles de ruta: %d",
                           _selected_waypoint, p.x, p.y, waypoints, tiles));
}

// ---------------------------------------------------------------- drawing

void PathRouteEditor::draw_marks(eng::Canvas& c) {
    // Tiles go first so that the route and its discs lie on top, just as waypoints win a press.
    for (const auto& [id, centre] : _cells) {
        const bool selected = _selected_type == Kind::Tile && id == _selected_cell;
        const bool hovered = id == _hovered_cell;
        const Vector2 s = design_to_screen(centre);
        // 36 screen pixels at every picture scale.
        const Rect2 sq(s - Vector2(PATH_CELL_RADIUS, PATH_CELL_RADIUS), Vector2(2 * PATH_CELL_RADIUS, 2 * PATH_CELL_RADIUS));
        c.draw_rect(sq, Color(0.28, 0.82, 1.0, selected ? 0.18 : 0.12));
        c.draw_rect(sq, hovered ? Color(0.92, 1.0, 1.0, 1.0) : Color(0.66, 0.9, 1.0, selected ? 0.98 : 0.78), false, 2.0);
        c.draw_circle(s, 5, Color(0.8, 0.95, 1.0, 0.96));
        c.draw_text_baseline(sq.position + Vector2(4, -6), strf("%lld,%lld", id.first, id.second), mark_text(14));
    }
    if (_waypoints.empty()) return;
    std::vector<Vector2> pts;
    for (const auto& w : _waypoints) pts.push_back(design_to_screen(w));
    route_lines(c, pts, Color(1.0, 0.72, 0.2, 0.92), 5.0, Color(1.0, 0.95, 0.65, 0.32), 10.0);
    for (int i = 0; i < int(pts.size()); ++i) {
        const bool selected = _selected_type == Kind::Waypoint && i == _selected_waypoint;
        const Color fill = i == _hovered_waypoint ? Color(1.0, 0.82, 0.32, 0.98) : Color(1.0, 0.58, 0.14, selected ? 0.96 : 0.82);
        waypoint_mark(c, pts[i], fill, selected, 1.0, strf("%d", i));
    }
}

void PathRouteEditor::draw_legend(eng::Canvas& c, const Vector2& start) {
    legend_disc(c, start, 0, Color(1.0, 0.62, 0.2, 0.95), "Arrastra los puntos naranjas para editar la ruta de enemigos");
    // The second row is laid out by hand because its mark is a square: 16 px wide, from 22 to 38
    // below start, so centred 30 down.
    c.draw_rect(Rect2(start + Vector2(-8, 22), Vector2(16, 16)), Color(0.4, 0.86, 1.0, 0.9));
    legend_text(c, start + Vector2(16, 36), "Arrastra los cuadros celestes para editar los tiles del camino");
}

}  // namespace game
