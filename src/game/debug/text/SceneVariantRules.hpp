// SceneVariantRules: the scene rewrites of the screen editors that do not go through the root
// save of ScreenRectEditorUtils: the result screens (root found by name, missing lines under
// "complete_node_on_secondary", their own whole-number and two-decimal notation), the reward
// screen (root found by its exact header line), and the child node layout lines of the boss bar
// and the shop (node found by name and parent path, missing lines at the block's end).
// Every function records what it did not find in the report.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Variant.hpp"
#include "game/debug/text/TextEditReport.hpp"

namespace game {

// Property name -> value text, in save order.
using PropertyLines = std::vector<std::pair<std::string, std::string>>;

class SceneVariantRules {
public:
    // ---- result screens (GameOver, BattleVictory) ----
    enum class ResultNotation { Text, Whole, Point, TwoDecimals };
    // Text: quoted and escaped; Whole: truncated toward zero; Point: both coordinates truncated;
    // TwoDecimals: "%.2f".
    static std::string result_value_text(ResultNotation kind, const eng::Variant& value);
    static constexpr const char* RESULT_ANCHOR = "complete_node_on_secondary";
    static void save_result_screen(std::string& text, const std::string& root_name, const PropertyLines& lines,
                                   TextEditReport& report);

    // ---- reward screen ----
    static constexpr const char* REWARD_ROOT_HEADER = "[node name=\"Root\" type=\"Control\" parent=\".\"]";
    static void save_reward_root(std::string& text, const PropertyLines& lines, TextEditReport& report,
                                 const std::string& header_line = REWARD_ROOT_HEADER);

    // ---- child nodes (boss bar, shop) ----
    // "BossHUDLayer/BossHUDRoot/BossBarPanel/BossName" -> ("BossName", "BossHUDLayer/BossHUDRoot/BossBarPanel");
    // "TopBar" -> ("TopBar", ".").
    static std::pair<std::string, std::string> split_node_path(const std::string& node_path);
    // Sets the lines in the block of the node `name` under `parent`, in order.
    static void save_child_lines(std::string& text, const std::string& name, const std::string& parent,
                                 const PropertyLines& lines, TextEditReport& report);
    // The eight lines that pin a control at its parent's top-left: four anchors "0.0", then
    // offset_left = x, offset_top = y, offset_right = x + w, offset_bottom = y + h (number rule).
    static PropertyLines control_layout_lines(const eng::Rect2& rect);
    static PropertyLines font_size_line(double size);  // theme_override_font_sizes/font_size = whole
    // columns and the two separations of a grid.
    static PropertyLines grid_lines(long long columns, long long h_separation, long long v_separation);
};

}  // namespace game
