// CombatManager: battle layouts, routes, build and path cells, design-to-screen mapping,
// tap picking and the rebuild on a screen-size change.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/CombatHooks.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Rect2;
using eng::Variant;
using eng::Vector2;

namespace {

// Used only when the constants file lacks the classic block itself.
constexpr Vector2 kFallbackCellSize{81.0, 70.0};
constexpr Vector2 kFallbackPlacementOffset{-2.0, 19.0};

// Both the readers and reload_layout_constants go through this one object, which is why a reload
// reaches later calls of get_layout_data.
eng::ConstantsFile& layout_constants() { return eng::ConstantsFile::get(CombatManager::CONSTANTS_PATH); }

// No value means the constant is absent or not an array; an array without points gives an empty
// list. The difference matters, since only a missing value is replaced by the classic one. Entries
// that are not points are skipped, and later ones move up.
std::optional<WorldRoute> read_points(const Variant* v) {
    if (!v || !v->is_array()) return std::nullopt;
    WorldRoute out;
    for (const Variant& p : v->as_array())
        if (p.is_vector2()) out.push_back(p.as_vector2());
    return out;
}

std::optional<PointRows> read_rows(const Variant* v) {
    if (!v || !v->is_array()) return std::nullopt;
    PointRows rows;
    for (const Variant& row : v->as_array()) {
        // A row that is not an array is left out, which shifts the rows after it and thereby their
        // cell ids. An empty row stays and keeps its number.
        if (auto pts = read_points(&row)) rows.push_back(std::move(*pts));
    }
    return rows;
}

// Keys are integer points, Vector2(c, r); an [c, r] pair is taken as well.
std::optional<CellMap<Vector2>> read_cells(const Variant* v) {
    if (!v || !v->is_dict()) return std::nullopt;
    CellMap<Vector2> cells;
    for (const auto& [key, value] : v->as_dict()) {
        if (!value.is_vector2()) continue;
        std::optional<CellId> id;
        if (key.is_vector2()) {
            Vector2 k = key.as_vector2();
            // Rounded, not truncated, so a key stored as 2.9999 still becomes column 3.
            id = CellId(static_cast<int>(std::lround(k.x)), static_cast<int>(std::lround(k.y)));
        } else if (key.is_array() && key.as_array().size() == 2) {
            id = CellId(key.as_array()[0].as_int32(), key.as_array()[1].as_int32());
        }
        if (id) cells.set(*id, value.as_vector2());
    }
    return cells;
}

std::optional<Vector2> read_point(const Variant* v) {
    if (!v || !v->is_vector2()) return std::nullopt;
    return v->as_vector2();
}

// The prefix selects the family of constants: an empty one reads WAYPOINT_PX, "STAGE4_" reads
// STAGE4_ROUTE_A_WAYPOINT_PX and its siblings. What is absent stays unset, so the caller can tell
// it from an empty table and fill it in.
BattleLayoutData read_layout(const eng::ConstantsFile& c, const char* prefix, bool two_routes) {
    auto name = [prefix](const char* n) { return std::string(prefix) + n; };
    BattleLayoutData d;
    d.design_size = CombatManager::DEFAULT_BATTLE_DESIGN_SIZE;
    if (two_routes) {
        std::vector<WorldRoute> routes;
        // One route is enough. If only B is present it becomes route 0, and if both are absent
        // routes_px stays unset so that the classic route can take over.
        for (const char* r : {"ROUTE_A_WAYPOINT_PX", "ROUTE_B_WAYPOINT_PX"})
            if (auto pts = read_points(c.find(name(r)))) routes.push_back(std::move(*pts));
        if (!routes.empty()) d.routes_px = std::move(routes);
    } else if (auto pts = read_points(c.find(name("WAYPOINT_PX")))) {
        d.routes_px = std::vector<WorldRoute>{std::move(*pts)};
    }
    d.path_cell_centers_px = read_cells(c.find(name("PATH_CELL_CENTERS_PX")));
    d.build_tile_rows_px = read_rows(c.find(name("BUILD_TILE_ROWS_PX")));
    d.build_placement_rows_px = read_rows(c.find(name("BUILD_PLACEMENT_ROWS_PX")));
    d.build_cell_size_px = read_point(c.find(name("BUILD_CELL_SIZE_PX")));
    d.build_placement_offset_px = read_point(c.find(name("BUILD_PLACEMENT_OFFSET_PX")));
    return d;
}

// Fills only a field without a value; a table that is present but empty is kept as it is.
template <class T>
void fill_missing(std::optional<T>& field, const std::optional<T>& fallback) {
    if (!field) field = fallback;
}

bool approx_equal(const Vector2& a, const Vector2& b) {
    return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4;
}

}  // namespace

