/*
 * Builds the boss arena's geometry by starting from compiled-in points and replacing each part
 * that the constants file supplies in usable form. Every constant is judged on its own, so one bad
 * list leaves the others loaded from the file. Row grouping is independent of loading: it works on
 * whichever points it is given and keeps no state between calls.
 */
#include "game/scenes/BossArenaGeometry.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"

namespace game {

using eng::Vector2;

namespace {

const WorldRoute DEFAULT_NORTH{{858, 144}, {832, 213}, {793, 262}, {723, 310}, {770, 374},
                               {839, 441}, {741, 534}, {733, 599}, {840, 688}, {768, 928}};
const WorldRoute DEFAULT_WEST{{246, 229}, {345, 309}, {376, 379}, {351, 508}, {322, 663},
                              {292, 762}, {354, 819}, {486, 828}, {670, 848}, {768, 928}};
const WorldRoute DEFAULT_EAST{{1218, 219}, {1192, 278}, {1212, 387}, {1237, 518}, {1255, 657},
                              {1271, 756}, {1237, 813}, {854, 819}, {768, 928}};
const std::vector<Vector2> DEFAULT_SPOTS{
    {469, 308}, {586, 302}, {986, 313},  {1106, 312}, {462, 386}, {586, 384}, {989, 391},  {1113, 389},
    {448, 471}, {568, 467}, {993, 465},  {1120, 469}, {435, 551}, {561, 554}, {994, 549},  {1130, 551},
    {419, 638}, {554, 639}, {1002, 633}, {1139, 649}, {407, 732}, {545, 723}, {1008, 728}, {1144, 739}};

bool finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The points of a list constant, or false when it is not a list of finite points.
bool read_points(const eng::ConstantsFile& file, const char* name, std::vector<Vector2>& out) {
    const eng::Variant* v = file.find(name);
    if (!v || !v->is_array()) return false;
    std::vector<Vector2> points;
    for (const eng::Variant& p : v->as_array()) {
        if (!p.is_vector2() || !finite(p.as_vector2())) return false;
        points.push_back(p.as_vector2());
    }
    // The caller's vector is written only after the whole list has passed, so a bad point in the
    // middle leaves it untouched. An empty array also passes: load refuses it for a route through
    // its size test but accepts it as a list of build spots.
    out = std::move(points);
    return true;
}

}  // namespace

BossArenaGeometry BossArenaGeometry::defaults() {
    BossArenaGeometry g;
    g.routes = {DEFAULT_NORTH, DEFAULT_WEST, DEFAULT_EAST};
    g.build_spots = DEFAULT_SPOTS;
    return g;
}

BossArenaGeometry BossArenaGeometry::load(const std::string& path) {
    BossArenaGeometry g = defaults();
    const eng::ConstantsFile& file = eng::ConstantsFile::get(path);
    auto fallback = [&path](const char* name) {
        eng::log_error(std::string("[BossArena] ") + name + " no se pudo leer de " + path +
                       "; se usan los valores de la arena.");
    };
    const char* route_names[3] = {NORTH_ROUTE, WEST_ROUTE, EAST_ROUTE};
    // The index ties the names to g.routes, so both must stay in north, west, east order.
    for (int i = 0; i < 3; ++i) {
        std::vector<Vector2> pts;
        // A route needs an entry and an exit.
        if (read_points(file, route_names[i], pts) && pts.size() >= 2)
            g.routes[size_t(i)] = std::move(pts);
        else
            fallback(route_names[i]);
    }
    std::vector<Vector2> spots;
    if (read_points(file, BUILD_SPOTS, spots))
        g.build_spots = std::move(spots);
    else
        fallback(BUILD_SPOTS);
    const eng::Variant* off = file.find(PLACEMENT_OFFSET);
    if (off && off->is_vector2() && finite(off->as_vector2()))
        g.placement_offset = off->as_vector2();
    else
        fallback(PLACEMENT_OFFSET);
    return g;
}

PointRows BossArenaGeometry::group_rows(const std::vector<Vector2>& points, double tolerance) {
    std::vector<Vector2> sorted = points;
    // A strict weak order, unlike "by x when close in y": the rows are found by the walk below.
    std::sort(sorted.begin(), sorted.end(), [](const Vector2& a, const Vector2& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    PointRows rows;
    std::vector<Vector2> row;
    double h = 0.0;
    // With the default tolerance of 36.45, the top default spots at y 302, 308, 312 and 313 move h
    // through 302, 305, 308.5 and 310.75. The next y, 384, is 73.25 away and opens a new row.
    // Halving gives the latest spot the most weight, so h is not the plain mean of the row.
    for (const Vector2& p : sorted) {
        if (row.empty() || std::abs(p.y - h) <= tolerance) {
            h = row.empty() ? p.y : (h + p.y) / 2.0;
            row.push_back(p);
            continue;
        }
        rows.push_back(std::move(row));
        row = {p};
        h = p.y;
    }
    // A row is stored only when the next one opens, so the last one is added here. Empty input
    // gives no rows.
    if (!row.empty()) rows.push_back(std::move(row));
    for (auto& r : rows) std::stable_sort(r.begin(), r.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
    return rows;
}

}  // namespace game
