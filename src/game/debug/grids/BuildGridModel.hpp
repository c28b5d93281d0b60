// BuildGridModel: the build grid editor's values and rules without any drawing: cell centres by
// rows, the placement points derived from them, the hitbox size and the global placement
// offset, the selected cell, and the load, add, remove and drag rules. Design pixels; cells are
// named (column, row) from 1 in the order of the rows constant, as the battle names them.
#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "game/debug/text/GeometryBlocks.hpp"
#include "game/entities/BattleLayoutData.hpp"

namespace eng {
class ConstantsFile;
}

namespace game {

struct GridCell {
    int col = -1;
    int row = -1;
    bool operator==(const GridCell& o) const { return col == o.col && row == o.row; }
    bool operator!=(const GridCell& o) const { return !(*this == o); }
};

class BuildGridModel {
public:
    static constexpr double NEW_CELL_STEP = 96.0;  // DEFAULT_NEW_CELL_DELTA (96, 0)
    static constexpr double NEW_ROW_STEP = 84.0;   // DEFAULT_NEW_ROW_DELTA (0, 84)
    static const GridCell NO_CELL;

    PointRows build_rows;
    PointRows placement_rows;
    eng::Vector2 cell_size{82, 76};
    eng::Vector2 placement_offset{10, 2};
    GridCell selected{1, 1};

    // Whether the last load found each value in the file (the offset also counts when it came
    // from the placement rows). A value not found is never written back.
    bool rows_read = false;
    bool size_read = false;
    bool offset_read = false;

    // Takes the four constants; missing ones keep the previous size and offset.
    void load(const eng::ConstantsFile& c, const GeometryBlocks::BuildGrid& names);
    void recompute_placements();

    static eng::Vector2 round(const eng::Vector2& v);
    bool has_cell(const GridCell& c) const;
    int cell_count() const;
    eng::Vector2 centre(const GridCell& c) const;     // (0, 0) for no cell
    eng::Vector2 placement(const GridCell& c) const;  // round(offset) for no cell
    GridCell first_cell() const;                      // (1, r) of the first non-empty row

    // A cell before (false) or after (true) the selected one; false when nothing changed.
    bool add_cell(bool after);
    // A row above (false) or below (true) the selected one.
    bool add_row(bool below);
    enum class RemoveResult { Removed, Refused, NoCell };
    // Refused while the grid holds one cell or none.
    RemoveResult remove_selected();

    void move_centre(const GridCell& c, const eng::Vector2& design_target);
    // Moves every placement point together so the dragged cell's point lands on the target.
    void move_placements(const GridCell& c, const eng::Vector2& design_target);
    void set_offset(const eng::Vector2& v);
    void set_cell_size(const eng::Vector2& v);

private:
    static eng::Vector2 anchor(const std::vector<eng::Vector2>& row);
};

}  // namespace game