// ---------------------------------------------------------------- layout tables

BattleLayoutData CombatManager::get_layout_data(const std::string& layout_id) {
    eng::ConstantsFile& c = layout_constants();
    BattleLayoutData classic = read_layout(c, "", false);
    // The built-in sizes go into the classic data first, so the dual layout inherits them through
    // fill_missing and both results end up with a cell size and an offset.
    if (!classic.build_cell_size_px) classic.build_cell_size_px = kFallbackCellSize;
    if (!classic.build_placement_offset_px) classic.build_placement_offset_px = kFallbackPlacementOffset;
    // Any id other than the dual one gets the classic tables, so an unknown id still yields a
    // layout.
    if (layout_id != LAYOUT_DUAL_ROUTE) return classic;

    BattleLayoutData dual = read_layout(c, "STAGE4_", true);
    fill_missing(dual.routes_px, classic.routes_px);
    fill_missing(dual.path_cell_centers_px, classic.path_cell_centers_px);
    fill_missing(dual.build_tile_rows_px, classic.build_tile_rows_px);
    fill_missing(dual.build_placement_rows_px, classic.build_placement_rows_px);
    fill_missing(dual.build_cell_size_px, classic.build_cell_size_px);
    fill_missing(dual.build_placement_offset_px, classic.build_placement_offset_px);
    return dual;
}

// Refreshes the constants only. current_layout_data is a copy made by apply_layout and keeps its
// old values until that is called again.
eng::Error CombatManager::reload_layout_constants() { return layout_constants().reload(); }

// ---------------------------------------------------------------- layout choice

void CombatManager::setup_battle_layout() {
    RunState* rs = _run_state();
    GameData* gd = _game_data();
    // Without a run state this is battle 1 of world 1; without game data the layout is the classic
    // one and there is no texture.
    const int battle = rs ? rs->get_current_battle_number() : 1;
    const int world = rs ? rs->world : 1;
    apply_layout(gd ? gd->get_battle_layout_id(world, battle) : std::string(LAYOUT_CLASSIC));
    load_battle_texture(gd ? gd->get_battle_texture_path(world, battle) : std::string());
}

void CombatManager::apply_layout(const std::string& layout_id) {
    current_layout_id = layout_id;
    current_layout_data = get_layout_data(layout_id);
    Vector2 size = current_layout_data.design_size.value_or(DEFAULT_BATTLE_DESIGN_SIZE);
    // design_to_screen divides by this size, so one with a zero or negative side is replaced by
    // the default. It must be set before the rebuild below, which maps every point through it.
    current_design_size = (size.x > 0 && size.y > 0) ? size : DEFAULT_BATTLE_DESIGN_SIZE;
    rebuild_battle_layout();
}

void CombatManager::load_battle_texture(const std::string& path) {
    // Dropped first, so that an empty path or a failed load leaves no texture instead of the one
    // from the battle before. Placeholders and images without size count as failed.
    current_battle_texture.reset();
    if (path.empty()) return;
    eng::TextureRef tex = eng::TextureCache::try_load(path);
    if (tex && !tex->is_placeholder() && tex->width() > 0 && tex->height() > 0) current_battle_texture = tex;
}

// ---------------------------------------------------------------- mapping

