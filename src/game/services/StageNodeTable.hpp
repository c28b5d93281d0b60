// StageNodeTable: the stage map's authored node table (NODE_SPECS and NODE_COLORS of
// data/constants/MapManager.consts) as every reader takes it: the map widget, the run state's
// progress limit and the developer battle seeding. A file that is empty, unreadable or holds no
// usable node row gives the built-in copy of the shipped table (one log line per read of the
// file), so a damaged data file never gives a map without nodes. Static operations only.
#pragma once

#include <string>

#include "engine/core/Variant.hpp"

namespace game {

class StageNodeTable {
public:

    // NODE_SPECS as written: the file's when it has a record with an integer id, else the
    // built-in rows. Re-read after the file is reloaded.
    static const eng::Variant& node_specs();
    // NODE_COLORS as written: the file's when it is a record, else the built-in one.
    static const eng::Variant& node_colors();
    // Rows of node_specs() that count towards progress (records with an integer id, all but the
    // shop): 13 for the shipped table.
    static int progress_node_count();
    // Whether the last read fell back to the built-in table.
    static bool uses_builtin_specs();

    // The built-in copy of the shipped constants file (the same declarations, comments left out).
    static const char* builtin_text();
};

}  // namespace game
