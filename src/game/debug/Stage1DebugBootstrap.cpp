/*
 * Reads the stage-1 node table, works out which nodes come before a given one, and seeds a run as
 * if they were done. get_all_nodes loads and normalises the table; collect walks it backwards from
 * the target by requirements or connections. seed_run_for_node writes the resulting path into
 * RunState and then enters the target. The calls that take just an id read the file again and pass
 * the table to their counterparts, so several questions about one table are better asked with an
 * Array already read.
 */
#include "game/debug/Stage1DebugBootstrap.hpp"

#include <algorithm>
#include <set>

#include "engine/core/ConstantsFile.hpp"
#include "game/map/MapManager.hpp"
#include "game/services/RunState.hpp"

namespace game {

using eng::Array;
using eng::Dictionary;
using eng::Variant;

namespace {

// A node without an id counts as -1.
int id_of(const Variant& node) { return static_cast<int>(node.as_dict().get_int("id", -1)); }

// The result points into the given array and holds as long as that array is alive and unchanged.
// With duplicate ids the first row wins.
const Dictionary* find_node(const Array& nodes, int id) {
    for (const Variant& n : nodes)
        if (n.is_dict() && id_of(n) == id) return &n.as_dict();
    return nullptr;
}

// Anything but an array gives an empty list, and entries that are not numbers are dropped.
std::vector<int> ids_of(const Variant& list) {
    std::vector<int> out;
    if (list.is_array())
        for (const Variant& v : list.as_array())
            if (v.is_int() || v.is_float()) out.push_back(static_cast<int>(v.as_int()));
    return out;
}

// Keeps the order of first arrival: {0, 1} merged with {1, 2} gives {0, 1, 2}.
void merge(std::vector<int>& into, const std::vector<int>& more) {
    for (int id : more)
        if (std::find(into.begin(), into.end(), id) == into.end()) into.push_back(id);
}

// Connections are stored on the node they leave from, so finding what leads to an id takes a scan
// of the whole table. The result is in table order, which settles ties in collect.
std::vector<int> predecessors(const Array& nodes, int id) {
    std::vector<int> out;
    for (const Variant& n : nodes) {
        const std::vector<int> conn = ids_of(n.as_dict().get("connections", Variant(Array{})));
        if (std::find(conn.begin(), conn.end(), id) != conn.end()) out.push_back(id_of(n));
    }
    return out;
}

// Ids whose node is not a shop; an id without a node counts as well.
int path_cost(const Array& nodes, const std::vector<int>& path) {
    int cost = 0;
    for (int id : path) {
        const Dictionary* n = find_node(nodes, id);
        if (!n || n->get_string("type") != "shop") ++cost;
    }
    return cost;
}

// Returns the ids to finish before this one, earliest first. With 0 leading to 1 and 2, both
// leading to 3, and 2 a shop, the candidates for 3 are {0, 1} at cost 2 and {0, 2} at cost 1, so
// {0, 2} is chosen. visiting holds the ids of the current descent, so a cycle ends in an empty
// list instead of endless recursion.
std::vector<int> collect(const Array& nodes, int id, std::set<int>& visiting) {
    const Dictionary* node = find_node(nodes, id);
    if (!node || visiting.count(id)) return {};
    visiting.insert(id);
    std::vector<int> result;
    const std::vector<int> reqs = ids_of(node->get("requires", Variant(Array{})));
    const std::vector<int> preds = predecessors(nodes, id);
    const std::string type = node->get_string("type");
    // Node 0 is the start and follows nothing. A shop follows its predecessors even if it is
    // marked as available from the start; other types do so just without that mark.
    const bool follows = id != 0 && (type == "shop" ? !preds.empty() : !node->get_bool("starts_available"));
    // Requirements take precedence over connections, and all of them are joined into the path,
    // whereas of the predecessors one is chosen.
    if (!reqs.empty()) {
        for (int r : reqs) {
            merge(result, collect(nodes, r, visiting));
            merge(result, {r});
        }
    } else if (follows && !preds.empty()) {
        int best_cost = -1;
        for (int q : preds) {
            std::vector<int> candidate = collect(nodes, q, visiting);
            merge(candidate, {q});
            const int cost = path_cost(nodes, candidate);
            // The strict comparison keeps the earlier predecessor in the table when costs are
            // equal; -1 means no candidate yet.
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                result = std::move(candidate);
            }
        }
    }
    // Taken out again so that a sibling branch can pass through the same node. Left in, a shared
    // ancestor would yield an empty path the second time.
    visiting.erase(id);
    return result;
}

}  // namespace

Array Stage1DebugBootstrap::normalise(const Array& specs, const Dictionary& colors, double default_size) {
    Array out;
    for (const Variant& row : specs) {
        if (!row.is_dict()) continue;
        const Dictionary& d = row.as_dict();
        const std::string type = d.get_string("type");
        const Variant color = d.get("marker_color", Variant());
        const Variant type_color = colors.get(Variant(type), Variant());
        const Variant size = d.get("node_size_px", Variant());
        const Variant req = d.get("requires", Variant()), conn = d.get("connections", Variant());
        // A field of the wrong type is replaced, not passed on. The colour is the row's own, else
        // that of its type, else white; a size that is not a number becomes default_size.
        out.push_back(Variant(Dictionary{
            {"id", d.get_int("id", -1)},
            {"type", type},
            {"label", d.get_string("label")},
            {"marker_color", color.is_color() ? color.as_color() : type_color.is_color() ? type_color.as_color() : eng::Color(1, 1, 1, 1)},
            {"map_pos_px", d.get_vector2("map_pos_px")},
            {"node_size_px", size.is_int() || size.is_float() ? d.get_float("node_size_px") : default_size},
            {"starts_available", d.get_bool("starts_available")},
            {"requires", req.is_array() ? req.as_array() : Array{}},
            {"connections", conn.is_array() ? conn.as_array() : Array{}},
        }));
    }
    return out;
}