Rect2 CombatManager::get_battle_rect() const {
    const Vector2 visible = get_tree() ? get_tree()->get_viewport_size() : BATTLE_DESIGN_SIZE;
    // Fitted, not covered: a cover frame crops a quarter of the field's height on 16:9 and wider
    // phones, hiding route entries under the top bar and road under the mage cards.
    const Rect2 frame = DisplayProfile::kept_frame_for(visible, BATTLE_DESIGN_SIZE, BATTLE_KEPT_SIZE,
                                                       BATTLE_MIN_SCALE, BATTLE_MAX_SCALE);
    // A battle_area with positive size decides the rectangle, and the fit below is then skipped.
    if (battle_hud_layout) {
        const Rect2 area = battle_hud_layout->get_rect("battle_area");
        if (area.size.x > 0 && area.size.y > 0)
            return DisplayProfile::get_scaled_rect_in_frame(area, frame, BATTLE_DESIGN_SIZE);
    }
    // No usable HUD layout: fit the design canvas into the frame, whole pixels.
    const Vector2 design = current_design_size;
    if (design.x <= 0 || design.y <= 0) return frame;
    const double aspect = design.x / design.y;
    // Takes the full width first and shrinks to the height if that is too tall. A 1000x500 design
    // in an 800x300 frame gives 800x400, which is over 300, so it becomes 600x300 and is centred
    // 100 in from the left.
    double w = frame.size.x;
    double h = w / aspect;
    if (h > frame.size.y) {
        h = frame.size.y;
        w = h * aspect;
    }
    const double x = frame.position.x + (frame.size.x - w) / 2.0;
    const double y = frame.position.y + (frame.size.y - h) / 2.0;
    return Rect2(std::floor(x), std::floor(y), std::floor(w), std::floor(h));
}

Vector2 CombatManager::design_to_screen(const Vector2& p) const { return design_to_screen(p, get_battle_rect()); }

// Scales each axis by its own ratio. With a 1000x500 design and a 600x300 rectangle at (100, 0),
// the point (100, 50) lands on (160, 30). This overload lets a rebuild map all points through one
// rectangle without computing it for each.
Vector2 CombatManager::design_to_screen(const Vector2& p, const Rect2& rect) const {
    const Vector2 d = current_design_size;
    if (d.x <= 0 || d.y <= 0) return rect.position + p;
    return Vector2(rect.position.x + p.x / d.x * rect.size.x, rect.position.y + p.y / d.y * rect.size.y);
}

// ---------------------------------------------------------------- rebuild

void CombatManager::rebuild_battle_layout() {
    // Nothing to build until apply_layout has stored a layout, for instance when a resize comes
    // early.
    if (current_layout_data.empty()) return;
    const BattleLayoutData classic = get_layout_data(LAYOUT_CLASSIC);
    const Rect2 rect = get_battle_rect();
    // Cells come before routes: the route step compares path cell ids with build_tiles and would
    // otherwise test against the tiles of the previous build.
    build_cells_from_layout(classic, rect);
    build_routes_from_layout(classic, rect);
}

void CombatManager::build_cells_from_layout(const BattleLayoutData& classic, const Rect2& rect) {
    const BattleLayoutData& layout = current_layout_data;
    const PointRows tile_rows = layout.build_tile_rows_px.value_or(classic.build_tile_rows_px.value_or(PointRows{}));
    const PointRows placement_rows = layout.build_placement_rows_px.value_or(tile_rows);
    const Vector2 cell_size = layout.build_cell_size_px.value_or(classic.build_cell_size_px.value_or(kFallbackCellSize));
    const Vector2 offset =
        layout.build_placement_offset_px.value_or(classic.build_placement_offset_px.value_or(kFallbackPlacementOffset));
    const Vector2 d = current_design_size;
    // The tap box is scaled like the points. An 81x70 cell of a 1000x500 design becomes 48.6x42 in
    // a 600x300 rectangle.
    const Vector2 box = (d.x > 0 && d.y > 0) ? Vector2(cell_size.x / d.x * rect.size.x, cell_size.y / d.y * rect.size.y)
                                             : cell_size;

    build_tiles.clear();
    build_cell_centers.clear();
    for (size_t r = 0; r < tile_rows.size(); ++r) {
        for (size_t c = 0; c < tile_rows[r].size(); ++c) {
            // Ids are (column, row) counted from one, so tile_rows[0][2] is cell (3, 1).
            const CellId cell(static_cast<int>(c) + 1, static_cast<int>(r) + 1);
            const Vector2 centre = tile_rows[r][c];
            const bool placed = r < placement_rows.size() && c < placement_rows[r].size();
            // The stand point comes from the placement table where that has an entry, and only
            // beyond its end from the centre plus the offset. The tap box stays around the tile
            // centre either way, so the two points can differ.
            const Vector2 stand = placed ? placement_rows[r][c] : centre + offset;
            const Vector2 centre_screen = design_to_screen(centre, rect);
            const Vector2 stand_screen = design_to_screen(stand, rect);
            auto tile = std::make_shared<BuildTile>(cell, stand_screen, Rect2(centre_screen - box * 0.5, box), true);
            // A rebuild during a battle keeps occupied cells occupied.
            if (const auto* mage = grid.find(cell); mage && mage->valid()) tile->build_tower(mage->get());
            build_tiles.set(cell, tile);
            // Stores the stand point, not the tile centre. cell_to_world returns it, and mages are
            // put there after a resize.
            build_cell_centers.set(cell, stand_screen);
        }
    }
}

