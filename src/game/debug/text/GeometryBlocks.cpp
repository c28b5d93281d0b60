/*
 * Turns points, rows and cell maps into constants declarations and puts them in place of the ones
 * in a constants text. The same small builders serve the exports, which fill absent pieces with
 * defaults, and the saves, which pass the blocks to ConstantBlockRules. Saves that take optional
 * pieces check them all before the first edit. After that a miss does not stop the later edits, so
 * a text may be partly changed when the report is not ok, and the caller has to check the report
 * before keeping it.
 */
#include "game/debug/text/GeometryBlocks.hpp"

#include <algorithm>

#include "game/debug/text/ConstantBlockRules.hpp"
#include "game/debug/text/SourceNotation.hpp"

namespace game {

// The three openings both find a block and begin its new text, so a saved block is found again
// next time. Each must end in its bracket, where replace_block starts matching.
std::string GeometryBlocks::untyped_list_opening(const std::string& name) { return "const " + name + " = ["; }
std::string GeometryBlocks::typed_list_opening(const std::string& name) {
    return "const " + name + ": Array[Vector2] = [";
}
std::string GeometryBlocks::untyped_map_opening(const std::string& name) { return "const " + name + " = {"; }
// Built on point_line_key, so the line written here answers to the same key on the next save.
std::string GeometryBlocks::point_line(const std::string& name, const eng::Vector2& v) {
    return point_line_key(name) + " Vector2 = " + SourceNotation::point(v, 1);
}
// The colon closes the name: the key for A matches neither a line declaring A_B nor the untyped
// "const A = ".
std::string GeometryBlocks::point_line_key(const std::string& name) { return "const " + name + ":"; }

// The lines carry no line feed of their own; point_list_block and replace_route_lines each add it.
std::vector<std::string> GeometryBlocks::route_lines(const PointList& points) {
    std::vector<std::string> out;
    out.reserve(points.size());
    for (const auto& p : points) out.push_back("\t" + SourceNotation::point(p, 1) + ",");
    return out;
}

// No line feed follows the "]", because replace_block cuts the old block right after its closing
// bracket and the rest of that line is still there. An empty list gives the opening and the "]" on
// two lines, a shape replace_route_lines can also find.
std::string GeometryBlocks::point_list_block(const std::string& name, const PointList& points) {
    std::string out = typed_list_opening(name) + "\n";
    for (const auto& l : route_lines(points)) out += l + "\n";
    return out + "]";
}

std::string GeometryBlocks::rows_block(const std::string& name, const PointRows& rows) {
    std::string out = untyped_list_opening(name) + "\n";
    for (const auto& row : rows) {
        out += "\t[\n";
        // The last point of a row has no comma, while each row closes with "],". A row of two
        // points therefore has one comma between them, and an empty row is just its two bracket
        // lines.
        for (size_t i = 0; i < row.size(); ++i)
            out += "\t\t" + SourceNotation::point(row[i], 1) + (i + 1 < row.size() ? ",\n" : "\n");
        out += "\t],\n";
    }
    return out + "]";
}

std::string GeometryBlocks::path_cells_block(const std::string& name, const PathCells& cells) {
    PathCells sorted = cells;
    // Orders by the second number of the cell id, then the first: (2, 0), (0, 1), (1, 0) come out
    // as (1, 0), (2, 0), (0, 1). The output thus does not depend on the order of the input, except
    // that entries with equal ids keep theirs.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a.first.second != b.first.second) return a.first.second < b.first.second;
        return a.first.first < b.first.first;
    });
    std::string out = untyped_map_opening(name) + "\n";
    for (const auto& [id, centre] : sorted)
        out += "\t" + SourceNotation::int_point(id.first, id.second) + ": " + SourceNotation::point(centre, 1) + ",\n";
    return out + "}";
}

// ---- build grid ----

std::string GeometryBlocks::build_grid_export(const BuildGrid& g) {
    // An export does not fail on a partly read grid: absent rows become empty blocks and absent
    // points take the defaults below. save_build_grid refuses such a grid instead.
    static const PointRows kNoRows;
    return rows_block(g.tile_rows_name, g.centres.value_or(kNoRows)) + "\n\n" +
           rows_block(g.placement_rows_name, g.placements.value_or(kNoRows)) + "\n\n" +
           point_line(g.cell_size_name, g.cell_size.value_or(eng::Vector2(82, 76))) + "\n\n" +
           point_line(g.offset_name, g.offset.value_or(eng::Vector2(10, 2)));
}

