/*
 * Turns values into property lines and writes them into one node's block of a scene text. The
 * value and layout helpers produce the text, and the three save functions each find their node
 * their own way and hand the lines to SceneBlockRules::set_property one at a time. The block is
 * looked up anew for each line, because a write can shift the offsets found before it.
 */
#include "game/debug/text/SceneVariantRules.hpp"

#include "game/debug/ScreenRectEditorUtils.hpp"
#include "game/debug/text/SceneBlockRules.hpp"
#include "game/debug/text/SourceNotation.hpp"

namespace game {

namespace {
using eng::Variant;

// A value that is neither float nor int counts as 0.0.
double as_real(const Variant& v) {
    if (v.is_float()) return v.as_float();
    if (v.is_int()) return static_cast<double>(v.as_int());
    return 0.0;
}
}  // namespace

// A value of the wrong type is converted or falls back to zero instead of failing. Point turns
// (12.7, -3.9) into "Vector2(12, -3)", and TwoDecimals turns 1.5 into "1.50".
std::string SceneVariantRules::result_value_text(ResultNotation kind, const Variant& v) {
    switch (kind) {
        case ResultNotation::Text: return SourceNotation::quoted(v.is_string() ? v.as_string() : v.to_display());
        case ResultNotation::Whole: return SourceNotation::whole(as_real(v));
        case ResultNotation::Point: {
            eng::Vector2 p = v.is_vector2() ? v.as_vector2() : eng::Vector2();
            return "Vector2(" + SourceNotation::whole(p.x) + ", " + SourceNotation::whole(p.y) + ")";
        }
        case ResultNotation::TwoDecimals: return SourceNotation::fixed(as_real(v), 2);
    }
    return "null";
}

void SceneVariantRules::save_result_screen(std::string& text, const std::string& root_name, const PropertyLines& lines,
                                           TextEditReport& report) {
    for (const auto& [name, value] : lines) {
        SceneBlock b = SceneBlockRules::find_named(text, root_name);
        if (!b.found()) {
            report.not_found(root_name);
            // Stops at the first miss, so the root is reported once and not once per line.
            return;
        }
        // A missing line goes directly under the anchor, so of two missing lines the later one
        // ends up above the earlier.
        SceneBlockRules::set_property(text, b, name, value, {SceneBlockRules::Insert::UnderAnchor, RESULT_ANCHOR});
    }
    // With no lines the loop never looks for the root, so its absence is reported here.
    if (lines.empty() && !SceneBlockRules::find_named(text, root_name).found()) report.not_found(root_name);
}

void SceneVariantRules::save_reward_root(std::string& text, const PropertyLines& lines, TextEditReport& report,
                                         const std::string& header_line) {
    // Checked once up front: the property writes below leave the header line as it is, so later
    // lookups still match.
    if (!SceneBlockRules::find_exact_header(text, header_line).found()) {
        report.not_found("Root");
        return;
    }
    for (const auto& [name, value] : lines)
        SceneBlockRules::set_property(text, SceneBlockRules::find_exact_header(text, header_line), name, value,
                                      {SceneBlockRules::Insert::UnderAnchor, "script ="});
}

std::pair<std::string, std::string> SceneVariantRules::split_node_path(const std::string& node_path) {
    size_t slash = node_path.rfind('/');
    // A path without a slash gets ".", which find_child compares with the header's parent
    // attribute.
    if (slash == std::string::npos) return {node_path, "."};
    return {node_path.substr(slash + 1), node_path.substr(0, slash)};
}

void SceneVariantRules::save_child_lines(std::string& text, const std::string& name, const std::string& parent,
                                         const PropertyLines& lines, TextEditReport& report) {
    // The full path is used only for the report; a node directly under "." is named without a
    // prefix.
    const std::string label = parent == "." ? name : parent + "/" + name;
    if (!SceneBlockRules::find_child(text, name, parent).found()) {
        report.not_found(label);
        return;
    }
    // Missing lines are added at the block's end, so they keep the order of the list.
    for (const auto& [prop, value] : lines)
        SceneBlockRules::set_property(text, SceneBlockRules::find_child(text, name, parent), prop, value,
                                      {SceneBlockRules::Insert::AtEnd, {}});
}

// Right and bottom are edges, not sizes: position (10, 20) with size (30, 40) gives offsets 10,
// 20, 40 and 60.
PropertyLines SceneVariantRules::control_layout_lines(const eng::Rect2& r) {
    using U = ScreenRectEditorUtils;
    return {
        {"anchor_left", "0.0"},
        {"anchor_top", "0.0"},
        {"anchor_right", "0.0"},
        {"anchor_bottom", "0.0"},
        {"offset_left", U::format_number(r.position.x)},
        {"offset_top", U::format_number(r.position.y)},
        {"offset_right", U::format_number(r.position.x + r.size.x)},
        {"offset_bottom", U::format_number(r.position.y + r.size.y)},
    };
}

// The fraction is dropped, not rounded: 23.9 is written as 23.
PropertyLines SceneVariantRules::font_size_line(double size) {
    return {{"theme_override_font_sizes/font_size", SourceNotation::whole(size)}};
}

PropertyLines SceneVariantRules::grid_lines(long long columns, long long h, long long v) {
    return {
        {"columns", std::to_string(columns)},
        {"theme_override_constants/h_separation", std::to_string(h)},
        {"theme_override_constants/v_separation", std::to_string(v)},
    };
}

}  // namespace game
