// BattleLayoutData: one battlefield in design pixels (routes, path cells, build cells). Every
// field may be absent; the battle controller then takes the classic layout's table for it.
// The battle controller builds it from its constants file; the boss arena supplies its own.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "game/entities/CellId.hpp"

namespace game {

// An ordered list of points, entry first and exit last (design or screen pixels by context).
using WorldRoute = std::vector<eng::Vector2>;
using PointRows = std::vector<std::vector<eng::Vector2>>;

struct BattleLayoutData {
    std::optional<eng::Vector2> design_size;
    std::optional<std::vector<WorldRoute>> routes_px;
    std::optional<CellMap<eng::Vector2>> path_cell_centers_px;
    // Tap-box centre of each build cell, row by row.
    std::optional<PointRows> build_tile_rows_px;
    // Where the mage of each build cell stands; same shape as the tile rows.
    std::optional<PointRows> build_placement_rows_px;
    std::optional<eng::Vector2> build_cell_size_px;
    // Stand point minus tap-box centre, for cells the placement rows do not cover.
    std::optional<eng::Vector2> build_placement_offset_px;

    bool empty() const {
        return !design_size && !routes_px && !path_cell_centers_px && !build_tile_rows_px &&
               !build_placement_rows_px && !build_cell_size_px && !build_placement_offset_px;
    }
};

}  // namespace game