void GeometryBlocks::save_build_grid(std::string& text, const BuildGrid& g, TextEditReport& report) {
    // All four pieces are checked before returning, so the report names each one that is absent.
    // The return also guards the dereferences below, and it stops the save if the report already
    // held a problem on entry.
    if (!g.centres) report.unread(g.tile_rows_name);
    if (!g.placements) report.unread(g.placement_rows_name);
    if (!g.cell_size) report.unread(g.cell_size_name);
    if (!g.offset) report.unread(g.offset_name);
    if (!report.ok()) return;
    ConstantBlockRules::replace_block(text, untyped_list_opening(g.tile_rows_name), '[', ']',
                                      rows_block(g.tile_rows_name, *g.centres), g.tile_rows_name, report);
    const std::string placements = rows_block(g.placement_rows_name, *g.placements);
    // Asks for the name alone, whatever its form. Rows declared with a type, say, go to
    // replace_block and are reported as not found, instead of gaining a second declaration of the
    // same name.
    if (ConstantBlockRules::declares(text, g.placement_rows_name)) {
        ConstantBlockRules::replace_block(text, untyped_list_opening(g.placement_rows_name), '[', ']', placements,
                                          g.placement_rows_name, report);
    } else {
        // A file without the placement rows gets them once, right above the cell size.
        ConstantBlockRules::insert_above(text, point_line_key(g.cell_size_name), placements, g.placement_rows_name,
                                         report);
    }
    // If this line is absent, a file without placement rows gets two reports: the insert above
    // files the rows' name, and this call files the cell size.
    ConstantBlockRules::replace_line(text, point_line_key(g.cell_size_name), point_line(g.cell_size_name, *g.cell_size),
                                     g.cell_size_name, report);
    ConstantBlockRules::replace_line(text, point_line_key(g.offset_name), point_line(g.offset_name, *g.offset),
                                     g.offset_name, report);
}

// ---- path route ----

std::string GeometryBlocks::path_route_export(const PathRoute& r) {
    return point_list_block("WAYPOINT_PX", r.waypoints.value_or(PointList{})) + "\n\n" +
           path_cells_block("PATH_CELL_CENTERS_PX", r.cells.value_or(PathCells{}));
}

void GeometryBlocks::save_path_route(std::string& text, const PathRoute& r, TextEditReport& report) {
    if (!r.waypoints) report.unread("WAYPOINT_PX");
    if (!r.cells) report.unread("PATH_CELL_CENTERS_PX");
    if (!report.ok()) return;
    // The two blocks are independent: when the waypoints are not found, the cells are still
    // replaced and the report keeps the miss.
    ConstantBlockRules::replace_block(text, typed_list_opening("WAYPOINT_PX"), '[', ']',
                                      point_list_block("WAYPOINT_PX", *r.waypoints), "WAYPOINT_PX", report);
    ConstantBlockRules::replace_block(text, untyped_map_opening("PATH_CELL_CENTERS_PX"), '{', '}',
                                      path_cells_block("PATH_CELL_CENTERS_PX", *r.cells), "PATH_CELL_CENTERS_PX",
                                      report);
}

// ---- boss routes ----

const std::vector<std::string>& GeometryBlocks::BOSS_ROUTE_NAMES() {
    // The order is part of the contract: both boss route methods pair routes[i] with names[i].
    static const std::vector<std::string> names = {"BOSS_NORTH_ROUTE_PX", "BOSS_WEST_ROUTE_PX", "BOSS_EAST_ROUTE_PX"};
    return names;
}

std::string GeometryBlocks::boss_routes_export(const std::vector<std::optional<PointList>>& routes) {
    std::string out;
    const auto& names = BOSS_ROUTE_NAMES();
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += "\n\n";
        // A list shorter than the names is allowed here and gives empty blocks for the rest;
        // routes beyond the names are ignored.
        out += point_list_block(names[i], i < routes.size() ? routes[i].value_or(PointList{}) : PointList{});
    }
    // This export ends with a line feed, unlike those of the build grid, the path route and the
    // boss pads.
    return out + "\n";
}

