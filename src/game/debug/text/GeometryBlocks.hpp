// GeometryBlocks: the constant blocks and lines of battlefield geometry as the route, grid,
// path and pad editors write them into CombatManager.consts and BossArena.consts, their export
// texts, and the save sequences that put them into a file's text. Points are design pixels at
// one decimal. A value handed over as std::nullopt was never read from the file: its save is
// refused rather than writing an empty block over the file's data.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "game/debug/text/TextEditReport.hpp"

namespace game {

using PointList = std::vector<eng::Vector2>;
using PointRows = std::vector<PointList>;
// Path tile id (column, row) -> centre, in load order.
using PathCells = std::vector<std::pair<std::pair<long long, long long>, eng::Vector2>>;

class GeometryBlocks {
public:
    // Declaration forms.
    static std::string untyped_list_opening(const std::string& name);  // const NAME = [
    static std::string typed_list_opening(const std::string& name);    // const NAME: Array[Vector2] = [
    static std::string untyped_map_opening(const std::string& name);   // const NAME = {
    static std::string point_line(const std::string& name, const eng::Vector2& v);  // const NAME: Vector2 = Vector2(..)
    static std::string point_line_key(const std::string& name);       // const NAME:

    // Typed list, one "\tVector2(x, y)," line per point, "]" alone last.
    static std::string point_list_block(const std::string& name, const PointList& points);
    // Untyped list of rows: "\t[", "\t\tVector2(..)" (a comma after all but the row's last), "\t],".
    static std::string rows_block(const std::string& name, const PointRows& rows);
    // Untyped map, tiles sorted by row then column: "\tVector2(c, r): Vector2(x, y),", "}" last.
    static std::string path_cells_block(const std::string& name, const PathCells& cells);
    // "\tVector2(x, y)," per point: the content lines of the route rule.
    static std::vector<std::string> route_lines(const PointList& points);

    // ---- build grid ----
    // The classic battlefield's four constant names; the dual-route field has its own.
    static constexpr const char* BUILD_TILE_ROWS = "BUILD_TILE_ROWS_PX";
    static constexpr const char* BUILD_PLACEMENT_ROWS = "BUILD_PLACEMENT_ROWS_PX";
    static constexpr const char* BUILD_CELL_SIZE = "BUILD_CELL_SIZE_PX";
    static constexpr const char* BUILD_PLACEMENT_OFFSET = "BUILD_PLACEMENT_OFFSET_PX";
    struct BuildGrid {
        std::string tile_rows_name = BUILD_TILE_ROWS;
        std::string placement_rows_name = BUILD_PLACEMENT_ROWS;
        std::string cell_size_name = BUILD_CELL_SIZE;
        std::string offset_name = BUILD_PLACEMENT_OFFSET;
        std::optional<PointRows> centres;
        std::optional<PointRows> placements;
        std::optional<eng::Vector2> cell_size;
        std::optional<eng::Vector2> offset;
    };
    // Rows block, empty line, rows block, empty line, size line, empty line, offset line.
    static std::string build_grid_export(const BuildGrid& g);
    // The four rewrites in order; the placement rows block goes above the cell-size line when the
    // file does not declare it yet.
    static void save_build_grid(std::string& text, const BuildGrid& g, TextEditReport& report);

    // ---- path route ----
    struct PathRoute {
        std::optional<PointList> waypoints;
        std::optional<PathCells> cells;
    };
    static std::string path_route_export(const PathRoute& r);  // route block, empty line, tile block
    static void save_path_route(std::string& text, const PathRoute& r, TextEditReport& report);

    // ---- boss routes (north, west, east) ----
    static const std::vector<std::string>& BOSS_ROUTE_NAMES();
    // Each block followed by an empty line; ends with a line feed.
    static std::string boss_routes_export(const std::vector<std::optional<PointList>>& routes);
    static void save_boss_routes(std::string& text, const std::vector<std::optional<PointList>>& routes,
                                 TextEditReport& report);

    // ---- boss build pads ----
    struct BossPads {
        std::optional<PointList> spots;
        std::optional<eng::Vector2> offset;
    };
    static std::string boss_pads_export(const BossPads& p);  // pads block, empty line, offset line
    static void save_boss_pads(std::string& text, const BossPads& p, TextEditReport& report);

    // ---- live route editors: the route rule over a declaration line ----
    static const std::vector<std::string>& DUAL_ROUTE_NAMES();  // STAGE4_ROUTE_A/B_WAYPOINT_PX
    // Route 0 into A, route 1 into B (at most two); "Ruta A" / "Ruta B" name them in the report.
    static void save_dual_routes(std::string& text, const std::vector<PointList>& routes, TextEditReport& report);
    static void save_route(std::string& text, const std::string& constant, const PointList& route,
                           TextEditReport& report);

    // Screen point -> design pixels against the battlefield rectangle (unchanged without area).
    static eng::Vector2 to_design(const eng::Vector2& p, const eng::Rect2& battle_rect, const eng::Vector2& design);
};

}  // namespace game
