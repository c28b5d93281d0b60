// BossArenaGeometry: the boss arena's routes, build spots and mage offset in design pixels,
// read from data/constants/BossArena.consts (the blocks the boss route and pad editors rewrite),
// and the grouping of build spots into rows that the battle controller numbers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "game/entities/BattleLayoutData.hpp"
#include "game/services/ConstantsFiles.hpp"

namespace game {

class BossArenaGeometry {
public:
    static constexpr const char* CONSTANTS_PATH = ConstantsFiles::BOSS_ARENA;
    static constexpr const char* NORTH_ROUTE = "BOSS_NORTH_ROUTE_PX";
    static constexpr const char* WEST_ROUTE = "BOSS_WEST_ROUTE_PX";
    static constexpr const char* EAST_ROUTE = "BOSS_EAST_ROUTE_PX";
    static constexpr const char* BUILD_SPOTS = "BOSS_BUILD_SPOTS_PX";
    static constexpr const char* PLACEMENT_OFFSET = "BOSS_BUILD_PLACEMENT_OFFSET_PX";
    // 0.45 x the pad step's height (81 px): spots this close in y share a row.
    static constexpr double ROW_TOLERANCE_PX = 0.45 * 81.0;

    // North, west, east.
    std::vector<WorldRoute> routes;
    std::vector<eng::Vector2> build_spots;
    eng::Vector2 placement_offset{2.0, 16.0};

    // The arena's own values, used for every constant the file does not give.
    static BossArenaGeometry defaults();
    // The constants file through the shared cache; a constant that is missing, of another
    // type or holds a value that is not a point keeps its default with one log line.
    static BossArenaGeometry load(const std::string& path = CONSTANTS_PATH);

    // Rows top to bottom, each left to right: sorted by y then x, a spot joins the current row
    // while |y - h| <= tolerance (h the row's running height), every row then sorted by x.
    static PointRows group_rows(const std::vector<eng::Vector2>& points, double tolerance = ROW_TOLERANCE_PX);
};

}  // namespace game