void CombatManager::build_routes_from_layout(const BattleLayoutData& classic, const Rect2& rect) {
    const BattleLayoutData& layout = current_layout_data;
    const std::vector<WorldRoute> routes =
        layout.routes_px.value_or(classic.routes_px.value_or(std::vector<WorldRoute>{}));
    path_routes.clear();
    for (const WorldRoute& route : routes) {
        // Empty routes are left out, so each stored route has a first point, which path_points and
        // the spawn gap rely on. Route indexes count only the kept ones.
        if (route.empty()) continue;
        WorldRoute screen;
        screen.reserve(route.size());
        for (const Vector2& p : route) screen.push_back(design_to_screen(p, rect));
        path_routes.push_back(std::move(screen));
    }
    path_points = path_routes.empty() ? WorldRoute{} : path_routes.front();

    // A path cell keyed like a build cell would make a tap on the path place on that build
    // cell and let the grid hold two mages under one key; such a path cell gets a free id
    // below the board (same column, negative row), the same one at every rebuild.
    const CellMap<Vector2> cells =
        layout.path_cell_centers_px.value_or(classic.path_cell_centers_px.value_or(CellMap<Vector2>{}));
    path_cell_centers.clear();
    path_cell_table_ids_.clear();
    for (const auto& [table_id, centre] : cells) {
        CellId id = table_id;
        if (build_tiles.has(id)) {
            // A path cell (3, 2) that meets a build cell becomes (3, -3), and (3, -4) if that is
            // taken too. The + 1 sends row 0 to -1, as plain negation would leave it on the same
            // id. The search also avoids the ids of the path table itself, including those not yet
            // handled.
            id = CellId(table_id.x, -(table_id.y + 1));
            while (build_tiles.has(id) || cells.has(id) || path_cell_centers.has(id) || id == INVALID_CELL) --id.y;
            path_cell_table_ids_.set(id, table_id);
        }
        path_cell_centers.set(id, design_to_screen(centre, rect));
    }
}

// Undoes the renaming for callers that need the id used in the layout table: (3, -3) from the case
// above gives (3, 2) again. A path cell that kept its id returns itself, and a cell that is no
// path cell returns INVALID_CELL.
CellId CombatManager::get_path_cell_table_id(const CellId& cell) const {
    if (!path_cell_centers.has(cell)) return INVALID_CELL;
    const CellId* table = path_cell_table_ids_.find(cell);
    return table ? *table : cell;
}

// ---------------------------------------------------------------- queries

WorldRoute CombatManager::get_path_route(int route_index) const {
    if (path_routes.empty()) return {};
    const int last = static_cast<int>(path_routes.size()) - 1;
    // An index out of range is clamped, not refused: with two routes, 5 gives route 1 and -1 gives
    // route 0. An enemy whose route vanished from a shorter table thus still gets a path.
    return path_routes[static_cast<size_t>(std::clamp(route_index, 0, last))];
}

BuildTileRef CombatManager::get_build_tile(const CellId& cell) const {
    const BuildTileRef* t = build_tiles.find(cell);
    return t ? *t : nullptr;
}

