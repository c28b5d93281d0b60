/*
 * Serves the stage map's node rows and colours from the constants file, or from a built-in text
 * parsed the same way when the file's are unusable. The accessors for specs, colours, count and
 * fallback flag go through table(), which keeps one shared cache and rebuilds it when the file's
 * revision changes. Specs and colours fall back separately, so file rows can be paired with
 * built-in colours.
 */
#include "game/services/StageNodeTable.hpp"

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "game/services/ConstantsFiles.hpp"

namespace game {

using eng::Variant;

namespace {

// The shipped data/constants/MapManager.consts, declaration for declaration (comments left out).
const char* const BUILTIN = R"consts(const NODE_SPECS: Array = [
	{
		"id": 0,
		"type": "combat",
		"label": "Inicio",
		"marker_color": Color(0.969, 0.969, 0.969, 1),
		"map_pos_px": Vector2(560, 683),
		"node_size_px": 66,
		"connections": [1],
	},
	{
		"id": 1,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(336, 602),
		"node_size_px": 66,
		"connections": [4],
	},
	{
		"id": 2,
		"type": "event",
		"label": "Evento",
		"marker_color": Color(0.847, 0.69, 0.306, 1),
		"map_pos_px": Vector2(816, 742),
		"node_size_px": 66,
		"connections": [10],
	},
	{
		"id": 3,
		"type": "shop",
		"label": "Tienda",
		"marker_color": Color(0.216, 0.467, 0.651, 1),
		"map_pos_px": Vector2(1028, 759),
		"node_size_px": 66,
		"starts_available": true,
		"connections": [11],
	},
	{
		"id": 4,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(135, 509),
		"node_size_px": 66,
		"connections": [5],
	},
	{
		"id": 5,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(213, 313),
		"node_size_px": 66,
		"connections": [6],
	},
	{
		"id": 6,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(385, 251),
		"node_size_px": 66,
		"connections": [7],
	},
	{
		"id": 7,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(565, 315),
		"node_size_px": 66,
		"connections": [8],
	},
	{
		"id": 8,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(707, 413),
		"node_size_px": 66,
		"connections": [2, 9],
	},
	{
		"id": 9,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(894, 466),
		"node_size_px": 66,
		"connections": [10],
	},
	{
		"id": 10,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(1051, 553),
		"node_size_px": 66,
		"connections": [3, 11],
	},
	{
		"id": 11,
		"type": "combat",
		"label": "Batalla",
		"marker_color": Color(0.824, 0.29, 0.812, 1),
		"map_pos_px": Vector2(1216, 479),
		"node_size_px": 66,
		"requires": [10],
		"connections": [12, 13],
	},
	{
		"id": 12,
		"type": "elite",
		"label": "Elite",
		"marker_color": Color(0.055, 0.067, 0.094, 1),
		"map_pos_px": Vector2(1377, 397),
		"node_size_px": 66,
		"requires": [11],
		"connections": [13],
	},
	{
		"id": 13,
		"type": "boss",
		"label": "Jefe final",
		"marker_color": Color(0.388, 0.847, 0.357, 1),
		"map_pos_px": Vector2(1200, 235),
		"node_size_px": 66,
		"requires": [11, 12],
		"connections": [],
	},
]

const NODE_COLORS: Dictionary = { "combat": Color(0.365, 0.608, 0.91, 1), "elite": Color(0.894, 0.431, 0.337, 1), "treasure": Color(0.898, 0.745, 0.369, 1), "event": Color(0.588, 0.502, 0.918, 1), "shop": Color(0.38, 0.792, 0.569, 1), "boss": Color(1, 0.557, 0.353, 1) }
const DEFAULT_NODE_SIZE_PX: float = 66.0
)consts";

// One dictionary row with an integer id is enough to accept the whole list. Malformed rows beside
// it stay in the table, so readers still have to check each row.
bool has_usable_row(const Variant& specs) {
    for (const Variant& row : specs.as_array())
        if (row.is_dict() && row.get("id").is_int()) return true;
    return false;
}

struct Table {
    // The all-ones start value stands for nothing read yet, so the first call to table() loads
    // instead of returning an empty cache.
    uint64_t revision = ~uint64_t(0);
    Variant specs;
    Variant colors;
    // Tells about the rows only; falling back for the colours alone leaves it false.
    bool builtin_specs = false;
    int progress_count = 0;
};

// Parsed on first use and kept for the rest of the run, so a healthy constants file never costs
// this second parse.
const eng::ConstantsFile& builtin_file() {
    static const eng::ConstantsFile file = [] {
        eng::ConstantsFile f;
        f.parse(BUILTIN, "<built-in MapManager.consts>");
        return f;
    }();
    return file;
}

// Returns the same static object each time. A call after a reload replaces its contents, so a
// reference taken from node_specs() or node_colors() then shows the new table, and references to
// rows inside it should not be kept across calls.
const Table& table() {
    static Table t;
    eng::ConstantsFile& file = eng::ConstantsFile::get(ConstantsFiles::MAP_MANAGER);
    if (t.revision == file.revision()) return t;
    // Stored before the contents are judged, so a bad file is logged once for its revision and not
    // on every call.
    t.revision = file.revision();
    t.specs = file.get_value("NODE_SPECS");
    t.colors = file.get_value("NODE_COLORS");
    t.builtin_specs = !has_usable_row(t.specs);
    // Only the type is tested: an empty NODE_COLORS dictionary is accepted as it is.
    const bool builtin_colors = !t.colors.is_dict();
    if (t.builtin_specs) t.specs = builtin_file().get_value("NODE_SPECS");
    if (builtin_colors) t.colors = builtin_file().get_value("NODE_COLORS");
    // One line covers both fallbacks; when rows and colours are both unusable, the message names
    // just the rows.
    if (t.builtin_specs || builtin_colors)
        eng::log_error("[MapManager] " + file.path() + (t.builtin_specs ? " no tiene nodos legibles" : " no tiene NODE_COLORS") +
                       "; se usa la tabla de nodos por defecto.");
    // The cache outlives a reload, so without this reset the new rows would be added to the old
    // count.
    t.progress_count = 0;
    // Counted after the fallback, so it matches the rows being served. The built-in table has 14
    // rows, ids 0 to 13, and id 3 is the shop, which leaves 13.
    for (const Variant& row : t.specs.as_array())
        if (row.is_dict() && row.get("id").is_int() && row.get_string("type") != "shop") ++t.progress_count;
    return t;
}

}  // namespace

const Variant& StageNodeTable::node_specs() { return table().specs; }

const Variant& StageNodeTable::node_colors() { return table().colors; }

// RunState clamps the loaded nodes_done to this, so with the built-in rows a stored 500 becomes
// 13.
int StageNodeTable::progress_node_count() { return table().progress_count; }

bool StageNodeTable::uses_builtin_specs() { return table().builtin_specs; }

const char* StageNodeTable::builtin_text() { return BUILTIN; }

}  // namespace game
