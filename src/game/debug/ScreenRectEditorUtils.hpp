// ScreenRectEditorUtils: what the screen layout editors share when they write a screen's root
// values back into its scene file: the value notation with its number rule, string escaping, the
// export text for the clipboard, the root block search and property replacement, the save
// (atomic, inside the data folder, then the scene cache re-read) and the preview that lets the
// pointer through to the editor. Static functions without state.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Variant.hpp"

namespace eng {
class Node;
}

namespace game {

// A screen's root values by property name, with the order in which they are exported and saved.
struct RootPropertySettings {
    eng::Dictionary values;
    std::vector<std::string> order;
    // Sets the value and appends the name to the order the first time.
    void set(const std::string& name, const eng::Variant& value);
    const eng::Variant* find(const std::string& name) const;
};

class ScreenRectEditorUtils {
public:
    // The node and every control below it (also below nodes that are not controls) ignore the
    // pointer, so the editor gets presses over the preview and the previewed buttons do not.
    static void make_preview_passthrough(eng::Node* node);

    // "name = value" per name of the order, joined by line feeds, none after the last. A name
    // without a value is left out.
    static std::string build_export_text(const RootPropertySettings& settings, const std::vector<std::string>& order);
    static std::string build_export_text(const RootPropertySettings& settings) {
        return build_export_text(settings, settings.order);
    }

    // Rewrites the root node's property lines of a scene in the data folder ("scenes/Main" or
    // "res://scenes/Main.scene"), then re-reads the scene into the cache. OK;
    // ERR_FILE_CANT_OPEN when it cannot be read; ERR_DOES_NOT_EXIST when the text has no block
    // for the root, or a name of the order has no value; ERR_FILE_CANT_WRITE; ERR_INVALID_PARAMETER
    // for a path outside the data folder. Nothing is written unless the result is OK.
    static eng::Error save_root_properties(const std::string& scene_path, const std::string& root_name,
                                           const RootPropertySettings& settings, const std::vector<std::string>& order);
    static eng::Error save_root_properties(const std::string& scene_path, const std::string& root_name,
                                           const RootPropertySettings& settings) {
        return save_root_properties(scene_path, root_name, settings, settings.order);
    }

    // Replaces the property's line in the root block, or inserts it under the block's "script ="
    // line (else after the block's last property line). The text unchanged without such a block.
    static std::string replace_scene_root_property(const std::string& scene_text, const std::string& root_name,
                                                   const std::string& property, const std::string& value_text);
    // [start, end) of the root block; (-1, -1) when there is none.
    static std::pair<long long, long long> find_scene_root_block_range(const std::string& scene_text,
                                                                       const std::string& root_name);

    // Texts quoted and escaped, whole numbers as digits, reals by format_number, points,
    // rectangles and colours as literals of format_number components, booleans true/false.
    static std::string scene_value_source(const eng::Variant& value);
    // Backslash and double quote escaped; line feeds and carriage returns as \n and \r, so a
    // text always stays on its property line.
    static std::string escape_scene_string(const std::string& text);
    // Rounded to 0.001 (halves up); whole results without a point ("1100", "0", never "-0");
    // else up to three decimals without trailing zeros ("0.123", "-12.346").
    static std::string format_number(double value);
};

}  // namespace game