// Looks in three steps: a tile containing the point, then the nearest tile within the snap
// distance, then the nearest path cell. Build cells thus win over a path cell even if that one is
// closer. INVALID_CELL means nothing was near enough.
CellId CombatManager::cell_from_position(const Vector2& point) const {
    const BuildTile* nearest = nullptr;
    double nearest_dist = std::numeric_limits<double>::infinity();
    for (const auto& [cell, tile] : build_tiles) {
        if (!tile) continue;
        if (tile->contains_point(point)) return cell;
        const double dist = tile->world_position.distance_to(point);
        if (dist < nearest_dist) {
            nearest_dist = dist;
            nearest = tile.get();
        }
    }
    if (nearest && nearest_dist <= BUILD_SNAP_DISTANCE) return nearest->cell;

    CellId best = INVALID_CELL;
    // Starting at the radius makes this both the limit and the best distance so far. A point
    // exactly at the radius is not picked, whereas the snap test above includes its limit.
    double best_dist = PATH_PICK_RADIUS;
    for (const auto& [cell, centre] : path_cell_centers) {
        const double dist = centre.distance_to(point);
        if (dist < best_dist) {
            best_dist = dist;
            best = cell;
        }
    }
    return best;
}

Vector2 CombatManager::cell_to_world(const CellId& cell) const {
    if (const Vector2* p = build_cell_centers.find(cell)) return *p;
    if (const Vector2* p = path_cell_centers.find(cell)) return *p;
    // For a cell in neither table, the position comes from a plain COLS by ROWS board centred in
    // the battle rectangle, with cell (0, 0) half a cell inside its top left corner.
    const Rect2 rect = get_battle_rect();
    const Vector2 origin = rect.position + (rect.size - Vector2(COLS * CELL_SIZE, ROWS * CELL_SIZE)) / 2.0;
    return Vector2(origin.x + cell.x * CELL_SIZE + CELL_SIZE / 2.0, origin.y + cell.y * CELL_SIZE + CELL_SIZE / 2.0);
}

// ---------------------------------------------------------------- routes replaced and resize

void CombatManager::set_debug_path_routes(const std::vector<WorldRoute>& routes, bool update_existing) {
    // The points are taken as screen positions, with no mapping from design space, and last only
    // until the next rebuild, which fills path_routes from the layout again. Path cells are not
    // touched.
    path_routes.clear();
    for (const WorldRoute& r : routes)
        if (!r.empty()) path_routes.push_back(r);
    path_points = path_routes.empty() ? WorldRoute{} : path_routes.front();
    if (update_existing) repath_enemies();
}

void CombatManager::repath_enemies() {
    if (!enemy_container) return;
    for (const auto& child : enemy_container->get_children()) {
        auto* follower = dynamic_cast<RouteFollower*>(child.get());
        if (!follower) continue;
        // The enemy keeps its route index and gets that route's current points. Its depth is
        // sorted again afterwards because the new path may have moved it.
        follower->set_debug_path(get_path_route(follower->get_route_index()), true);
        if (auto* sortable = dynamic_cast<DepthSortable*>(child.get())) sortable->sync_depth_sort();
    }
}

// Needs the rebuild to have run first, since cell_to_world reads the tables it fills. References
// to mages that no longer exist are skipped.
void CombatManager::reposition_after_rebuild() {
    for (auto& [cell, mage_ref] : grid) {
        eng::Node2D* mage = mage_ref.valid() ? mage_ref.get() : nullptr;
        if (!mage) continue;
        mage->set_position(cell_to_world(cell));
        if (auto* sortable = dynamic_cast<DepthSortable*>(mage)) sortable->sync_depth_sort();
    }
    reposition_drops();
    repath_enemies();
}

void CombatManager::_notification_resized() {
    if (!get_tree()) return;
    const Vector2 size = get_tree()->get_viewport_size();
    // A notification without a real change of size stops here, which spares the rebuild and leaves
    // debug routes in place.
    if (approx_equal(size, last_viewport_size_)) return;
    last_viewport_size_ = size;
    rebuild_battle_layout();
    reposition_after_rebuild();
}

}  // namespace game