void GeometryBlocks::save_boss_routes(std::string& text, const std::vector<std::optional<PointList>>& routes,
                                      TextEditReport& report) {
    const auto& names = BOSS_ROUTE_NAMES();
    // A route past the end of the list counts as unread, just like an empty optional: with only
    // one route given, the west and east names are reported. Once this passes, routes[i] can be
    // dereferenced for every name.
    for (size_t i = 0; i < names.size(); ++i)
        if (i >= routes.size() || !routes[i]) report.unread(names[i]);
    if (!report.ok()) return;
    for (size_t i = 0; i < names.size(); ++i)
        ConstantBlockRules::replace_block(text, typed_list_opening(names[i]), '[', ']',
                                          point_list_block(names[i], *routes[i]), names[i], report);
}

// ---- boss pads ----

std::string GeometryBlocks::boss_pads_export(const BossPads& p) {
    return point_list_block("BOSS_BUILD_SPOTS_PX", p.spots.value_or(PointList{})) + "\n\n" +
           point_line("BOSS_BUILD_PLACEMENT_OFFSET_PX", p.offset.value_or(eng::Vector2()));
}

void GeometryBlocks::save_boss_pads(std::string& text, const BossPads& p, TextEditReport& report) {
    if (!p.spots) report.unread("BOSS_BUILD_SPOTS_PX");
    if (!p.offset) report.unread("BOSS_BUILD_PLACEMENT_OFFSET_PX");
    if (!report.ok()) return;
    ConstantBlockRules::replace_block(text, typed_list_opening("BOSS_BUILD_SPOTS_PX"), '[', ']',
                                      point_list_block("BOSS_BUILD_SPOTS_PX", *p.spots), "BOSS_BUILD_SPOTS_PX",
                                      report);
    // The offset is a one-line declaration, so it goes by its key up to the colon, where the spots
    // need a matched bracket.
    ConstantBlockRules::replace_line(text, point_line_key("BOSS_BUILD_PLACEMENT_OFFSET_PX"),
                                     point_line("BOSS_BUILD_PLACEMENT_OFFSET_PX", *p.offset),
                                     "BOSS_BUILD_PLACEMENT_OFFSET_PX", report);
}

// ---- live route editors ----

const std::vector<std::string>& GeometryBlocks::DUAL_ROUTE_NAMES() {
    static const std::vector<std::string> names = {"STAGE4_ROUTE_A_WAYPOINT_PX", "STAGE4_ROUTE_B_WAYPOINT_PX"};
    return names;
}

// Uses the route rule, not the block rule: the declaration line is kept as written and only the
// point lines under it change. There is no check for an empty route, which leaves the block
// without points.
void GeometryBlocks::save_route(std::string& text, const std::string& constant, const PointList& route,
                                TextEditReport& report) {
    ConstantBlockRules::replace_route_lines(text, typed_list_opening(constant), route_lines(route), constant, report);
}

void GeometryBlocks::save_dual_routes(std::string& text, const std::vector<PointList>& routes, TextEditReport& report) {
    // A miss is reported under these labels, not under the constant's name as in save_route.
    static const char* kRouteNames[] = {"Ruta A", "Ruta B"};
    // Both name tables hold two entries, so further routes are ignored. A single route rewrites
    // only the first constant and leaves the second alone.
    const size_t n = std::min<size_t>(routes.size(), 2);
    for (size_t i = 0; i < n; ++i)
        ConstantBlockRules::replace_route_lines(text, typed_list_opening(DUAL_ROUTE_NAMES()[i]), route_lines(routes[i]),
                                                kRouteNames[i], report);
}

// Maps a point from rectangle `r` to the design size, in proportion on each axis. With `r` at
// (100, 50) sized 400 by 200 and a design of 800 by 600, (300, 100) becomes (400, 150). Points
// outside `r` are not clamped.
eng::Vector2 GeometryBlocks::to_design(const eng::Vector2& p, const eng::Rect2& r, const eng::Vector2& design) {
    // A rectangle with no width or height would mean dividing by zero, so the point is returned
    // unchanged.
    if (r.size.x <= 0 || r.size.y <= 0) return p;
    return eng::Vector2((p.x - r.position.x) / r.size.x * design.x, (p.y - r.position.y) / r.size.y * design.y);
}

}  // namespace game
