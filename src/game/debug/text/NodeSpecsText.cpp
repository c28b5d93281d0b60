/*
 * Builds the node table's source text from the node records and swaps it for the block in the
 * file's text. Each record becomes a run of key lines, with ids and id lists reduced to whole
 * numbers and other values checked for type before they are printed. The save step only decides
 * whether there is a table to write, then leaves the search and replacement to ConstantBlockRules.
 */
#include "game/debug/text/NodeSpecsText.hpp"

#include <cmath>

#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/text/ConstantBlockRules.hpp"
#include "game/debug/text/SourceNotation.hpp"
#include "game/map/MapManager.hpp"

namespace game {

namespace {
using eng::Variant;

// Ids may arrive as int, float or string: 7, 7.0 and "7" all give 7. A string without a leading
// number reads as 0, as does a value of another type.
std::string id_text(const Variant& v) {
    if (v.is_int()) return std::to_string(v.as_int());
    if (v.is_float()) return SourceNotation::whole(v.as_float());
    if (v.is_string()) return v.as_string().empty() ? "0" : SourceNotation::whole(std::atof(v.as_string().c_str()));
    return "0";
}

// A value that is not an array gives "[]"; the ids 1 and 2 give "[1, 2]".
std::string id_list(const Variant& v) {
    std::string out = "[";
    if (v.is_array()) {
        bool first = true;
        for (const auto& e : v.as_array()) {
            if (!first) out += ", ";
            first = false;
            out += id_text(e);
        }
    }
    return out + "]";
}

std::string key_line(const char* key, const std::string& value) { return "\t\t\"" + std::string(key) + "\": " + value + ",\n"; }
}  // namespace

std::string NodeSpecsText::build_block(const eng::Array& nodes) {
    using U = ScreenRectEditorUtils;
    std::string out = std::string(BLOCK_START) + "\n";
    for (const auto& n : nodes) {
        // An entry that is not a dictionary still yields a record, filled from the defaults below.
        const eng::Dictionary d = n.is_dict() ? n.as_dict() : eng::Dictionary();
        // The default covers a missing key only; a present value of the wrong type comes through,
        // hence the type checks further down.
        auto get = [&](const char* k, const Variant& def) { return d.has(Variant(k)) ? d.get(Variant(k)) : def; };
        out += "\t{\n";
        out += key_line("id", id_text(get("id", Variant(int64_t(0)))));
        out += key_line("type", SourceNotation::quoted(get("type", Variant("combat")).to_display()));
        out += key_line("label", SourceNotation::quoted(get("label", Variant("")).to_display()));
        Variant color = get("marker_color", Variant(eng::Color(1, 1, 1, 1)));
        out += key_line("marker_color", U::scene_value_source(color.is_color() ? color : Variant(eng::Color(1, 1, 1, 1))));
        Variant pos = get("map_pos_px", Variant(eng::Vector2()));
        out += key_line("map_pos_px", U::scene_value_source(pos.is_vector2() ? pos : Variant(eng::Vector2())));
        Variant size = get("node_size_px", Variant(MapManager::DEFAULT_NODE_SIZE_PX));
        double s = size.is_int() ? static_cast<double>(size.as_int()) : size.is_float() ? size.as_float() : MapManager::DEFAULT_NODE_SIZE_PX;
        out += key_line("node_size_px", U::format_number(s));
        Variant starts = get("starts_available", Variant(false));
        // This key and "requires" are written only when they say something: true, or a list with
        // entries. "connections" is written even when empty.
        if (starts.is_bool() && starts.as_bool()) out += key_line("starts_available", "true");
        Variant reqs = get("requires", Variant(eng::Array()));
        if (reqs.is_array() && !reqs.as_array().empty()) out += key_line("requires", id_list(reqs));
        out += key_line("connections", id_list(get("connections", Variant(eng::Array()))));
        out += "\t},\n";
    }
    return out + "]";
}

void NodeSpecsText::save(std::string& text, const std::optional<eng::Array>& nodes, TextEditReport& report) {
    // An unread table differs from an empty one: an empty array passes and writes a block with no
    // records.
    if (!nodes) {
        report.unread("NODE_SPECS");
        return;
    }
    ConstantBlockRules::replace_block(text, BLOCK_START, '[', ']', build_block(*nodes), "NODE_SPECS", report);
}

}  // namespace game
