/*
 * Fills a grid of cell centres from parsed constants and derives a second grid from it by adding
 * one shared offset to each centre. load sets rows, hitbox size, offset and selection; afterwards
 * each method that changes the centres or the offset ends in recompute_placements, which keeps
 * both grids in the same shape. Adding and removing start from the selected cell and leave the
 * selection on a cell that exists. Column and row numbers count from 1, and has_cell is checked
 * before they become indices.
 */
#include "game/debug/grids/BuildGridModel.hpp"

#include <optional>

#include "engine/core/ConstantsFile.hpp"
#include "game/debug/text/SourceNotation.hpp"

namespace game {

using eng::Vector2;

const GridCell BuildGridModel::NO_CELL{-1, -1};

namespace {

// Rows of points; nullopt when the value is not a list of lists of points.
std::optional<PointRows> read_rows(const eng::Variant* v) {
    // All or nothing: one entry of the wrong type rejects the whole value, so a half-read grid
    // never reaches the model. An empty outer list is still a valid result with no rows.
    if (!v || !v->is_array()) return std::nullopt;
    PointRows rows;
    for (const eng::Variant& row : v->as_array()) {
        if (!row.is_array()) return std::nullopt;
        std::vector<Vector2> pts;
        for (const eng::Variant& p : row.as_array()) {
            if (!p.is_vector2()) return std::nullopt;
            pts.push_back(p.as_vector2());
        }
        rows.push_back(std::move(pts));
    }
    return rows;
}

}  // namespace

Vector2 BuildGridModel::round(const Vector2& v) {
    return Vector2(SourceNotation::round_half_away(v.x), SourceNotation::round_half_away(v.y));
}

void BuildGridModel::load(const eng::ConstantsFile& c, const GeometryBlocks::BuildGrid& names) {
    // The rows are emptied before reading, so a failed read leaves no cells and the selection at
    // NO_CELL, unlike the size and the offset.
    build_rows.clear();
    placement_rows.clear();
    rows_read = false;
    if (auto rows = read_rows(c.find(names.tile_rows_name))) {
        rows_read = true;
        for (auto& row : *rows) {
            for (auto& p : row) p = round(p);
            build_rows.push_back(std::move(row));
        }
    }
    size_read = false;
    if (const eng::Variant* v = c.find(names.cell_size_name); v && v->is_vector2()) {
        cell_size = v->as_vector2();
        size_read = true;
    }
    offset_read = false;
    if (const eng::Variant* v = c.find(names.offset_name); v && v->is_vector2()) {
        placement_offset = v->as_vector2();
        offset_read = true;
    } else if (auto placed = read_rows(c.find(names.placement_rows_name));
               placed && !placed->empty() && !placed->front().empty() && !build_rows.empty() &&
               !build_rows.front().empty()) {
        // The fallback offset is the gap between the first placement and the first centre: (110,
        // 52) against (100, 50) gives (10, 2). It needs build_rows already filled and rounded,
        // which is why the rows are read first.
        placement_offset = round(placed->front().front() - build_rows.front().front());
        offset_read = true;
    }
    recompute_placements();
    selected = first_cell();
}

void BuildGridModel::recompute_placements() {
    // Rebuilt from nothing each time, empty rows included, so that the same row and column index
    // fits both lists.
    placement_rows.clear();
    for (const auto& row : build_rows) {
        std::vector<Vector2> out;
        out.reserve(row.size());
        for (const auto& p : row) out.push_back(round(p + placement_offset));
        placement_rows.push_back(std::move(out));
    }
}

bool BuildGridModel::has_cell(const GridCell& c) const {
    // The row is tested first because the column test indexes build_rows with it; NO_CELL fails at
    // once.
    return c.row >= 1 && c.row <= int(build_rows.size()) && c.col >= 1 && c.col <= int(build_rows[c.row - 1].size());
}

int BuildGridModel::cell_count() const {
    int n = 0;
    for (const auto& row : build_rows) n += int(row.size());
    return n;
}

Vector2 BuildGridModel::centre(const GridCell& c) const {
    return has_cell(c) ? build_rows[c.row - 1][c.col - 1] : Vector2();
}

Vector2 BuildGridModel::placement(const GridCell& c) const {
    // The second bounds test covers placement_rows being shorter than build_rows, since both lists
    // are public and can be changed without a recompute.
    if (has_cell(c) && c.row - 1 < int(placement_rows.size()) && c.col - 1 < int(placement_rows[c.row - 1].size()))
        return placement_rows[c.row - 1][c.col - 1];
    return round(placement_offset);
}

GridCell BuildGridModel::first_cell() const {
    for (size_t r = 0; r < build_rows.size(); ++r)
        if (!build_rows[r].empty()) return GridCell{1, int(r) + 1};
    return NO_CELL;
}

bool BuildGridModel::add_cell(bool after) {
    if (!has_cell(selected)) return false;
    auto& row = build_rows[selected.row - 1];
    const int i = selected.col - 1;
    const Vector2 sel = row[i];
    const bool has_next = i + 1 < int(row.size());
    const bool has_prev = i > 0;
    Vector2 step;
    // A lone cell has no neighbour to measure from, so the fixed step is used. At the end of a
    // longer row the last gap is repeated: centres at x 100 and 190 with the second selected put
    // the new one at 280.
    if (row.size() == 1)
        step = Vector2(after ? NEW_CELL_STEP : -NEW_CELL_STEP, 0);
    else if (after)
        step = has_next ? row[i + 1] - sel : sel - row[i - 1];
    else
        step = has_prev ? row[i - 1] - sel : sel - row[i + 1];
    const Vector2 fresh = round(sel + round(step));
    if (after) {
        row.insert(row.begin() + i + 1, fresh);
        // Back to 1-based: the new cell sits at index i + 1, which is column i + 2. Inserting
        // before leaves the column number as it was, but it now names the new cell.
        selected.col = i + 2;
    } else {
        row.insert(row.begin() + i, fresh);
        selected.col = i + 1;
    }
    recompute_placements();
    return true;
}

Vector2 BuildGridModel::anchor(const std::vector<Vector2>& row) {
    Vector2 sum;
    for (const auto& p : row) sum = sum + p;
    // An empty row gives (0, 0) instead of a division by zero.
    return row.empty() ? sum : sum / double(row.size());
}

bool BuildGridModel::add_row(bool below) {
    if (!has_cell(selected)) return false;
    const int r = selected.row - 1;
    const auto& row = build_rows[r];
    const bool has_next = r + 1 < int(build_rows.size()) && !build_rows[r + 1].empty();
    const bool has_prev = r > 0 && !build_rows[r - 1].empty();
    const Vector2 here = anchor(row);
    Vector2 shift;
    if (below)
        shift = has_next ? anchor(build_rows[r + 1]) - here
                : has_prev ? here - anchor(build_rows[r - 1])
                           : Vector2(0, NEW_ROW_STEP);
    else
        shift = has_prev ? anchor(build_rows[r - 1]) - here
                : has_next ? here - anchor(build_rows[r + 1])
                           : Vector2(0, -NEW_ROW_STEP);
    shift = round(shift);
    std::vector<Vector2> fresh;
    // The copy is finished before the insert below, because inserting into build_rows can
    // invalidate the reference row.
    for (const auto& p : row) fresh.push_back(round(p + shift));
    const int at = below ? r + 1 : r;
    build_rows.insert(build_rows.begin() + at, std::move(fresh));
    selected.row = at + 1;
    recompute_placements();
    return true;
}

BuildGridModel::RemoveResult BuildGridModel::remove_selected() {
    // Tested before the selection, so a grid with a single cell answers Refused even when nothing
    // is selected.
    if (cell_count() <= 1) return RemoveResult::Refused;
    if (!has_cell(selected)) return RemoveResult::NoCell;
    auto& row = build_rows[selected.row - 1];
    row.erase(row.begin() + (selected.col - 1));
    // A row that loses its last cell goes too, and the rows after it move up by one number.
    if (row.empty()) build_rows.erase(build_rows.begin() + (selected.row - 1));
    selected = first_cell();
    recompute_placements();
    return RemoveResult::Removed;
}

void BuildGridModel::move_centre(const GridCell& c, const Vector2& target) {
    if (!has_cell(c)) return;
    build_rows[c.row - 1][c.col - 1] = round(target);
    recompute_placements();
}

void BuildGridModel::move_placements(const GridCell& c, const Vector2& target) {
    if (!has_cell(c)) return;
    // The target is turned into an offset: centre (100, 50) dragged to (112, 55) gives (12, 5),
    // which then applies to every cell.
    placement_offset = round(round(target) - centre(c));
    recompute_placements();
}

void BuildGridModel::set_offset(const Vector2& v) {
    placement_offset = round(v);
    recompute_placements();
}

// Stored without rounding, and no recompute is needed because placements do not depend on the
// size.
void BuildGridModel::set_cell_size(const Vector2& v) { cell_size = v; }

}  // namespace game