Array Stage1DebugBootstrap::get_all_nodes() {
    // A file of its own, not the shared cache: the table as last saved.
    eng::ConstantsFile file;
    file.load(ConstantsFiles::MAP_MANAGER);
    if (!file.is_loaded()) return {};
    const Variant specs = file.get_value("NODE_SPECS");
    if (!specs.is_array()) return {};
    const Variant colors = file.get_value("NODE_COLORS");
    const Variant size = file.get_value("DEFAULT_NODE_SIZE_PX");
    // The stage map's own reading first (hexadecimal or literal colours, integer ids), so both
    // read the same table; then every field filled.
    return normalise(MapManager::normalize_node_specs(specs), colors.is_dict() ? colors.as_dict() : Dictionary{},
                     size.is_int() || size.is_float() ? size.as_float(FALLBACK_NODE_SIZE_PX) : FALLBACK_NODE_SIZE_PX);
}

Dictionary Stage1DebugBootstrap::get_node_by_id(int id) {
    const Array nodes = get_all_nodes();
    const Dictionary* n = find_node(nodes, id);
    // Copied because the pointer leads into the local table, which ends with this call.
    return n ? *n : Dictionary{};
}

std::vector<int> Stage1DebugBootstrap::context_path(const Array& nodes, int id) {
    std::set<int> visiting;
    return collect(nodes, id, visiting);
}

int Stage1DebugBootstrap::battle_number_for_node(const Array& nodes, int id) {
    int number = 0;
    for (const Variant& n : nodes) {
        if (!RunState::is_battle_node_type(n.as_dict().get_string("type"))) continue;
        // Counts battle rows in table order: for combat, shop, elite, the elite is number 2.
        ++number;
        if (id_of(n) == id) return number;
    }
    return 1;
}

int Stage1DebugBootstrap::context_battle_number(const Array& nodes, int id) {
    const Dictionary* node = find_node(nodes, id);
    if (!node) return 1;
    // Battle nodes take their number from the table, other nodes from their path: a shop with two
    // battles before it gets 3.
    if (RunState::is_battle_node_type(node->get_string("type"))) return battle_number_for_node(nodes, id);
    int battles = 0;
    for (int p : context_path(nodes, id))
        if (const Dictionary* n = find_node(nodes, p); n && RunState::is_battle_node_type(n->get_string("type"))) ++battles;
    return std::max(1, 1 + battles);
}

std::vector<int> Stage1DebugBootstrap::get_context_path(int id) { return context_path(get_all_nodes(), id); }
int Stage1DebugBootstrap::get_context_battle_number(int id) { return context_battle_number(get_all_nodes(), id); }
int Stage1DebugBootstrap::get_battle_number_for_node(int id) { return battle_number_for_node(get_all_nodes(), id); }

Dictionary Stage1DebugBootstrap::seed_run_for_node(RunState* rs, int id, int world_id) {
    const Array nodes = get_all_nodes();
    const Dictionary* target = find_node(nodes, id);
    // Both checks come before the first write to the run.
    if (!rs || !target) return {};
    const std::string target_type = target->get_string("type");

    Array seeded;
    for (const Variant& n : nodes) {
        Dictionary d = n.as_dict();
        // Node 0 is open whatever its row says.
        const bool available = d.get_bool("starts_available") || id_of(n) == 0;
        d.set("visited", false);
        d.set("available", available);
        d.set("locked", !available);
        seeded.push_back(Variant(std::move(d)));
    }

    // The reset comes first, so the values assigned after it stand.
    rs->new_run();
    rs->world = std::max(1, world_id);
    rs->map_data = Dictionary{{"nodes", seeded}};
    rs->node_cache = Dictionary{};
    rs->node_stars = Dictionary{};
    rs->nodes_done = 0;

    // The marks below must land in the run's own node list, so it is fetched once map_data is in
    // place; the local table stays as read.
    Array& stored = *rs->map_nodes();
    for (int pid : context_path(nodes, id)) {
        Dictionary* node = nullptr;
        for (Variant& v : stored)
            if (id_of(v) == pid) node = &v.dict_mut();
        if (!node) continue;
        const std::string type = node->get_string("type");
        rs->node_cache.set(Variant(static_cast<int64_t>(pid)),
                           Variant(Dictionary{{"entered", true}, {"completed", true}, {"type", type}}));
        // A shop on the path is completed in node_cache, but is not marked visited, gets no stars
        // and does not count: two battles and a shop give nodes_done 2.
        if (type != "shop") {
            node->set("visited", true);
            rs->node_stars.set(Variant(static_cast<int64_t>(pid)), Variant(int64_t(3)));
            ++rs->nodes_done;
        }
        node->set("available", false);
        node->set("locked", false);
    }
    // Availability is worked out from the finished path marks, before the target is entered.
    rs->refresh_map_availability();
    rs->enter_node(id, target_type);
    // Tops up to the debug amount of 220: a run with 50 is given 170, one with 300 nothing.
    if (target_type == "shop" && rs->diamonds < SHOP_DEBUG_DIAMONDS) rs->add_diamonds(SHOP_DEBUG_DIAMONDS - rs->diamonds);
    const Dictionary* current = rs->get_current_node();
    return current ? *current : Dictionary{};
}

}  // namespace game
